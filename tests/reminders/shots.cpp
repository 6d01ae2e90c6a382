// Renders the calendar page with reminders on it, the "今日提醒" window and
// the "设为定期记录" dialog to PNG files: reminders-shots [folder].
#include "calendarinstall.h"
#include "calendarpage.h"
#include "calendarwidget.h"
#include "clock.h"
#include "duetodaydialog.h"
#include "fakes.h"
#include "mainwindow.h"
#include "recurringtemplatedialog.h"
#include "remindersinstall.h"
#include "shots.h"
#include "testdb.h"

#include <QDir>
#include <QTemporaryDir>

// Builds a throwaway family file and renders three screens from it to PNG files, in the folder
// given as the first argument or a default one. It fixes today's date, seeds account types,
// reminders and recurring templates through the data module, then opens the main window with the
// calendar and reminders installed and grabs it. Next it builds the due-today window from what
// `DueToday::find` returns, adds one automatically posted record, and grabs that. Last comes the
// recurring-template dialog. Each grab follows `settle()`, so the widgets have laid out and
// painted before they are saved.
int main(int argc, char** argv)
{
    // The environment variable is set before the application object exists, so settings written
    // during the run go into this temporary folder, which is removed when main returns.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    useCjkFont();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots/reminders");
    QDir().mkpath(out);
    // Clock and the calendar widget both get the same fixed day, so reminders dated on the 18th
    // and 20th fall before or on it whatever day the program runs.
    const QDate today(2028, 9, 20);
    Clock::setToday(today);
    CalendarWidget::fixedToday = today;

    TestFolder folder;
    auto dm = folder.makeDataModule();
    addUserRow(dm->db(), 1, QStringLiteral("张三"), QString());
    dm->currentUser = QStringLiteral("1");
    dm->settings().setSplashSkipped(true);
    auto type = [&](const char* id, const char* name, bool fund) {
        // The fourth column takes the id's first character, so "201" gives "2".
        dm->exec(QStringLiteral("INSERT INTO AC_Type VALUES (?, ?, ?, 0, '1', ?, 1)"),
                 {QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(id).left(1), fund});
    };
    type("101", "现金", false);
    type("102", "工资卡", false);
    type("103", "房贷帐户", false);
    type("201", "房租", true);
    type("202", "电话费", true);
    type("301", "工资", true);
    auto alert = [&](int id, const QDate& due, const char* text, int unit, const QDate& since) {
        // A missing since date is stored as a null value rather than an invalid date.
        dm->exec(QStringLiteral("INSERT INTO AC_Alert VALUES (?, ?, ?, ?, 1, ?, 1)"),
                 {id, due, QString::fromUtf8(text), unit, since.isValid() ? QVariant(since) : QVariant()});
    };
    alert(1, QDate(2028, 9, 18), "交物业费", 3, QDate(2028, 1, 18));
    alert(2, QDate(2028, 9, 20), "还信用卡", 3, QDate(2028, 1, 31));
    // Unit 5 is the lunar-year unit, whose name is "农历年" in the repetition tests, and 2028-10-03
    // is 八月十五 of that lunar year.
    alert(3, QDate(2028, 10, 3), "奶奶生日（农历八月十五）", 5, QDate(1950, 9, 26));
    alert(4, QDate(2028, 9, 28), "车辆年检", 4, QDate(2020, 9, 28));
    alert(5, QDate(2028, 9, 10), "体检（已关闭）", 0, QDate());
    auto recur = [&](int id, const QDate& first, int unit, const char* acc, const char* cat, const char* rel, qint64 in,
                     qint64 outAmount, const char* mark, bool autoPost) {
        // NextDate and FirstDate both start at the first date, and Span is always 1.
        dm->exec(QStringLiteral("INSERT INTO AC_Recur (ID, NextDate, FirstDate, Type, Span, TypeID, TypeID2, RelateTypeID, "
                                "InAmount, OutAmount, Mark, AutoPost, UserID) VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, 1)"),
                 {id, first, first, unit, QString::fromUtf8(acc), QString::fromUtf8(cat), QString::fromUtf8(rel), in,
                  outAmount, QString::fromUtf8(mark), autoPost});
    };
    recur(1, QDate(2028, 7, 31), 3, "101", "201", "", 0, 25000000, "八月房租", false);
    recur(2, QDate(2028, 9, 15), 3, "102", "200", "103", 0, 42000000, "还房贷", false);
    // This template posts itself, and the occurrence built below mirrors it: same date, accounts,
    // amount and mark.
    recur(3, QDate(2028, 9, 10), 3, "102", "202", "", 0, 1280000, "手机费", true);

    FakeFileDialog files;
    FakeDesktop desktop;
    MainWindow::splashScreen = [](DataModule&) {};
    MainWindow w(dm.get(), &folder.messages, &files, &desktop);
    installCalendar(w, *dm, folder.messages, files, desktop);
    // The due window is grabbed below instead of being run.
    w.execDialog = [](QDialog*) { return int(QDialog::Rejected); };
    installReminders(w, *dm, folder.messages, files, desktop);
    w.resize(1200, 820);
    w.show();
    settle();
    w.selectNode(QStringLiteral("9"));
    settle();
    w.grab().save(out + QStringLiteral("/calendar-reminders.png"));

    DueToday::Due due = DueToday::find(*dm, 1, today, 10);
    DueTodayDialog dueWindow(w.ledgerRules(), due, today, &w);
    // What the automatic template posted at sign-in.
    Occurrence phone;
    phone.date = QDate(2028, 9, 10);
    phone.account = QStringLiteral("102");
    phone.category = QStringLiteral("202");
    phone.out = Money::fromRaw(1280000);
    phone.mark = QStringLiteral("手机费");
    // The window shown is a copy of what was found, with only the automatically posted list
    // replaced.
    DueToday::Due shown = due;
    shown.autoPosted = {phone};
    DueTodayDialog withAuto(w.ledgerRules(), shown, today, &w);
    withAuto.show();
    settle();
    withAuto.grab().save(out + QStringLiteral("/due-today.png"));

    RecurringTemplate t;
    t.first = QDate(2028, 8, 31);
    t.account = QStringLiteral("101");
    t.category = QStringLiteral("201");
    t.out = Money::fromRaw(25000000);
    t.mark = QStringLiteral("八月房租");
    RecurringTemplateDialog dialog(dm.get(), &folder.messages, t, &w);
    dialog.show();
    settle();
    dialog.grab().save(out + QStringLiteral("/template-dialog.png"));
    // No event loop is run, because every image has already been saved.
    return 0;
}
