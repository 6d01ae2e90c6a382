#include "billarchive.h"

#include "zipmember.h"

#include <QFile>
#include <zip.h>

namespace BillArchive {

bool isZip(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArrayLiteral("PK\x03\x04");
}

Result readBill(const QString& path, const QString& password, QByteArray* bytes, QString* name)
{
    bytes->clear();
    int err = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    // A file that starts like a zip but has no readable directory (cut off,
    // overwritten) is a damaged zip, not some other kind of file.
    if (!archive)
        return err == ZIP_ER_NOZIP && !isZip(path) ? Result::NotZip : Result::Damaged;
    struct Closer {
        zip_t* z;
        ~Closer() { zip_discard(z); }
    } closer{archive};

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    zip_int64_t chosen = -1;
    for (zip_int64_t i = 0; i < count && chosen < 0; ++i) {
        const char* raw = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString n = raw ? QString::fromUtf8(raw).toLower() : QString();
        if (n.endsWith(QLatin1String(".csv")) || n.endsWith(QLatin1String(".xlsx")))
            chosen = i;
    }
    if (chosen < 0)
        return Result::NoBill;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, zip_uint64_t(chosen), 0, &st) != 0)
        return Result::Damaged;
    *name = QString::fromUtf8(st.name);
    const bool encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    if (encrypted && password.isEmpty())
        return Result::NeedsPassword;
    // A bill is a few megabytes at most; a member claiming more is not one.
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > zip_uint64_t(ZipMember::kMostBytes))
        return Result::Damaged;

    const QByteArray pw = password.toUtf8();
    zip_file_t* member = encrypted ? zip_fopen_index_encrypted(archive, zip_uint64_t(chosen), 0, pw.constData())
                                   : zip_fopen_index(archive, zip_uint64_t(chosen), 0);
    if (!member) {
        const int code = zip_error_code_zip(zip_get_error(archive));
        return code == ZIP_ER_WRONGPASSWD ? Result::WrongPassword : Result::Damaged;
    }
    // Read no further than the member declares: data that inflates past
    // its declared size is damaged (or made to take the memory).
    QByteArray data;
    const ZipMember::Read read = ZipMember::readAll(member, st.size, &data);
    if (read == ZipMember::Read::TooLarge) {
        zip_fclose(member);
        return Result::Damaged;
    }
    bool failed = read == ZipMember::Read::Failed;
    // The old zip cipher only notices a wrong password at the checksum.
    int code = failed ? zip_error_code_zip(zip_file_get_error(member)) : ZIP_ER_OK;
    zip_fclose(member);
    // An AES entry written as AE-2 (7-Zip, the services' zips) carries no CRC:
    // its authentication code stands for it. libzip 1.7 still compares the
    // CRC with the stored 0 and reports a CRC error after reading every byte.
    const bool aes = st.encryption_method == ZIP_EM_AES_128 || st.encryption_method == ZIP_EM_AES_192
                     || st.encryption_method == ZIP_EM_AES_256;
    if (code == ZIP_ER_CRC && aes && (st.valid & ZIP_STAT_CRC) && st.crc == 0 && (st.valid & ZIP_STAT_SIZE)
        && zip_uint64_t(data.size()) == st.size) {
        failed = false;
        code = ZIP_ER_OK;
    }
    if (failed)
        return code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_CRC ? (encrypted ? Result::WrongPassword : Result::Damaged)
                                                                  : Result::Damaged;
    // Shorter than declared: cut off.
    if (zip_uint64_t(data.size()) != st.size)
        return Result::Damaged;
    *bytes = data;
    return Result::Ok;
}

QString message(Result r)
{
    switch (r) {
    case Result::Ok: return QString();
    case Result::NotZip: return QStringLiteral("这不是一个zip压缩文件。");
    case Result::NeedsPassword: return QStringLiteral("这个压缩文件有密码保护，请输入解压密码。");
    case Result::WrongPassword:
        return QStringLiteral("解压密码不正确，无法打开帐单。请输入支付宝或微信支付通过短信或邮件发来的解压密码。");
    case Result::NoBill:
        return QStringLiteral("压缩文件中没有帐单文件（.csv 或 .xlsx）。请选择支付宝或微信支付发来的帐单压缩包。");
    case Result::Damaged: return QStringLiteral("压缩文件已损坏，无法读出其中的帐单。");
    }
    return QString();
}

} // namespace BillArchive
