// A mutation run over the bill fixtures: bytes flipped, cut, repeated and
// spliced, read and turned into a proposal. Nothing may crash or hang; a
// reader either refuses with a message or returns rows it could read.
#include "billfixtures.h"
#include "billimport.h"

#include "datamodule.h"
#include "schemaversion.h"
#include "testdb.h"
#include "userstore.h"

#include <QRandomGenerator>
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
    const QByteArray tokens[] = {",", "\"", "\n", "\r", "\t", "¥", "/", "-", "收/支", "退款成功", "服务费¥", "\xEF\xBB\xBF",
                                 "\xFF\xFE", "99999999999999999999", "1e308", "2025-02-30"};
    int refused = 0, read = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray b = seeds.at(round % seeds.size());
        const int edits = 1 + int(random.bounded(8));
        for (int k = 0; k < edits && !b.isEmpty(); ++k) {
            const int at = int(random.bounded(b.size()));
            switch (random.bounded(5)) {
            case 0: b[at] = char(random.bounded(256)); break;
            case 1: b.truncate(at); break;
            case 2: b.insert(at, tokens[random.bounded(int(std::size(tokens)))]); break;
            case 3: b.remove(at, int(random.bounded(40))); break;
            case 4: b.insert(at, b.mid(int(random.bounded(b.size())), int(random.bounded(200)))); break;
            }
        }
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
