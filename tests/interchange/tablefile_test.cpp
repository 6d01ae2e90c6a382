// Table files: the three writers, their round trip through the readers
// (the workbook read back by freexl), the .xlsx columns, text encodings and
// bad files.
#include "tablefile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <freexl.h>
#include <zip.h>

using TableFile::Kind;
using TableFile::Rows;

namespace {

Rows sample()
{
    return {
        {QStringLiteral("日期"), QStringLiteral("收支类型"), QStringLiteral("收支说明"), QStringLiteral("收入金额")},
        {QStringLiteral("2026-1-5"), QStringLiteral("伙食"), QStringLiteral("a <b> & \"c\" 'd' 100%"), QStringLiteral("1,250.50")},
        {QStringLiteral("2026-1-6"), QString(), QStringLiteral("空格 在中间  两个"), QStringLiteral("")},
        {QStringLiteral("合计"), QStringLiteral("2"), QString(), QStringLiteral("1,250.50")},
    };
}

// Readers drop trailing empty cells only through trimming; compare padded.
Rows padded(Rows rows, int width)
{
    for (QStringList& r : rows)
        while (r.size() < width)
            r << QString();
    return rows;
}

void writeBytes(const QString& path, const QByteArray& b)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// The widths of a workbook's first sheet, from its <col> elements, by column.
QList<double> xlsxColumnWidths(const QString& path)
{
    QList<double> widths;
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!z)
        return widths;
    QByteArray xml;
    if (zip_file_t* f = zip_fopen(z, "xl/worksheets/sheet1.xml", 0)) {
        char buffer[4096];
        zip_int64_t n;
        while ((n = zip_fread(f, buffer, sizeof buffer)) > 0)
            xml.append(buffer, qsizetype(n));
        zip_fclose(f);
    }
    zip_close(z);
    static const QRegularExpression col(QStringLiteral("<col min=\"(\\d+)\" max=\"\\1\" width=\"([\\d.]+)\""));
    for (auto it = col.globalMatch(QString::fromUtf8(xml)); it.hasNext();)
        widths << it.next().captured(2).toDouble();
    return widths;
}

} // namespace

TEST(TableFileTest, XlsxColumnsAreAsWideAsTheGridsOrGuessedFromTheirTitles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.xlsx"));
    // A column of w characters shows in 7w + 5 pixels; too narrow and too wide are kept to 4 and 80 characters.
    ASSERT_TRUE(TableFile::write(path, Kind::Xlsx, sample(), nullptr, {}, {103, 12, 4000}));
    const QList<double> widths = xlsxColumnWidths(path);
    ASSERT_EQ(widths.size(), 4);
    EXPECT_NEAR(widths.at(0) * 7, 103, 1);
    EXPECT_NEAR(widths.at(1) * 7, 4 * 7 + 5, 1);
    EXPECT_NEAR(widths.at(2) * 7, 80 * 7 + 5, 1);
    EXPECT_NEAR(widths.at(3) * 7, 14 * 7 + 5, 1); // past the list: an amount's width

    // Without widths every column is as wide as suits its title.
    ASSERT_TRUE(TableFile::write(path, Kind::Xlsx, sample()));
    const QList<double> guessed = xlsxColumnWidths(path);
    ASSERT_EQ(guessed.size(), 4);
    const QList<double> characters{12, 18, 18, 14};
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(guessed.at(c) * 7, characters.at(c) * 7 + 5, 1) << c;
}

TEST(TableFileTest, EveryKindRoundTrips)
{
    QTemporaryDir dir;
    for (Kind k : {Kind::Html, Kind::Text, Kind::Xls}) {
        const QString path = dir.filePath(QStringLiteral("out") + TableFile::extensionOf(k));
        QString why;
        ASSERT_TRUE(TableFile::write(path, k, sample(), &why)) << why.toStdString();
        Rows back;
        ASSERT_TRUE(TableFile::read(path, k, &back, &why)) << why.toStdString();
        EXPECT_EQ(padded(back, 4), padded(sample(), 4)) << int(k);
        // Nothing is left beside the file.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("out")).size(), 1);
        QFile::remove(path);
    }
    // A web page keeps a tab and a run of spaces inside a cell as they were.
    Rows back;
    ASSERT_TRUE(TableFile::parseHtml(QString::fromUtf8(TableFile::htmlBytes({{"a\tb", "c \t  d"}})), &back));
    EXPECT_EQ(back, Rows({{"a\tb", "c \t  d"}}));
}

