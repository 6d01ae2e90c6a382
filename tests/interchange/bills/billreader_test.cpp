// The bill readers: each service's layout found by its title row whatever
// the preamble, cells cleaned, refusals with a message, and the zip opener
// on a real AES-256 zip made by 7z.
#include "billarchive.h"
#include "billfixtures.h"
#include "billreader.h"
#include "craftedzip.h"
#include "tablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace BillFixtures;

namespace {

struct ReadCase {
    const char* name;
    QByteArray bytes;
    BillSource source;
    int rows;
    const char* firstPayee;
    const char* firstOrder;
    qint64 firstAmountCents;
};

TEST(BillReader, ReadsEachLayoutWhateverThePreamble)
{
    const ReadCase cases[] = {
        {"alipay app, 9 notes", alipayBill(), BillSource::Alipay, 11, "兰州拉面馆", "2025030222001400001", 2800},
        {"alipay app, 5 notes", alipayBill(alipayRows(), 5), BillSource::Alipay, 11, "兰州拉面馆", "2025030222001400001",
         2800},
        {"alipay web", alipayWebBill(), BillSource::AlipayWeb, 4, "某书店", "2014100321001004550000001", 4500},
        {"wechat with BOM", weChatBill(), BillSource::WeChat, 8, "瑞幸咖啡", "4200001001", 2816},
        {"wechat without BOM", weChatBill(weChatRows(), false), BillSource::WeChat, 8, "瑞幸咖啡", "4200001001", 2816},
        {"wechat 2026, bare amounts", weChatBill(weChatRows(), true, true), BillSource::WeChat, 8, "瑞幸咖啡",
         "4200001001", 2816},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bill bill;
        QString error;
        ASSERT_TRUE(BillReader::read(c.bytes, &bill, &error)) << error.toStdString();
        EXPECT_EQ(bill.source, c.source);
        EXPECT_EQ(bill.rows.size(), c.rows);
        EXPECT_TRUE(bill.unreadable.isEmpty());
        const BillRow& first = bill.rows.first();
        EXPECT_EQ(first.payee, QString::fromUtf8(c.firstPayee));
        EXPECT_EQ(first.orderNo, QString::fromUtf8(c.firstOrder)); // no tab left
        EXPECT_EQ(first.amount.raw(), c.firstAmountCents * 100);
        EXPECT_TRUE(first.date.isValid());
    }
}

TEST(BillReader, KeepsTheFieldsOfARow)
{
    Bill bill;
    QString error;
    ASSERT_TRUE(BillReader::read(alipayBill(), &bill, &error));
    const BillRow& r = bill.rows.at(5);
    EXPECT_EQ(r.date, QDate(2025, 3, 7));
    EXPECT_EQ(r.direction, BillDirection::Neutral);
    EXPECT_EQ(r.status, QStringLiteral("退款成功"));
    EXPECT_EQ(r.orderNo, QStringLiteral("2025030622001400005_R1"));
    EXPECT_EQ(r.method, QStringLiteral("招商银行储蓄卡(9876)"));
    EXPECT_EQ(bill.rows.at(10).direction, BillDirection::Unknown);

    ASSERT_TRUE(BillReader::read(weChatBill(), &bill, &error));
    EXPECT_EQ(bill.rows.at(4).method, QString()); // "/" is empty
    EXPECT_EQ(bill.rows.at(5).direction, BillDirection::Neutral);
    EXPECT_EQ(bill.rows.at(6).remark, QStringLiteral("服务费¥0.20"));
    EXPECT_EQ(bill.rows.at(1).status, QStringLiteral("已退款(￥5.00)"));

    ASSERT_TRUE(BillReader::read(alipayWebBill(), &bill, &error));
    EXPECT_EQ(bill.rows.at(1).refunded.raw(), 100 * 10000);
    EXPECT_EQ(bill.rows.at(1).payee, QStringLiteral("某网店"));
}

TEST(BillReader, RefusesWhatIsNoBillWithTheExpectedTitles)
{
    const struct {
        const char* name;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"empty", QByteArray(), "空的"},
        {"blank lines", QByteArray("\r\n\r\n  \n"), "空的"},
        {"the program's own ledger export", gbk(QStringLiteral("日期\t收支类型\t收支说明\t收入金额\t支出金额\n2025-1-1\t伙食\t\t\t12\n")),
         "无法识别"},
        {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "无法识别"},
        {"title row only", gbk(alipayText({})), "没有交易记录"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bill bill;
        QString error;
        EXPECT_FALSE(BillReader::read(c.bytes, &bill, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
        if (QString::fromUtf8(c.says) != QStringLiteral("没有交易记录")) {
            EXPECT_TRUE(error.contains(QStringLiteral("交易时间、交易分类"))) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("交易类型"))) << error.toStdString();
        }
        EXPECT_TRUE(bill.rows.isEmpty());
    }
}

TEST(BillReader, ADamagedRowIsSetAsideAndTheRestRead)
{
    // The file ends in the middle of a row.
    const QByteArray bytes = alipayBill() + gbk(QStringLiteral("2025-03-13 10:00:00,餐饮美食,某店   ,acc"));
    Bill bill;
    QString error;
    ASSERT_TRUE(BillReader::read(bytes, &bill, &error));
    EXPECT_EQ(bill.rows.size(), 11);
    ASSERT_EQ(bill.unreadable.size(), 1);
    EXPECT_FALSE(bill.unreadable.first().reason.isEmpty());
}

// A bill cut off inside a row (a download that did not finish) would read
// the half row as a whole one: "1" of "128.00" as a 1.00 expense with no
// order number.
TEST(BillReader, ARowCutOffBeforeItsLastCellIsSetAsideWithItsReason)
{
    const QByteArray bytes = weChatText(weChatRows().mid(0, 2), true).toUtf8()
                             + QByteArrayLiteral("2025-03-05 09:00:00,商户消费,\"某店\",\"午饭\",支出,1");
    Bill bill;
    QString error;
    ASSERT_TRUE(BillReader::read(bytes, &bill, &error)) << error.toStdString();
    EXPECT_EQ(bill.rows.size(), 2);
    ASSERT_EQ(bill.unreadable.size(), 1);
    EXPECT_TRUE(bill.unreadable.first().reason.contains(QStringLiteral("不完整"))) << bill.unreadable.first().reason.toStdString();
    EXPECT_TRUE(bill.unreadable.first().text.endsWith(QStringLiteral("支出,1")));
}

// A line break inside a quoted cell becomes a space: the texts become notes.
TEST(BillReader, ControlCharactersInACellAreSpaces)
{
    QList<QStringList> rows = weChatRows().mid(0, 1);
    rows[0][3] = QStringLiteral("生椰\n拿铁\t大杯");
    Bill bill;
    QString error;
    ASSERT_TRUE(BillReader::read(weChatText(rows, true).toUtf8(), &bill, &error)) << error.toStdString();
    ASSERT_EQ(bill.rows.size(), 1);
    EXPECT_EQ(bill.rows.first().product, QStringLiteral("生椰 拿铁 大杯"));
}

TEST(BillReader, AmountsWithSignsAndGrouping)
{
    const struct { const char* text; bool ok; qint64 raw; } cases[] = {
        {"¥28.16", true, 281600}, {"￥1,028.16", true, 10281600}, {" 28.16 ", true, 281600}, {"28", true, 280000},
        {"", false, 0},           {"¥", false, 0},               {"abc", false, 0},         {"1e309", false, 0},
    };
    for (const auto& c : cases) {
        Money m;
        EXPECT_EQ(BillReader::amountOf(QString::fromUtf8(c.text), &m), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(m.raw(), c.raw) << c.text;
    }
}

// WeChat's bill as a workbook since mid-2025: the same preamble and title
// row in cells, amounts as number cells, written with shared strings.
QByteArray weChatWorkbook(const QString& folder)
{
    TableFile::Rows rows;
    for (const QString& line : weChatText(weChatRows(), true).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("交易时间,")) || line.startsWith(QStringLiteral("2025-"))) {
            QStringList cells = line.split(QLatin1Char(','));
            for (QString& c : cells)
                c = c.remove(QLatin1Char('"')).trimmed();
            rows << cells;
        } else {
            rows << QStringList{line.section(QLatin1Char(','), 0, 0)};
        }
    }
    const QString path = folder + QStringLiteral("/wechat.xlsx");
    if (!TableFile::write(path, TableFile::Kind::Xlsx, rows))
        return QByteArray();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

TEST(BillReader, ReadsTheWeChatWorkbookAndRefusesATruncatedOne)
{
    QTemporaryDir dir;
    const QByteArray book = weChatWorkbook(dir.path());
    ASSERT_FALSE(book.isEmpty());
    Bill bill;
    QString error;
    ASSERT_TRUE(BillReader::readXlsx(book, &bill, &error)) << error.toStdString();
    EXPECT_EQ(bill.source, BillSource::WeChat);
    ASSERT_EQ(bill.rows.size(), 8);
    EXPECT_EQ(bill.rows.first().payee, QStringLiteral("瑞幸咖啡"));
    EXPECT_EQ(bill.rows.first().amount.raw(), 281600);
    EXPECT_EQ(bill.rows.first().date, QDate(2025, 3, 2));
    EXPECT_EQ(bill.rows.at(6).remark, QStringLiteral("服务费¥0.20"));

    EXPECT_FALSE(BillReader::readXlsx(book.left(book.size() / 2), &bill, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("xlsx"))) << error.toStdString();
    EXPECT_TRUE(bill.rows.isEmpty());
    EXPECT_FALSE(BillReader::readXlsx(QByteArray(), &bill, &error));
}

// A workbook bill whose text is nested a hundred thousand elements deep is
// read (the reader once ran out of stack), from memory: no copy of the bill
// goes to a temporary folder, where a crash would have left it.
TEST(BillReader, AWorkbookBillIsReadFromMemoryWhateverItsNesting)
{
    const QByteArray book = CraftedZip::workbookOf({
        QByteArrayList{"交易时间", "交易类型", "交易对方", "商品", "收/支", "金额(元)", "支付方式", "当前状态", "交易单号"},
        QByteArrayList{"2025-03-02 08:01:00", "商户消费", "瑞幸咖啡", CraftedZip::nested(100000, "拿铁"), "支出", "¥28.16",
                       "零钱", "支付成功", "4200001001"},
    });
    // A temporary folder that cannot be used: reading needs none.
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("no-such-folder"));
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(missing));
    Bill bill;
    QString error;
    const bool read = BillReader::readXlsx(book, &bill, &error);
    if (tmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);
    ASSERT_TRUE(read) << error.toStdString();
    ASSERT_EQ(bill.rows.size(), 1);
    EXPECT_EQ(bill.rows.first().product, QStringLiteral("拿铁"));
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// Zips made by libzip, then cut short or made to lie about their sizes.
TEST(BillArchive, ACutOffZipIsDamagedAndAMemberIsReadNoFurtherThanItsSize)
{
    QTemporaryDir dir;
    auto file = [&dir](const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const QByteArray bill = weChatText(weChatRows()).toUtf8();
    const QByteArray zip = CraftedZip::zipOf({{QStringLiteral("微信支付账单.csv"), bill}});
    QByteArray bytes;
    QString name;
    ASSERT_EQ(BillArchive::readBill(file(QStringLiteral("honest.zip"), zip), QString(), &bytes, &name),
              BillArchive::Result::Ok);
    EXPECT_EQ(bytes, bill);

    // 40 MB of nothing claiming to be 1,000 bytes (a bomb of the same kind
    // claiming 1,000 and holding 2 GB took the memory).
    const QByteArray bomb = CraftedZip::withDeclaredSize(
        CraftedZip::zipOf({{QStringLiteral("bill.csv"), QByteArray(40 * 1024 * 1024, ' ')}}), 1000);
    const struct {
        const char* what;
        QString path;
    } damaged[] = {
        {"cut off", file(QStringLiteral("cut.zip"), zip.left(zip.size() / 2))},
        {"inflates past its size", file(QStringLiteral("bomb.zip"), bomb)},
        {"shorter than its size", file(QStringLiteral("short.zip"), CraftedZip::withDeclaredSize(zip, quint32(bill.size() + 1)))},
    };
    for (const auto& d : damaged) {
        EXPECT_EQ(BillArchive::readBill(d.path, QString(), &bytes, &name), BillArchive::Result::Damaged) << d.what;
        EXPECT_TRUE(bytes.isEmpty()) << d.what;
    }
    EXPECT_TRUE(BillArchive::message(BillArchive::Result::Damaged).contains(QStringLiteral("损坏")));
}

// A zip made by 7z with AES-256, as the services send it.
class BillArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("7z")).isEmpty())
            GTEST_SKIP() << "7z (p7zip-full) is not installed";
        QFile f(dir.filePath(QStringLiteral("alipay_record_20250401.csv")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(alipayBill());
        f.close();
        zip = dir.filePath(QStringLiteral("bill.zip"));
        ASSERT_EQ(QProcess::execute(QStringLiteral("7z"), {QStringLiteral("a"), QStringLiteral("-tzip"),
                                                          QStringLiteral("-mem=AES256"), QStringLiteral("-p123456"),
                                                          QStringLiteral("-bso0"), zip, f.fileName()}),
                  0);
    }
    QTemporaryDir dir;
    QString zip;
};

