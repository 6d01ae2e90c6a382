#pragma once
// The reminders of the "节日设置" grid (AC_Alert) of one user: what is due,
// the days they fall on, and what "完成" (done) and "稍后" (later) do.
//
// A reminder's DueDate is the next day it falls on; Type and Span its
// repetition (the codes of Repetition); AlertDate is set when the reminder is
// switched on (启用), NULL while it is off. AlertDate is the day its series
// counts from: a monthly reminder switched on for the 31st keeps falling on
// the 31st, or the month's last day, after months that are shorter.

#include "repetition.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class DataModule;

struct Reminder {
    qint64 id = 0;
    QDate due;
    QString text;
    Repetition repetition;
    QDate since; // AlertDate; invalid while switched off
    bool enabled() const { return since.isValid(); }
    // The day the series counts from.
    QDate anchor() const { return since.isValid() && since <= due ? since : due; }
    // The next day after `after` the reminder falls on.
    QDate nextAfter(const QDate& after) const { return repetition.nextAfter(anchor(), after); }
};

namespace Reminders {

// Switched-on reminders due on or before upTo, earliest first.
QList<Reminder> due(DataModule& dm, int user, const QDate& upTo);

// The days from..to on which the switched-on reminders fall, with their texts.
QMap<QDate, QStringList> onDays(DataModule& dm, int user, const QDate& from, const QDate& to);

// Done: DueDate moves to the next day of the series after it; a one-off
// reminder is switched off.
bool markDone(DataModule& dm, int user, qint64 id);
// Later: the reminder comes back on `day` (tomorrow); its series stays.
bool postpone(DataModule& dm, int user, qint64 id, const QDate& day);

// A yearly (or, with lunar, a 农历年) reminder "<name>生日" for a birthday,
// due on its next day on or after today. False (nothing written) for a
// birthday that is not a date.
bool addBirthday(DataModule& dm, int user, const QString& name, const QDate& birthday, bool lunar,
                 const QDate& today);

// The user's next reminder number (highest + 1).
qint64 nextId(DataModule& dm, int user);

} // namespace Reminders
