#pragma once
// The log of an import (Data/Import.log): UTF-8 text with LF after every
// line (GBK showed as mojibake on a Linux desktop). A large import has a line for every row, so past the first lines the
// log waits in a temporary file.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QFile;

class ImportLog {
public:
    ImportLog();
    ~ImportLog();
    // "检查数据合法性 ... " and an empty line.
    void start();
    void add(const QString& line);
    // The empty line and the counters: rows imported, rows skipped on
    // purpose (duplicates, refunds, closed trades: no fault, so not among
    // 导入失败) when there are any, and rows that could not be imported.
    void finish(int imported, int skipped, int refused);
    // UTF-8 text with LF after every line; false when it cannot be written.
    bool save(const QString& path) const;
    QByteArray bytes() const;
    // The log's first lines. A large import has a line for every row: past
    // the first kHeldLines the lines wait, encoded, in a temporary file.
    QStringList lines;
    static constexpr int kHeldLines = 20000;

private:
    QByteArray heldBytes() const; // the lines in memory, encoded
    bool openSpilled(QFile* file) const;
    struct Spill;
    std::shared_ptr<Spill> spill_;
};
