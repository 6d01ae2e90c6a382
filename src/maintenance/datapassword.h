#pragma once
// The family data password ("数据文件密码"): setting, changing or removing it
// writes the whole file anew under the new key.
//
// Before anything changes a dated safety copy is made under the old key
// ("Account.before-password-....mdb"). The new file is written beside the
// live one (Data/Account.rekey), read back whole under the new key (every
// table and every row, and, with a password, refused by the fixed key), and
// only then takes the live file's place in one rename. A crash at any point
// leaves either the old file or the new one under the live name.

#include <QString>

class DataModule;

namespace DataPassword {

// True when the family's file in this program has a data password.
bool isSet();

struct Outcome {
    bool done = false;
    QString message;    // what to tell the user (both ways)
    QString safetyCopy; // the copy under the old key, when one was made
};

// Sets (or changes) the password to password, or removes it when empty.
// The connection is closed for the swap and opened again under the new key.
Outcome change(DataModule& dm, const QString& password);

// The raw key of the file at path for password, when the file opens with it.
// Empty when it does not.
QString keyIfOpens(const QString& path, const QString& password);

} // namespace DataPassword