// A character XML cannot hold is written as "_x0001_"; the reader gives it
// back, and a text that only looks like such an escape stays as it was.
TEST(TableFileTest, AnXlsxWorkbookGivesBackControlCharactersAndEscapeLikeTextsAsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("escapes.xlsx"));
    const Rows rows{{QStringLiteral("a\x01b"), QStringLiteral("_x0041_"), QStringLiteral("_x005F_x0041_"),
                     QStringLiteral("x\x1f_x00_"), QStringLiteral("换\n行")}};
    ASSERT_TRUE(TableFile::write(path, Kind::Xlsx, rows));
    Rows back;
    ASSERT_TRUE(TableFile::read(path, Kind::Xlsx, &back));
    EXPECT_EQ(back, rows);
}

TEST(TableFileTest, WorkbookCellsAsFreexlReadsThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.xls"));
    // Enough text for the string table to continue over several records.
    Rows rows = sample();
    for (int i = 0; i < 3000; ++i)
        rows << QStringList{QStringLiteral("第%1行").arg(i), QString(i % 7 == 0 ? 2000 : 3, QChar(0x4E00 + i % 500))};
    ASSERT_TRUE(TableFile::write(path, Kind::Xls, rows));

    const void* h = nullptr;
    ASSERT_EQ(freexl_open(QFile::encodeName(path).constData(), &h), FREEXL_OK);
    unsigned int sheets = 0;
    ASSERT_EQ(freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &sheets), FREEXL_OK);
    EXPECT_EQ(sheets, 1u);
    unsigned int version = 0;
    ASSERT_EQ(freexl_get_info(h, FREEXL_BIFF_VERSION, &version), FREEXL_OK);
    EXPECT_EQ(version, unsigned(FREEXL_BIFF_VER_8));
    ASSERT_EQ(freexl_select_active_worksheet(h, 0), FREEXL_OK);
    unsigned int nrows = 0;
    unsigned short ncols = 0;
    ASSERT_EQ(freexl_worksheet_dimensions(h, &nrows, &ncols), FREEXL_OK);
    EXPECT_EQ(nrows, unsigned(rows.size()));
    EXPECT_EQ(ncols, 4);
    for (unsigned int r = 0; r < nrows; ++r)
        for (unsigned short c = 0; c < ncols; ++c) {
            FreeXL_CellValue v;
            ASSERT_EQ(freexl_get_cell_value(h, r, c, &v), FREEXL_OK);
            const QString want = rows.at(int(r)).value(c);
            if (want.isEmpty()) {
                EXPECT_EQ(v.type, FREEXL_CELL_NULL);
            } else {
                ASSERT_EQ(v.type, FREEXL_CELL_SST_TEXT) << r << "," << c;
                EXPECT_EQ(QString::fromUtf8(v.value.text_value), want) << r << "," << c;
            }
        }
    freexl_close(h);
}

TEST(TableFileTest, EveryWorkbookTheProgramWritesReadsBack)
{
    // Long cells (an old note of 9,000 characters) and many of them.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.xls"));
    for (int length : {250, 4000, 4001, 7223, 8300, 9000, 40000}) {
        Rows rows{{QStringLiteral("a"), QStringLiteral("b")}};
        for (int i = 0; i < 60; ++i)
            rows << QStringList{QString(length, QChar(u'长')) + QString::number(i), QStringLiteral("短")};
        ASSERT_TRUE(TableFile::write(path, Kind::Xls, rows)) << length;
        Rows back;
        ASSERT_TRUE(TableFile::read(path, Kind::Xls, &back)) << "cells of " << length << " characters";
        ASSERT_EQ(back.size(), rows.size());
        for (int i = 1; i < rows.size(); ++i) {
            EXPECT_EQ(back.at(i).at(1), QStringLiteral("短"));
            EXPECT_TRUE(rows.at(i).at(0).startsWith(back.at(i).at(0))) << length;
            // Bounded on writing: 4,000 characters, far more than any column holds.
            EXPECT_EQ(back.at(i).at(0).size(), qMin(length + (i < 11 ? 1 : 2), 4000)) << length;
        }
    }
}

TEST(TableFileTest, WorkbookLimits)
{
    QByteArray out;
    Rows wide{QStringList(257, QStringLiteral("x"))};
    EXPECT_FALSE(TableFile::xlsBytes(wide, &out));
}

