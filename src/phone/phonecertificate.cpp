#include "phonecertificate.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace {

template <typename T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Freer<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;

QByteArray bioText(BIO* bio)
{
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(n));
}

bool makePair(QByteArray* certPem, QByteArray* keyPem)
{
    KeyPtr key(EVP_EC_gen("P-256"));
    CertPtr cert(X509_new());
    if (!key || !cert)
        return false;
    X509_set_version(cert.get(), 2);
    std::unique_ptr<BIGNUM, Freer<BIGNUM, BN_free>> bn(BN_new());
    if (!bn || !BN_rand(bn.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY)
        || !BN_to_ASN1_INTEGER(bn.get(), X509_get_serialNumber(cert.get())))
        return false;
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -24 * 3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 366 * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("Zelko家庭理财"), -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost")) {
        X509_add_ext(cert.get(), ext, -1);
        X509_EXTENSION_free(ext);
    }
    if (!X509_sign(cert.get(), key.get(), EVP_sha256()))
        return false;
    BioPtr c(BIO_new(BIO_s_mem())), k(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_X509(c.get(), cert.get())
        || !PEM_write_bio_PrivateKey(k.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr))
        return false;
    *certPem = bioText(c.get());
    *keyPem = bioText(k.get());
    return true;
}

bool writePrivate(const QString& path, const QByteArray& data)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return f.write(data) == data.size() && f.commit()
           && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

bool PhoneCertificate::loadOrCreate(const QString& dataFolder, QString* error)
{
    const QString certPath = dataFolder + QStringLiteral("Data/phone.crt");
    const QString keyPath = dataFolder + QStringLiteral("Data/phone.key");
    QFile c(certPath), k(keyPath);
    if (c.open(QIODevice::ReadOnly) && k.open(QIODevice::ReadOnly)) {
        certificate_ = QSslCertificate(c.readAll(), QSsl::Pem);
        key_ = QSslKey(k.readAll(), QSsl::Ec, QSsl::Pem);
        if (!certificate_.isNull() && !key_.isNull())
            return true;
    }
    c.close();
    k.close();
    QByteArray certPem, keyPem;
    QDir().mkpath(dataFolder + QStringLiteral("Data"));
    if (!makePair(&certPem, &keyPem) || !writePrivate(keyPath, keyPem) || !writePrivate(certPath, certPem)) {
        if (error)
            *error = QStringLiteral("无法生成或保存手机记账的安全证书（%1），请检查数据文件夹是否可写。").arg(certPath);
        return false;
    }
    certificate_ = QSslCertificate(certPem, QSsl::Pem);
    key_ = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
    return !certificate_.isNull() && !key_.isNull();
}

QString PhoneCertificate::fingerprint() const
{
    return QString::fromLatin1(certificate_.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}
