#pragma once
// The desktop's keyring, where "在这台电脑上记住密码" keeps the key of a
// family's data file. A keyring that is absent, locked or refuses answers
// false, and the program asks for the password instead.

#include <QFileInfo>
#include <QString>

class IKeyring {
public:
    virtual ~IKeyring() = default;
    // The secret kept under name, false when there is none or no keyring.
    virtual bool read(const QString& name, QString* secret) = 0;
    virtual bool write(const QString& name, const QString& secret) = 0;
    virtual bool remove(const QString& name) = 0;

    // The name a data file's key is kept under.
    static QString nameFor(const QString& databasePath)
    {
        return QStringLiteral("数据文件密码 ") + QFileInfo(databasePath).absoluteFilePath();
    }
};
