#include "reminders.h"

#include "datamodule.h"
#include "keyedrow.h"

namespace {

Reminder readReminder(const QueryResult& r, int i)
{
    Reminder m;
    m.id = r.integer(i, QStringLiteral("ID"));
    m.due = r.date(i, QStringLiteral("DueDate"));
    m.text = r.text(i, QStringLiteral("Description"));
    m.repetition = Repetition::fromStored(int(r.integer(i, QStringLiteral("Type"))),
                                          int(r.integer(i, QStringLiteral("Span"))));
    m.since = r.date(i, QStringLiteral("AlertDate"));
    return m;
}

bool find(DataModule& dm, int user, qint64 id, Reminder* out)
{
    if (!dm.query(QStringLiteral("SELECT * FROM AC_Alert WHERE UserID = ? AND ID = ?"), {user, id})
        || dm.lastResult().isEmpty())
        return false;
    *out = readReminder(dm.lastResult(), 0);
    return true;
}

} // namespace

namespace Reminders {

QList<Reminder> due(DataModule& dm, int user, const QDate& upTo)
{
    QList<Reminder> out;
    if (!dm.query(QStringLiteral("SELECT * FROM AC_Alert WHERE UserID = ? AND DueDate <= ? AND AlertDate IS NOT NULL "
                                 "ORDER BY DueDate, ID"),
                  {user, upTo}))
        return out;
    const QueryResult& r = dm.lastResult();
    for (int i = 0; i < r.size(); ++i) {
        const Reminder m = readReminder(r, i);
        if (m.due.isValid())
            out << m;
    }
    return out;
}

QMap<QDate, QStringList> onDays(DataModule& dm, int user, const QDate& from, const QDate& to)
{
    QMap<QDate, QStringList> out;
    if (!dm.query(QStringLiteral("SELECT * FROM AC_Alert WHERE UserID = ? AND DueDate <= ? AND AlertDate IS NOT NULL "
                                 "ORDER BY DueDate, ID"),
                  {user, to}))
        return out;
    const QueryResult r = dm.lastResult();
    for (int i = 0; i < r.size(); ++i) {
        const Reminder m = readReminder(r, i);
        if (!m.due.isValid())
            continue;
        // The due day itself, then the series after it.
        for (QDate d = m.due; d.isValid() && d <= to; d = m.nextAfter(d))
            if (d >= from)
                out[d] << m.text;
    }
    return out;
}

bool markDone(DataModule& dm, int user, qint64 id)
{
    Reminder m;
    if (!find(dm, user, id, &m))
        return false;
    const QDate next = m.nextAfter(m.due);
    if (!next.isValid())
        return dm.exec(QStringLiteral("UPDATE AC_Alert SET AlertDate = NULL WHERE UserID = ? AND ID = ?"), {user, id});
    return dm.exec(QStringLiteral("UPDATE AC_Alert SET DueDate = ? WHERE UserID = ? AND ID = ?"), {next, user, id});
}

bool postpone(DataModule& dm, int user, qint64 id, const QDate& day)
{
    return dm.exec(QStringLiteral("UPDATE AC_Alert SET DueDate = ? WHERE UserID = ? AND ID = ?"), {day, user, id});
}

qint64 nextId(DataModule& dm, int user) { return KeyedRow::nextId(dm, QStringLiteral("AC_Alert"), user); }

bool addBirthday(DataModule& dm, int user, const QString& name, const QDate& birthday, bool lunar, const QDate& today)
{
    if (!birthday.isValid())
        return false;
    const Repetition yearly(lunar ? Repetition::LunarYears : Repetition::Years, 1);
    const QDate due = yearly.nextAfter(birthday, today.addDays(-1));
    if (!due.isValid())
        return false;
    return dm.exec(QStringLiteral("INSERT INTO AC_Alert VALUES (?, ?, ?, ?, 1, ?, ?)"),
                   {nextId(dm, user), due, name + QStringLiteral("生日"), int(yearly.unit()), birthday, user});
}

} // namespace Reminders
