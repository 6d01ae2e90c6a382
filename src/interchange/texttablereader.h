#pragma once
// A tab-separated text file read a part at a time, so that a file of a
// million rows is never held whole (neither its bytes nor its text).
//
// The encoding is settled by a first pass over the file: a byte-order mark
// (UTF-16 little or big end, UTF-8), else UTF-8 when every byte sequence is
// UTF-8, else GBK. The rows are then decoded block by block: every cell
// trimmed, rows whose cells are all empty skipped.

#include "tablefile.h"

#include <QFile>
#include <QString>
#include <QStringDecoder>

class TextTableReader {
public:
    // False with a reason when the file cannot be read, is larger than
    // TableFile::kMostFileBytes or holds binary data.
    bool open(const QString& path, QString* why = nullptr);
    // Appends up to most further rows; false when the file has none left.
    bool next(TableFile::Rows* rows, int most);
    // The file's lines that hold more than blanks, counted by the first
    // pass: its rows, title row included (a cell of only other white space
    // makes a line counted here that is no row).
    qint64 lineCount() const { return lines_; }

private:
    enum class Encoding { Utf8, Utf16LE, Utf16BE, Gbk };
    bool settleEncoding(QString* why);
    bool takeLine(QStringView* line);

    QFile file_;
    Encoding encoding_ = Encoding::Utf8;
    qint64 start_ = 0; // the first byte after a byte-order mark
    qint64 lines_ = 0;
    QStringDecoder decoder_;
    QString pending_;   // decoded text not yet made into rows
    qsizetype at_ = 0;  // where in pending_ the next line starts
    bool ended_ = false;
};
