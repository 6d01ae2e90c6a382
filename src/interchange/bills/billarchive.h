#pragma once
// Opens the zip in which Alipay and WeChat Pay deliver a bill, usually
// protected by a password (AES-256, sometimes the old zip cipher), and reads
// the bill file inside with libzip.

#include <QByteArray>
#include <QString>

namespace BillArchive {

enum class Result { Ok, NotZip, NeedsPassword, WrongPassword, NoBill, Damaged };

// True when the file starts like a zip archive.
bool isZip(const QString& path);

// Reads the first .csv (or .xlsx) member of the zip; *name gets its name.
// A password is tried only when the member is encrypted.
Result readBill(const QString& path, const QString& password, QByteArray* bytes, QString* name);

// The message for the user for a result other than Ok.
QString message(Result r);

} // namespace BillArchive
