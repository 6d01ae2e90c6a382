#pragma once
// The reminders of a member (AC_Alert) as the "节日设置" grid writes them:
// the one way a reminder is added, changed or removed there. A reminder needs
// its day, a text its column holds (TextRules) and a repetition (a unit of
// Repetition's table, every 1 or more of it). QtCore only.

#include "reminders.h"
#include "writeresult.h"

#include "memberservice.h"

class DataModule;
class KeyedRow;

class ReminderBook : public MemberService {
    Q_OBJECT
public:
    // The stored column of each field: a refusal names the field at fault by it.
    static inline const QString fNumber = QStringLiteral("ID");
    static inline const QString fDue = QStringLiteral("DueDate");
    static inline const QString fText = QStringLiteral("Description");
    static inline const QString fUnit = QStringLiteral("Type");
    static inline const QString fSpan = QStringLiteral("Span");
    static inline const QString fSince = QStringLiteral("AlertDate");

    explicit ReminderBook(DataModule& dm, int user = 0, QObject* parent = nullptr);


    // What a new reminder starts with: the next number, yearly from today, switched on.
    Reminder proposal();
    // A new reminder; sets its number.
    WriteResult add(Reminder& reminder);
    // The stored reminder, as the caller read it, becomes reminder.
    WriteResult change(const Reminder& stored, const Reminder& reminder);
    // The stored reminder, as the caller read it.
    WriteResult remove(const Reminder& stored);

signals:
    // A reminder was written or removed: the days the calendar shows change.
    void changed();

private:
    // The checks in the order the user is told of them; stored, when given,
    // is the reminder as read (an unchanged text stays as it is).
    WriteResult check(const Reminder& reminder, const Reminder* stored) const;
    KeyedRow keyed(const Reminder& reminder) const;

};
