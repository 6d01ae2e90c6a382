#pragma once
// The per-user store (key \Software\ZelkoAccount): on Windows the registry
// key itself, on Linux ZelkoAccount.conf in the user's configuration folder.
// Values are strings, as the program has always written them.

#include <QSettings>
#include <QString>
#include <memory>

namespace Registry {

// The store, opened (and created when missing).
std::unique_ptr<QSettings> open();

// ZelkoAccountPath: the folder of the installation whose default user may
// sign in automatically: the folder holding its Data/Account.mdb (the data
// folder; for a portable copy its own folder). Empty when missing.
QString installPath();
void setInstallPath(const QString& dataFolder);
void removeInstallPath();

// DailySafetyCopy: "0" turns off the copy of the data file into the Backup
// folder at the first start of each day; on when missing.
bool dailySafetyCopy();
void setDailySafetyCopy(bool on);

// ImportFolder: the folder an import last read from; where the open dialog
// of the next import starts. The user's documents folder (else the home
// folder) when missing or gone.
QString importFolder();
void setImportFolder(const QString& folder);

} // namespace Registry
