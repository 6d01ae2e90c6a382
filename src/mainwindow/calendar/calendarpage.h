#pragma once
// The calendar page: the header with the year and month boxes, "返回今天"
// and the lunar, solar and stem-branch texts of the current date, over the
// month calendar monthCalendar.

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class CalendarWidget;

class CalendarPage : public QWidget {
    Q_OBJECT
public:
    explicit CalendarPage(QWidget* parent = nullptr);

    QComboBox* yearBox;
    QComboBox* monthBox;
    QPushButton* todayButton;      // "返回今天"
    QLabel* lunarLabel;            // lunar date text
    QLabel* solarLabel;            // solar date text
    QLabel* stemBranchLabel;       // stem-branch date text
    CalendarWidget* monthCalendar;

    // The three texts of a date.
    static QString solarText(const QDate& d);
    static QString lunarText(const QDate& d);
    static QString stemBranchText(const QDate& d);

    // Calendar date := today; boxes and texts follow.
    void backToToday();

private:
    void calendarChanged();
};
