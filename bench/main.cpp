// zelko-bench: the ledger rules on a large synthetic ledger.
//
// Builds a database of about 100,000 entries (three users, nine accounts
// each, ten years, transfers included) in a temporary folder, then prints one
// row per measurement: name, median milliseconds through the program's own
// record sets and rules, and the median of a baseline that runs the same
// statements directly on SQLite (prepared, in one transaction).
//
// Add a measurement by appending to the table in main().

#include "datapassword.h"
#include "backuprestore.h"
#include "benchdatabase.h"
#include "billbench.h"
#include "statementbench.h"
#include "billtables.h"
#include "database.h"
#include "datamodule.h"
#include "duetoday.h"
#include "fileimport.h"
#include "importer.h"
#include "ledgerrules.h"
#include "median.h"
#include "phoneservice.h"
#include "phonestore.h"
#include "statistics.h"
#include "schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlcipher/sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <vector>

namespace {

// --- raw SQLite helpers for the baselines ---------------------------------------------

class Raw {
public:
    // Borrows a connection: it finalizes its statements on destruction but never closes the
    // connection.
    explicit Raw(sqlite3* db) : db_(db) {}
    ~Raw()
    {
        // Every statement this wrapper prepared is finalized here.
        for (auto& s : cache_)
            sqlite3_finalize(s.second);
    }
    // Statements are cached by their SQL text, so a second call with the same text returns the
    // prepared statement, reset and with every binding cleared; callers must bind all parameters
    // again each time.
    sqlite3_stmt* prepare(const char* sql)
    {
        auto it = cache_.find(sql);
        if (it != cache_.end()) {
            sqlite3_reset(it->second);
            sqlite3_clear_bindings(it->second);
            return it->second;
        }
        sqlite3_stmt* st = nullptr;
        // A statement that will not prepare stops the bench with its error and text, so no
        // baseline runs on a broken statement.
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "prepare failed: %s\n%s\n", sqlite3_errmsg(db_), sql);
            std::exit(1);
        }
        cache_[sql] = st;
        return st;
    }
    void exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    // Integer arguments take this overload; ids, amounts and flags are bound as 64-bit integers.
    static void bind(sqlite3_stmt* st, int i, qint64 v) { sqlite3_bind_int64(st, i, v); }
    static void bind(sqlite3_stmt* st, int i, const QByteArray& v)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because callers mostly pass
        // temporary byte arrays.
        sqlite3_bind_text(st, i, v.constData(), v.size(), SQLITE_TRANSIENT);
    }
    // Steps through every row reading every column, like a record set filling itself.
    static qint64 drain(sqlite3_stmt* st)
    {
        // The sum means nothing beyond making every value be read: text adds its length,
        // everything else its integer value.
        qint64 n = 0;
        const int cols = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < cols; ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                    n += sqlite3_column_bytes(st, c);
                else
                    n += sqlite3_column_int64(st, c);
            }
        }
        return n;
    }
    // The first column of the first row, 0 when there is no row or the value is NULL, so
    // max(ActID) on an empty ledger reads as 0.
    static qint64 scalar(sqlite3_stmt* st)
    {
        qint64 v = 0;
        if (sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        // The statement is stepped to its end so it has finished before the caller goes on.
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        return v;
    }

private:
    sqlite3* db_;
    std::map<std::string, sqlite3_stmt*> cache_;
};

// yyyy-MM-dd text, so dates compare in SQL as they sort.
QByteArray iso(const QDate& d) { return d.toString(Qt::ISODate).toLatin1(); }

// The ledger's balance shift, raw: user 1's entries of the account after
// (date, id) and the account's total move by delta.
void shiftBalances(Raw& raw, const char* acc, qint64 delta, const QDate& date, qint64 id)
{
    // Rows after (date, id): a later date, or the same date with a larger ActID. With date D and
    // id 50, the row on D with id 49 keeps its balance; those on D with id 51 and on D+1 move.
    sqlite3_stmt* u = raw.prepare("UPDATE AC_List SET Balance = Balance + ? WHERE UserID = ? AND TypeID = ? "
                                  "AND ActDate >= ? AND (ActDate > ? OR ActID > ?)");
    Raw::bind(u, 1, delta);
    Raw::bind(u, 2, 1);
    Raw::bind(u, 3, QByteArray(acc));
    Raw::bind(u, 4, iso(date));
    Raw::bind(u, 5, iso(date));
    Raw::bind(u, 6, id);
    sqlite3_step(u);
    // The account's total moves by the same delta.
    sqlite3_stmt* t = raw.prepare("UPDATE AC_Type SET Balance = Balance + ? WHERE UserID = ? AND TypeID = ?");
    Raw::bind(t, 1, delta);
    Raw::bind(t, 2, 1);
    Raw::bind(t, 3, QByteArray(acc));
    sqlite3_step(t);
}

// --- the synthetic ledger ---------------------------------------------------------------

const int kUsers = 3;
// Accounts are numbered 1 to 9 and stored as TypeIDs 101 to 109.
const int kAccounts = 9;
// Fixed at start-up; every date of the synthetic ledger and of the measurements is counted from
// it.
QDate gToday = QDate::currentDate();
QDate gFirst = gToday.addYears(-10);

