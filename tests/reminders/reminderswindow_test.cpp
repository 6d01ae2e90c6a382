// The "今日提醒" window, the "节日设置" grid and the pop-up commands in the
// main window.
#include "../mainwindow/mainfixture.h"
#include "calendarinstall.h"
#include "calendarpage.h"
#include "calendarwidget.h"
#include "clock.h"
#include "duetodaydialog.h"
#include "gridpages.h"
#include "recordgrid.h"
#include "ledgerrules.h"
#include "progressdialog.h"
#include "recurringentries.h"
#include "recurringtemplatedialog.h"
#include "reminders.h"
#include "remindersinstall.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QRadioButton>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {
const QDate kToday(2028, 3, 10);
}

class DueWindowTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        Clock::setToday(kToday);
        seedCatalogue();
        dm->exec(QStringLiteral("INSERT INTO AC_Alert VALUES (1, '2028-03-08', '交物业费', 3, 1, '2028-01-08', 1)"));
        dm->exec(QStringLiteral("INSERT INTO AC_Alert VALUES (2, '2028-03-10', '体检', 0, 1, '2028-03-10', 1)"));
        dm->exec(QStringLiteral("INSERT INTO AC_Alert VALUES (3, '2028-03-12', '下周的', 1, 7, '2028-03-12', 1)"));
        dm->exec(QStringLiteral("INSERT INTO AC_Alert VALUES (4, '2028-03-01', '关掉的', 1, 1, NULL, 1)"));
        addTemplate(1, QDate(2028, 1, 31), "101", "201", 0, 25000000, "房租", false);
        addTemplate(2, QDate(2028, 3, 5), "102", "200", 0, 10000000, "存公积金", false, "103");
        addTemplate(3, QDate(2028, 3, 1), "102", "202", 0, 1280000, "手机费", true);
    }
    void TearDown() override
    {
        MainFixture::TearDown();
        Clock::setToday(QDate());
    }
    void addTemplate(int id, const QDate& first, const char* account, const char* category, qint64 in, qint64 out,
                     const char* mark, bool autoPost, const char* relate = "")
    {
        ASSERT_TRUE(dm->exec(QStringLiteral("INSERT INTO AC_Recur (ID, NextDate, FirstDate, Type, Span, TypeID, TypeID2, "
                                            "RelateTypeID, InAmount, OutAmount, Mark, AutoPost, UserID) "
                                            "VALUES (?, ?, ?, 3, 1, ?, ?, ?, ?, ?, ?, ?, 1)"),
                             {id, first, first, QString::fromUtf8(account), QString::fromUtf8(category),
                              QString::fromUtf8(relate), in, out, QString::fromUtf8(mark), autoPost}));
    }
    // Opens the main window with reminders installed; the due window, when
    // it opens, is handed to answer.
    void openWithReminders(const std::function<void(DueTodayDialog*)>& answer)
    {
        open();
        win->execDialog = [this, answer](QDialog* d) {
            if (auto* due = qobject_cast<DueTodayDialog*>(d)) {
                ++dueWindows;
                due->show(); // for the clicks
                answer(due);
                due->hide();
            }
            return int(QDialog::Accepted);
        };
        installReminders(*win, *dm, folder.messages, files, desktop);
        win->start();
        QTest::qWait(50); // the check after sign-in runs from the event loop
    }
    QStringList texts(QTreeWidget* list, int column)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(column);
        return out;
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
    int dueWindows = 0;
};