TEST(TableFileTest, TextEncodingsAndLineEnds)
{
    QTemporaryDir dir;
    const QString text = QStringLiteral("名称\t类别\r\n新浪\t  门户 \r\n\r\n\t\t\r\n搜狐\t门户");
    QStringEncoder gbk("GBK");
    QStringEncoder utf16le(QStringEncoder::Utf16LE), utf16be(QStringEncoder::Utf16BE);
    // UTF-16 with its mark is what spreadsheet programs save as "Unicode text".
    const QList<QByteArray> forms = {QByteArray("\xEF\xBB\xBF") + text.toUtf8(), text.toUtf8(), gbk.encode(text),
                                     QByteArray("\xFF\xFE") + utf16le.encode(text),
                                     QByteArray("\xFE\xFF") + utf16be.encode(text)};
    for (const QByteArray& bytes : forms) {
        const QString path = dir.filePath(QStringLiteral("t.txt"));
        writeBytes(path, bytes);
        Rows rows;
        ASSERT_TRUE(TableFile::read(path, Kind::Text, &rows));
        const Rows want{{QStringLiteral("名称"), QStringLiteral("类别")},
                        {QStringLiteral("新浪"), QStringLiteral("门户")},
                        {QStringLiteral("搜狐"), QStringLiteral("门户")}};
        EXPECT_EQ(rows, want);
    }
}

// A text file is decoded a block of 1 MB at a time: a character whose bytes
// lie on both sides of a block's end is read whole, in every encoding.
TEST(TableFileTest, LargeTextFilesReadAcrossBlocks)
{
    QTemporaryDir dir;
    const QString line = QString(60, QChar(0x4E2D)) + QStringLiteral("\t门户");
    QStringEncoder gbk("GBK");
    const struct { const char* name; QByteArray mark; std::function<QByteArray(const QString&)> encode; int unit; } forms[] = {
        {"UTF-8", {}, [](const QString& t) { return t.toUtf8(); }, 3},
        {"UTF-8 marked", "\xEF\xBB\xBF", [](const QString& t) { return t.toUtf8(); }, 3},
        {"GBK", {}, [&gbk](const QString& t) { return QByteArray(gbk.encode(t)); }, 2},
        {"UTF-16", "\xFF\xFE", [](const QString& t) { return QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(t)); }, 2},
    };
    for (const auto& form : forms) {
        // Lines until past the first block, the first line padded so that the
        // block ends inside a character (not possible for UTF-16's units).
        for (int pad = 0; pad < form.unit; ++pad) {
            QString text = QStringLiteral("名称\t类别\n") + QString(pad, QLatin1Char('x')) + line + QStringLiteral("\n");
            Rows want{{QStringLiteral("名称"), QStringLiteral("类别")}, {QString(pad, QLatin1Char('x')) + QString(60, QChar(0x4E2D)), QStringLiteral("门户")}};
            const qsizetype lineBytes = form.encode(line + QStringLiteral("\n")).size();
            for (qsizetype size = form.encode(text).size(); size < (1 << 20) + 4096; size += lineBytes) {
                text += line + QStringLiteral("\n");
                want << QStringList{QString(60, QChar(0x4E2D)), QStringLiteral("门户")};
            }
            const QString path = dir.filePath(QStringLiteral("large.txt"));
            writeBytes(path, form.mark + form.encode(text));
            Rows rows;
            ASSERT_TRUE(TableFile::read(path, Kind::Text, &rows)) << form.name;
            EXPECT_TRUE(rows == want) << form.name << " pad " << pad << ": " << rows.size() << " rows";
        }
    }
}

TEST(TableFileTest, WebPagesOfOtherWriters)
{
    const QString html = QStringLiteral(
        "<html><body><p>x</p><table border=1><tr><th>名称</th><th> 类别 </th></tr>\n"
        "<tr><td><b>新&amp;浪</b></td><td>a&nbsp;b&#20013;&#x6587;</td></tr>"
        "<!-- <tr><td>注释</td></tr> --><tr><td></td><td> </td></tr>"
        "<TR><TD>多\n行<br>文字</TD><TD>x</TD></TR></table><table><tr><td>second</td></tr></table>");
    Rows rows;
    ASSERT_TRUE(TableFile::parseHtml(html, &rows));
    const Rows want{{QStringLiteral("名称"), QStringLiteral("类别")},
                    {QStringLiteral("新&浪"), QStringLiteral("a\u00A0b中文")},
                    {QStringLiteral("多 行 文字"), QStringLiteral("x")}};
    EXPECT_EQ(rows, want);
    EXPECT_FALSE(TableFile::parseHtml(QStringLiteral("<html>no table</html>"), &rows));
}

