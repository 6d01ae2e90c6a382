#pragma once
// The start-up sequence: database file present, no other copy of the
// program on it, the file writable, data module connected,
// schema current, current user decided (automatically or by signing in),
// then the main window.

#include "datafilelock.h"
#include "datamodule.h"
#include "ikeyring.h"

#include <functional>
#include <memory>

class Startup {
public:
    enum class Result { MissingFile, AlreadyRunning, ReadOnly, NoConnection, Cancelled, Ready };

    struct Environment {
        QString programFolder;            // read-only program files; ends with '/'
        QString dataFolder;               // Data/, Backup/, logs; empty: the program folder
        // A data folder without a database starts from a copy of this file
        // (the delivered database); empty: nothing is copied.
        QString seedDatabase;
        DataModule::Services services;  // messages are required
        // Shows the sign-in window modally; true when it closed with OK.
        std::function<bool(DataModule&)> signIn;
        // Asks for the data password of a file that does not open with the
        // program's own key: the key that opened it, and in *remember whether
        // to keep it in the keyring; empty when the user gave up.
        std::function<QString(const QString& databasePath, bool* remember)> unlock;
        // Where a remembered key is kept (optional: without it, always ask).
        IKeyring* keyring = nullptr;
    };


    explicit Startup(Environment env);

    // Runs everything up to the point where the main window is created.
    Result run();

    // The data module, alive after a successful run.
    DataModule* dataModule() const { return dm_.get(); }
    std::unique_ptr<DataModule> takeDataModule() { return std::move(dm_); }
    // True when the default user was signed in without the sign-in window.
    bool signedInAutomatically() const { return automatic_; }

private:
    // Takes the data file's lock; Ready when held, else what was reported.
    Result lockDataFile(const QString& dbPath);
    // Removes the partial copies a crash left in Data/ and Backup/.
    void removeStalePartialCopies();
    // Makes the data folder, Data/, Backup/ and their files the user's only,
    // and every file written from now on.
    void protectDataFolder();
    // The first start of the day copies the data file's bytes into Backup/,
    // to be checked after the main window shows (DailyCopyCheck), which
    // offers the newest daily copy when it finds the file damaged.
    void makeDailyCopy();
    // The data file is damaged: offers the newest daily copy in its place,
    // after a copy of the damaged file, and connects again.
    void replaceDamagedFile();
    // Learns the key of the data file: the program's own, the one remembered
    // in the keyring, or the one the data password gives. False when the
    // user gave up.
    bool unlockDataFile(const QString& dbPath);

    Environment env_;
    // Held while this object lives: main keeps it until the program ends.
    std::unique_ptr<DataFileLock> lock_;
    std::unique_ptr<DataModule> dm_;
    bool automatic_ = false;
};
