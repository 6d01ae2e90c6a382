#pragma once
// The month calendar of the calendar page: a large title with the year and
// month and arrows to the neighbouring months, the week-day names, and a
// six-week grid of large day numbers with the lunar day, the solar term or
// the festival under each; the month number as a large faint figure behind
// the grid. Today is ringed, the current date filled. A click picks a day,
// the arrow keys move by a day or a week, Page Up / Page Down by a month.

#include "festivals.h"

#include <QColor>
#include <QDate>
#include <QMap>
#include <QStringList>
#include <QWidget>

class QToolButton;

class CalendarWidget : public QWidget {
    Q_OBJECT
public:
    explicit CalendarWidget(QWidget* parent = nullptr);

    QDate date() const { return date_; }
    // Sets the current date (kept within 1900-01-01 .. 2100-12-31) and
    // notifies dateChanged when it moved.
    void setDate(const QDate& d);
    // Change the year or the month alone; the day is kept, or the last day
    // of a shorter month is taken.
    void setYear(int year);
    void setMonth(int month);

    FestivalLists& festivals() { return festivals_; }
    const FestivalLists& festivals() const { return festivals_; }

    // What a day cell shows under its number.
    struct DayLabel {
        QString text;
        QColor color;
        bool festival = false;
    };
    DayLabel dayLabel(const QDate& d) const;
    // The hint of a day cell.
    QString hint(const QDate& d) const;

    // The user's reminders by day, shown in their own colour at the top of
    // the day's cell and listed in its hint (set by whoever keeps them).
    void setReminders(const QMap<QDate, QStringList>& reminders);
    QStringList remindersOn(const QDate& d) const { return reminders_.value(d); }
    static QColor reminderColor() { return QColor(0x7b, 0x3f, 0xbf); }

    // Geometry of the shown month (for painting, clicks and tests).
    QDate firstShown() const;          // the Sunday on or before the 1st
    QRect cellRect(const QDate& d) const;
    QDate dateAt(const QPoint& p) const;
    QToolButton* previousButton() const { return prev_; }
    QToolButton* nextButton() const { return next_; }

    // "Today" as the calendar sees it (tests may fix it).
    static QDate today();
    static QDate fixedToday;

    // The lunar table starts with the new year of 1900 (1900-01-31): earlier days
    // would show no lunar date and no stems and branches.
    static QDate minimumDate() { return QDate(1900, 1, 31); }
    static QDate maximumDate() { return QDate(2100, 12, 31); }

    QSize sizeHint() const override { return QSize(640, 480); }
    // Room for six weeks of a day number and its lunar day.
    QSize minimumSizeHint() const override;

signals:
    void dateChanged(const QDate& date);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool event(QEvent* e) override;

private:
    QRect titleRect() const;
    QRect weekRect() const;
    QRect gridRect() const;

    QDate date_;
    FestivalLists festivals_;
    QMap<QDate, QStringList> reminders_;
    QToolButton* prev_;
    QToolButton* next_;
};