TEST_F(DueWindowTest, ListsWhatIsDuePostsOnlyTheTickedLinesAndTheAutomaticOnesWithoutAsking)
{
    openWithReminders([this](DueTodayDialog* d) {
        if (dueWindows > 1)
            return;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("今日提醒"));
        // Due today or overdue, switched on; not the one of the 12th nor the switched-off one.
        EXPECT_EQ(texts(d->remindersList, 1), (QStringList{QStringLiteral("交物业费"), QStringLiteral("体检")}));
        // Rent of 1-31 and 2-29, the transfer of 3-5; each on its own line, ticked.
        EXPECT_EQ(texts(d->entriesList, 0),
                  (QStringList{QStringLiteral("2028-1-31"), QStringLiteral("2028-2-29"), QStringLiteral("2028-3-5")}));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(d->entriesList->topLevelItem(i)->checkState(0), Qt::Checked);
        EXPECT_EQ(d->entriesList->topLevelItem(2)->text(2), QStringLiteral("工资卡 → 公积金"));
        // The automatic phone bill of 3-1 was posted before the window opened.
        EXPECT_EQ(texts(d->autoPostedList, 4), QStringList{QStringLiteral("手机费")});
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AC_List WHERE Mark = '手机费'")), 1);

        // The February rent is left out: only the ticked lines are posted.
        d->entriesList->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        QTest::mouseClick(d->postButton, Qt::LeftButton);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AC_List WHERE Mark = '房租' AND ActDate = '2028-01-31'")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AC_List WHERE Mark = '房租'")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AC_List WHERE Mark = '存公积金'")), 2); // both halves
        EXPECT_EQ(texts(d->entriesList, 0), QStringList{QStringLiteral("2028-2-29")});

        // 完成 moves the monthly reminder on and switches the one-off off.
        d->remindersList->setCurrentItem(d->remindersList->topLevelItem(0));
        QTest::mouseClick(d->doneButton, Qt::LeftButton);
        d->remindersList->setCurrentItem(d->remindersList->topLevelItem(0));
        QTest::mouseClick(d->doneButton, Qt::LeftButton);
        EXPECT_EQ(d->remindersList->topLevelItemCount(), 0);
        EXPECT_FALSE(d->doneButton->isEnabled());
    });
    EXPECT_EQ(dueWindows, 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DueDate FROM AC_Alert WHERE UserID = 1 AND ID = 1")), QStringLiteral("2028-04-08"));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT AlertDate FROM AC_Alert WHERE UserID = 1 AND ID = 2")).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Balance FROM AC_Type WHERE UserID = 1 AND TypeID = '103'")).toLongLong(),
              200000 + 10000000);
    EXPECT_EQ(folder.messages.count(), 0);

    // The same day again: nothing opens; the next day the left-over rent is still due.
    RemindersWindow::showDueToday(*win, *dm);
    EXPECT_EQ(dueWindows, 2);
}