// Entries are generated in date order with rising ActIDs, so each account's
// running balance is a plain cumulative sum. User 1's account 101 gets 20,000
// entries; about one entry in eight is a transfer (two rows).
void buildLedger(sqlite3* db, qint64* rows)
{
    // The rows are written through prepared, cached statements in one transaction.
    Raw raw(db);
    raw.exec("BEGIN");
    sqlite3_stmt* type = raw.prepare("INSERT INTO AC_Type VALUES (?, ?, ?, ?, '1', ?, ?)");
    sqlite3_stmt* list = raw.prepare("INSERT INTO AC_List VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* plan = raw.prepare("INSERT INTO AC_Plan VALUES (?, ?, '', ?, ?, ?, ?, ?)");
    sqlite3_stmt* user = raw.prepare("INSERT INTO AC_User VALUES (?, ?, '', '', 0)");
    std::mt19937 rng(7);
    // Uniform in 0 to n-1 from a generator seeded with 7, so every run builds the same ledger as
    // long as the draws keep their order.
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    // About 3,650 days over the ten years.
    const int days = int(gFirst.daysTo(gToday));
    *rows = 0;
    for (int u = 1; u <= kUsers; ++u) {
        sqlite3_reset(user);
        Raw::bind(user, 1, u);
        Raw::bind(user, 2, QByteArray("user") + QByteArray::number(u));
        sqlite3_step(user);
        // Running balances indexed by account number 1 to 9; index 0 is unused.
        std::vector<qint64> balance(kAccounts + 1, 0);
        // The target counts rows, and a transfer makes two.
        const int perUser = u == 1 ? 35000 : 33000; // rows, transfers counting twice
        int made = 0;
        // One id per entry, so the two rows of a transfer share an ActID and differ in TypeID.
        qint64 actId = 0;
        std::vector<int> dayOf;
        // Spread the entries evenly over the ten years, in date order.
        for (int i = 0; made < perUser; ++i) {
            ++actId;
            // The divisor is 7/8 of the row target, 30,625 for user 1, so entry i lies i/30,625 of
            // the way through the ten years; entry 15,312 falls about halfway.
            const QDate date = gFirst.addDays(qint64(i) * days / (perUser * 7 / 8));
            // The loop ends at the row target or when the next date would be today, whichever
            // comes first.
            if (date >= gToday)
                break;
            // Account 1 takes ~57% of the entries of user 1 (20,000).
            const int acc = (u == 1 && pick(100) < 57) ? 1 : 1 + pick(kAccounts);
            // One entry in eight is a transfer.
            const bool transfer = pick(8) == 0;
            // Amounts from 100 to 20,000,000 raw units in steps of 100.
            const qint64 amount = qint64(1 + pick(200000)) * 100;
            // Writes one row: the account's running balance moves first, so the row stores its
            // balance after itself.
            auto put = [&](int a, int rel, const char* cat, qint64 in, qint64 out) {
                balance[a] += in - out;
                sqlite3_reset(list);
                Raw::bind(list, 1, actId);
                Raw::bind(list, 2, iso(date));
                Raw::bind(list, 3, in);
                Raw::bind(list, 4, out);
                // TypeIDs are 100 plus the account number.
                Raw::bind(list, 5, QByteArray::number(100 + a));
                Raw::bind(list, 6, QByteArray(cat));
                Raw::bind(list, 7, QByteArray("synthetic entry"));
                Raw::bind(list, 8, balance[a]);
                // The partner column names the other account of a transfer; other rows bind an
                // empty byte array there.
                if (rel)
                    Raw::bind(list, 9, QByteArray::number(100 + rel));
                else
                    Raw::bind(list, 9, QByteArray());
                // Included 1, then the user.
                Raw::bind(list, 10, 1);
                Raw::bind(list, 11, u);
                // The last column holds the size of the move, whichever side it is on.
                Raw::bind(list, 12, in > out ? in - out : out - in);
                sqlite3_step(list);
                ++made;
                ++*rows;
            };
            // If the drawn other account equals acc it becomes the next one, wrapping 9 to 1, so a
            // transfer never has one account on both sides; category 200 leaves acc, 300 enters
            // other, each naming the other as partner.
            if (transfer) {
                int other = 1 + pick(kAccounts);
                if (other == acc)
                    other = acc % kAccounts + 1;
                put(acc, other, "200", 0, amount);
                put(other, acc, "300", amount, 0);
            } else if (pick(3) == 0) {
                // Of the remaining entries one in three is an income on a category 301 to 305 with
                // three times the amount; the rest are expenses on 201 to 210.
                put(acc, 0, QByteArray::number(301 + pick(5)).constData(), amount * 3, 0);
            } else {
                put(acc, 0, QByteArray::number(201 + pick(10)).constData(), 0, amount);
            }
        }
        // Account rows are written after the entries so they carry each account's final balance.
        for (int a = 1; a <= kAccounts; ++a) {
            sqlite3_reset(type);
            Raw::bind(type, 1, QByteArray::number(100 + a));
            Raw::bind(type, 2, QByteArray("account ") + QByteArray::number(a));
            Raw::bind(type, 3, QByteArray("1"));
            Raw::bind(type, 4, balance[a]);
            Raw::bind(type, 5, a == 9 ? 1 : 0); // one off-book account
            Raw::bind(type, 6, u);
            sqlite3_step(type);
        }
        // Ten expense categories with type flag "2" and, below, five income categories with flag
        // "3", each with balance 0.
        for (int c = 1; c <= 10; ++c) {
            sqlite3_reset(type);
            Raw::bind(type, 1, QByteArray::number(200 + c));
            Raw::bind(type, 2, QByteArray("expense ") + QByteArray::number(c));
            Raw::bind(type, 3, QByteArray("2"));
            Raw::bind(type, 4, 0);
            Raw::bind(type, 5, 1);
            Raw::bind(type, 6, u);
            sqlite3_step(type);
        }
        for (int c = 1; c <= 5; ++c) {
            sqlite3_reset(type);
            Raw::bind(type, 1, QByteArray::number(300 + c));
            Raw::bind(type, 2, QByteArray("income ") + QByteArray::number(c));
            Raw::bind(type, 3, QByteArray("3"));
            Raw::bind(type, 4, 0);
            Raw::bind(type, 5, 1);
            Raw::bind(type, 6, u);
            sqlite3_step(type);
        }
        struct PlanRow { int id; const char* type; qint64 amount; int months; };
        // Plan row 1 has amount 50,000,000 over 120 months, row 2 amount 0 over one month; the
        // total is amount times months, 6,000,000,000 for row 1, beyond 32 bits, so it is bound as
        // 64-bit.
        const PlanRow planRows[] = {{1, "预计目标", 50000000, 120}, {2, "现有资金", 0, 1}};
        for (const PlanRow& p : planRows) {
            sqlite3_reset(plan);
            Raw::bind(plan, 1, p.id);
            Raw::bind(plan, 2, QByteArray(p.type));
            Raw::bind(plan, 3, p.amount);
            Raw::bind(plan, 4, iso(gFirst));
            Raw::bind(plan, 5, p.months);
            Raw::bind(plan, 6, p.amount * p.months);
            Raw::bind(plan, 7, u);
            sqlite3_step(plan);
        }
    }
    // One commit for all three users.
    raw.exec("COMMIT");
}

// --- measuring ----------------------------------------------------------------------------

// Runs prepare (untimed) then run (timed) reps times; the median in ms.
double measure(int reps, const std::function<void(int)>& run, const std::function<void(int)>& prepare = {})
{
    // prepare runs before the timer starts, so set-up such as locating a row or writing a file is
    // not timed; with reps 0 nothing runs.
    std::vector<double> ms;
    for (int i = 0; i < reps; ++i) {
        if (prepare)
            prepare(i);
        QElapsedTimer t;
        t.start();
        run(i);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(ms);
}

// One output row: its name and the two sides, each returning its median.
struct Measurement {
    const char* name;
    std::function<double()> program;  // median ms through the record sets and rules
    std::function<double()> baseline; // median ms of the same statements on raw SQLite
};

} // namespace

// The baseline of start_to_main_window: a process that opens the database
// with its key and reads what the main window shows first (the recent
// ledger view and the accounts of user 1), then ends.
int rawStart(const char* path)
{
    // Runs in a child process started with --raw-start; a file that does not open ends it with 1.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    const QByteArray key = Database::password().toUtf8();
    // The cipher key is set before the first read, as the encrypted file needs.
    sqlite3_key(db, key.constData(), key.size());
    Raw raw(db);
    // The last 30 days, as the ledger view opens by default.
    const QByteArray from = QDate::currentDate().addDays(-30).toString(Qt::ISODate).toLatin1();
    for (const char* sql : {"SELECT * FROM AC_List WHERE UserID = 1 AND ActDate >= ? ORDER BY ActDate, ActID",
                            "SELECT * FROM AC_Type WHERE UserID = 1 AND TypeFlag = '1'"}) {
        sqlite3_stmt* st = raw.prepare(sql);
        // Only the first statement has a parameter, the start date.
        if (sqlite3_bind_parameter_count(st) > 0)
            Raw::bind(st, 1, from);
        // Rows are stepped without reading their columns.
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
    }
    sqlite3_close(db);
    return 0;
}

// The program side of import_50mb, in a process of its own so that its peak
// memory is the import's: reads a ledger file and imports it into the one
// user of a new database, then prints the milliseconds and the peak memory.
int importOnly(int argc, char** argv, const QString& path)
{
    // The child runs its own application and database, so nothing the parent holds adds to its
    // memory.
    QCoreApplication app(argc, argv);
    BenchDatabase bench;
    if (!bench.open())
        return 1;
    DataModule& dm = *bench.dm;
    // The file imports into user 1, created here as the only user.
    if (!dm.exec(QStringLiteral("INSERT INTO AC_User VALUES (1, 'bench', '', '', 0)")))
        return 1;
    dm.currentUser = QStringLiteral("1");
    // The time covers opening the file, the import and saving the log, not the database's
    // creation.
    QElapsedTimer timer;
    timer.start();
    FileImport file(dm, ImportKind::Ledger);
    if (!file.open(path, TableFile::Kind::Text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    ImportLog log;
    log.start();
    const Importer::Outcome o = file.run(log);
    // Refused rows or a rollback are reported on stderr; the time and memory are still printed.
    if (o.refused != 0 || o.rolledBack)
        std::fprintf(stderr, "imported %d, refused %d\n", o.imported, o.refused);
    log.finish(o.imported, o.skipped, o.refused);
    log.save(bench.dir.path() + QStringLiteral("/Import.log"));
    const double ms = timer.nsecsElapsed() / 1e6;
    // The high-water mark of this process image: getrusage() would also
    // count what the benchmark held before it started this process.
    double peakMb = -1;
    // The VmHWM line gives the peak in kB, e.g. "VmHWM:   204800 kB" gives 204800/1024 = 200 MB;
    // without the file the figure stays -1.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                peakMb = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    // Two numbers on one line, which the import_50mb row splits at the space.
    std::printf("%.3f %.1f\n", ms, peakMb);
    return 0;
}

// The baseline of start_daily_copy: the raw start, and the data file copied
// byte for byte and flushed to the disk, as a plain file copy is.
int rawStartWithCopy(const char* path, const char* copy)
{
    const QString target = QString::fromLocal8Bit(copy);
    // QFile::copy does not overwrite, so any earlier copy is removed first.
    QFile::remove(target);
    if (!QFile::copy(QString::fromLocal8Bit(path), target))
        return 1;
    QFile written(target);
    // fsync forces the copied bytes to the disk, so the baseline's time includes writing them out.
    if (!written.open(QIODevice::ReadWrite) || ::fsync(written.handle()) != 0)
        return 1;
    written.close();
    // The start itself reads the original file, not the copy.
    return rawStart(path);
}

int main(int argc, char** argv)
{
    // The bench starts itself again with these arguments for work that needs a process of its own;
    // they are checked before any application object is made.
    if (argc == 3 && std::strcmp(argv[1], "--raw-start") == 0)
        return rawStart(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--raw-start-copy") == 0)
        return rawStartWithCopy(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "--import-file") == 0)
        return importOnly(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    BenchDatabase bench;
    if (!bench.open())
        return 1;
    DataModule& dm = *bench.dm;
    PrintingMessages& messages = bench.messages;
    // The baselines use the program's own connection handle, so both sides run with the same
    // settings and cache.
    sqlite3* db = dm.db().handle();
    // BENCH_PRAGMA="PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL" tries
    // another connection configuration than the program's own.
    if (qEnvironmentVariableIsSet("BENCH_PRAGMA"))
        sqlite3_exec(db, qgetenv("BENCH_PRAGMA").constData(), nullptr, nullptr, nullptr);
    {
        QueryResult j, s;
        // The connection's journal mode and synchronous setting are printed so that runs with and
        // without BENCH_PRAGMA can be told apart.
        dm.db().select(QStringLiteral("PRAGMA journal_mode"), {}, &j);
        dm.db().select(QStringLiteral("PRAGMA synchronous"), {}, &s);
        std::printf("# connection: journal_mode=%s synchronous=%s\n", qPrintable(j.text(0, "journal_mode")),
                    qPrintable(s.text(0, "synchronous")));
    }

    QElapsedTimer buildTimer;
    buildTimer.start();
    qint64 rows = 0;
    buildLedger(db, &rows);
    std::printf("# synthetic ledger: %lld entries, %d users, built in %.0f ms\n", rows, kUsers,
                buildTimer.nsecsElapsed() / 1e6);

    dm.currentUser = QStringLiteral("1");
    // The user is set before binding, which the record sets then use.
    dm.bindToCurrentUser();
    LedgerRules rules(&dm);
    RecordSet* ledger = dm.entries;
    // The ledger view as the program opens it by default: the recent entries.
    const QDate viewFrom = gToday.addDays(-30);
    // The parameters are the user and the first date of the view, 30 days back.
    const QString viewSql = QStringLiteral("SELECT * FROM AC_List WHERE UserID = ? AND ActDate >= ? ORDER BY ActDate, ActID");
    ledger->setSql(viewSql, {1, viewFrom});
    ledger->open();
    dm.accounts->open();
    {
        QueryResult r;
        // Printed as a check that the build gave account 101 its share.
        dm.db().select(QStringLiteral("SELECT count(*) FROM AC_List WHERE UserID = 1 AND TypeID = '101'"), {}, &r);
        std::printf("# account 101 of user 1: %lld entries; ledger view: %d entries\n", r.integer(0, "count(*)"),
                    ledger->recordCount());
    }

    // One wrapper for all baselines, so its cached statements stay prepared from one repetition to
    // the next.
    Raw raw(db);
    // The statements of one post, as the rules run them.
    auto rawPost = [&](const QDate& date, const char* account, const char* category, qint64 in, qint64 out,
                       const char* relate) {
        // The steps of one post: write lock, next id, inserts, balance shifts, commit, then the
        // view and the accounts read again.
        raw.exec("BEGIN IMMEDIATE");
        // The next id is one above user 1's largest; both rows of a transfer take it.
        sqlite3_stmt* st = raw.prepare("SELECT max(ActID) AS ActID FROM AC_List WHERE UserID = ?");
        Raw::bind(st, 1, 1);
        const qint64 id = Raw::scalar(st) + 1;
        // The balance of the account's last row before (date, id), or 0 with none: a post on the
        // day before all entries starts from 0.
        auto before = [&](const char* acc) {
            sqlite3_stmt* b = raw.prepare("SELECT Balance FROM AC_List WHERE UserID = ? AND TypeID = ? AND ActDate <= ? "
                                          "AND (ActDate < ? OR ActID < ?) ORDER BY ActDate DESC, ActID DESC LIMIT 1");
            Raw::bind(b, 1, 1);
            Raw::bind(b, 2, QByteArray(acc));
            Raw::bind(b, 3, iso(date));
            Raw::bind(b, 4, iso(date));
            Raw::bind(b, 5, id);
            return Raw::scalar(b);
        };
        auto shift = [&](const char* acc, qint64 delta) { shiftBalances(raw, acc, delta, date, id); };
        auto insert = [&](const char* acc, const char* cat, qint64 i, qint64 o, const char* rel, qint64 bal) {
            sqlite3_stmt* s = raw.prepare("INSERT INTO AC_List VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            Raw::bind(s, 1, id);
            Raw::bind(s, 2, iso(date));
            Raw::bind(s, 3, i);
            Raw::bind(s, 4, o);
            Raw::bind(s, 5, QByteArray(acc));
            Raw::bind(s, 6, QByteArray(cat));
            Raw::bind(s, 7, QByteArray("bench"));
            Raw::bind(s, 8, bal);
            Raw::bind(s, 9, QByteArray(rel));
            Raw::bind(s, 10, 1);
            Raw::bind(s, 11, 1);
            Raw::bind(s, 12, i > o ? i - o : o - i);
            sqlite3_step(s);
        };
        // The new row's balance is the one before it plus its move, and every later row of the
        // account moves by the same amount. For post_end nothing follows a new id of today, so
        // only the total moves; for post_begin every row of account 101 moves.
        insert(account, category, in, out, relate, before(account) + in - out);
        shift(account, in - out);
        // A non-empty partner gets the mirror row on category 300, in and out swapped.
        if (*relate) {
            insert(relate, "300", out, in, account, before(relate) + out - in);
            shift(relate, out - in);
        }
        raw.exec("COMMIT");
        // The view and the accounts list read again.
        sqlite3_stmt* v = raw.prepare("SELECT * FROM AC_List WHERE UserID = ? AND ActDate >= ? ORDER BY ActDate, ActID");
        Raw::bind(v, 1, 1);
        Raw::bind(v, 2, iso(viewFrom));
        Raw::drain(v);
        sqlite3_stmt* a = raw.prepare("SELECT * FROM AC_Type WHERE UserID = ? AND TypeFlag = '1' AND UseFlag <> '0' ORDER BY TypeID");
        Raw::bind(a, 1, 1);
        Raw::drain(a);
        // The id lets the transfer row record the pairs that delete_transfer removes.
        return id;
    };
    // Posts through the ledger record set and its rules; categories starting with 2 take the
    // amount as Out, others as In, so the transfer category 200 is an Out on the first account.
    auto post = [&](const QDate& date, const QString& account, const QString& category, Money amount,
                    const QString& relate = QString()) {
        ledger->append();
        ledger->setValue(QStringLiteral("ActDate"), date);
        ledger->setValue(QStringLiteral("TypeID"), account);
        ledger->setValue(QStringLiteral("TypeID2"), category);
        if (!relate.isEmpty())
            ledger->setValue(QStringLiteral("RelateTypeID"), relate);
        ledger->setValue(category.startsWith(QLatin1Char('2')) ? QStringLiteral("OutAmount") : QStringLiteral("InAmount"),
                         QVariant::fromValue(amount));
        ledger->setValue(QStringLiteral("Mark"), QStringLiteral("bench"));
        // The id is read from the pending row before post and returned, so locate can find the row
        // again.
        const qint64 id = ledger->integer(QStringLiteral("ActID"));
        // A failed post is cancelled, so the record set is not left holding a pending row for the
        // next repetition.
        if (!ledger->post()) {
            std::fprintf(stderr, "post failed\n");
            ledger->cancel();
        }
        return id;
    };
    // Linear scan of the view for ActID and account together, since a transfer's two rows share
    // one ActID; setRecNo counts from 1. Returns false when the row is not in the view.
    auto locate = [&](const QString& account, qint64 id) {
        for (int r = 0; r < ledger->recordCount(); ++r)
            if (ledger->value(r, QStringLiteral("ActID")).toLongLong() == id
                && ledger->value(r, QStringLiteral("TypeID")).toString() == account)
                return ledger->setRecNo(r + 1);
        return false;
    };

    // 250 reminders and 250 recurring-entry templates of user 1 spread over a
    // year from a month ago: about one in twelve is due.
    {
        raw.exec("BEGIN IMMEDIATE");
        for (int i = 1; i <= 250; ++i) {
            // Due dates step by 37 days modulo a year from a month ago: i = 1 is 7 days ahead, i =
            // 10 is 25 days back.
            const QDate due = gToday.addDays(-30 + (i * 37) % 365);
            // Each i gives one alert and one recurring template on the same date.
            sqlite3_stmt* a = raw.prepare("INSERT INTO AC_Alert VALUES (?, ?, 'bench', ?, 1, ?, 1)");
            Raw::bind(a, 1, i);
            Raw::bind(a, 2, iso(due));
            Raw::bind(a, 3, qint64(i % 6));
            Raw::bind(a, 4, iso(due));
            sqlite3_step(a);
            sqlite3_stmt* t = raw.prepare(
                "INSERT INTO AC_Recur (ID, NextDate, FirstDate, Type, Span, TypeID, TypeID2, OutAmount, Mark, UserID) "
                "VALUES (?, ?, ?, ?, 1, '101', '201', 1000000, 'bench', 1)");
            Raw::bind(t, 1, i);
            Raw::bind(t, 2, iso(due));
            Raw::bind(t, 3, iso(due));
            Raw::bind(t, 4, qint64(1 + i % 4));
            sqlite3_step(t);
        }
        raw.exec("COMMIT");
    }

    // Repetitions for the posting rows.
    const int reps = 15;
    // The day before the first synthetic date, so a post there comes before every entry and moves
    // every later balance of its account.
    const QDate early = gFirst.addDays(-1);
    // Filled by the transfer row and used up by delete_transfer, so that row must stay after
    // transfer in the table.
    std::vector<qint64> transfers;
    std::vector<qint64> rawTransfers;

    QTemporaryDir billFolder;
    std::vector<Measurement> table = {
        {"post_end",
         [&] { return measure(reps, [&](int) { post(gToday, "101", "201", Money::fromRaw(123400)); }); },
         [&] { return measure(reps, [&](int) { rawPost(gToday, "101", "201", 0, 123400, ""); }); }},
        {"post_begin",
         [&] { return measure(reps, [&](int) { post(early, "101", "201", Money::fromRaw(123400)); }); },
         [&] { return measure(reps, [&](int) { rawPost(early, "101", "201", 0, 123400, ""); }); }},
        {"move_entry",
         [&] {
             // Each time another recent entry of account 101 moves back a year.
             std::vector<qint64> ids;
             // Ids of the expense rows of account 101 in the current view; transfers, category
             // 200, are left out.
             for (int r = 0; r < ledger->recordCount(); ++r)
                 if (ledger->value(r, QStringLiteral("TypeID")).toString() == QLatin1String("101")
                     && ledger->value(r, QStringLiteral("TypeID2")).toString().startsWith(QLatin1Char('2'))
                     && ledger->value(r, QStringLiteral("TypeID2")).toString() != QLatin1String("200"))
                     ids.push_back(ledger->value(r, QStringLiteral("ActID")).toLongLong());
             // At most one repetition per such row, so each row is moved once.
             return measure(std::min<int>(reps, int(ids.size())), [&](int i) {
                 locate(QStringLiteral("101"), ids[size_t(i)]);
                 ledger->edit();
                 // The date moves a year back through edit and post, which move the balances at
                 // both positions.
                 ledger->setValue(QStringLiteral("ActDate"), ledger->date(QStringLiteral("ActDate")).addYears(-1));
                 if (!ledger->post()) {
                     std::fprintf(stderr, "move failed\n");
                     ledger->cancel();
                 }
             });
         },
         [&] {
             return measure(reps, [&](int i) {
                 // Old amount out from the old position, the row moved, new amount in from the new one.
                 const QDate from = gToday.addDays(-20 + i);
                 const QDate to = from.addYears(-1);
                 raw.exec("BEGIN IMMEDIATE");
                 sqlite3_stmt* u = raw.prepare("UPDATE AC_List SET Balance = Balance + ? WHERE UserID = ? AND TypeID = ? "
                                               "AND ActDate >= ? AND (ActDate > ? OR ActID > ?)");
                 // 5,000 back onto the rows after the old position, 5,000 off the rows after the
                 // new one, with ActID 1,000,000 as the position, above the ids this ledger holds,
                 // so on the date itself no row counts as after it.
                 for (const auto& [date, delta] : {std::make_pair(from, qint64(5000)), std::make_pair(to, qint64(-5000))}) {
                     sqlite3_reset(u);
                     Raw::bind(u, 1, delta);
                     Raw::bind(u, 2, 1);
                     Raw::bind(u, 3, QByteArray("101"));
                     Raw::bind(u, 4, iso(date));
                     Raw::bind(u, 5, iso(date));
                     Raw::bind(u, 6, 1000000);
                     sqlite3_step(u);
                 }
                 // The balance at the new position.
                 sqlite3_stmt* b = raw.prepare("SELECT Balance FROM AC_List WHERE UserID = ? AND TypeID = ? AND ActDate <= ? "
                                               "AND (ActDate < ? OR ActID < ?) ORDER BY ActDate DESC, ActID DESC LIMIT 1");
                 Raw::bind(b, 1, 1);
                 Raw::bind(b, 2, QByteArray("101"));
                 Raw::bind(b, 3, iso(to));
                 Raw::bind(b, 4, iso(to));
                 Raw::bind(b, 5, 1000000);
                 Raw::scalar(b);
                 // The row's date is rewritten.
                 sqlite3_stmt* w = raw.prepare("UPDATE AC_List SET ActDate = ?, Balance = Balance WHERE UserID = ? AND "
                                               "TypeID = ? AND ActID = ?");
                 Raw::bind(w, 1, iso(to));
                 Raw::bind(w, 2, 1);
                 Raw::bind(w, 3, QByteArray("101"));
                 Raw::bind(w, 4, 1000000);
                 sqlite3_step(w);
                 raw.exec("COMMIT");
                 sqlite3_stmt* v = raw.prepare("SELECT * FROM AC_List WHERE UserID = ? AND ActDate >= ? ORDER BY ActDate, ActID");
                 Raw::bind(v, 1, 1);
                 Raw::bind(v, 2, iso(viewFrom));
                 Raw::drain(v);
             });
         }},
        {"transfer",
         [&] {
             return measure(reps, [&](int) {
                 // Each transfer's id is kept for delete_transfer.
                 transfers.push_back(post(gToday, "101", "200", Money::fromRaw(500000), "102"));
             });
         },
         [&] {
             return measure(reps, [&](int) { rawTransfers.push_back(rawPost(gToday, "101", "200", 0, 500000, "102")); });
         }},
        {"delete_transfer",
         [&] {
             // One repetition per recorded transfer; locating the row on account 102 is set-up,
             // only the removal is timed.
             return measure(
                 int(transfers.size()), [&](int) { ledger->remove(); },
                 [&](int i) { locate(QStringLiteral("102"), transfers[size_t(i)]); });
         },
         [&] {
             return measure(int(rawTransfers.size()), [&](int i) {
                 const qint64 id = rawTransfers[size_t(i)];
                 raw.exec("BEGIN IMMEDIATE");
                 // Each side's later balances move back by the opposite of its transfer move, then
                 // its row is deleted.
                 for (const auto& [acc, delta] : {std::make_pair("102", qint64(-500000)), std::make_pair("101", qint64(500000))}) {
                     shiftBalances(raw, acc, delta, gToday, id);
                     sqlite3_stmt* d = raw.prepare("DELETE FROM AC_List WHERE UserID = ? AND TypeID = ? AND ActID = ?");
                     Raw::bind(d, 1, 1);
                     Raw::bind(d, 2, QByteArray(acc));
                     Raw::bind(d, 3, id);
                     sqlite3_step(d);
                 }
                 raw.exec("COMMIT");
                 sqlite3_stmt* v = raw.prepare("SELECT * FROM AC_List WHERE UserID = ? AND ActDate >= ? ORDER BY ActDate, ActID");
                 Raw::bind(v, 1, 1);
                 Raw::bind(v, 2, iso(viewFrom));
                 Raw::drain(v);
             });
         }},
        {"open_ledger",
         [&] {
             // The ledger record set itself, on every entry of the user.
             ledger->close();
             // Every entry of user 1; each open follows an untimed close, so it loads from the
             // start.
             ledger->setSql(QStringLiteral("SELECT * FROM AC_List WHERE UserID = ? ORDER BY ActDate, ActID"), {1});
             const double ms = measure(5, [&](int) { ledger->open(); }, [&](int) { ledger->close(); });
             // The count printed comes from the last open.
             std::printf("# open_ledger: %d entries\n", ledger->recordCount());
             ledger->close();
             // The default view is restored, so later rows run on the same record set state.
             ledger->setSql(viewSql, {1, viewFrom});
             ledger->open();
             return ms;
         },
         [&] {
             return measure(5, [&](int) {
                 sqlite3_stmt* v = raw.prepare("SELECT * FROM AC_List WHERE UserID = ? ORDER BY ActDate, ActID");
                 Raw::bind(v, 1, 1);
                 Raw::drain(v);
             });
         }},
        {"due_at_signin",
         [&] {
             return measure(reps, [&](int) {
                 // Alerts and templates due within 7 days of today; an empty result is reported,
                 // since the 250 of each include due ones.
                 const DueToday::Due due = DueToday::find(dm, 1, gToday, 7);
                 if (due.isEmpty())
                     std::fprintf(stderr, "nothing due\n");
             });
         },
         [&] {
             return measure(reps, [&](int) {
                 // The same two look-ups with the cutoff seven days ahead.
                 for (const char* sql : {"SELECT * FROM AC_Alert WHERE UserID = ? AND DueDate <= ? AND AlertDate IS "
                                         "NOT NULL ORDER BY DueDate, ID",
                                         "SELECT * FROM AC_Recur WHERE UserID = ? AND NextDate <= ? AND Enabled = 1 "
                                         "ORDER BY NextDate, ID"}) {
                     sqlite3_stmt* s = raw.prepare(sql);
                     Raw::bind(s, 1, 1);
                     Raw::bind(s, 2, iso(gToday.addDays(7)));
                     Raw::drain(s);
                 }
             });
         }},
        {"plan_recalc",
         [&] { return measure(5, [&](int) { rules.planRecalc(); }); },
         [&] {
             return measure(5, [&](int) {
                 raw.exec("BEGIN IMMEDIATE");
                 // The plan totals are read and user 1's fulfilment rows deleted before they are
                 // rebuilt.
                 for (const char* sql : {"SELECT Total, StartDate, Months FROM AC_Plan WHERE UserID = ? AND ID = 1",
                                         "SELECT Total FROM AC_Plan WHERE UserID = ? AND ID = 2",
                                         "SELECT Sum(Total) FROM AC_Plan WHERE UserID = ? AND substr(Type, -2) = '收入'",
                                         "SELECT Sum(Total) FROM AC_Plan WHERE UserID = ? AND substr(Type, -2) = '支出'",
                                         "DELETE FROM AC_Fullfill WHERE UserID = ?"}) {
                     sqlite3_stmt* s = raw.prepare(sql);
                     Raw::bind(s, 1, 1);
                     Raw::drain(s);
                 }
                 // Month sums of in minus out, the month taken as the first seven characters
                 // yyyy-MM, over user 1's accounts with type flag 1, in use and FundFlag 0, for
                 // 120 months from the first synthetic day.
                 sqlite3_stmt* ins = raw.prepare(
                     "INSERT INTO AC_Fullfill SELECT substr(ActDate, 1, 7) AS MonthNo, Sum(InAmount - OutAmount) AS "
                     "SaveAmount, 0 AS Fullfill, UserID FROM AC_List WHERE UserID = ? AND ActDate >= ? AND ActDate < ? "
                     "AND TypeID IN (SELECT TypeID FROM AC_Type WHERE UserID = ? AND TypeFlag = '1' AND UseFlag <> '0' "
                     "AND FundFlag = 0) GROUP BY UserID, substr(ActDate, 1, 7)");
                 Raw::bind(ins, 1, 1);
                 Raw::bind(ins, 2, iso(gFirst));
                 Raw::bind(ins, 3, iso(gFirst.addMonths(120)));
                 Raw::bind(ins, 4, 1);
                 sqlite3_step(ins);
                 // Each month's share of the bound divisor, as a percentage.
                 sqlite3_stmt* up = raw.prepare("UPDATE AC_Fullfill SET Fullfill = SaveAmount * 100.0 / ? WHERE UserID = ?");
                 Raw::bind(up, 1, 4166667);
                 Raw::bind(up, 2, 1);
                 sqlite3_step(up);
                 raw.exec("COMMIT");
                 // The rebuilt rows are read back, ordered by month.
                 sqlite3_stmt* v = raw.prepare("SELECT * FROM AC_Fullfill WHERE UserID = ? ORDER BY MonthNo");
                 Raw::bind(v, 1, 1);
                 Raw::drain(v);
             });
         }},
        {"bill_import",
         [&] {
             // The bill tables are made before each side runs.
             BillTables::create(dm);
             std::vector<QString> paths(3);
             // Writing the bill is set-up; each repetition imports its own file, runs 0, 1 and 2.
             return measure(
                 3, [&](int i) { BillBench::importFile(dm, paths[i], billFolder.path() + QStringLiteral("/Import.log")); },
                 [&](int i) { paths[i] = BillBench::writeBill(billFolder.path(), gToday, i); });
         },
         [&] {
             // The baseline's files use runs 100 to 102, so its order numbers differ from the
             // program side's.
             BillTables::create(dm);
             QList<BillEntry> entries;
             // Reading and planning run as set-up; only the raw statements are timed, over the
             // last year.
             return measure(
                 3,
                 [&](int) { BillBench::rawImport(db, entries, gToday.addDays(-365), gToday); },
                 [&](int i) { entries = BillBench::entriesOf(dm, BillBench::writeBill(billFolder.path(), gToday, 100 + i)); });
         }},
        {"statement_import_5k",
         [&] {
             // The same shape as bill_import, on a statement file.
             BillTables::create(dm);
             std::vector<QString> paths(3);
             return measure(
                 3,
                 [&](int i) {
                     StatementBench::importFile(dm, paths[i], billFolder.path() + QStringLiteral("/Import.log"));
                 },
                 [&](int i) { paths[i] = StatementBench::writeStatement(billFolder.path(), gToday, i); });
         },
         [&] {
             BillTables::create(dm);
             QList<BillEntry> entries;
             return measure(
                 3, [&](int) { BillBench::rawImport(db, entries, gToday.addDays(-StatementBench::kRows / 8), gToday); },
                 [&](int i) {
                     entries = StatementBench::entriesOf(
                         dm, StatementBench::writeStatement(billFolder.path(), gToday, 100 + i));
                 });
         }},
    };

    // Imports: a ledger file as the program writes it, read, checked and
    // posted in one unit of work. The baseline inserts the same rows with
    // prepared statements in one transaction and sets the account's running
    // balances in one pass.
    QTemporaryDir files;
    // Four rows per day from from: rows 0 to 3 share the first day. Every third row (i % 3 == 0)
    // is an income on "income 1", the others expenses on "expense 1"; amounts are (100 + i % 5000)
    // * 100 raw, so row 7 gives 10,700.
    auto ledgerFile = [&](const QString& name, TableFile::Kind kind, int count, const QDate& from, const char* account,
                          const char* note) {
        TableFile::Rows rows{Importer::titles(ImportKind::Ledger)};
        for (int i = 0; i < count; ++i) {
            const QDate d = from.addDays(i / 4);
            const Money amount = Money::fromRaw(qint64(100 + i % 5000) * 100);
            const bool income = i % 3 == 0;
            rows << QStringList{d.toString(Qt::ISODate), income ? QStringLiteral("income 1") : QStringLiteral("expense 1"),
                                QStringLiteral("%1 %2").arg(QLatin1String(note)).arg(i),
                                income ? amount.display() : QString(), income ? QString() : amount.display(),
                                QString::fromLatin1(account), QString(), QString()};
        }
        // A last row with 合计 in the first column closes the file.
        rows << QStringList{QStringLiteral("合计")};
        const QString path = files.path() + QLatin1Char('/') + name;
        QString why;
        if (!TableFile::write(path, kind, rows, &why))
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(name), qPrintable(why));
        return path;
    };
    // Opens and runs a ledger import as the program does; refused rows or a rollback are reported
    // on stderr.
    auto importFile = [&](const QString& path, TableFile::Kind kind) {
        FileImport file(dm, ImportKind::Ledger);
        if (!file.open(path, kind)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return;
        }
        ImportLog log;
        log.start();
        const Importer::Outcome o = file.run(log);
        if (o.refused != 0 || o.rolledBack)
            std::fprintf(stderr, "imported %d, refused %d\n", o.imported, o.refused);
    };
    // The raw statements of such an import: every row inserted, then the
    // account's entries from the earliest new one walked once.
    auto rawImport = [&](int user, int count, const QDate& from, const char* account) {
        // One transaction for the whole import.
        raw.exec("BEGIN IMMEDIATE");
        sqlite3_stmt* m = raw.prepare("SELECT max(ActID) AS ActID FROM AC_List WHERE UserID = ?");
        Raw::bind(m, 1, user);
        // New ids continue after the user's largest, from 0 for an empty user.
        qint64 id = Raw::scalar(m);
        for (int i = 0; i < count; ++i) {
            const qint64 amount = qint64(100 + i % 5000) * 100;
            const bool income = i % 3 == 0;
            // The balance is written as 0, the partner NULL and Included 1; the walk below sets
            // the balances.
            sqlite3_stmt* s = raw.prepare("INSERT INTO AC_List VALUES (?, ?, ?, ?, ?, ?, ?, 0, NULL, 1, ?, ?)");
            Raw::bind(s, 1, ++id);
            Raw::bind(s, 2, iso(from.addDays(i / 4)));
            Raw::bind(s, 3, income ? amount : 0);
            Raw::bind(s, 4, income ? 0 : amount);
            Raw::bind(s, 5, QByteArray(account));
            Raw::bind(s, 6, QByteArray(income ? "301" : "201"));
            Raw::bind(s, 7, QByteArray("raw import ") + QByteArray::number(i));
            Raw::bind(s, 8, user);
            Raw::bind(s, 9, amount);
            sqlite3_step(s);
        }
        // Walks the account's whole history from its first row, with the running balance starting
        // at 0.
        sqlite3_stmt* walk = raw.prepare("SELECT ActID, InAmount - OutAmount FROM AC_List WHERE UserID = ? AND TypeID = ? "
                                         "ORDER BY ActDate, ActID");
        Raw::bind(walk, 1, user);
        Raw::bind(walk, 2, QByteArray(account));
        std::vector<std::pair<qint64, qint64>> later;
        while (sqlite3_step(walk) == SQLITE_ROW)
            later.emplace_back(sqlite3_column_int64(walk, 0), sqlite3_column_int64(walk, 1));
        qint64 running = 0;
        for (const auto& e : later) {
            running += e.second;
            // Every row's balance is written, changed or not.
            sqlite3_stmt* u = raw.prepare("UPDATE AC_List SET Balance = ? WHERE UserID = ? AND ActID = ? AND TypeID = ?");
            Raw::bind(u, 1, running);
            Raw::bind(u, 2, user);
            Raw::bind(u, 3, e.first);
            Raw::bind(u, 4, QByteArray(account));
            sqlite3_step(u);
        }
        // The account's total becomes its final running balance.
        sqlite3_stmt* t = raw.prepare("UPDATE AC_Type SET Balance = ? WHERE UserID = ? AND TypeID = ?");
        Raw::bind(t, 1, running);
        Raw::bind(t, 2, user);
        Raw::bind(t, 3, QByteArray(account));
        sqlite3_step(t);
        raw.exec("COMMIT");
    };
    // Takes an import of user 1 out again (the rows were dated before all
    // others, so every later balance moved by their sum).
    auto undoImport = [&](const char* like) {
        raw.exec("BEGIN IMMEDIATE");
        sqlite3_stmt* sum = raw.prepare("SELECT coalesce(sum(InAmount - OutAmount), 0) FROM AC_List WHERE UserID = 1 "
                                        "AND TypeID = '101' AND Mark LIKE ?");
        Raw::bind(sum, 1, QByteArray(like));
        const qint64 added = Raw::scalar(sum);
        sqlite3_stmt* del = raw.prepare("DELETE FROM AC_List WHERE UserID = 1 AND TypeID = '101' AND Mark LIKE ?");
        Raw::bind(del, 1, QByteArray(like));
        sqlite3_step(del);
        sqlite3_stmt* shift = raw.prepare("UPDATE AC_List SET Balance = Balance - ? WHERE UserID = 1 AND TypeID = '101'");
        Raw::bind(shift, 1, added);
        sqlite3_step(shift);
        sqlite3_stmt* acct = raw.prepare("UPDATE AC_Type SET Balance = Balance - ? WHERE UserID = 1 AND TypeID = '101'");
        Raw::bind(acct, 1, added);
        sqlite3_step(acct);
        raw.exec("COMMIT");
    };
    // Five years before the first synthetic date, so imported rows come before every other entry.
    const QDate backdated = gFirst.addYears(-5);
    // Users after the three built ones; import_100k and import_50mb each take new ones.
    int nextEmptyUser = kUsers + 1;
    auto addEmptyUser = [&] {
        sqlite3_stmt* u = raw.prepare("INSERT INTO AC_User VALUES (?, ?, '', '', 0)");
        Raw::bind(u, 1, nextEmptyUser);
        Raw::bind(u, 2, QByteArray("empty") + QByteArray::number(nextEmptyUser));
        sqlite3_step(u);
        // Returns the new user's id and moves the counter on.
        return nextEmptyUser++;
    };
    // Recurring entries caught up at sign-in after a long absence: three
    // daily 自动记帐 templates with 1,000 occurrences due between them, into
    // three accounts of user 2 (another three each time), found and posted
    // as the start does. The baseline inserts the same rows prepared in one
    // transaction, walks each account's balances once from its first new
    // entry and moves the templates on.
    auto addCatchUpTemplates = [&](int user, int round) {
        raw.exec("BEGIN IMMEDIATE");
        for (int k = 0; k < 3; ++k) {
            // 334 + 333 + 333 = 1,000 occurrences; the first date is today + 1 - times, so the
            // last daily occurrence falls on today: 334 runs from today - 333.
            const int times = k == 0 ? 334 : 333;
            const QDate first = gToday.addDays(1 - times);
            sqlite3_stmt* t = raw.prepare(
                "INSERT INTO AC_Recur (ID, NextDate, FirstDate, Type, Span, Times, TypeID, TypeID2, OutAmount, Mark, "
                "AutoPost, UserID) VALUES (?, ?, ?, 1, 1, ?, ?, '201', 25000, 'recurring catch-up', 1, ?)");
            // Template ids from 10,000 by round, accounts 101 + (round*3 + k) % 9: round 0 uses
            // 101 to 103, round 1 104 to 106, round 2 107 to 109.
            Raw::bind(t, 1, 10000 + round * 3 + k);
            Raw::bind(t, 2, iso(first));
            Raw::bind(t, 3, iso(first));
            Raw::bind(t, 4, times);
            Raw::bind(t, 5, QByteArray::number(101 + (round * 3 + k) % 9));
            Raw::bind(t, 6, user);
            sqlite3_step(t);
        }
        raw.exec("COMMIT");
    };
    table.push_back(
        {"recurring_catchup_1000",
         [&] {
             int posted = 0;
             const double ms = measure(
                 3,
                 [&](int) {
                     // find and postAutomatic run as user 2; the current user goes back to 1
                     // afterwards so later rows stay on user 1.
                     dm.currentUser = QStringLiteral("2");
                     // A window of 0 days finds what is due by today.
                     DueToday::Due due = DueToday::find(dm, 2, gToday, 0);
                     if (!DueToday::postAutomatic(rules, gToday, &due))
                         std::fprintf(stderr, "recurring catch-up failed\n");
                     // The count of the last repetition is printed.
                     posted = int(due.autoPosted.size());
                     dm.currentUser = QStringLiteral("1");
                 },
                 [&](int i) { addCatchUpTemplates(2, i); });
             std::printf("# recurring_catchup_1000: %d occurrences posted\n", posted);
             return ms;
         },
         [&] {
             return measure(3, [&](int i) {
                 // The baseline works on user 3 with its own templates, so the program side's
                 // posts in user 2 do not change its figures.
                 const int user = 3;
                 raw.exec("BEGIN IMMEDIATE");
                 sqlite3_stmt* m = raw.prepare("SELECT max(ActID) AS ActID FROM AC_List WHERE UserID = ?");
                 Raw::bind(m, 1, user);
                 // New ids continue after user 3's largest.
                 qint64 id = Raw::scalar(m);
                 std::vector<QByteArray> accounts;
                 std::vector<QDate> firsts;
                 for (int k = 0; k < 3; ++k) {
                     const int times = k == 0 ? 334 : 333;
                     const QDate first = gToday.addDays(1 - times);
                     accounts.push_back(QByteArray::number(101 + (i * 3 + k) % 9));
                     firsts.push_back(first);
                     for (int n = 0; n < times; ++n) {
                         sqlite3_stmt* st = raw.prepare("INSERT INTO AC_List VALUES (?, ?, 0, 25000, ?, '201', "
                                                        "'recurring catch-up', 0, NULL, 1, ?, 25000)");
                         Raw::bind(st, 1, ++id);
                         Raw::bind(st, 2, iso(first.addDays(n)));
                         Raw::bind(st, 3, accounts.back());
                         Raw::bind(st, 4, user);
                         sqlite3_step(st);
                     }
                 }
                 for (size_t k = 0; k < accounts.size(); ++k) {
                     // The balance before the template's first date, or 0 with none, starts the
                     // walk.
                     sqlite3_stmt* b = raw.prepare("SELECT Balance FROM AC_List WHERE UserID = ? AND TypeID = ? AND "
                                                   "ActDate < ? ORDER BY ActDate DESC, ActID DESC LIMIT 1");
                     Raw::bind(b, 1, user);
                     Raw::bind(b, 2, accounts[k]);
                     Raw::bind(b, 3, iso(firsts[k]));
                     qint64 running = Raw::scalar(b);
                     // The walk covers every row of the account from the first new date on, in
                     // ledger order.
                     sqlite3_stmt* walk = raw.prepare("SELECT ActID, InAmount - OutAmount FROM AC_List WHERE UserID = ? "
                                                      "AND TypeID = ? AND ActDate >= ? ORDER BY ActDate, ActID");
                     Raw::bind(walk, 1, user);
                     Raw::bind(walk, 2, accounts[k]);
                     Raw::bind(walk, 3, iso(firsts[k]));
                     std::vector<std::pair<qint64, qint64>> later;
                     while (sqlite3_step(walk) == SQLITE_ROW)
                         later.emplace_back(sqlite3_column_int64(walk, 0), sqlite3_column_int64(walk, 1));
                     for (const auto& e : later) {
                         running += e.second;
                         sqlite3_stmt* u = raw.prepare(
                             "UPDATE AC_List SET Balance = ? WHERE UserID = ? AND ActID = ? AND TypeID = ?");
                         Raw::bind(u, 1, running);
                         Raw::bind(u, 2, user);
                         Raw::bind(u, 3, e.first);
                         Raw::bind(u, 4, accounts[k]);
                         sqlite3_step(u);
                     }
                     sqlite3_stmt* t = raw.prepare("UPDATE AC_Type SET Balance = ? WHERE UserID = ? AND TypeID = ?");
                     Raw::bind(t, 1, running);
                     Raw::bind(t, 2, user);
                     Raw::bind(t, 3, accounts[k]);
                     sqlite3_step(t);
                     // The template is marked done with its count, no next date, and disabled.
                     sqlite3_stmt* r = raw.prepare("UPDATE AC_Recur SET Done = ?, NextDate = NULL, Enabled = 0 "
                                                   "WHERE UserID = ? AND ID = ?");
                     Raw::bind(r, 1, k == 0 ? 334 : 333);
                     Raw::bind(r, 2, user);
                     Raw::bind(r, 3, 10000 + i * 3 + qint64(k));
                     sqlite3_step(r);
                 }
                 raw.exec("COMMIT");
             }, [&](int i) { addCatchUpTemplates(3, i); });
         }});
    table.push_back(
        {"import_backdated_5k",
         [&] {
             // 5,000 rows starting five years before the ledger, written once as an .xls, into the
             // account named "account 1".
             const QString path = ledgerFile(QStringLiteral("backdated.xls"), TableFile::Kind::Xls, 5000, backdated,
                                             "account 1", "bench import");
             // Before each repetition the previous one's rows are taken out; the first time
             // nothing matches and nothing moves.
             return measure(3, [&](int) { importFile(path, TableFile::Kind::Xls); },
                            [&](int) { undoImport("bench import %"); });
         },
         [&] {
             // The program side's last rows go first, and after the row the baseline's, so later
             // rows run on the ledger without either.
             undoImport("bench import %");
             const double ms = measure(3, [&](int) { rawImport(1, 5000, backdated, "101"); },
                                       [&](int) { undoImport("raw import %"); });
             undoImport("raw import %");
             return ms;
         }});
    table.push_back(
        {"import_100k",
         [&] {
             // 100,000 rows at four a day span 25,000 days from the first synthetic date.
             const QString path = ledgerFile(QStringLiteral("large.txt"), TableFile::Kind::Text, 100000, gFirst,
                                             "account 1", "bench import");
             // Each repetition imports into a new empty user made current in set-up; the current
             // user goes back to 1 after.
             return measure(2,
                            [&](int) {
                                importFile(path, TableFile::Kind::Text);
                                dm.currentUser = QStringLiteral("1");
                            },
                            [&](int) { dm.currentUser = QString::number(addEmptyUser()); });
         },
         [&] {
             // The baseline imports into the user its set-up just added.
             return measure(2, [&](int) { rawImport(nextEmptyUser - 1, 100000, gFirst, "101"); },
                            [&](int) { addEmptyUser(); });
         }});

    // The figures of the statistics tabs over user 1's ten years (one year
    // for the balance history), computed without a window. The baseline runs
    // the grouped sums per day on raw SQLite.
    Stats::Statistics stats(&dm);
    auto chartView = [&](int years) {
        // The view covers the last given number of years for user 1.
        dm.viewCondition = QStringLiteral("(ActDate >= ?) AND (ActDate <= ?) AND (UserID = ?)");
        dm.viewStart = gToday.addYears(-years);
        dm.viewEnd = gToday;
        dm.viewParams = {dm.viewStart, dm.viewEnd, 1};
    };
    // The per-day sums for one filter, prepared and finalized here because the text differs by
    // filter.
    auto rawDays = [&](int years, const char* filter) {
        const QByteArray sql = QByteArray("SELECT ActDate, Sum(InAmount-OutAmount) FROM AC_List WHERE (ActDate >= ?) AND "
                                          "(ActDate <= ?) AND (UserID = ?) AND ")
                               + filter + " GROUP BY ActDate ORDER BY ActDate";
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        Raw::bind(st, 1, iso(gToday.addYears(-years)));
        Raw::bind(st, 2, iso(gToday));
        Raw::bind(st, 3, 1);
        const qint64 n = Raw::drain(st);
        sqlite3_finalize(st);
        return n;
    };
    // years, figures and rawFilters are copied into the row's functions, which run after chartRow
    // returns; chartView and rawDays are taken by reference.
    auto chartRow = [&](const char* name, int years, const std::function<void()>& figures,
                        const std::vector<const char*>& rawFilters) {
        table.push_back({name,
                         [=, &chartView] {
                             chartView(years);
                             return measure(5, [&](int) { figures(); });
                         },
                         [=, &rawDays] {
                             return measure(5, [&](int) {
                                 for (const char* f : rawFilters)
                                     rawDays(years, f);
                             });
                         }});
    };
    // Categories compare as text: 301 is at least '3', and 201 falls between '2' and '3'.
    const char* income = "Included = 1 AND TypeID2 >= '3'";
    const char* expense = "Included = 1 AND TypeID2 >= '2' AND TypeID2 < '3'";
    // Accounts of user 1 with type flag 1 and FundFlag 0.
    const char* funds = "TypeID IN (SELECT TypeID FROM AC_Type WHERE UserID = 1 AND TypeFlag = '1' AND FundFlag = 0)";
    chartRow("chart_day_10y", 10, [&] { stats.incomeExpense(Stats::Day); }, {income, expense});
    chartRow("chart_week_10y", 10, [&] { stats.incomeExpense(Stats::Week); }, {income, expense});
    chartRow("chart_month_10y", 10, [&] { stats.incomeExpense(Stats::Month); }, {income, expense});
    chartRow("chart_surplus_10y", 10, [&] { stats.surplus(Stats::Month); }, {funds});
    chartRow("chart_balance_1y", 1, [&] { stats.balances(QString()); }, {funds});

    // unlock_with_password: a copy of this database with a data password;
    // the key worked out from the password (Argon2id) and the first read of
    // the ledger, against opening the fixed-key file with the library's own
    // key derivation and the same read.
    QTemporaryDir unlockFolder;
    // Two copies of the database: one gets the data password, the other keeps the fixed key.
    const QString unlockDb = unlockFolder.path() + QStringLiteral("/Data/Account.mdb");
    const QString plainDb = unlockFolder.path() + QStringLiteral("/plain.mdb");
    const QString unlockPassword = QStringLiteral("bench password");
    QString unlockError;
    // Folders and copies are made in order; the first failure stops the rest and leaves the unlock
    // row at -1.
    bool unlockReady = QDir().mkpath(unlockFolder.path() + QStringLiteral("/Data"))
                       && DatabaseCopy::copyTo(dm.db(), unlockDb, &unlockError)
                       && DatabaseCopy::copyTo(dm.db(), plainDb, &unlockError);
    if (unlockReady) {
        DataModule::Services services;
        services.messages = &messages;
        DataModule locked(unlockFolder.path() + QLatin1Char('/'), services);
        // The password is set through a data module opened on the copy's folder.
        unlockReady = DataPassword::change(locked, unlockPassword).done;
        // The rest of the bench reads its own database with the fixed key.
        Database::setFamilyKey(QString());
    }
    const QString unlockFrom = QDate::currentDate().addDays(-30).toString(Qt::ISODate);
    const QString firstRead = QStringLiteral("SELECT * FROM AC_List WHERE UserID = 1 AND ActDate >= ? ORDER BY ActDate, ActID");
    table.push_back({"unlock_with_password",
                     [&] {
                         // Each repetition derives the key from the password, opens the copy and
                         // reads the recent entries; -1 when the copies could not be made.
                         return unlockReady ? measure(5, [&](int) {
                             Database db;
                             QueryResult r;
                             if (!db.open(unlockDb, DataPassword::keyIfOpens(unlockDb, unlockPassword))
                                 || !db.select(firstRead, {unlockFrom}, &r))
                                 std::fprintf(stderr, "unlock_with_password: does not open\n");
                         })
                                            : -1.0;
                     },
                     [&] {
                         return unlockReady ? measure(5, [&](int) {
                             sqlite3* db = nullptr;
                             // The plain copy keyed with the fixed password, so only the
                             // derivation differs between the sides.
                             sqlite3_open_v2(QFile::encodeName(plainDb).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
                             const QByteArray key = Database::fixedPassword().toUtf8();
                             sqlite3_key(db, key.constData(), key.size());
                             Raw raw(db);
                             sqlite3_stmt* st = raw.prepare(firstRead.toUtf8().constData());
                             Raw::bind(st, 1, unlockFrom.toUtf8());
                             while (sqlite3_step(st) == SQLITE_ROW) {
                             }
                             sqlite3_close(db);
                         })
                                            : -1.0;
                     }});

    // start_to_main_window: the program itself, started as a process on a copy
    // of this database for user 1 as the default user (signed in without the
    // window, splash screen off, no daily safety copy), offscreen, timed from
    // the process start until it ends right after showing its main window.
    QTemporaryDir startHome;
    // The program's data and settings folders under a temporary home.
    const QString dataFolder = startHome.path() + QStringLiteral("/.local/share/ZelkoAccount/");
    const QString startDb = dataFolder + QStringLiteral("Data/Account.mdb");
    bool startReady = QDir().mkpath(dataFolder + QStringLiteral("Data")) && QDir().mkpath(startHome.path() + QStringLiteral("/.config"));
    QString copyError;
    startReady = startReady && DatabaseCopy::copyTo(dm.db(), startDb, &copyError);
    if (startReady) {
        Database copy;
        // The copy's settings make user 1 the default and skip the splash screen; the copy's
        // alerts and recurring templates are emptied.
        startReady = copy.open(startDb, Database::password())
                     && copy.exec(QStringLiteral("DELETE FROM AC_Setting WHERE SettingID IN (?, ?)"),
                                  {Settings::kDefaultUser.number, Settings::kSplashSkipped.number})
                     && copy.exec(QStringLiteral("INSERT INTO AC_Setting VALUES (?, '1', '', 0)"), {Settings::kDefaultUser.number})
                     && copy.exec(QStringLiteral("INSERT INTO AC_Setting VALUES (?, '1', '', 0)"), {Settings::kSplashSkipped.number})
                     && copy.exec(QStringLiteral("DELETE FROM AC_Alert")) && copy.exec(QStringLiteral("DELETE FROM AC_Recur"));
        // A settings file pointing the program at the prepared data folder, with the daily copy
        // off.
        QFile conf(startHome.path() + QStringLiteral("/.config/ZelkoAccount.conf"));
        startReady = startReady && conf.open(QIODevice::WriteOnly);
        if (startReady)
            conf.write(QByteArray("[General]\nZelkoAccountPath=") + dataFolder.toUtf8() + "\nDailySafetyCopy=0\n");
    }
    if (!startReady)
        std::fprintf(stderr, "start_to_main_window: cannot prepare %s %s\n", qPrintable(startDb), qPrintable(copyError));
    // The child gets the temporary home and its XDG folders, so it finds the prepared settings,
    // runs offscreen and ends once its window shows; a run longer than a minute is killed and
    // reported.
    auto startProcess = [&](const QString& program, const QStringList& arguments, const QString& home = QString()) {
        const QString h = home.isEmpty() ? startHome.path() : home;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), h);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), h + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), h + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ZELKO_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(program, arguments);
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            std::fprintf(stderr, "start_to_main_window: %s did not end\n", qPrintable(program));
        }
    };
    // The program is expected next to this bench.
    const QString programPath = QCoreApplication::applicationDirPath() + QStringLiteral("/zelko-account");
    table.push_back({"start_to_main_window",
                     [&] { return startReady ? measure(5, [&](int) { startProcess(programPath, {}); }) : -1.0; },
                     [&] {
                         // The baseline starts this bench again in its --raw-start mode on the
                         // same copy.
                         return startReady ? measure(5, [&](int) {
                             startProcess(QCoreApplication::applicationFilePath(), {QStringLiteral("--raw-start"), startDb});
                         })
                                           : -1.0;
                     }});

    // start_daily_copy: the same start as the first of a day, which copies
    // the data file into Backup/ before the main window (the copy's check
    // runs after the window shows, on a thread of its own). The baseline is
    // the raw start with a plain byte copy of the file, flushed to the disk.
    // The day's copy is removed before each run, untimed.
    QTemporaryDir copyHome;
    const QString copyFolder = copyHome.path() + QStringLiteral("/.local/share/ZelkoAccount/");
    const QString copyDb = copyFolder + QStringLiteral("Data/Account.mdb");
    // Depends on the start copy, which is copied again into a home of its own.
    bool copyReady = startReady && QDir().mkpath(copyFolder + QStringLiteral("Data"))
                     && QDir().mkpath(copyHome.path() + QStringLiteral("/.config")) && QFile::copy(startDb, copyDb);
    if (copyReady) {
        QFile conf(copyHome.path() + QStringLiteral("/.config/ZelkoAccount.conf"));
        copyReady = conf.open(QIODevice::WriteOnly);
        if (copyReady)
            conf.write(QByteArray("[General]\nZelkoAccountPath=") + copyFolder.toUtf8() + "\nDailySafetyCopy=1\n");
    }
    // Removing Backup makes every start the day's first.
    auto clearBackup = [&](int) { QDir(copyFolder + QStringLiteral("Backup")).removeRecursively(); };
    table.push_back({"start_daily_copy",
                     [&] {
                         if (!copyReady)
                             return -1.0;
                         const double ms = measure(5, [&](int) { startProcess(programPath, {}, copyHome.path()); }, clearBackup);
                         // The processor time of a start with and without the copy (less
                         // moved by other work on the machine than the time on the clock).
                         auto cpuMs = [&](const QString& home, bool clear) {
                             double total = 0;
                             for (int i = 0; i < 5; ++i) {
                                 if (clear)
                                     clearBackup(i);
                                 struct rusage before, after;
                                 // RUSAGE_CHILDREN counts children that ended and were waited for,
                                 // so the difference is this one start; user and system time add,
                                 // e.g. 1 s and 250,000 µs give 1,250 ms.
                                 getrusage(RUSAGE_CHILDREN, &before);
                                 startProcess(programPath, {}, home);
                                 getrusage(RUSAGE_CHILDREN, &after);
                                 auto ms = [](const struct rusage& r) {
                                     return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3
                                            + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
                                 };
                                 total += ms(after) - ms(before);
                             }
                             // The mean of five starts, not the median.
                             return total / 5;
                         };
                         const double withCopy = cpuMs(copyHome.path(), true);
                         // The same start from the home with the daily copy off.
                         const double without = cpuMs(startHome.path(), false);
                         // The check after the window: the copy read back through the cipher and SQLite's own check.
                         const double check = measure(3, [&](int) { DatabaseCopy::isProgramDatabase(copyDb); });
                         std::printf("# start_daily_copy: %.1f MB file; processor time of a start %.1f ms with the copy, "
                                     "%.1f ms without; the copy's check after the window %.1f ms\n",
                                     QFileInfo(copyDb).size() / 1048576.0, withCopy, without, check);
                         return ms;
                     },
                     [&] {
                         // The baseline's copy lands in Backup, which set-up clears and makes
                         // again, since copying into a missing folder fails.
                         const QString target = copyFolder + QStringLiteral("Backup/Account-copy.mdb");
                         return copyReady ? measure(5,
                                                    [&](int) {
                                                        startProcess(QCoreApplication::applicationFilePath(),
                                                                     {QStringLiteral("--raw-start-copy"), copyDb, target},
                                                                     copyHome.path());
                                                    },
                                                    [&](int i) {
                                                        clearBackup(i);
                                                        QDir().mkpath(copyFolder + QStringLiteral("Backup"));
                                                    })
                                          : -1.0;
                     }});

    // phone_post: one entry posted by a paired phone over HTTPS on loopback,
    // from the request to the answer, through the service's own TLS and the
    // ledger (the desktop's views are read again as after every post). The
    // baseline is the same post handed to the service without HTTP.
    std::unique_ptr<PhoneService> phone;
    QString phoneToken;
    QNetworkAccessManager phoneNet;
    QSslConfiguration phoneSsl = QSslConfiguration::defaultConfiguration();
    int phonePosts = 0;
    // Each body carries a new id, bench-00000001 upward; the counter is shared by both sides so no
    // id repeats.
    auto phoneBody = [&] {
        return QJsonDocument(QJsonObject{{"id", QStringLiteral("bench-%1").arg(++phonePosts, 8, 10, QLatin1Char('0'))},
                                         {"kind", "expense"},
                                         {"amount", "12.34"},
                                         {"category", "201"},
                                         {"account", "101"},
                                         {"date", gToday.toString(Qt::ISODate)}})
            .toJson(QJsonDocument::Compact);
    };
    // The service starts once, on loopback, and later calls reuse it; its tables are ensured and a
    // device paired to user 1.
    auto phoneReady = [&] {
        if (phone)
            return true;
        phone = std::make_unique<PhoneService>(dm);
        PhoneService::Options o;
        o.loopbackOnly = true;
        QString error;
        if (!phone->start(o, &error) || !PhoneStore::ensureTables(dm))
            return false;
        phone->gate().setRate(100000, 100000);
        // Entries the service writes refresh the desktop views through the rules, as after every
        // post.
        QObject::connect(&phone->api(), &PhoneApi::entriesWritten, &rules, &LedgerRules::refreshViews);
        phoneToken = PhoneStore::newToken();
        // The client trusts the service's own certificate as its authority.
        phoneSsl.setCaCertificates({phone->certificate().certificate()});
        // False when the device could not be added.
        return PhoneStore::addDevice(dm, 1, QStringLiteral("bench"), phoneToken, QDateTime::currentDateTime()) != 0;
    };
    table.push_back({"phone_post",
                     [&] {
                         if (!phoneReady())
                             return -1.0;
                         // One request, reused by every repetition.
                         QNetworkRequest rq(QUrl(phone->pageUrl() + QStringLiteral("api/entries")));
                         rq.setSslConfiguration(phoneSsl);
                         rq.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
                         rq.setRawHeader("Authorization", "Bearer " + phoneToken.toLatin1());
                         bool ok = true;
                         // Posts and waits in a local event loop; any answer but 200 marks the row
                         // failed, so it prints -1.
                         auto once = [&] {
                             QNetworkReply* reply = phoneNet.post(rq, phoneBody());
                             QEventLoop loop;
                             QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
                             loop.exec();
                             ok = ok && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
                             reply->deleteLater();
                         };
                         once(); // the TLS handshake, as a phone has it done before its first entry
                         const double ms = measure(reps, [&](int) { once(); });
                         return ok ? ms : -1.0;
                     },
                     [&] {
                         if (!phoneReady())
                             return -1.0;
                         bool ok = true;
                         const double ms = measure(reps, [&](int) {
                             // The same request handed to the service's handler in this thread,
                             // without HTTP or TLS.
                             PhoneRequest rq{"POST", QStringLiteral("/api/entries"), phoneToken, phoneBody(),
                                             QStringLiteral("127.0.0.1")};
                             ok = ok && phone->api().handle(rq).status == 200;
                         });
                         return ok ? ms : -1.0;
                     }});

    // import_50mb, last so that its 900,000 baseline rows touch no other row's
    // measurement: a text file of 50 MB (about 900,000 entries) imported into
    // the empty user of a new database by a process of its own, which reports
    // its time and its peak memory (the goal: under 300 MB). Run once: it is
    // about the memory, and the time grows with the rows like import_100k.
    table.push_back(
        {"import_50mb",
         [&] {
             // 900,000 rows, about 50 MB, from the first synthetic date.
             const QString path = ledgerFile(QStringLiteral("huge.txt"), TableFile::Kind::Text, 900000, gFirst,
                                             "account 1", "bench import");
             QProcess p;
             p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
             // The child is this bench in --import-file mode, waited for with no time limit.
             p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--import-file"), path});
             p.waitForFinished(-1);
             // The child prints milliseconds and peak megabytes; anything else makes the row -1.
             const QList<QByteArray> figures = p.readAllStandardOutput().trimmed().split(' ');
             if (p.exitCode() != 0 || figures.size() != 2)
                 return -1.0;
             std::printf("# import_50mb: %.1f MB file, peak memory of the importing process %s MB\n",
                         QFileInfo(path).size() / 1048576.0, figures.at(1).constData());
             // The file is removed afterwards.
             QFile::remove(path);
             return figures.at(0).toDouble();
         },
         [&] {
             // A new empty user, imported once.
             const int user = addEmptyUser();
             const double ms = measure(1, [&](int) { rawImport(user, 900000, gFirst, "101"); });
             // Taken out again: the rows after this one measure the database as it was.
             sqlite3_stmt* del = raw.prepare("DELETE FROM AC_List WHERE UserID = ?");
             Raw::bind(del, 1, user);
             sqlite3_step(del);
             return ms;
         }});

    // Arguments after the program name choose rows by name; with none, every row runs in table
    // order.
    const QStringList only = app.arguments().mid(1);
    std::printf("%-16s %12s %12s %8s\n", "name", "median_ms", "baseline_ms", "ratio");
    for (const Measurement& m : table) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(m.name)))
            continue;
        const double a = m.program();
        const double b = m.baseline();
        std::printf("%-16s %12.3f %12.3f %8.2f\n", m.name, a, b, b > 0 ? a / b : 0.0);
        std::fflush(stdout);
    }
    struct rusage ru;
    // ru_maxrss is in kB on Linux, so dividing by 1024 gives MB; it covers this whole process.
    getrusage(RUSAGE_SELF, &ru);
    std::printf("# peak memory: %.1f MB\n", ru.ru_maxrss / 1024.0);
    if (messages.count)
        std::printf("# %d message boxes were shown (see stderr)\n", messages.count);
    return 0;
}