TEST(TableFileTest, WebPagesAreParsedScriptsAndCommentsAreNoTables)
{
    // "<table" in a script and a comment before the real table, a layout
    // table before it, script and style inside cells.
    const QString html = QStringLiteral(
        "<html><head><script>var s = '<table><tr><td>假</td></tr></table>';</script>"
        "<style>td { color: red } /* <table> */</style></head><body>"
        "<!-- <table><tr><td>注释里的表</td></tr></table> -->"
        "<table><tr><td>菜单</td><td>首页</td></tr></table>"
        "<table><thead><tr><th>名称</th><th>类别</th></tr></thead><tbody>"
        "<tr><td><script>alert('x')</script>脚本</td><td><style>p{}</style>门户</td></tr>"
        "<tr><td>内<table><tr><td>嵌套</td></tr></table>表</td><td>x</td></tr>"
        "<tr><td>未闭合<td>单元格</tbody></table></body></html>");
    Rows rows;
    const TableFile::TableChoice titled = [](const Rows& t) {
        return !t.isEmpty() && t.first().value(0) == QStringLiteral("名称");
    };
    ASSERT_TRUE(TableFile::parseHtml(html, &rows, titled));
    const Rows want{{QStringLiteral("名称"), QStringLiteral("类别")},
                    {QStringLiteral("脚本"), QStringLiteral("门户")},
                    {QStringLiteral("内 嵌套 表"), QStringLiteral("x")},
                    {QStringLiteral("未闭合"), QStringLiteral("单元格")}};
    EXPECT_EQ(rows, want);
    // Without a choice the first real table is taken, never script or comment text.
    ASSERT_TRUE(TableFile::parseHtml(html, &rows));
    EXPECT_EQ(rows, (Rows{{QStringLiteral("菜单"), QStringLiteral("首页")}}));
    EXPECT_FALSE(TableFile::parseHtml(html, &rows, [](const Rows&) { return false; }));
}

TEST(TableFileTest, WrongFilesAreRefused)
{
    QTemporaryDir dir;
    const QString txt = dir.filePath(QStringLiteral("a.txt"));
    writeBytes(txt, QByteArray("PK\x03\x04\0\0binary", 14));
    Rows rows;
    EXPECT_FALSE(TableFile::read(txt, Kind::Text, &rows));
    EXPECT_FALSE(TableFile::read(txt, Kind::Xls, &rows));
    EXPECT_FALSE(TableFile::read(dir.filePath(QStringLiteral("missing.htm")), Kind::Html, &rows));
    // Too large to be read whole: refused from its size, before reading.
    const QString huge = dir.filePath(QStringLiteral("huge.txt"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(TableFile::kMostFileBytes + 1));
    }
    for (Kind k : {Kind::Text, Kind::Html, Kind::Xls})
        EXPECT_FALSE(TableFile::read(huge, k, &rows));
    // Nothing but line breaks and tabs is an empty table.
    EXPECT_TRUE(TableFile::parseText(QString(100000, QLatin1Char('\n')) + QString(1000, QLatin1Char('\t'))).isEmpty());
    // A failed write keeps the old file.
    const QString old = dir.filePath(QStringLiteral("keep.xls"));
    writeBytes(old, "old");
    EXPECT_FALSE(TableFile::write(old, Kind::Xls, Rows{QStringList(300, QStringLiteral("x"))}));
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
}

TEST(TableFileTest, NamesAndExtensions)
{
    EXPECT_EQ(TableFile::withExtension(QStringLiteral("report"), Kind::Text), QStringLiteral("report.txt"));
    EXPECT_EQ(TableFile::withExtension(QStringLiteral("report.htm"), Kind::Xls), QStringLiteral("report.htm.xls"));
    EXPECT_EQ(TableFile::withExtension(QStringLiteral("data.xls"), Kind::Text), QStringLiteral("data.xls.txt"));
    EXPECT_EQ(TableFile::withExtension(QStringLiteral("R.XLS"), Kind::Xls), QStringLiteral("R.XLS"));
}

