// Imports write their entries as one batch and set every touched account's
// running balances once: the result must be what posting the same rows one
// by one through the ledger's record set gives, with every invariant true.
#include "importer.h"

#include "entrybatch.h"
#include "fileimport.h"

#include "datamodule.h"
#include "ledgerrules.h"
#include "testdb.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// One user with two accounts, a counted category of each side and the
// ledger rules installed, as the grid posts.
struct Book {
    TestFolder folder;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<LedgerRules> rules;

    Book()
    {
        dm = folder.makeDataModule();
        addUserRow(dm->db(), 1, QStringLiteral("张三"), QString());
        dm->currentUser = QStringLiteral("1");
        dm->bindToCurrentUser();
        for (const auto& t : {std::make_tuple("101", "现金", "1", 0), std::make_tuple("102", "工资卡", "1", 0),
                              std::make_tuple("201", "伙食", "2", 1), std::make_tuple("301", "工资", "3", 1)})
            dm->db().exec(QStringLiteral("INSERT INTO AC_Type VALUES (?, ?, ?, 0, '1', ?, 1)"),
                          {QString::fromUtf8(std::get<0>(t)), QString::fromUtf8(std::get<1>(t)),
                           QString::fromUtf8(std::get<2>(t)), std::get<3>(t)});
        rules = std::make_unique<LedgerRules>(dm.get());
        dm->entries->setSql(QStringLiteral("SELECT * FROM AC_List WHERE UserID = ? ORDER BY ActDate, ActID, TypeID"), {1});
        dm->entries->open();
    }

    bool enter(const QDate& date, const QString& account, const QString& category, Money amount,
               const QString& relate, const QString& mark)
    {
        RecordSet* rs = dm->entries;
        if (!rs->append())
            return false;
        rs->setValue(QStringLiteral("ActDate"), date);
        rs->setValue(QStringLiteral("TypeID"), account);
        rs->setValue(QStringLiteral("TypeID2"), category);
        if (!relate.isEmpty())
            rs->setValue(QStringLiteral("RelateTypeID"), relate);
        const bool expense = category.startsWith(QLatin1Char('2'));
        rs->setValue(expense ? QStringLiteral("OutAmount") : QStringLiteral("InAmount"), QVariant::fromValue(amount));
        rs->setValue(QStringLiteral("Mark"), mark);
        if (rs->post())
            return true;
        rs->cancel();
        return false;
    }

    // Every entry in position order with what the user sees of it.
    QStringList ledger()
    {
        QueryResult r;
        dm->db().select(QStringLiteral("SELECT * FROM AC_List WHERE UserID = 1 ORDER BY TypeID, ActDate, ActID"), {}, &r);
        QStringList out;
        for (int i = 0; i < r.size(); ++i)
            out << QStringList{r.text(i, "TypeID"), r.text(i, "ActDate"), r.money(i, "InAmount").plain(),
                               r.money(i, "OutAmount").plain(), r.money(i, "Balance").plain(), r.text(i, "TypeID2"),
                               r.text(i, "RelateTypeID"), r.text(i, "Mark"), r.text(i, "Included")}
                       .join(QLatin1Char('|'));
        return out;
    }
    QMap<QString, QString> accountBalances()
    {
        QueryResult r;
        dm->db().select(QStringLiteral("SELECT TypeID, Balance FROM AC_Type WHERE UserID = 1 AND TypeFlag = '1'"), {}, &r);
        QMap<QString, QString> out;
        for (int i = 0; i < r.size(); ++i)
            out.insert(r.text(i, "TypeID"), r.money(i, "Balance").plain());
        return out;
    }
    // Running balances are the sums up to each position, account balances the sums.
    ::testing::AssertionResult invariantsHold()
    {
        QueryResult r;
        dm->db().select(QStringLiteral("SELECT * FROM AC_List WHERE UserID = 1 ORDER BY TypeID, ActDate, ActID"), {}, &r);
        QMap<QString, Money> sums;
        for (int i = 0; i < r.size(); ++i) {
            Money& s = sums[r.text(i, "TypeID")];
            s += r.money(i, "InAmount") - r.money(i, "OutAmount");
            if (r.money(i, "Balance") != s)
                return ::testing::AssertionFailure() << "balance of row " << i;
        }
        const QMap<QString, QString> accounts = accountBalances();
        for (auto it = accounts.cbegin(); it != accounts.cend(); ++it)
            if (it.value() != sums.value(it.key()).plain())
                return ::testing::AssertionFailure() << "account " << it.key().toStdString();
        return ::testing::AssertionSuccess();
    }
};

