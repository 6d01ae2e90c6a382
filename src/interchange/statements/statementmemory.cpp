#include "statementmemory.h"

#include "clock.h"
#include "datamodule.h"

namespace {

// The fields of a mapping as stored: one letter per column, in column order.
const char kFieldLetters[] = "-DSCIOABYUN";

QString fieldsText(const QList<StatementField>& fields)
{
    QString s;
    for (StatementField f : fields)
        s += QLatin1Char(kFieldLetters[int(f)]);
    return s;
}

QList<StatementField> fieldsOf(const QString& text)
{
    QList<StatementField> out;
    const QByteArray letters(kFieldLetters);
    for (QChar c : text) {
        const int i = int(letters.indexOf(char(c.toLatin1())));
        out << (i < 0 ? StatementField::Ignore : StatementField(i));
    }
    return out;
}

// Titles keep their order; a tab never appears in one (titleKey drops them).
const QChar kTitleSeparator = QLatin1Char('\t');

} // namespace

bool StatementMemory::ensureTables(DataModule& dm)
{
    const char* statements[] = {
        "CREATE TABLE IF NOT EXISTS AC_BankMapping(UserID INTEGER NOT NULL, Name VARCHAR(50) NOT NULL, "
        "Titles TEXT NOT NULL, Fields VARCHAR(100) NOT NULL, DateForm INTEGER NOT NULL, AmountForm INTEGER NOT NULL, "
        "PositiveOut INTEGER NOT NULL, CardNo VARCHAR(4), TypeID VARCHAR(3), PRIMARY KEY (UserID, Name))",
        "CREATE TABLE IF NOT EXISTS AC_BankRow(UserID INTEGER NOT NULL, RowKey VARCHAR(40) NOT NULL, "
        "TypeID VARCHAR(3), ActID INTEGER, ImportDate DATE, PRIMARY KEY (UserID, RowKey))",
        // The bill import joins the ledger to the rows a statement booked by entry number;
        // without this index that join read every remembered row for every entry in the period.
        "CREATE INDEX IF NOT EXISTS AC_BankRow_ActID ON AC_BankRow(UserID, ActID)",
    };
    for (const char* s : statements)
        if (!dm.exec(QString::fromUtf8(s)))
            return false;
    return true;
}

bool StatementMemory::load()
{
    mappings.clear();
    rows.clear();
    claimed.clear();
    if (!ensureTables(dm_))
        return false;
    const int user = dm_.currentUserId();
    if (!dm_.query(QStringLiteral("SELECT Name, Titles, Fields, DateForm, AmountForm, PositiveOut, CardNo, TypeID "
                                  "FROM AC_BankMapping WHERE UserID = ? ORDER BY Name"),
                   {user}))
        return false;
    const QueryResult r = dm_.lastResult();
    for (int i = 0; i < r.size(); ++i) {
        StatementMapping m;
        m.name = r.text(i, QStringLiteral("Name"));
        m.titles = r.text(i, QStringLiteral("Titles")).split(kTitleSeparator);
        m.fields = fieldsOf(r.text(i, QStringLiteral("Fields")));
        m.dateForm = DateForm(qBound(0, r.value(i, 3).toInt(), int(DateForm::MonthDay)));
        m.amountForm = AmountForm(qBound(0, r.value(i, 4).toInt(), int(AmountForm::Fen)));
        m.positiveIsOut = r.value(i, 5).toInt() != 0;
        m.cardNo = r.text(i, QStringLiteral("CardNo"));
        m.account = r.text(i, QStringLiteral("TypeID"));
        mappings << m;
    }
    if (!dm_.query(QStringLiteral("SELECT RowKey, TypeID, ActID FROM AC_BankRow WHERE UserID = ?"), {user}))
        return false;
    const QueryResult k = dm_.lastResult();
    for (int i = 0; i < k.size(); ++i) {
        rows.insert(k.text(i, QStringLiteral("RowKey")));
        if (!k.value(i, 2).isNull())
            claimed.insert(claimKey(k.text(i, QStringLiteral("TypeID")), k.value(i, 2).toLongLong()));
    }
    return true;
}

const StatementMapping* StatementMemory::matching(const QStringList& titles, const QString& cardNo) const
{
    const StatementMapping* found = nullptr;
    for (const StatementMapping& m : mappings) {
        if (m.titles != titles)
            continue;
        if (!cardNo.isEmpty() && m.cardNo == cardNo)
            return &m;
        // Two cards of one bank share their titles: a card number decides.
        if (!found && (cardNo.isEmpty() || m.cardNo.isEmpty()))
            found = &m;
    }
    return found;
}

bool StatementMemory::saveMapping(const StatementMapping& m)
{
    return dm_.exec(QStringLiteral("INSERT OR REPLACE INTO AC_BankMapping VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {dm_.currentUserId(), m.name.left(50), m.titles.join(kTitleSeparator), fieldsText(m.fields),
                     int(m.dateForm), int(m.amountForm), m.positiveIsOut ? 1 : 0, m.cardNo.left(4), m.account});
}

bool StatementMemory::saveRow(const QString& key, const QString& account, qint64 actId)
{
    return dm_.exec(QStringLiteral("INSERT OR REPLACE INTO AC_BankRow VALUES (?, ?, ?, ?, ?)"),
                    {dm_.currentUserId(), key, account, actId > 0 ? QVariant(actId) : QVariant(), Clock::today()});
}

QString StatementMemory::claimKey(const QString& account, qint64 actId)
{
    return account + QLatin1Char('|') + QString::number(actId);
}
