#pragma once
// The program's own date texts. They never depend on the regional settings.

#include <QDate>
#include <QString>

namespace Dates {

// Names of the forms understood by format().
inline const QString kShort = QStringLiteral("yyyy-m-d");
inline const QString kLong = QStringLiteral("yyyy'年'm'月'd'日' ddd");
inline const QString kMonth = QStringLiteral("yyyy-mm");
inline const QString kYear = QStringLiteral("yyyy");
inline const QString kCompact = QStringLiteral("yyyymmdd");
inline const QString kChinese = QStringLiteral("yyyy年mm月dd日");

// The date routine: the date in the named form, empty text for an unknown name.
QString format(const QString& formatName, const QDate& date);

inline QString shortText(const QDate& d) { return format(kShort, d); }
inline QString longText(const QDate& d) { return format(kLong, d); }

// "星期天" ... "星期六"
QString weekdayName(const QDate& d);

// What a typed date text turned out to be.
enum class Reading { Date, Empty, HalfTyped, NoSuchDay, Unknown };

// Reads a date as people type it, in the grids, the dialogs and the imported
// files alike: "2008-3-7", "2008-03-07", "2008/3/7", "2008.3.7", "2008 3 7",
// "20080307", "2008年3月7日", full-width digits, a time part that is ignored
// ("2008-03-07 00:00:00"), and, counted from Clock::today(), "3-7" and "3月7日"
// for this year and 今天, 昨天, 前天, 明天, 后天. Returns an invalid date for
// anything else; *how says why (a year and month without the day is half typed).
QDate parse(const QString& text, Reading* how = nullptr);

// The message for a refused date of the named field, saying what to type:
// "日期“2026-3”没有输入完整……".
QString refusal(const QString& field, const QString& text, Reading how);

// Storage form in the database: ISO "YYYY-MM-DD".
inline QString toIso(const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); }
QDate fromIso(const QString& text);

} // namespace Dates
