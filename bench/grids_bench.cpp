// zelko-grids-bench: the ledger page on a large synthetic ledger.
//
// Builds about 100,000 entries (three users, nine accounts each, ten years)
// in a temporary folder and measures, on the real record sets, grid models
// and footers of the ledger page (no window is shown):
//   view_switch    selecting another tree node (date range, query, footers)
//   filter_change  changing the date range, then the Included filter
//   grid_post      posting a new entry from the grid and redrawing it
// Each row prints the median milliseconds and the median of a baseline that
// runs the same statements directly on SQLite.

#include "benchdatabase.h"
#include "gridpages.h"
#include "interchangeinstall.h"
#include "tablefile.h"
#include "ledgerrules.h"
#include "median.h"
#include "schema.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

// Times run reps times and returns the median in milliseconds; processEvents runs inside the timed
// span, so work the call leaves queued on the event loop is counted too.
double measure(int reps, const std::function<void(int)>& run)
{
    std::vector<double> ms;
    for (int i = 0; i < reps; ++i) {
        QElapsedTimer t;
        t.start();
        run(i);
        QCoreApplication::processEvents();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(ms);
}

void exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Writes the synthetic ledger straight into the program's database in one transaction: for each of
// three users nine accounts 101 to 109, ten expense categories 201 to 210, income 301, 33,400
// entries and two plan rows, 100,200 entries in all.
void build(sqlite3* db, const QDate& today)
{
    exec(db, "BEGIN");
    sqlite3_stmt* list = nullptr;
    // The fixed columns are the mark 'synthetic', a NULL partner and 1; the nine parameters are
    // id, date, in, out, account, category, balance, user and amount.
    sqlite3_prepare_v2(db, "INSERT INTO AC_List VALUES (?, ?, ?, ?, ?, ?, 'synthetic', ?, NULL, 1, ?, ?)", -1, &list,
                       nullptr);
    // A fixed seed gives the same ledger on every run, as long as the rng calls below keep their
    // order.
    std::mt19937 rng(11);
    const QDate first = today.addYears(-10);
    const int days = int(first.daysTo(today));
    for (int u = 1; u <= 3; ++u) {
        for (int a = 1; a <= 9; ++a) {
            // Account number 9 gets 1 in the sixth column, the others 0; balances start at 0 and
            // are set after the entries.
            const QByteArray sql = QStringLiteral("INSERT INTO AC_Type VALUES ('%1', 'account %2', '1', 0, '1', %3, %4)")
                                       .arg(100 + a)
                                       .arg(a)
                                       .arg(a == 9 ? 1 : 0)
                                       .arg(u)
                                       .toLatin1();
            exec(db, sql.constData());
        }
        for (int c = 1; c <= 10; ++c)
            exec(db, QStringLiteral("INSERT INTO AC_Type VALUES ('%1', 'expense %2', '2', 0, '1', 1, %3)")
                         .arg(200 + c)
                         .arg(c)
                         .arg(u)
                         .toLatin1()
                         .constData());
        exec(db, QStringLiteral("INSERT INTO AC_Type VALUES ('301', 'income', '3', 0, '1', 1, %1)").arg(u).toLatin1().constData());
        // Indexed by account number 1 to 9; index 0 is unused.
        std::vector<qint64> balance(10, 0);
        const int n = 33400;
        for (int i = 0; i < n; ++i) {
            // Each entry draws the account, then income or not, then the amount, and for expenses
            // the category; changing that order changes the whole ledger.
            const int a = 1 + int(rng() % 9);
            // One entry in three is an income, on category 301.
            const bool income = rng() % 3 == 0;
            // Amounts run from 100 to 20,000,000 raw units in steps of 100.
            const qint64 amount = qint64(1 + rng() % 200000) * 100;
            balance[a] += income ? amount : -amount;
            // Entry i lies i*days/n days after the first day, so dates never fall as i rises and
            // each account's running balance is a plain cumulative sum; with about 3,650 days,
            // entry 16,700 is about five years in.
            const QByteArray date = first.addDays(qint64(i) * days / n).toString(Qt::ISODate).toLatin1();
            const QByteArray acc = QByteArray::number(100 + a);
            const QByteArray cat = income ? QByteArray("301") : QByteArray::number(201 + int(rng() % 10));
            sqlite3_reset(list);
            // ActIDs restart at 1 for each user, so an ActID is unique only within its user.
            sqlite3_bind_int64(list, 1, i + 1);
            sqlite3_bind_text(list, 2, date.constData(), date.size(), SQLITE_TRANSIENT);
            sqlite3_bind_int64(list, 3, income ? amount : 0);
            sqlite3_bind_int64(list, 4, income ? 0 : amount);
            sqlite3_bind_text(list, 5, acc.constData(), acc.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(list, 6, cat.constData(), cat.size(), SQLITE_TRANSIENT);
            // The account's balance after this entry, kept up because entries are written in date
            // order.
            sqlite3_bind_int64(list, 7, balance[a]);
            sqlite3_bind_int64(list, 8, u);
            sqlite3_bind_int64(list, 9, amount);
            sqlite3_step(list);
        }
        // Each account's total is set to its final running balance, so it matches its last entry.
        for (int a = 1; a <= 9; ++a)
            exec(db, QStringLiteral("UPDATE AC_Type SET Balance = %1 WHERE UserID = %2 AND TypeID = '%3'")
                         .arg(balance[a])
                         .arg(u)
                         .arg(100 + a)
                         .toLatin1()
                         .constData());
        // Two plan rows per user, with IDs 1 and 2.
        exec(db, QStringLiteral("INSERT INTO AC_Plan VALUES (1, '预计目标', '', 0, NULL, 12, 0, %1)").arg(u).toUtf8().constData());
        exec(db, QStringLiteral("INSERT INTO AC_Plan VALUES (2, '现有资金', '', 0, NULL, 1, 0, %1)").arg(u).toUtf8().constData());
    }
    sqlite3_finalize(list);
    exec(db, "COMMIT");
}

// The statements a view change runs, straight on SQLite: the rows and the footers.
void rawView(sqlite3* db, const char* where, const QByteArray& start, const QByteArray& end)
{
    // Two statements per call: every column of the matching rows, then the count and sums over the
    // Included rows; the same where text ends both.
    for (const QByteArray sql : {QByteArray("SELECT * FROM AC_List WHERE ") + where,
                                 QByteArray("SELECT count(*), Sum(InAmount), Sum(OutAmount) FROM AC_List WHERE Included=1 AND ")
                                     + where}) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        int i = 1;
        // Parameters follow the where text: with a date range, start and end take 1 and 2 and the
        // user 3; "(UserID = ?)" alone puts the user at 1.
        if (sql.contains("ActDate >=")) {
            sqlite3_bind_text(st, i++, start.constData(), start.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, i++, end.constData(), end.size(), SQLITE_TRANSIENT);
        }
        sqlite3_bind_int64(st, i, 1);
        qint64 sink = 0;
        // Each column of each row is read, text by length and the rest as integers, so SQLite
        // produces every value as a record set filling itself would.
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                sink += sqlite3_column_type(st, c) == SQLITE_TEXT ? sqlite3_column_bytes(st, c) : sqlite3_column_int64(st, c);
        sqlite3_finalize(st);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Runs without a display unless a platform is already chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchDatabase bench;
    if (!bench.open())
        return 1;
    DataModule& dm = *bench.dm;
    PrintingMessages& messages = bench.messages;
    // The baselines use the program's own connection, so both sides share its settings and cache.
    sqlite3* db = dm.db().handle();
    const QDate today = QDate::currentDate();
    // The ledger is built before the user is bound, so the record sets open on it.
    build(db, today);
    dm.currentUser = QStringLiteral("1");
    dm.bindToCurrentUser();
    LedgerRules rules(&dm);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Five plain pages, each with a layout, handed to the grids through host.
    QWidget* pages[5];
    for (QWidget*& p : pages) {
        p = new QWidget;
        new QVBoxLayout(p);
        layout->addWidget(p);
    }
    GridHost host;
    host.window = &window;
    host.ledgerPage = pages[0];
    host.planPage = pages[1];
    host.fulfilmentPage = pages[2];
    host.addressPage = pages[3];
    host.memoPage = pages[4];
    GridNode node{QStringLiteral("1"), QStringLiteral("0")};
    // The lambda captures node by reference, so the grids always see the node as the rows last set
    // it.
    host.currentNode = [&node] { return node; };
    GridPages grids(&dm, &rules, &messages, nullptr, host);
    // As in the main window: after a write the balances and the page on view are read again.
    rules.setViewRefresh([&](qint64 standingEntry) {
        dm.refresh(dm.accounts);
        if (!grids.keepPostedLedgerRow(standingEntry))
            grids.listRefresh(node.branch());
    });
    // The account and category record sets are opened once, before the first listRefresh.
    for (RecordSet* q : {dm.accounts, dm.categoryChoices})
        q->open();
    grids.rangeCombo->setCurrentIndex(5); // this year
    grids.listRefresh(Branch::Funds);

    // The baseline's bounds are the calendar year of today, the same span as range index 5.
    const QByteArray yearStart = QDate(today.year(), 1, 1).toString(Qt::ISODate).toLatin1();
    const QByteArray yearEnd = QDate(today.year(), 12, 31).toString(Qt::ISODate).toLatin1();
    // BENCH_REPS=n repeats each row more often, for a profiler.
    const int reps = qEnvironmentVariableIntValue("BENCH_REPS") > 0 ? qEnvironmentVariableIntValue("BENCH_REPS") : 9;
    struct Row {
        const char* name;
        std::function<double()> program, baseline;
    };
    // Four nodes as (id, parent) pairs, two with parent "0" and two under them; view_switch cycles
    // through all four.
    const GridNode nodes[] = {{QStringLiteral("1"), QStringLiteral("0")},
                              {QStringLiteral("101"), QStringLiteral("1")},
                              {QStringLiteral("2"), QStringLiteral("0")},
                              {QStringLiteral("203"), QStringLiteral("2")}};
    std::vector<Row> table = {
        {"view_switch",
         [&] {
             return measure(reps, [&](int i) {
                 // Each repetition shows the next node, so no two successive repetitions refresh
                 // the same view.
                 node = nodes[i % 4];
                 grids.listRefresh(node.branch());
             });
         },
         [&] {
             return measure(reps, [&](int) {
                 // The baseline always reads user 1's current year, whatever node the program side
                 // shows.
                 rawView(db, "(ActDate >= ?) AND (ActDate <= ?) AND (UserID = ?)", yearStart, yearEnd);
             });
         }},
        {"filter_change",
         [&] {
             node = nodes[0];
             return measure(reps, [&](int i) {
                 // Even repetitions change the range, 6 at i = 0, 4, 8 and 5 at i = 2, 6; odd ones
                 // set the Included filter, 1 at i = 1, 5 and 0 at i = 3, 7.
                 if (i % 2 == 0)
                     grids.rangeChosen(i % 4 == 0 ? 6 : 5);
                 else
                     grids.includedChosen(i % 4 == 1 ? 1 : 0);
             });
         },
         [&] { return measure(reps, [&](int) { rawView(db, "(UserID = ?)", {}, {}); }); }},
        {"grid_post",
         [&] {
             // Untimed set-up: range back to this year and node 101 shown, so the grid holds this
             // year's rows of that account before the first post.
             grids.rangeCombo->setCurrentIndex(5);
             node = nodes[1];
             grids.listRefresh(Branch::Funds);
             RecordSet* rs = dm.entries;
             return measure(reps, [&](int) {
                 // Each repetition inserts a grid row, sets category 201 and an out amount of raw
                 // 123400, and posts it; the view refresh set on rules above runs as part of the
                 // post.
                 grids.insertRecord();
                 rs->setValue(QStringLiteral("TypeID2"), QStringLiteral("201"));
                 rs->setValue(QStringLiteral("OutAmount"), QVariant::fromValue(Money::fromRaw(123400)));
                 grids.postPending(Branch::Funds);
             });
         },
         [&] {
             // The row and the balance committed as the program commits them
             // (the same connection, so the same flush), then the view read once;
             // the rows are taken out again afterwards, untimed.
             const double ms = measure(reps, [&](int i) {
                 // Ids from 999,000 up lie above the synthetic ones (at most 33,400) and inside
                 // the range the clean-up deletes, which holds up to 100 repetitions.
                 const QByteArray insert = "INSERT INTO AC_List VALUES (" + QByteArray::number(999000 + i)
                                           + ", date('now'), 0, 123400, '101', '201', '', 0, NULL, 1, 1, 123400)";
                 // The entry and the account total change in one transaction, as one post does.
                 exec(db, "BEGIN");
                 exec(db, insert.constData());
                 exec(db, "UPDATE AC_Type SET Balance = Balance - 123400 WHERE UserID = 1 AND TypeID = '101'");
                 exec(db, "COMMIT");
                 // Then the view of account 101 for this year, as the grid shows it.
                 rawView(db, "(ActDate >= ?) AND (ActDate <= ?) AND (UserID = ?) AND (TypeID in ('101'))", yearStart,
                         yearEnd);
             });
             // Clean-up outside measure: the inserted rows go and the account total gets back
             // 123,400 per repetition, 1,110,600 for 9.
             exec(db, "BEGIN");
             exec(db, "DELETE FROM AC_List WHERE UserID = 1 AND ActID >= 999000 AND ActID < 999100");
             const QByteArray restore = "UPDATE AC_Type SET Balance = Balance + " + QByteArray::number(123400 * reps)
                                        + " WHERE UserID = 1 AND TypeID = '101'";
             exec(db, restore.constData());
             exec(db, "COMMIT");
             return ms;
         }},
    };

    // The export of every entry of user 1 as the ledger page shows them, to
    // an .xls file; the baseline reads the same rows straight from SQLite,
    // formats them and writes the same kind of workbook.
    QTemporaryDir exportDir;
    // Both sides write to this one path, each overwriting the other's file.
    const QString exportPath = exportDir.filePath(QStringLiteral("ledger.xls"));
    table.push_back(
        {"export_xls_35k",
         [&] {
             node = nodes[0];
             // Index 6 shows every entry; the page is loaded once, untimed, before the three timed
             // exports.
             grids.rangeCombo->setCurrentIndex(6); // every entry
             grids.listRefresh(Branch::Funds);
             std::printf("# export: %d entries on the ledger page\n", grids.ledgerGrid->model()->rowCount());
             return measure(3, [&](int) {
                 // Only building the rows and writing the file are timed, not loading the page.
                 const TableFile::Rows rows = InterchangeCommands::gridRows(grids.ledgerGrid, true);
                 if (!TableFile::write(exportPath, TableFile::Kind::Xls, rows))
                     std::fprintf(stderr, "export failed\n");
             });
         },
         [&] {
             return measure(3, [&](int) {
                 sqlite3_stmt* st = nullptr;
                 // Category and account names come from AC_Type by joins, in the order the ledger
                 // shows its rows.
                 sqlite3_prepare_v2(db,
                                    "SELECT l.ActDate, c.TypeName, l.Mark, l.InAmount, l.OutAmount, a.TypeName, l.Balance, "
                                    "l.RelateTypeID FROM AC_List l LEFT JOIN AC_Type c ON c.UserID = l.UserID AND "
                                    "c.TypeID = l.TypeID2 LEFT JOIN AC_Type a ON a.UserID = l.UserID AND a.TypeID = l.TypeID "
                                    "WHERE l.UserID = 1 ORDER BY l.ActDate, l.ActID",
                                    -1, &st, nullptr);
                 // The first row holds the ledger import titles, so the workbook starts with the
                 // same header.
                 TableFile::Rows rows{Importer::titles(ImportKind::Ledger)};
                 auto text = [st](int c) {
                     return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
                 };
                 // Money columns are formatted through Money's display, as the program shows them.
                 auto money = [st](int c) { return Money::fromRaw(sqlite3_column_int64(st, c)).display(); };
                 while (sqlite3_step(st) == SQLITE_ROW)
                     rows << QStringList{text(0), text(1), text(2), money(3), money(4), text(5), money(6), text(7)};
                 sqlite3_finalize(st);
                 QByteArray bytes;
                 TableFile::xlsBytes(rows, &bytes);
                 QFile f(exportPath);
                 if (f.open(QIODevice::WriteOnly))
                     f.write(bytes);
             });
         }});

    // Arguments after the program name choose rows by name; with none, every row runs.
    const QStringList only = app.arguments().mid(1);
    std::printf("%-16s %12s %12s %8s\n", "name", "median_ms", "baseline_ms", "ratio");
    for (const Row& r : table) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(r.name)))
            continue;
        // Program side first, then the baseline; the ratio is printed as 0 when the baseline is
        // not positive.
        const double a = r.program();
        const double b = r.baseline();
        std::printf("%-16s %12.3f %12.3f %8.2f\n", r.name, a, b, b > 0 ? a / b : 0.0);
        // Flushed after each row so results show while later rows still run.
        std::fflush(stdout);
    }
    if (messages.count)
        std::printf("# %d message boxes were shown (see stderr)\n", messages.count);
    return 0;
}
