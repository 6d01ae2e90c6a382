#pragma once
// One file imported into the part of the data the window shows: read and
// recognised as that kind, then posted by the importer as one unit of work.
//
// A text file is read and posted a part at a time (kPartRows rows), so that
// a file of a million rows is never held whole; the other kinds are read
// whole (an .xls sheet holds at most 65,536 rows). A part ends before the
// rows of its last date, which go with the next part: the two halves of a
// transfer, which share their date, stay in one part in a file in date
// order (the program's own exports are).

#include "importer.h"
#include "tablefile.h"
#include "texttablereader.h"

#include <memory>

class FileImport {
public:
    static constexpr int kPartRows = 20000;

    FileImport(DataModule& dm, ImportKind kind) : dm_(dm), kind_(kind) {}

    // Reads the file far enough to know it as the kind (its title row):
    // false when it cannot be read or is not of that kind.
    bool open(const QString& path, TableFile::Kind fileKind);
    // The rows the progress counts to (for a text file, its lines: no
    // fewer than its rows).
    int rowEstimate() const;
    // Imports the rows; step runs once per row, false stops the import
    // (nothing is kept then).
    Importer::Outcome run(ImportLog& log, const Importer::Step& step = {});

    int partRows = kPartRows;

private:
    DataModule& dm_;
    ImportKind kind_;
    TableFile::Rows rows_; // the whole file, or a text file's first part
    std::unique_ptr<TextTableReader> text_;
};
