#pragma once
// statement_import_5k: a 5,000-row 招商银行 statement (GBK CSV) from file to
// committed entries: read, layout found, the preview's proposal built with
// its duplicate look-ups (no window), posted in one unit of work with the
// rows remembered and the log written. Its baseline posts the same entries
// on raw SQLite with BillBench::rawImport's statements (one look-up, the
// rows, a remembered key per row, one balance pass per account).

#include "billbench.h"
#include "statementfixtures.h"
#include "statementimport.h"

namespace StatementBench {

const int kRows = 5000;

// What an import remembers beside the entries.
inline QStringList memoryTables()
{
    return {QStringLiteral("AC_BankRow"), QStringLiteral("AC_BankMapping"), QStringLiteral("AC_BillPayee"),
            QStringLiteral("AC_BillOrder"), QStringLiteral("AC_BillAccount")};
}

// run makes every row's text new, so that no run finds the last one's rows.
inline QString writeStatement(const QString& folder, const QDate& today, int run)
{
    QList<StatementFixtures::Row> rows = StatementFixtures::manyRows(kRows, today);
    for (StatementFixtures::Row& r : rows)
        r.counterpart += QStringLiteral(" %1").arg(run);
    const QString path = folder + QStringLiteral("/statement_bench_%1.csv").arg(run);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(StatementFixtures::cmbDebit(rows));
    return path;
}

inline StatementPlan planOf(DataModule& dm, const QString& path)
{
    StatementTable table;
    QString why;
    if (!StatementFile::read(path, &table, &why))
        return {};
    StatementLayout::Found found = StatementLayout::find(table);
    found.mapping.account = QStringLiteral("102");
    StatementMemory memory(dm);
    memory.load();
    BillMemory bills(dm);
    bills.load();
    const StatementRows rows =
        StatementParse::rows(table.rows, table.lines, found.first, found.last, found.mapping, found.periodEnd);
    return StatementImport::plan(dm, rows, found.mapping, bills, memory);
}

// From file to committed entries; the number imported.
inline int importFile(DataModule& dm, const QString& path, const QString& logPath)
{
    const StatementPlan p = planOf(dm, path);
    const QHash<QString, QString> accounts{{p.mapping.name, QStringLiteral("102")}};
    const BillImport::Result r = StatementImport::commit(dm, p, p.bill, accounts, logPath);
    return r.ok ? r.imported : 0;
}

inline QList<BillEntry> entriesOf(DataModule& dm, const QString& path)
{
    QList<BillEntry> out;
    for (const BillEntry& e : planOf(dm, path).bill.entries)
        if (e.ticked)
            out << e;
    std::stable_sort(out.begin(), out.end(), [](const BillEntry& a, const BillEntry& c) { return a.date < c.date; });
    return out;
}

} // namespace StatementBench
