#include "festivallists.h"
#include "lunar.h"

void FestivalLists::clear()
{
    solar.clear();
    lunar.clear();
    weekday.clear();
}

namespace {
QString code4(int a, int b) { return QStringLiteral("%1%2").arg(a, 2, 10, QLatin1Char('0')).arg(b, 2, 10, QLatin1Char('0')); }
} // namespace

QString FestivalLists::solarCode(const QDate& d) { return d.isValid() ? code4(d.month(), d.day()) : QString(); }

QString FestivalLists::lunarCode(const QDate& d)
{
    const Lunar::LunarDate l = Lunar::fromSolar(d);
    if (!l.isValid() || l.leap)
        return QString();
    return code4(l.month, l.day);
}

QString FestivalLists::lastLunarDayCode(const QDate& d)
{
    if (!d.isValid())
        return QString();
    const Lunar::LunarDate next = Lunar::fromSolar(d.addDays(1));
    if (!next.isValid() || next.leap || next.day != 1)
        return QString();
    return code4(next.month, 0);
}

QStringList FestivalLists::weekdayCodes(const QDate& d)
{
    QStringList codes;
    if (!d.isValid())
        return codes;
    const int weekday = d.dayOfWeek() % 7; // 0 = Sunday
    const int week = (d.day() - 1) / 7 + 1;
    if (week <= 4)
        codes << QStringLiteral("%1%2%3").arg(d.month(), 2, 10, QLatin1Char('0')).arg(week).arg(weekday);
    if (d.day() + 7 > d.daysInMonth())
        codes << QStringLiteral("%1%2%3").arg(d.month(), 2, 10, QLatin1Char('0')).arg(5).arg(weekday);
    return codes;
}

QList<Festival> FestivalLists::on(const QDate& d) const
{
    QList<Festival> r;
    for (const QString& c : {lunarCode(d), lastLunarDayCode(d)})
        if (!c.isEmpty())
            if (const Festival* f = lunar.find(c))
                r.append(*f);
    if (const Festival* f = solar.find(solarCode(d)))
        r.append(*f);
    for (const QString& c : weekdayCodes(d))
        if (const Festival* f = weekday.find(c))
            r.append(*f);
    return r;
}
