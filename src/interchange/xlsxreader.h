#pragma once
// Reads the cells of an Office Open XML workbook (.xlsx): a zip archive
// (libzip) of XML parts (QXmlStreamReader). It knows nothing of what the
// cells mean: every cell comes back as text, shared and inline strings as
// written, numbers in their shortest form ("1234.5"), cells with a date
// format as "yyyy-MM-dd" (with " hh:mm:ss" when they hold a time),
// booleans as "TRUE" / "FALSE". Rows and columns keep their places: a
// missing cell is an empty text. A row ends at its last cell; cells past
// column kMostColumns are not read (no table of this program has that
// many), and a sheet whose rows and cells would pass kMostCells is refused.
//
//     XlsxReader book;
//     if (book.open(path, &why) && book.readSheet(0, &rows, &why)) ...
//
// Every part is bounded in size while it is read and text is read without
// recursion, so a damaged or hostile archive can take neither the memory nor
// the stack. The reasons given on failure are for the user (Chinese).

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
    // The same for a workbook held in memory (a bill taken out of its zip
    // never touches the disk).
    bool openBytes(const QByteArray& bytes, QString* why = nullptr);
    void close();

    // The sheets' names in the workbook's order.
    QStringList sheetNames() const { return sheetNames_; }
    // The rows of a sheet (0 is the first) as texts.
    bool readSheet(int index, QList<QStringList>* rows, QString* why = nullptr);

    // The date and time of a spreadsheet serial number (1900 date system:
    // 1 is 1900-01-01, with the spreadsheet's 1900-02-29 counted).
    static QDateTime dateTimeOfSerial(double serial);

    static constexpr int kMostColumns = 256;
    // Rows and cells of one sheet, empty ones kept in place included.
    static constexpr qint64 kMostCells = qint64(4) * 1024 * 1024;

private:
    bool openArchive(struct zip* archive, QString* why);
    bool readPart(const QString& name, QByteArray* out, QString* why, bool required = true);
    bool readWorkbook(QString* why);
    bool readSharedStrings(QString* why);
    bool readStyles(QString* why);
    QString cellText(const QString& type, int style, const QString& value) const;

    struct zip* zip_ = nullptr;
    QByteArray bytes_; // what an archive opened from memory reads
    QStringList sheetNames_;
    QStringList sheetParts_;
    QStringList sharedStrings_;
    QVector<bool> dateStyles_; // by cell format index
};
