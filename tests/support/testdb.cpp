#include "testdb.h"

#include "passwords.h"
#include "schema.h"

#include <QDir>
#include <QFile>

TestFolder::TestFolder(bool withDatabase)
{
    QDir(dir_.path()).mkpath(QStringLiteral("Data"));
    if (withDatabase) {
        QString error;
        Schema::createDeliveredFile(databasePath(), &error);
    }
}

QString TestFolder::programFolder() const { return dir_.path() + QLatin1Char('/'); }

std::unique_ptr<DataModule> TestFolder::makeDataModule()
{
    DataModule::Services s;
    s.messages = &messages;
    s.sound = &sound;
    s.skins = &skins;
    return std::make_unique<DataModule>(programFolder(), s);
}

void addUserRow(Database& db, int id, const QString& name, const QString& password, bool locked,
                const QString& description)
{
    db.exec(QStringLiteral("INSERT INTO AC_User VALUES (?, ?, ?, ?, ?)"),
            {id, name, Passwords::hash(password), description, locked});
}

QString storedSetting(Database& db, const Settings::Entry& setting)
{
    QueryResult r;
    if (!db.select(QStringLiteral("SELECT SettingValue FROM AC_Setting WHERE SettingID = ?"), {setting.number}, &r)
        || r.isEmpty())
        return QStringLiteral("0");
    return r.value(0, 0).toString();
}

void storeSetting(Database& db, const Settings::Entry& setting, const QString& text)
{
    db.exec(QStringLiteral("DELETE FROM AC_Setting WHERE SettingID = ?"), {setting.number});
    db.exec(QStringLiteral("INSERT INTO AC_Setting VALUES (?, ?, '', 0)"), {setting.number, text});
}

QString TestFolder::writeFile(const QString& relative, const QByteArray& bytes) const
{
    const QString file = path(relative);
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return file;
}
