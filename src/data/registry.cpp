#include "registry.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Registry {

std::unique_ptr<QSettings> open()
{
    // HKEY_CURRENT_USER\Software\ZelkoAccount on Windows,
    // $XDG_CONFIG_HOME/ZelkoAccount.conf elsewhere.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ZelkoAccount"));
}

QString installPath() { return open()->value(QStringLiteral("ZelkoAccountPath")).toString(); }

void setInstallPath(const QString& dataFolder)
{
    auto s = open();
    s->setValue(QStringLiteral("ZelkoAccountPath"), dataFolder);
    s->sync();
}

void removeInstallPath()
{
    auto s = open();
    s->remove(QStringLiteral("ZelkoAccountPath"));
    s->sync();
}

bool dailySafetyCopy()
{
    return open()->value(QStringLiteral("DailySafetyCopy"), QStringLiteral("1")).toString() != QLatin1String("0");
}

void setDailySafetyCopy(bool on)
{
    auto s = open();
    s->setValue(QStringLiteral("DailySafetyCopy"), on ? QStringLiteral("1") : QStringLiteral("0"));
    s->sync();
}

QString importFolder()
{
    const QString stored = open()->value(QStringLiteral("ImportFolder")).toString();
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void setImportFolder(const QString& folder)
{
    auto s = open();
    s->setValue(QStringLiteral("ImportFolder"), folder);
    s->sync();
}

} // namespace Registry
