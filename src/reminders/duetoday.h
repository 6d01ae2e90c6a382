#pragma once
// What the "今日提醒" window shows at sign-in and when the date changes: the
// switched-on reminders due up to `daysAhead` days from today (overdue ones
// included), the occurrences of recurring entries due by then, and the
// occurrences of 自动记帐 templates up to today, which are posted without
// asking. QtCore only.

#include "recurringentries.h"
#include "reminders.h"

class DataModule;
class LedgerRules;

namespace DueToday {

// Settings store numbers of the two options in "选项": setting 30 "1" keeps
// the window from opening by itself (missing: it opens); setting 31 the days
// ahead it looks, 0 to 30.
constexpr int kWindowOffSetting = 30;
constexpr int kDaysAheadSetting = 31;
constexpr int kMaxDaysAhead = 30;
bool windowEnabled(DataModule& dm);
int daysAhead(DataModule& dm);

struct Due {
    QList<Reminder> reminders;
    QList<Occurrence> occurrences; // to be confirmed, earliest first
    QList<Occurrence> autoPosted;  // posted by postAutomatic()
    bool isEmpty() const { return reminders.isEmpty() && occurrences.isEmpty() && autoPosted.isEmpty(); }
};

// Reads what is due for the user without changing anything. Occurrences of
// 自动记帐 templates dated up to today are left for postAutomatic(); those of
// later days are listed with the others.
Due find(DataModule& dm, int user, const QDate& today, int daysAhead);

// Posts the 自动记帐 occurrences dated up to today in one unit of work through
// the ledger rules; they move from due->occurrences to due->autoPosted. When
// the rules refuse one, nothing is posted and they stay listed for the user.
bool postAutomatic(LedgerRules& rules, const QDate& today, Due* due);

} // namespace DueToday
