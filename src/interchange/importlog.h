#pragma once
// The log of an import (Data/Import.log): GBK text with CR LF after every
// line. A large import has a line for every row, so past the first lines the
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
    // The empty line and the two counters.
    void finish(int imported, int refused);
    // GBK text with CR LF after every line; false when it cannot be written.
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
