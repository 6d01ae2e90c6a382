#pragma once
// How a reminder or a recurring entry repeats: every Span days, weeks,
// months, years or lunar years from its first date. QtCore only.
//
// The unit is stored as a small integer in AC_Alert.Type and AC_Recur.Type;
// these numbers are written to the file and must never change:
//   0 不重复 (once)   1 天 (days)   2 周 (weeks)   3 月 (months)
//   4 年 (years)      5 农历年 (lunar years)
//
// Months and years keep the day of the month of the first date: a monthly
// repetition from the 31st falls on the last day of shorter months and back
// on the 31st where the month has one; 29 February falls on 28 February in
// other years. A lunar-year repetition keeps the lunar month and day of the
// first date (a leap month counts as its ordinary month) and falls on the
// last day of the lunar month where that day does not exist.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Repetition {
public:
    enum Unit { Once = 0, Days = 1, Weeks = 2, Months = 3, Years = 4, LunarYears = 5 };
    static constexpr int kUnitCount = 6;

    Repetition() = default;
    Repetition(Unit unit, int span) : unit_(unit), span_(span < 1 ? 1 : span) {}
    // From the stored codes; an unknown unit reads as Once, a span below 1 as 1.
    static Repetition fromStored(int type, int span);
    // The codes as typed into a grid, kept even when they are no repetition
    // (a span below 1, an unknown unit: then hasKnownUnit() is false and the
    // unit reads as Once), so that the checks of a write can refuse them.
    static Repetition asTyped(int type, int span);

    Unit unit() const { return unit_; }
    int span() const { return span_; }
    bool hasKnownUnit() const { return knownUnit_; }

    // The unit names in code order: 不重复, 天, 周, 月, 年, 农历年.
    static QStringList unitNames();
    static QString unitName(int type);

    // The n-th date (n = 0 is the first date itself); invalid for a one-off
    // past n = 0 and beyond the lunar table.
    QDate nth(const QDate& first, int n) const;
    // The first date after `after` in the series that starts on `first`
    // (first itself when it is after `after`); invalid when there is none.
    QDate nextAfter(const QDate& first, const QDate& after) const;
    // Every date of the series from `first` up to and including `last`, at
    // most `limit` of them.
    QList<QDate> datesUpTo(const QDate& first, const QDate& last, int limit = 10000) const;

    // Day arithmetic used by the rules above: the month `months` after d's,
    // with d's day clamped to that month's length.
    static QDate addMonthsClamped(const QDate& d, int months);
    // The solar date of lunar month/day in a lunar year, the day clamped to
    // the month's length; invalid outside the table.
    static QDate lunarDateIn(int lunarYear, int month, int day);

private:
    Unit unit_ = Once;
    int span_ = 1;
    bool knownUnit_ = true;
};