TEST_F(BillArchiveTest, DecryptsAnAes256ZipWithItsPassword)
{
    QByteArray bytes;
    QString name;
    ASSERT_EQ(BillArchive::readBill(zip, QStringLiteral("123456"), &bytes, &name), BillArchive::Result::Ok);
    EXPECT_EQ(name, QStringLiteral("alipay_record_20250401.csv"));
    EXPECT_EQ(bytes, alipayBill());
    EXPECT_TRUE(BillArchive::isZip(zip));
}

TEST_F(BillArchiveTest, AsksForThePasswordAndRefusesAWrongOne)
{
    QByteArray bytes;
    QString name;
    EXPECT_EQ(BillArchive::readBill(zip, QString(), &bytes, &name), BillArchive::Result::NeedsPassword);
    EXPECT_EQ(BillArchive::readBill(zip, QStringLiteral("654321"), &bytes, &name), BillArchive::Result::WrongPassword);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_TRUE(BillArchive::message(BillArchive::Result::WrongPassword).contains(QStringLiteral("密码不正确")));
}

TEST_F(BillArchiveTest, RefusesADamagedZipAndOneWithoutABill)
{
    QFile whole(zip);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray all = whole.readAll();
    QFile cut(dir.filePath(QStringLiteral("cut.zip")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(all.left(all.size() / 2));
    cut.close();
    QByteArray bytes;
    QString name;
    EXPECT_EQ(BillArchive::readBill(cut.fileName(), QStringLiteral("123456"), &bytes, &name),
              BillArchive::Result::Damaged);

    QFile note(dir.filePath(QStringLiteral("readme.txt")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("hello");
    note.close();
    const QString other = dir.filePath(QStringLiteral("other.zip"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("7z"), {QStringLiteral("a"), QStringLiteral("-tzip"),
                                                      QStringLiteral("-bso0"), other, note.fileName()}),
              0);
    EXPECT_EQ(BillArchive::readBill(other, QString(), &bytes, &name), BillArchive::Result::NoBill);
}

} // namespace
