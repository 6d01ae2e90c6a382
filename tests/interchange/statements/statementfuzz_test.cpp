// A mutation run over the statement fixtures: bytes flipped, cut, repeated
// and spliced, then read, mapped and planned as the import does. Nothing may
// crash or hang, and a statement cut anywhere never yields a row with an
// amount the bank did not write: a row cut short is refused.
#include "bytemutation.h"
#include "statementtestbase.h"

#include <QRandomGenerator>
#include <QSet>
#include <iterator>

using namespace StatementFixtures;

namespace {

QList<QByteArray> seeds()
{
    return {cmbDebit(debitRows()), icbc(debitRows()), boc(debitRows()), bocom(debitRows()),
            cmbCredit({{QDate(2024, 3, 1), QStringLiteral("消费"), QStringLiteral("京东"), -29900}})};
}

} // namespace

class StatementFuzz : public StatementTestBase {
protected:
    // Read, found, parsed and planned; the rows read.
    StatementRows run(const QByteArray& bytes, bool planned = true)
    {
        table = StatementFile::parseText(bytes);
        StatementLayout::Found f = StatementLayout::find(table);
        if (f.titleRow < 0 || !f.mapping.missing().isEmpty())
            return {};
        f.mapping.account = QStringLiteral("102");
        const StatementRows rows = rowsOf(f);
        if (!planned)
            return rows;
        StatementMemory memory(*dm);
        memory.load();
        BillMemory bills(*dm);
        const StatementPlan p = StatementImport::plan(*dm, rows, f.mapping, bills, memory);
        EXPECT_EQ(p.bill.entries.size(), rows.rows.size());
        return rows;
    }
};

TEST_F(StatementFuzz, MutatedStatementsNeverCrashOrHang)
{
    QRandomGenerator random(20240401); // fixed: a failure can be replayed
    const QList<QByteArray> all = seeds();
    const QList<QByteArray> tokens = {",", "\"", "\n", "\r", "\t", "-", "(", ")", "¥", "\xEF\xBB\xBF", "\xFF\xFE", "\0\0",
                                 "99999999999999999999", "1e308", "2024-02-30", "02/30", "交易日期", "金额", "借", "贷"};
    int read = 0;
    for (int round = 0; round < 400; ++round) {
        const QByteArray b = mutatedBytes(all.at(round % all.size()), random, tokens);
        const StatementRows rows = run(b);
        read += !rows.rows.isEmpty();
        for (const StatementRow& r : rows.rows) {
            EXPECT_TRUE(r.date.isValid());
            EXPECT_LT(r.amount.abs().raw(), qint64(1000000000) * Money::kScale);
        }
    }
    EXPECT_GT(read, 0);
}

TEST_F(StatementFuzz, AStatementCutAnywhereGivesOnlyWholeRows)
{
    QSet<qint64> written;
    for (const Row& r : debitRows())
        written.insert(r.cents * 100);
    for (const QByteArray& whole : seeds().mid(0, 4)) {
        // Every cut inside the rows (UTF-16 is cut on whole characters).
        const int step = whole.startsWith("\xFF\xFE") ? 2 : 1;
        for (int at = whole.size() / 3; at < whole.size(); at += step) {
            const StatementRows rows = run(whole.left(at), false);
            for (const StatementRow& r : rows.rows)
                ASSERT_TRUE(written.contains(r.amount.raw())) << "cut at " << at << ": " << r.text.toStdString();
        }
    }
}
