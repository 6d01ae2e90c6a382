#pragma once
// The service's own certificate: made with OpenSSL on first use (an EC P-256
// key, self-signed, ten years) and kept in the data folder, readable by the
// user only. The window shows its SHA-256 fingerprint so that the family can
// compare it with what the phone's browser shows. QtNetwork only.

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

class PhoneCertificate {
public:
    // Loads Data/phone.crt and Data/phone.key of the data folder, making them
    // first when missing or unreadable. False with *error (Chinese) when neither worked.
    bool loadOrCreate(const QString& dataFolder, QString* error);

    const QSslCertificate& certificate() const { return certificate_; }
    const QSslKey& key() const { return key_; }
    // "AB:CD:..." over the certificate's DER form.
    QString fingerprint() const;

private:
    QSslCertificate certificate_;
    QSslKey key_;
};