struct Line {
    int day; // days after 2020-01-01
    const char* account;
    const char* category; // code
    double amount;
    const char* relate;
    const char* mark;
};

QString nameOf(const QString& code)
{
    static const QMap<QString, QString> names{{QStringLiteral("101"), QStringLiteral("现金")},
                                              {QStringLiteral("102"), QStringLiteral("工资卡")},
                                              {QStringLiteral("201"), QStringLiteral("伙食")},
                                              {QStringLiteral("301"), QStringLiteral("工资")},
                                              {QStringLiteral("200"), QStringLiteral("转出")},
                                              {QStringLiteral("300"), QStringLiteral("转入")}};
    return names.value(code);
}

} // namespace

TEST(BatchImport, BackDatedImportEqualsPostingTheRowsOneByOne)
{
    const QDate base(2020, 1, 1);
    // What both books hold before: entries spread over later dates.
    QList<Line> existing;
    for (int i = 0; i < 40; ++i)
        existing << Line{100 + 7 * i, i % 3 ? "101" : "102", i % 4 ? "201" : "301", 10.5 + i, "", "旧"};
    existing << Line{150, "102", "200", 300, "101", "取现"};
    // The file: rows before everything, between the old entries, on the same
    // day as old ones, and a transfer pair, in no particular order.
    const QList<Line> file{
        {400, "101", "201", 12.25, "", "晚"},   {1, "101", "301", 5000, "", "工资"},
        {107, "102", "201", 3, "", "同日"},      {0, "102", "301", 800, "", "最早"},
        {60, "101", "200", 150, "102", "存"},    {200, "102", "201", 0.01, "", "一分"},
        {1000, "102", "301", 1, "", "最后"},     {100, "101", "201", 7, "", "同日"},
    };

    Book batch, oneByOne, inParts;
    for (Book* b : {&batch, &oneByOne, &inParts})
        for (const Line& l : existing)
            ASSERT_TRUE(b->enter(base.addDays(l.day), QString::fromUtf8(l.account), QString::fromUtf8(l.category),
                                 Money::fromDouble(l.amount), QString::fromUtf8(l.relate), QString::fromUtf8(l.mark)));

    TableFile::Rows rows{Importer::titles(ImportKind::Ledger)};
    for (const Line& l : file) {
        const QString category = QString::fromUtf8(l.category);
        const QString amount = Money::fromDouble(l.amount).plain();
        const bool expense = category.startsWith(QLatin1Char('2'));
        rows << QStringList{base.addDays(l.day).toString(Qt::ISODate), nameOf(category), QString::fromUtf8(l.mark),
                            expense ? QString() : amount, expense ? amount : QString(), nameOf(QString::fromUtf8(l.account)),
                            QString(), nameOf(QString::fromUtf8(l.relate))};
        ASSERT_TRUE(oneByOne.enter(base.addDays(l.day), QString::fromUtf8(l.account), category,
                                   Money::fromDouble(l.amount), QString::fromUtf8(l.relate), QString::fromUtf8(l.mark)));
    }
    rows << QStringList{QStringLiteral("合计"), QString(), QString(), QStringLiteral("5801.00")};
    const QString path = inParts.folder.path(QStringLiteral("ledger.txt"));
    ASSERT_TRUE(TableFile::write(path, TableFile::Kind::Text, rows));
    ASSERT_TRUE(Importer::recognise(ImportKind::Ledger, &rows));
    ImportLog log;
    log.start();
    const Importer::Outcome o = Importer(*batch.dm).run(ImportKind::Ledger, rows, log);
    EXPECT_EQ(o.imported, file.size());
    EXPECT_EQ(o.refused, 0);

    // The same file as a large one is taken: read and posted three rows at
    // a time, later entries read back four at a time.
    const int pageRows = EntryBatch::pageRows;
    EntryBatch::pageRows = 4;
    FileImport parts(*inParts.dm, ImportKind::Ledger);
    parts.partRows = 3;
    ASSERT_TRUE(parts.open(path, TableFile::Kind::Text));
    EXPECT_EQ(parts.rowEstimate(), file.size() + 1); // the totals row is counted, not imported
    ImportLog partsLog;
    partsLog.start();
    const Importer::Outcome p = parts.run(partsLog);
    EntryBatch::pageRows = pageRows;
    EXPECT_EQ(p.imported, file.size());
    EXPECT_EQ(p.refused, 0);
    EXPECT_EQ(partsLog.lines, log.lines);

    EXPECT_TRUE(batch.invariantsHold());
    EXPECT_TRUE(oneByOne.invariantsHold());
    EXPECT_TRUE(inParts.invariantsHold());
    EXPECT_EQ(batch.ledger(), oneByOne.ledger());
    EXPECT_EQ(inParts.ledger(), oneByOne.ledger());
    EXPECT_EQ(batch.accountBalances(), oneByOne.accountBalances());
    EXPECT_EQ(inParts.accountBalances(), oneByOne.accountBalances());
}