TEST_F(DueWindowTest, SwitchedOffInTheOptionsTheWindowStaysClosedButAutomaticEntriesArePosted)
{
    dm->settings().setDueWindowOpens(false);
    openWithReminders([](DueTodayDialog*) {});
    EXPECT_EQ(dueWindows, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AC_List WHERE Mark = '手机费'")), 1);
}

TEST_F(DueWindowTest, LaterBringsTheReminderBackTomorrowAndNothingDueOpensNothing)
{
    dm->exec(QStringLiteral("DELETE FROM AC_Recur"));
    openWithReminders([](DueTodayDialog* d) {
        EXPECT_FALSE(d->entriesGroup->isVisibleTo(d));
        d->remindersList->setCurrentItem(d->remindersList->topLevelItem(1));
        QTest::mouseClick(d->laterButton, Qt::LeftButton);
        QTest::mouseClick(d->closeButton, Qt::LeftButton);
    });
    EXPECT_EQ(scalar(QStringLiteral("SELECT DueDate FROM AC_Alert WHERE UserID = 1 AND ID = 2")), QStringLiteral("2028-03-11"));
    // The date moves on while the program runs: the window opens again by itself.
    QTimer* dayCheck = nullptr;
    for (QTimer* t : win->findChildren<QTimer*>())
        if (t->interval() == 60 * 1000)
            dayCheck = t;
    ASSERT_NE(dayCheck, nullptr);
    dayCheck->setInterval(1);
    QTest::qWait(30);
    EXPECT_EQ(dueWindows, 1); // still the same day
    Clock::setToday(kToday.addDays(1));
    {
        // Long work under way (its progress window lets timers run): the
        // window waits until it is done.
        ProgressDialog work(dm.get(), win.get());
        QTest::qWait(30);
        EXPECT_EQ(dueWindows, 1);
    }
    QTest::qWait(30);
    EXPECT_EQ(dueWindows, 2);
    dayCheck->stop();
    dm->exec(QStringLiteral("DELETE FROM AC_Alert"));
    RemindersWindow::showDueToday(*win, *dm);
    EXPECT_EQ(dueWindows, 2);
}

TEST_F(DueWindowTest, TheCalendarShowsTheRemindersOnTheirDaysAndInTheHint)
{
    CalendarWidget::fixedToday = kToday;
    open();
    win->execDialog = [](QDialog*) { return int(QDialog::Rejected); };
    installCalendar(*win, *dm, folder.messages, files, desktop);
    installReminders(*win, *dm, folder.messages, files, desktop);
    CalendarWidget* calendar = calendarPageOf(*win)->monthCalendar;
    EXPECT_EQ(calendar->remindersOn(QDate(2028, 3, 8)), QStringList{QStringLiteral("交物业费")});
    EXPECT_TRUE(calendar->remindersOn(QDate(2028, 3, 1)).isEmpty()); // switched off
    EXPECT_TRUE(calendar->hint(QDate(2028, 3, 12)).endsWith(QStringLiteral("\n提醒：下周的")));
    // Another month: the monthly reminder falls on its day there too.
    calendar->setDate(QDate(2028, 5, 20));
    EXPECT_EQ(calendar->remindersOn(QDate(2028, 5, 8)), QStringList{QStringLiteral("交物业费")});
    CalendarWidget::fixedToday = QDate();
}

TEST_F(DueWindowTest, LedgerPopupMakesATemplateAndTheAddressBookABirthday)
{
    dm->exec(QStringLiteral("DELETE FROM AC_Recur"));
    dm->exec(QStringLiteral("DELETE FROM AC_Alert"));
    addEntry(1, QStringLiteral("101"), QStringLiteral("201"), QStringLiteral("一月房租"), QString(), 0, 25000000);
    dm->exec(QStringLiteral("INSERT INTO AC_Address (ID, Name, TypeID, Birthday, UserID) VALUES (1, '奶奶', '501', '1950-9-26', 1)"));
    dm->exec(QStringLiteral("INSERT INTO AC_Address (ID, Name, TypeID, Birthday, UserID) VALUES (2, '小王', '501', '五月', 1)"));
    openWithReminders([](DueTodayDialog*) {});
    QMenu* gridMenu = win->menu(QStringLiteral("gridMenu"));
    QAction* recurring = gridMenu->findChild<QAction*>(QStringLiteral("makeRecurringAction"));
    ASSERT_NE(recurring, nullptr);

    select(QStringLiteral("101"));
    gridMenu->popup(QPoint(0, 0));
    EXPECT_TRUE(recurring->isVisible());
    gridMenu->hide();
    win->execDialog = [](QDialog* d) {
        auto* t = qobject_cast<RecurringTemplateDialog*>(d);
        EXPECT_NE(t, nullptr);
        if (!t)
            return int(QDialog::Rejected);
        EXPECT_EQ(t->firstDateEdit->date(), QDate(2026, 2, 5)); // one month after the entry
        t->timesRadio->setChecked(true);
        t->timesSpin->setValue(3);
        t->autoPostCheck->setChecked(true);
        QTest::mouseClick(t->okButton, Qt::LeftButton);
        return t->createdTemplate().id ? 1 : 0;
    };
    recurring->trigger();
    RecurringTemplate t;
    ASSERT_TRUE(RecurringEntries::find(*dm, 1, 1, &t));
    EXPECT_EQ(t.first, QDate(2026, 2, 5));
    EXPECT_EQ(t.times, 3);
    EXPECT_TRUE(t.autoPost);
    EXPECT_EQ(t.out, Money::fromRaw(25000000));
    EXPECT_EQ(t.mark, QStringLiteral("一月房租"));

    // The address book: 奶奶's birthday as a lunar reminder; 小王's is no date.
    select(QStringLiteral("501"));
    gridMenu->popup(QPoint(0, 0));
    EXPECT_FALSE(recurring->isVisible());
    gridMenu->hide();
    QAction* lunar = gridMenu->findChild<QAction*>(QStringLiteral("lunarBirthdayAction"));
    ASSERT_NE(lunar, nullptr);
    dm->addressBook->setRecNo(1);
    ASSERT_EQ(dm->addressBook->text(QStringLiteral("Name")), QStringLiteral("奶奶"));
    lunar->trigger();
    ASSERT_EQ(folder.messages.count(), 1);
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("已添加农历年提醒“奶奶生日”，下次提醒日期：2028-10-3"));
    dm->addressBook->setRecNo(2);
    lunar->trigger();
    ASSERT_EQ(folder.messages.count(), 2);
    EXPECT_TRUE(folder.messages.last().text.contains(QStringLiteral("生日不是有效的日期")));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AC_Alert WHERE UserID = 1")), 1);
}

