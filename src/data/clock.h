#pragma once
// Today's date as the program sees it. Every part of the program asks this
// clock, never QDate::currentDate() directly, so that a test can fix the day
// it runs on and expect texts computed from that day.

#include <QDate>

namespace Clock {

// The local date; the fixed date while one is set.
QDate today();

// Fixes today's date (an invalid date returns to the real clock).
void setToday(const QDate& date);

} // namespace Clock
