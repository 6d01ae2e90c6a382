// The .xlsx reader on workbooks of this program's writer and of other
// writers (shared and inline strings, numbers, dates by built-in and custom
// formats, skipped cells and rows), and damaged archives.
#include "tablefile.h"
#include "xlsxreader.h"

#include "craftedzip.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <zip.h>

namespace {

// A workbook as another program might write it, made part by part.
void writeArchive(const QString& path, const QList<QPair<QString, QByteArray>>& parts)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const auto& p : parts) {
        zip_source_t* src = zip_source_buffer(z, p.second.constData(), zip_uint64_t(p.second.size()), 0);
        ASSERT_GE(zip_file_add(z, p.first.toUtf8().constData(), src, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

} // namespace

TEST(XlsxReader, TheProgramsOwnWorkbookReadsBackWithAmountsAndDates)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("led.xlsx"));
    const TableFile::Rows rows{
        {QStringLiteral("日期"), QStringLiteral("收支类型"), QStringLiteral("收支说明"), QStringLiteral("收入金额"),
         QStringLiteral("支出金额")},
        {QStringLiteral("2026-03-02"), QStringLiteral("工资"), QStringLiteral("12.5"), QStringLiteral("8,000.00"), QString()},
        {QStringLiteral("1995-1-1"), QStringLiteral("伙食"), QStringLiteral("<午饭> & \"茶\" 50%"), QString(), QStringLiteral("10.13")},
        {QStringLiteral("合计"), QString(), QString(), QStringLiteral("8,000.00"), QStringLiteral("10.13")},
    };
    ASSERT_TRUE(TableFile::write(path, TableFile::Kind::Xlsx, rows));
    XlsxReader book;
    QString why;
    ASSERT_TRUE(book.open(path, &why)) << why.toStdString();
    EXPECT_EQ(book.sheetNames(), QStringList{QStringLiteral("Sheet1")});
    TableFile::Rows back;
    ASSERT_TRUE(book.readSheet(0, &back, &why)) << why.toStdString();
    const TableFile::Rows want{
        rows.at(0),
        {QStringLiteral("2026-03-02"), QStringLiteral("工资"), QStringLiteral("12.5"), QStringLiteral("8000")},
        {QStringLiteral("1995-01-01"), QStringLiteral("伙食"), QStringLiteral("<午饭> & \"茶\" 50%"), QString(), QStringLiteral("10.13")},
        {QStringLiteral("合计"), QString(), QString(), QStringLiteral("8000"), QStringLiteral("10.13")},
    };
    EXPECT_EQ(back, want);
}

TEST(XlsxReader, OtherWritersInlineStringsDatesByFormatAndSkippedCells)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.xlsx"));
    writeArchive(path, {
        {QStringLiteral("xl/workbook.xml"),
         "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"账单\" sheetId=\"1\" r:id=\"rId7\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<Relationships><Relationship Id=\"rId7\" Target=\"worksheets/data.xml\"/></Relationships>"},
        {QStringLiteral("xl/sharedStrings.xml"),
         "<sst><si><t>交易时间</t></si><si><r><t>金</t></r><r><t>额</t></r><rPh><t>jin e</t></rPh></si></sst>"},
        {QStringLiteral("xl/styles.xml"),
         "<styleSheet><numFmts><numFmt numFmtId=\"170\" formatCode=\"yyyy/m/d h:mm\"/>"
         "<numFmt numFmtId=\"171\" formatCode=\"&quot;d&quot;0.00\"/></numFmts>"
         "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"170\"/><xf numFmtId=\"171\"/></cellXfs></styleSheet>"},
        {QStringLiteral("xl/worksheets/data.xml"),
         "<worksheet><sheetData>"
         "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>1</v></c></row>"
         "<row r=\"3\"><c r=\"A3\" s=\"1\"><v>46083</v></c><c r=\"B3\" t=\"inlineStr\"><is><t>内联</t></is></c>"
         "<c r=\"C3\" s=\"3\"><v>-12.5</v></c><c r=\"D3\" s=\"2\"><v>46083.5</v></c><c r=\"E3\" t=\"b\"><v>1</v></c>"
         "<c r=\"F3\" t=\"s\"><v>99</v></c></row>"
         "</sheetData></worksheet>"},
    });
    XlsxReader book;
    QString why;
    ASSERT_TRUE(book.open(path, &why)) << why.toStdString();
    EXPECT_EQ(book.sheetNames(), QStringList{QStringLiteral("账单")});
    TableFile::Rows rows;
    ASSERT_TRUE(book.readSheet(0, &rows, &why)) << why.toStdString();
    const TableFile::Rows want{
        {QStringLiteral("交易时间"), QString(), QStringLiteral("金额")},
        {},
        {QStringLiteral("2026-03-02"), QStringLiteral("内联"), QStringLiteral("-12.5"), QStringLiteral("2026-03-02 12:00:00"),
         QStringLiteral("TRUE"), QString()},
    };
    EXPECT_EQ(rows, want);
    EXPECT_EQ(XlsxReader::dateTimeOfSerial(1).date(), QDate(1900, 1, 1));
    EXPECT_EQ(XlsxReader::dateTimeOfSerial(61).date(), QDate(1900, 3, 1));
    EXPECT_FALSE(XlsxReader::dateTimeOfSerial(-1).isValid());
}

