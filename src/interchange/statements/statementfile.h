#pragma once
// A bank statement file as rows of cells: comma- or tab-separated text in
// whatever encoding the bank wrote it (GBK, GB18030, UTF-8 with or without
// a byte-order mark, UTF-16), an Excel 97-2003 workbook or an .xlsx
// workbook (its first sheet). What the cells mean is StatementLayout's.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct StatementTable {
    QList<QStringList> rows;
    QList<int> lines;       // per row: its line in a text file, its row in a workbook (from 1)
    QString encoding;       // of a text file, as detected
};

namespace StatementFile {

// Reads the file by its extension (.csv, .txt, .xls, .xlsx); false with a
// message for the user when it cannot be read.
bool read(const QString& path, StatementTable* table, QString* why);

// Rows of a text statement; the separator is whichever of tab and comma the
// first lines use more.
StatementTable parseText(const QByteArray& bytes);

// The text of a statement's bytes: a byte-order mark, else UTF-8 when every
// sequence is UTF-8, else UTF-16 when every other byte is zero, else what
// uchardet finds among the Chinese encodings, else GB18030 (GBK's superset).
QString decode(const QByteArray& bytes, QString* encoding = nullptr);

} // namespace StatementFile
