// A mutation run over the bill fixtures: bytes flipped, cut, repeated and
// spliced, read and turned into a proposal. Nothing may crash or hang; a
// reader either refuses with a message or returns rows it could read. The
// bills also come zipped, with lying sizes, and as workbooks changed in
// their XML in the ways that once took the stack or the memory.
// ZELKO_MUTATION_INPUTS sets the number of crafted inputs (100000 for a
// long run).
#include "bytemutation.h"
#include "billarchive.h"
#include "billfixtures.h"
#include "billimport.h"
#include "craftedzip.h"

#include "datamodule.h"
#include "schemaversion.h"
#include "testdb.h"
#include "userstore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iterator>

using namespace BillFixtures;

TEST(BillFuzz, MutatedBillsNeverCrashOrHang)
{
    TestFolder folder;
    auto dm = folder.makeDataModule();
    SchemaVersion::check(*dm);
    int id = 0;
    ASSERT_TRUE(UserStore::createUser(*dm, QStringLiteral("张三"), QString(), QString(), QDate(2025, 1, 1), &id));
    dm->currentUser = QString::number(id);
    BillMemory memory(*dm);
    memory.load();

    const QList<QByteArray> seeds{alipayBill(), alipayWebBill(), weChatBill(), weChatBill(weChatRows(), false, true)};
    QRandomGenerator random(20250401); // fixed: a failure can be replayed
    const QList<QByteArray> tokens = {",", "\"", "\n", "\r", "\t", "¥", "/", "-", "收/支", "退款成功", "服务费¥", "\xEF\xBB\xBF",
                                 "\xFF\xFE", "99999999999999999999", "1e308", "2025-02-30"};
    int refused = 0, read = 0;
    for (int round = 0; round < 400; ++round) {
        const QByteArray b = mutatedBytes(seeds.at(round % seeds.size()), random, tokens);
        Bill bill;
        QString error;
        if (!BillReader::read(b, &bill, &error)) {
            EXPECT_FALSE(error.isEmpty());
            ++refused;
            continue;
        }
        ++read;
        for (const BillRow& r : bill.rows) {
            EXPECT_TRUE(r.date.isValid());
            EXPECT_GE(r.amount.raw(), 0);
        }
        const BillPlan p = BillImport::plan(*dm, bill, memory);
        EXPECT_LE(p.entries.size(), 2 * bill.rows.size());
    }
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}

TEST(BillFuzz, CraftedZipsAndWorkbooksNeverCrashOrHang)
{
    QTemporaryDir dir;
    QList<QByteArrayList> sheet;
    sheet << QByteArrayList{"交易时间", "交易类型", "交易对方", "商品", "收/支", "金额(元)", "支付方式", "当前状态", "交易单号"};
    for (const QStringList& r : weChatRows()) {
        QByteArrayList cells;
        for (int c = 0; c < 9; ++c)
            cells << r.value(c).toUtf8();
        sheet << cells;
    }
    const CraftedZip::Parts book = CraftedZip::partsOf(CraftedZip::workbookOf(sheet));
    ASSERT_FALSE(book.isEmpty());
    const QByteArray csv = weChatBill();
    const QString path = dir.filePath(QStringLiteral("bill.zip"));

    const int inputs = qEnvironmentVariableIsSet("ZELKO_MUTATION_INPUTS")
                           ? qEnvironmentVariableIntValue("ZELKO_MUTATION_INPUTS")
                           : 200;
    QRandomGenerator random(20261213);
    auto pick = [&random](int n) { return n <= 0 ? 0 : int(random.bounded(n)); };
    int zipsRead = 0, booksRead = 0, refused = 0;
    for (int round = 0; round < inputs; ++round) {
        QElapsedTimer t;
        t.start();
        Bill bill;
        QString error;
        if (round % 2 == 0) {
            // A zipped bill: honest, lying about its size, or a bomb that
            // inflates far past what it claims.
            QByteArray zip;
            if (pick(50) == 0)
                zip = CraftedZip::withDeclaredSize(
                    CraftedZip::zipOf({{QStringLiteral("bill.csv"), csv + QByteArray(8 * 1024 * 1024, ',')}}),
                    quint32(csv.size()));
            else
                zip = CraftedZip::zipOf({{QStringLiteral("微信支付账单.csv"), csv}});
            if (pick(2))
                zip = CraftedZip::withDeclaredSize(zip, CraftedZip::lyingSize(quint32(csv.size()), pick));
            if (pick(4) == 0)
                zip.truncate(pick(int(zip.size())));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(zip);
            f.close();
            QByteArray bytes;
            QString name;
            const BillArchive::Result r = BillArchive::readBill(path, QString(), &bytes, &name);
            if (r == BillArchive::Result::Ok) {
                ++zipsRead;
                EXPECT_EQ(bytes, csv) << "input " << round; // whatever a header claims
            } else {
                ++refused;
                EXPECT_FALSE(BillArchive::message(r).isEmpty());
            }
        } else {
            CraftedZip::Parts parts = book;
            for (int e = 1 + pick(3); e > 0; --e)
                CraftedZip::mutateWorkbook(parts, pick);
            QByteArray zip = CraftedZip::zipOf(parts);
            if (pick(4) == 0)
                zip = CraftedZip::withDeclaredSize(zip, CraftedZip::lyingSize(quint32(zip.size()), pick));
            if (BillReader::readXlsx(zip, &bill, &error)) {
                ++booksRead;
                for (const BillRow& r : bill.rows)
                    EXPECT_TRUE(r.date.isValid());
            } else {
                ++refused;
                EXPECT_FALSE(error.isEmpty());
            }
        }
        EXPECT_LT(t.elapsed(), 10000) << "input " << round;
        if (inputs >= 10000 && (round + 1) % 10000 == 0) { // a long run shows that it moves
            std::printf("%d inputs done\n", round + 1);
            std::fflush(stdout);
        }
    }
    EXPECT_GT(zipsRead, 0);
    EXPECT_GT(booksRead, 0);
    EXPECT_GT(refused, 0);
    std::printf("%d inputs: %d zips and %d workbooks read, %d refused\n", inputs, zipsRead, booksRead, refused);
}