TEST(TableFileTest, LargeWorkbookNeedsMoreThanTheHeadersFatList)
{
    // Over 7 MB of stream: the sector table continues in extra sectors.
    Rows rows;
    for (int r = 0; r < 20000; ++r) {
        QStringList row;
        for (int c = 0; c < 8; ++c)
            row << QStringLiteral("行%1列%2-abcdefghijklmnopqrstuvwxyz").arg(r).arg(c);
        rows << row;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xls"));
    QByteArray bytes;
    ASSERT_TRUE(TableFile::xlsBytes(rows, &bytes));
    ASSERT_GT(bytes.size(), 110 * 128 * 512);
    ASSERT_TRUE(TableFile::write(path, Kind::Xls, rows));
    Rows back;
    ASSERT_TRUE(TableFile::read(path, Kind::Xls, &back));
    ASSERT_EQ(back.size(), rows.size());
    EXPECT_EQ(back.first(), rows.first());
    EXPECT_EQ(back.at(12345), rows.at(12345));
    EXPECT_EQ(back.last(), rows.last());
}

TEST(TableFileTest, EveryReasonAReaderOrWriterGivesIsInWordsTheUserReads)
{
    QTemporaryDir dir;
    // A Latin word in a reason is English reaching the user; the names of
    // the file kinds are the only ones allowed.
    auto english = [](const QString& why) {
        static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
        static const QStringList allowed{QStringLiteral("Excel"), QStringLiteral("xls"), QStringLiteral("xlsx")};
        QStringList found;
        for (auto m = word.globalMatch(why); m.hasNext();) {
            const QString w = m.next().captured();
            if (!allowed.contains(w))
                found << w;
        }
        return found.join(QLatin1Char(' '));
    };
    auto file = [&dir](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    auto zipOf = [&dir](const char* name, const QList<QPair<QByteArray, QByteArray>>& parts) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        int error = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (const auto& p : parts)
            zip_file_add(z, p.first.constData(), zip_source_buffer(z, p.second.constData(), zip_uint64_t(p.second.size()), 0),
                         ZIP_FL_OVERWRITE);
        zip_close(z);
        return path;
    };
    auto cutInHalf = [&](Kind k, const char* name) {
        const QString whole = dir.filePath(QStringLiteral("whole"));
        EXPECT_TRUE(TableFile::write(whole, k, sample()));
        QFile f(whole);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        return file(name, bytes.left(bytes.size() / 2));
    };
    const QString huge = file("huge.txt", "a\tb\n");
    ASSERT_TRUE(QFile::resize(huge, TableFile::kMostFileBytes + 1)); // sparse: no disk taken
    const QByteArray binary("\x01\x02\x00\x03 abc", 8);
    const QString missing = dir.filePath(QStringLiteral("missing"));

    struct Case {
        const char* what;
        Kind kind;
        QString path;
    } cases[] = {
        {"xls garbage", Kind::Xls, file("g.xls", "this is no workbook at all")},
        {"xls empty", Kind::Xls, file("e.xls", QByteArray())},
        {"xls that is a zip", Kind::Xls, zipOf("z.xls", {{"a.txt", "x"}})},
        {"xls cut off", Kind::Xls, cutInHalf(Kind::Xls, "cut.xls")},
        {"xls missing", Kind::Xls, missing},
        {"xls too large", Kind::Xls, huge},
        {"xlsx garbage", Kind::Xlsx, file("g.xlsx", "PK\x03\x04 not really")},
        {"xlsx without a workbook", Kind::Xlsx, zipOf("n.xlsx", {{"xl/other.xml", "<x/>"}})},
        {"xlsx with a broken sheet", Kind::Xlsx,
         zipOf("b.xlsx", {{"xl/workbook.xml", "<workbook><sheets><sheet name=\"s\"/></sheets></workbook>"},
                          {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row><c><v>1</v></row>"}})},
        {"xlsx cut off", Kind::Xlsx, cutInHalf(Kind::Xlsx, "cut.xlsx")},
        {"xlsx missing", Kind::Xlsx, missing},
        {"text binary", Kind::Text, file("b.txt", binary)},
        {"text missing", Kind::Text, missing},
        {"text too large", Kind::Text, huge},
        {"page binary", Kind::Html, file("b.htm", binary)},
        {"page without a table", Kind::Html, file("p.htm", "<html><body><p>没有表格</p></body></html>")},
        {"page missing", Kind::Html, missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rows rows;
        QString why;
        EXPECT_FALSE(TableFile::read(c.path, c.kind, &rows, &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(english(why), QString()) << why.toStdString();
    }

    // Writing where no file can be made, and a table too wide for a workbook.
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/a"));
    for (Kind k : {Kind::Html, Kind::Text, Kind::Xls, Kind::Xlsx}) {
        SCOPED_TRACE(int(k));
        QString why;
        EXPECT_FALSE(TableFile::write(TableFile::withExtension(nowhere, k), k, sample(), &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(english(why), QString()) << why.toStdString();
    }
    QString why;
    QByteArray bytes;
    EXPECT_FALSE(TableFile::xlsBytes({QStringList(257, QStringLiteral("x"))}, &bytes, &why));
    EXPECT_EQ(english(why), QString()) << why.toStdString();
}
