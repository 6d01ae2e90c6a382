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
// `step` (optional) follows the posting, one call per occurrence.
bool postAutomatic(LedgerRules& rules, const QDate& today, Due* due, const std::function<void()>& step = {});
// How many 自动记帐 occurrences postAutomatic() would post.
int automaticCount(const Due& due, const QDate& today);

} // namespace DueToday