// A file in date order, its transfers written as both halves (as the
// program exports them), imported in parts smaller than a day's rows: every
// pair is found and booked once, and a file of another kind is refused.
TEST(BatchImport, PartsKeepADaysRowsTogether)
{
    const QDate base(2020, 1, 1);
    TableFile::Rows rows{Importer::titles(ImportKind::Ledger)};
    for (int day = 0; day < 5; ++day)
        for (int k = 0; k < 3; ++k) {
            const QString date = base.addDays(day).toString(Qt::ISODate);
            const QString amount = QStringLiteral("%1.00").arg(10 * day + k + 1);
            const QString note = QStringLiteral("第%1天%2").arg(day).arg(k);
            rows << QStringList{date, nameOf(QStringLiteral("200")), note, QString(), amount, nameOf(QStringLiteral("101")),
                                QString(), nameOf(QStringLiteral("102"))}
                 << QStringList{date, nameOf(QStringLiteral("300")), note, amount, QString(), nameOf(QStringLiteral("102")),
                                QString(), nameOf(QStringLiteral("101"))};
        }
    Book book;
    const QString path = book.folder.path(QStringLiteral("transfers.txt"));
    ASSERT_TRUE(TableFile::write(path, TableFile::Kind::Text, rows));
    FileImport parts(*book.dm, ImportKind::Ledger);
    parts.partRows = 5; // a part would end between the halves of a pair
    ASSERT_TRUE(parts.open(path, TableFile::Kind::Text));
    ImportLog log;
    log.start();
    const Importer::Outcome o = parts.run(log);
    EXPECT_EQ(o.imported, 30);
    EXPECT_EQ(o.refused, 0);
    EXPECT_EQ(book.ledger().size(), 30);
    EXPECT_TRUE(book.invariantsHold());
    EXPECT_EQ(book.accountBalances().value(QStringLiteral("102")), QStringLiteral("330"));

    FileImport plan(*book.dm, ImportKind::Plan);
    EXPECT_FALSE(plan.open(path, TableFile::Kind::Text));

    // A statement failing in the third part undoes the parts before it, and
    // every row of the file, read or not, counts as refused.
    Book failing;
    ASSERT_TRUE(failing.dm->exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON AC_List WHEN NEW.Mark = '第2天1' "
                                                "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    FileImport broken(*failing.dm, ImportKind::Ledger);
    broken.partRows = 5;
    ASSERT_TRUE(broken.open(path, TableFile::Kind::Text));
    ImportLog brokenLog;
    brokenLog.start();
    const Importer::Outcome b = broken.run(brokenLog);
    EXPECT_TRUE(b.rolledBack);
    EXPECT_EQ(b.imported, 0);
    EXPECT_EQ(b.refused, 30);
    EXPECT_TRUE(failing.ledger().isEmpty());
}