TEST(XlsxReader, DamagedArchivesAreRefused)
{
    QTemporaryDir dir;
    const QString notZip = dir.filePath(QStringLiteral("a.xlsx"));
    {
        QFile f(notZip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PK\x03\x04 not really");
    }
    XlsxReader book;
    EXPECT_FALSE(book.open(notZip));
    const QString noBook = dir.filePath(QStringLiteral("b.xlsx"));
    writeArchive(noBook, {{QStringLiteral("xl/other.xml"), "<x/>"}});
    EXPECT_FALSE(book.open(noBook));
    const QString badSheet = dir.filePath(QStringLiteral("c.xlsx"));
    writeArchive(badSheet, {{QStringLiteral("xl/workbook.xml"), "<workbook><sheets><sheet name=\"s\"/></sheets></workbook>"},
                            {QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet><sheetData><row><c><v>1</v></row>"}});
    ASSERT_TRUE(book.open(badSheet));
    TableFile::Rows rows;
    EXPECT_FALSE(book.readSheet(0, &rows));
    EXPECT_FALSE(book.readSheet(5, &rows));
    EXPECT_FALSE(TableFile::read(badSheet, TableFile::Kind::Xlsx, &rows));
}

namespace {

const QByteArray kBook =
    "<workbook><sheets><sheet name=\"s\"/></sheets></workbook>";

QByteArray sheetOf(const QByteArray& rows)
{
    return "<worksheet><sheetData>" + rows + "</sheetData></worksheet>";
}

// Opens the archive from a file, as the ledger import does.
bool openAsFile(XlsxReader& book, const QByteArray& zip, QString* why)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("crafted.xlsx")));
    if (!f.open(QIODevice::WriteOnly) || f.write(zip) != zip.size())
        return false;
    f.close();
    return book.open(f.fileName(), why);
}

} // namespace

// Small files made to take the stack or the memory: text nested a hundred
// thousand elements deep, cells at the last column, a part that inflates to
// more than its header says. Each is read within its bounds or refused with a
// reason in Chinese.
TEST(XlsxReader, CraftedWorkbooksAreReadWithinBoundsOrRefused)
{
    using CraftedZip::nested;
    const QByteArray deep = nested(100000, "深");
    const QByteArray xfd = QByteArrayLiteral("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>头</t></is></c>"
                                             "<c r=\"XFD1\"><v>1</v></c></row>")
                           + QByteArrayLiteral("<row r=\"2\"><c r=\"XFD2\"><v>2</v></c></row>").repeated(3);
    struct Case {
        const char* what;
        CraftedZip::Parts parts;
        TableFile::Rows want;
    } cases[] = {
        {"inline text nested deep",
         {{"xl/workbook.xml", kBook},
          {"xl/worksheets/sheet1.xml", sheetOf("<row><c t=\"inlineStr\"><is><t>" + deep + "</t></is></c></row>")}},
         {{QStringLiteral("深")}}},
        {"shared text nested deep",
         {{"xl/workbook.xml", kBook},
          {"xl/sharedStrings.xml", "<sst><si><t>" + deep + "</t></si></sst>"},
          {"xl/worksheets/sheet1.xml", sheetOf("<row><c t=\"s\"><v>0</v></c></row>")}},
         {{QStringLiteral("深")}}},
        // A row ends at its last cell; none is padded out to column XFD.
        {"cells at the last column", {{"xl/workbook.xml", kBook}, {"xl/worksheets/sheet1.xml", sheetOf(xfd)}},
         {{QStringLiteral("头")}, {}, {}, {}}},
    };
    for (const Case& c : cases) {
        XlsxReader book;
        QString why;
        ASSERT_TRUE(openAsFile(book, CraftedZip::zipOf(c.parts), &why)) << c.what << why.toStdString();
        TableFile::Rows rows;
        ASSERT_TRUE(book.readSheet(0, &rows, &why)) << c.what << why.toStdString();
        EXPECT_EQ(rows, c.want) << c.what;
    }

    // A sheet that inflates to more than it declares, and one to less.
    const CraftedZip::Parts parts{{"xl/workbook.xml", kBook},
                                  {"xl/worksheets/sheet1.xml", sheetOf(QByteArray("<row><c><v>1</v></c></row>").repeated(2000))}};
    for (quint32 declared : {10u, 1000000u}) {
        XlsxReader book;
        QString why;
        TableFile::Rows rows;
        const bool read = openAsFile(book, CraftedZip::withDeclaredSize(CraftedZip::zipOf(parts), declared), &why)
                          && book.readSheet(0, &rows, &why);
        EXPECT_FALSE(read) << declared;
        EXPECT_TRUE(why.contains(QStringLiteral("损坏"))) << why.toStdString();
        EXPECT_TRUE(rows.isEmpty());
    }
}
