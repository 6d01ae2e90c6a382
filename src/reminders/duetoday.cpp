#include "duetoday.h"

#include "datamodule.h"
#include "ledgerrules.h"

namespace DueToday {

Due find(DataModule& dm, int user, const QDate& today, int ahead)
{
    Due due;
    const QDate upTo = today.addDays(qBound(0, ahead, Settings::kMaxDaysAhead));
    due.reminders = Reminders::due(dm, user, upTo);
    due.occurrences = RecurringEntries::due(dm, user, upTo);
    return due;
}

int automaticCount(const Due& due, const QDate& today)
{
    int n = 0;
    for (const Occurrence& o : due.occurrences)
        n += o.autoPost && o.date <= today ? 1 : 0;
    return n;
}

bool postAutomatic(LedgerRules& rules, const QDate& today, Due* due, const std::function<void()>& step)
{
    QList<Occurrence> automatic, rest;
    for (const Occurrence& o : due->occurrences)
        (o.autoPost && o.date <= today ? automatic : rest) << o;
    if (automatic.isEmpty())
        return true;
    if (!RecurringEntries::post(rules, automatic, step))
        return false;
    due->occurrences = rest;
    due->autoPosted << automatic;
    return true;
}

} // namespace DueToday
