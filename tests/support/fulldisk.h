#pragma once
// A disk that runs full on demand: while a FullDisk lives, every database
// file the process opens goes through a file layer that passes everything on
// to the real one, except that writes to the chosen files fail the way a full
// disk fails them (SQLITE_FULL). Only connections opened after it was made
// go through it.

#include <QString>

class FullDisk {
public:
    // Which writes fail once full() is called.
    enum class Files { All, Journals, DataFiles };

    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // From now on writes to these files fail; `afterWrites` writes still succeed first.
    void full(Files which = Files::All, int afterWrites = 0);
    // Writes succeed again.
    void freed();
    // Writes refused since full() was called.
    int refused() const;
};