TEST_F(DueWindowTest, AlertsGridAddsAndSwitchesRemindersOffAndOn)
{
    dm->exec(QStringLiteral("DELETE FROM AC_Recur"));
    dm->exec(QStringLiteral("DELETE FROM AC_Alert"));
    openWithReminders([](DueTodayDialog*) {});
    RecordSet* rs = dm->alerts;
    ASSERT_TRUE(rs->isOpen());
    // A new reminder: empty text is refused with a message, nothing written.
    ASSERT_TRUE(rs->append());
    EXPECT_EQ(rs->date(QStringLiteral("DueDate")), kToday);
    EXPECT_FALSE(rs->post());
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("说明不能为空！"));
    rs->setValue(QStringLiteral("Description"), QStringLiteral("结婚纪念日 'quote' %"));
    rs->setValue(QStringLiteral("DueDate"), QDate(2028, 5, 31));
    rs->setValue(QStringLiteral("Type"), QStringLiteral("3"));
    ASSERT_TRUE(rs->post());
    EXPECT_EQ(scalar(QStringLiteral("SELECT AlertDate FROM AC_Alert WHERE UserID = 1 AND ID = 1")), QStringLiteral("2028-05-31"));
    // The 启用 check box of the grid: off empties AlertDate; on again, the
    // series counts from the due date.
    RecordGrid* grid = win->area(MainWindow::Area::Alerts)->findChild<RecordGrid*>();
    ASSERT_NE(grid, nullptr);
    const QModelIndex tick = grid->gridModel()->index(0, 0);
    EXPECT_EQ(tick.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    ASSERT_TRUE(grid->gridModel()->setData(tick, int(Qt::Unchecked), Qt::CheckStateRole));
    ASSERT_TRUE(rs->post());
    EXPECT_TRUE(scalar(QStringLiteral("SELECT AlertDate FROM AC_Alert WHERE UserID = 1 AND ID = 1")).isEmpty());
    EXPECT_EQ(tick.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_TRUE(Reminders::onDays(*dm, 1, QDate(2028, 6, 1), QDate(2028, 6, 30)).isEmpty());
    ASSERT_TRUE(grid->gridModel()->setData(tick, int(Qt::Checked), Qt::CheckStateRole));
    ASSERT_TRUE(rs->post());
    EXPECT_EQ(Reminders::onDays(*dm, 1, QDate(2028, 6, 1), QDate(2028, 6, 30)).keys(), QList<QDate>{QDate(2028, 6, 30)});
    EXPECT_EQ(scalar(QStringLiteral("SELECT Description FROM AC_Alert WHERE UserID = 1 AND ID = 1")),
              QStringLiteral("结婚纪念日 'quote' %"));
}

TEST_F(DueWindowTest, TemplatesListEditsTheRepetitionAndWorksOutTheNextDate)
{
    dm->exec(QStringLiteral("DELETE FROM AC_Alert"));
    dm->exec(QStringLiteral("UPDATE AC_Recur SET AutoPost = 0"));
    openWithReminders([](DueTodayDialog*) {});
    QWidget* panel = win->area(MainWindow::Area::AlertsPanel);
    RecordGrid* grid = panel->findChild<RecordGrid*>(QStringLiteral("templatesGrid"));
    ASSERT_NE(grid, nullptr);
    RecordSet* rs = grid->recordSet();
    ASSERT_EQ(rs->recordCount(), 3);
    // An expense shows its amount and no income (not "0.00").
    for (int r = 0; r < rs->recordCount(); ++r)
        if (rs->value(r, QStringLiteral("ID")).toInt() == 1) {
            EXPECT_EQ(grid->gridModel()->index(r, grid->columnOf(QStringLiteral("InAmount"))).data().toString(), QString());
            EXPECT_EQ(grid->gridModel()->index(r, grid->columnOf(QStringLiteral("OutAmount"))).data().toString(),
                      QStringLiteral("2,500.00"));
        }
    // The rent of the 31st, every two months from now on: 1-31, 3-31 ...
    for (int r = 0; r < rs->recordCount(); ++r)
        if (rs->value(r, QStringLiteral("ID")).toInt() == 1)
            rs->setRecNo(r + 1);
    ASSERT_TRUE(rs->edit());
    rs->setValue(QStringLiteral("Span"), 0);
    EXPECT_FALSE(rs->post());
    EXPECT_EQ(folder.messages.last().text, QStringLiteral("间隔必须是大于零的整数，请重新输入！"));
    rs->setValue(QStringLiteral("Span"), 2);
    rs->setValue(QStringLiteral("Done"), 1);
    ASSERT_TRUE(rs->post());
    EXPECT_EQ(scalar(QStringLiteral("SELECT NextDate FROM AC_Recur WHERE UserID = 1 AND ID = 1")), QStringLiteral("2028-03-31"));
    // An end before the next date switches it off.
    ASSERT_TRUE(rs->edit());
    rs->setValue(QStringLiteral("EndDate"), QDate(2028, 3, 1));
    ASSERT_TRUE(rs->post());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Enabled FROM AC_Recur WHERE UserID = 1 AND ID = 1")), QStringLiteral("0"));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT NextDate FROM AC_Recur WHERE UserID = 1 AND ID = 1")).isEmpty());
}

