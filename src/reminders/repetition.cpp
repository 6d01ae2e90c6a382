#include "repetition.h"

#include "lunar.h"

Repetition Repetition::fromStored(int type, int span)
{
    if (type < 0 || type >= kUnitCount)
        type = Once;
    return Repetition(static_cast<Unit>(type), span);
}

Repetition Repetition::asTyped(int type, int span)
{
    Repetition r = fromStored(type, span);
    r.span_ = span;
    r.knownUnit_ = type >= 0 && type < kUnitCount;
    return r;
}

QStringList Repetition::unitNames()
{
    return {QStringLiteral("不重复"), QStringLiteral("天"), QStringLiteral("周"),
            QStringLiteral("月"),     QStringLiteral("年"), QStringLiteral("农历年")};
}

QString Repetition::unitName(int type)
{
    const QStringList names = unitNames();
    return type >= 0 && type < names.size() ? names.at(type) : names.at(0);
}

QDate Repetition::addMonthsClamped(const QDate& d, int months)
{
    // QDate::addMonths clamps too, but from the previous occurrence; always
    // counting from the first date is what brings the 31st back after April.
    const int total = d.year() * 12 + (d.month() - 1) + months;
    const int year = total / 12;
    const int month = total % 12 + 1;
    const QDate firstOfMonth(year, month, 1);
    if (!firstOfMonth.isValid())
        return QDate();
    return QDate(year, month, qMin(d.day(), firstOfMonth.daysInMonth()));
}

QDate Repetition::lunarDateIn(int lunarYear, int month, int day)
{
    const int days = Lunar::monthDays(lunarYear, month, false);
    if (days == 0)
        return QDate();
    return Lunar::toSolar(Lunar::LunarDate{lunarYear, month, qMin(day, days), false});
}

QDate Repetition::nth(const QDate& first, int n) const
{
    if (!first.isValid() || n < 0)
        return QDate();
    if (n == 0)
        return first;
    const qint64 steps = qint64(n) * span_;
    switch (unit_) {
    case Once:
        return QDate();
    case Days:
        return first.addDays(steps);
    case Weeks:
        return first.addDays(steps * 7);
    case Months:
        return steps > 12 * 9000 ? QDate() : addMonthsClamped(first, int(steps));
    case Years:
        return steps > 9000 ? QDate() : addMonthsClamped(first, int(steps) * 12);
    case LunarYears: {
        const Lunar::LunarDate l = Lunar::fromSolar(first);
        if (!l.isValid() || steps > Lunar::kLastYear)
            return QDate();
        return lunarDateIn(l.year + int(steps), l.month, l.day);
    }
    }
    return QDate();
}

QDate Repetition::nextAfter(const QDate& first, const QDate& after) const
{
    if (!first.isValid())
        return QDate();
    if (!after.isValid() || first > after)
        return first;
    if (unit_ == Once)
        return QDate();
    // Start near the answer instead of walking from the first date.
    int n = 0;
    const qint64 gap = first.daysTo(after);
    switch (unit_) {
    case Days: n = int(gap / span_); break;
    case Weeks: n = int(gap / (7 * span_)); break;
    case Months: n = int(gap / (31 * span_)); break;
    case Years:
    case LunarYears: n = int(gap / (366 * span_)); break;
    case Once: break;
    }
    n = qMax(0, n - 1);
    for (;; ++n) {
        const QDate d = nth(first, n);
        if (!d.isValid())
            return QDate();
        if (d > after)
            return d;
    }
}

QList<QDate> Repetition::datesUpTo(const QDate& first, const QDate& last, int limit) const
{
    QList<QDate> out;
    for (int n = 0; out.size() < limit; ++n) {
        const QDate d = nth(first, n);
        if (!d.isValid() || d > last)
            break;
        out << d;
    }
    return out;
}
