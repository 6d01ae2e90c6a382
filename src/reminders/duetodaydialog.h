#pragma once
// The "今日提醒" window: the reminders due today or overdue, with "完成",
// "明天再提醒" and "打开日历"; the due occurrences of recurring entries, each
// on its own line, ticked, which "记帐" posts; and what the 自动记帐 templates
// posted without asking.

#include "duetoday.h"

#include <QDialog>
#include <functional>

class DataModule;
class IMessageBox;
class LedgerRules;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class DueTodayDialog : public QDialog {
    Q_OBJECT
public:
    DueTodayDialog(LedgerRules* rules, const DueToday::Due& due, const QDate& today, QWidget* parent = nullptr);

    // "打开日历" calls it (and closes the window).
    std::function<void()> openCalendar;
    // A reminder was marked done or put off: the page on view shows it anew.
    std::function<void()> remindersChanged;

    QGroupBox* remindersGroup;
    QTreeWidget* remindersList;
    QPushButton* doneButton;
    QPushButton* laterButton;
    QPushButton* calendarButton;
    QGroupBox* entriesGroup;
    QTreeWidget* entriesList;
    QPushButton* postButton;
    QGroupBox* autoPostedGroup;
    QTreeWidget* autoPostedList;
    QPushButton* closeButton;

public slots:
    void markDone();
    void remindLater();
    void showCalendar();
    // Posts the ticked occurrences in one unit of work.
    void postTicked();

private:
    void fillEntries(QTreeWidget* list, const QList<Occurrence>& occurrences, bool checkable);
    void updateButtons();
    QString nameOf(const QString& code);

    LedgerRules* rules_;
    DataModule* dm_;
    QDate today_;
    QList<Reminder> reminders_;
    QList<Occurrence> occurrences_;
};