namespace {
QStringList ambiguousWarnings;
void catchAmbiguous(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (text.contains(QLatin1String("Ambiguous")))
        ambiguousWarnings << text;
}

// Two actions sharing a key clash when both can be live at once: a window-wide
// one with anything in the window, widget ones on the same widget or nested ones.
bool overlap(QAction* a, QAction* b)
{
    auto widgets = [](QAction* x) {
        QList<QWidget*> out;
        for (QObject* o : x->associatedObjects())
            if (auto* w = qobject_cast<QWidget*>(o); w && !qobject_cast<QMenu*>(w))
                out << w;
        return out;
    };
    for (QWidget* wa : widgets(a))
        for (QWidget* wb : widgets(b)) {
            if (wa->window() != wb->window())
                continue;
            if (a->shortcutContext() != Qt::WidgetShortcut && a->shortcutContext() != Qt::WidgetWithChildrenShortcut)
                return true;
            if (b->shortcutContext() != Qt::WidgetShortcut && b->shortcutContext() != Qt::WidgetWithChildrenShortcut)
                return true;
            if (wa == wb || wa->isAncestorOf(wb) || wb->isAncestorOf(wa))
                return true;
        }
    return false;
}
} // namespace

// Ins makes a new row in every list of the main window, the toolbar's 新增记录
// does the same on the calendar page, and no key means two commands.
TEST_F(DueWindowTest, InsMakesANewRowInEveryGridAndNoKeyIsAmbiguous)
{
    dm->exec(QStringLiteral("DELETE FROM AC_Alert"));
    addType(QStringLiteral("601"), QStringLiteral("新闻"));
    dm->exec(QStringLiteral("INSERT INTO AC_Plan VALUES (1, '预计目标', '', 0, '2028-01-01', 12, 0, 1)"));
    dm->exec(QStringLiteral("INSERT INTO AC_Plan VALUES (2, '现有资金', '', 0, NULL, 1, 0, 1)"));
    openWithReminders([](DueTodayDialog*) {});
    win->activateWindow();
    QApplication::setActiveWindow(win.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));

    QList<QAction*> keyed;
    for (QAction* a : win->findChildren<QAction*>())
        if (!a->shortcuts().isEmpty())
            keyed << a;
    for (int i = 0; i < keyed.size(); ++i)
        for (int j = i + 1; j < keyed.size(); ++j)
            for (const QKeySequence& k : keyed[i]->shortcuts())
                if (keyed[j]->shortcuts().contains(k))
                    EXPECT_FALSE(overlap(keyed[i], keyed[j]))
                        << k.toString().toStdString() << ": " << keyed[i]->objectName().toStdString() << " and "
                        << keyed[j]->objectName().toStdString();

    const QtMessageHandler before = qInstallMessageHandler(catchAmbiguous);
    ambiguousWarnings.clear();
    const struct {
        const char* node;
        const char* grid;
        RecordSet* rows;
    } lists[] = {
        {"101", "ledgerGrid", dm->entries}, {"4", "planGrid", dm->plan},      {"501", "addressGrid", dm->addressBook},
        {"601", "favouritesGrid", dm->favourites}, {"9", "alertsGrid", dm->alerts},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.grid);
        select(QString::fromLatin1(l.node));
        auto* grid = widget<RecordGrid>(QString::fromLatin1(l.grid));
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(grid->isVisible());
        grid->setFocus();
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        QApplication::processEvents();
        EXPECT_EQ(l.rows->state(), RecordSet::Insert);
        EXPECT_TRUE(win->action(QStringLiteral("cancelEdit"))->isEnabled());
        win->action(QStringLiteral("cancelEdit"))->trigger();
        EXPECT_EQ(l.rows->state(), RecordSet::Browse);
    }
    // The toolbar's 新增记录 on the calendar page, and a reminder typed in.
    win->toolButton(QStringLiteral("insertRecord"))->click();
    QApplication::processEvents();
    ASSERT_EQ(dm->alerts->state(), RecordSet::Insert);
    dm->alerts->setValue(QStringLiteral("Description"), QStringLiteral("还信用卡"));
    win->action(QStringLiteral("insertRecord"))->trigger(); // stores it and starts the next
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM AC_Alert WHERE Description = '还信用卡'")), QStringLiteral("1"));
    qInstallMessageHandler(before);
    EXPECT_TRUE(ambiguousWarnings.isEmpty()) << ambiguousWarnings.join(QLatin1Char('\n')).toStdString();
}

