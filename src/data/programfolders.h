#pragma once
// Where the program finds its own read-only files and where it keeps the
// family's data.
//
// Installed (or run from the build tree) the program files live under
// <prefix>/share/zelko-account/ and the data in the per-user folder
// $XDG_DATA_HOME/ZelkoAccount/, which the first start fills with a copy of
// the delivered database. A portable copy, whose own folder holds a
// Data/Account.mdb it can write, keeps everything in that one folder.

#include <QString>

struct ProgramFolders {
    QString program;       // Sound/, Skins/, Images/, the manual, the rate notes; ends with '/'
    QString data;          // Data/Account.mdb, Backup/, the logs; ends with '/'
    bool portable = false; // program and data are the same folder
    // Where a new data folder takes its database from (the delivered file).
    QString seedDatabase;

    // Both folders the same: a portable copy, and what tests use.
    static ProgramFolders portableIn(const QString& folder);
    // Decides the folders for a program running from executableFolder.
    static ProgramFolders locate(const QString& executableFolder);
    // The per-user data folder: $XDG_DATA_HOME/ZelkoAccount/.
    static QString userDataFolder();

    QString databasePath() const { return data + QStringLiteral("Data/Account.mdb"); }

    // Makes the data folder and, when it has no database yet, copies the
    // delivered one there. Never overwrites a database. False with a reason
    // when the folder or the copy cannot be made.
    bool prepareData(QString* error = nullptr) const;
};
