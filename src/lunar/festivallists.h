#pragma once
// The calendar's festival lists: solar festivals (Gregorian month and day),
// lunar festivals (lunar month and day, day 00 = last day of the preceding
// lunar month) and weekday festivals (month, week of the month 1-4 or 5 for
// the last, weekday 0 = Sunday). QtCore only.

#include "festivallist.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct FestivalLists {
    FestivalList solar;
    FestivalList lunar;
    FestivalList weekday;

    void clear();
    // Codes of a date in each list ("" when the date has none, e.g. a lunar
    // code outside the lunar table or on a day of a leap month).
    static QString solarCode(const QDate& d);
    static QString lunarCode(const QDate& d);
    static QString lastLunarDayCode(const QDate& d);
    static QStringList weekdayCodes(const QDate& d);
    // Festivals of a date: lunar first, then solar, then weekday.
    QList<Festival> on(const QDate& d) const;
};