namespace {
// Counts the progress windows of recurring entries shown anywhere.
class ProgressWatch : public QObject {
public:
    int shown = 0;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("recurringProgress"))
            ++shown;
        return false;
    }
};
} // namespace

// Three daily 自动记帐 templates left for five months: everything due is
// posted in one go behind the progress window, and the views hear of it once;
// a handful is posted without the window.
TEST_F(DueWindowTest, ALongAbsenceIsPostedInOneGoBehindTheProgressWindow)
{
    dm->exec(QStringLiteral("DELETE FROM AC_Recur"));
    const QDate first = kToday.addDays(-149);
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(dm->exec(QStringLiteral("INSERT INTO AC_Recur (ID, NextDate, FirstDate, Type, Span, TypeID, TypeID2, "
                                            "OutAmount, Mark, AutoPost, UserID) VALUES (?, ?, ?, 1, 1, ?, '201', 10000, "
                                            "'每日', 1, 1)"),
                             {10 + k, first, first, QStringLiteral("10%1").arg(k + 1)}));
    ProgressWatch watch;
    qApp->installEventFilter(&watch);
    open();
    int changes = 0;
    QObject::connect(&win->ledgerRules()->ledger(), &Ledger::entriesChanged, [&changes] { ++changes; });
    win->execDialog = [](QDialog*) { return int(QDialog::Accepted); };
    installReminders(*win, *dm, folder.messages, files, desktop);
    win->start();
    QTest::qWait(50);
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AC_List WHERE Mark = '每日'")), 450);
    EXPECT_EQ(watch.shown, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT min(NextDate) FROM AC_Recur")), kToday.addDays(1).toString(Qt::ISODate));
    EXPECT_EQ(folder.messages.count(), 0);
}
