#pragma once
// Reads the cells of an Office Open XML workbook (.xlsx): a zip archive
// (libzip) of XML parts (QXmlStreamReader). It knows nothing of what the
// cells mean: every cell comes back as text, shared and inline strings as
// written, numbers in their shortest form ("1234.5"), cells with a date
// format as "yyyy-MM-dd" (with " hh:mm:ss" when they hold a time),
// booleans as "TRUE" / "FALSE". Rows and columns keep their places: a
// missing cell is an empty text.
//
//     XlsxReader book;
//     if (book.open(path, &why) && book.readSheet(0, &rows, &why)) ...
//
// Every part is bounded in size before it is read, so a damaged or
// hostile archive cannot take the memory.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class XlsxReader {
public:
    XlsxReader();
    ~XlsxReader();
    XlsxReader(const XlsxReader&) = delete;
    XlsxReader& operator=(const XlsxReader&) = delete;

    // Opens the archive and reads its workbook, shared strings and styles.
    bool open(const QString& path, QString* why = nullptr);
    void close();

    // The sheets' names in the workbook's order.
    QStringList sheetNames() const { return sheetNames_; }
    // The rows of a sheet (0 is the first) as texts.
    bool readSheet(int index, QList<QStringList>* rows, QString* why = nullptr);

    // The date and time of a spreadsheet serial number (1900 date system:
    // 1 is 1900-01-01, with the spreadsheet's 1900-02-29 counted).
    static QDateTime dateTimeOfSerial(double serial);

    // No part larger than this is read (uncompressed).
    static constexpr qint64 kMostPartBytes = qint64(256) * 1024 * 1024;

private:
    bool readPart(const QString& name, QByteArray* out, QString* why, bool required = true);
    bool readWorkbook(QString* why);
    bool readSharedStrings(QString* why);
    bool readStyles(QString* why);
    QString cellText(const QString& type, int style, const QString& value) const;

    struct zip* zip_ = nullptr;
    QStringList sheetNames_;
    QStringList sheetParts_;
    QStringList sharedStrings_;
    QVector<bool> dateStyles_; // by cell format index
};
