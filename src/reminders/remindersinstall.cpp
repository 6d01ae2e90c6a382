#include "remindersinstall.h"

#include "branchpage.h"
#include "calendarinstall.h"
#include "calendarpage.h"
#include "calendarwidget.h"
#include "clock.h"
#include "datamodule.h"
#include "duetodaydialog.h"
#include "gridpages.h"
#include "progressdialog.h"
#include "ledgerrules.h"
#include "lunar.h"
#include "mainwindow.h"
#include "recordgrid.h"
#include "recurringtemplates.h"
#include "recurringtemplatedialog.h"
#include "reminderbook.h"
#include "remindereditor.h"
#include "templateeditor.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLayout>
#include <QMenu>
#include <QSplitter>
#include <QTableView>
#include <QTimer>

namespace {

// A record action of a side grid: its shortcut works while the grid has the
// focus, and its pop-up menu lists it.
QAction* addGridAction(QWidget* grid, QMenu* menu, const QString& name, const QString& text, const QKeySequence& key)
{
    auto* a = new QAction(text, grid);
    a->setObjectName(name);
    // Ins, Ctrl+Z and Del belong to the main window's record commands, which
    // run these on the calendar page: the menu only names the key.
    if (key.matches(QKeySequence(Qt::Key_Insert)) == QKeySequence::ExactMatch
        || key.matches(QKeySequence(Qt::CTRL | Qt::Key_Z)) == QKeySequence::ExactMatch
        || key.matches(QKeySequence(Qt::Key_Delete)) == QKeySequence::ExactMatch)
        a->setText(text + QLatin1Char('\t') + key.toString(QKeySequence::NativeText));
    else
        a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    grid->addAction(a);
    menu->addAction(a);
    return a;
}

// "编辑" puts the current row of a side grid into editing, "撤消编辑" drops
// what was typed and returns the grid to row selection.
void connectEditAndCancel(DataModule& dm, QAction* edit, QAction* cancel, RecordSet* rs, RecordGrid* grid)
{
    QObject::connect(edit, &QAction::triggered, grid, [&dm, rs, grid] {
        dm.clickSound();
        if (rs->recordCount() > 0 && (rs->isEditing() || rs->edit()))
            grid->setEditingMode(true);
    });
    QObject::connect(cancel, &QAction::triggered, grid, [&dm, rs, grid] {
        dm.clickSound();
        grid->discardEditor();
        rs->cancel();
        grid->setEditingMode(false);
    });
}

// Delete asks the question first; the menu opens on a right click and a
// double click edits.
void connectRemoveAndMenu(DataModule& dm, IMessageBox& messages, const QString& question, QAction* edit, QAction* remove,
                          QMenu* menu, RecordSet* rs, RecordGrid* grid)
{
    QObject::connect(remove, &QAction::triggered, grid, [&dm, &messages, question, rs] {
        dm.clickSound();
        if (rs->recordCount() == 0 || rs->isEditing())
            return;
        if (messages.show(QStringLiteral("提示"), question, MsgIcon::Question, MsgButtons::OkCancel) != MsgAnswer::Ok)
            return;
        rs->remove();
    });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, grid,
                     [menu, grid](const QPoint& p) { menu->popup(grid->viewport()->mapToGlobal(p)); });
    grid->onEditRequest = [edit] { edit->trigger(); };
}

void refreshCalendar(MainWindow& window, DataModule& dm)
{
    CalendarPage* page = calendarPageOf(window);
    if (!page)
        return;
    CalendarWidget* c = page->monthCalendar;
    const QDate from = c->firstShown();
    c->setReminders(Reminders::onDays(dm, dm.currentUserId(), from, from.addDays(41)));
}

// The "节日设置" grid: the user's reminders, edited in place.
void setUpAlertsGrid(MainWindow& window, DataModule& dm, IMessageBox& messages)
{
    RecordSet* rs = dm.alerts;
    auto* reminders = new ReminderBook(dm, 0, &window);
    QObject::connect(reminders, &ReminderBook::changed, &window, [&window, &dm] { refreshCalendar(window, dm); });
    new ReminderEditor(*reminders, rs, &window);
    auto* units = new RecordSet(&dm.db(), &window);
    QStringList rows;
    const QStringList names = Repetition::unitNames();
    for (int i = 0; i < names.size(); ++i)
        rows << QStringLiteral("SELECT %1 AS TypeID, '%2' AS TypeName").arg(i).arg(names.at(i));
    units->setSql(rows.join(QStringLiteral(" UNION ALL ")));
    units->setReadOnly(true);
    units->open();

    QWidget* alerts = window.area(MainWindow::Area::Alerts);
    auto* grid = new RecordGrid(rs, QStringLiteral("alertsGrid"), alerts);
    grid->gridModel()->messages = &messages;
    QVector<GridColumn> cols(5);
    cols[0].field = QStringLiteral("AlertDate");
    cols[0].title = QStringLiteral("启用");
    cols[0].width = 40;
    cols[0].checkBox = true;
    cols[0].checkValue = [rs](bool on) { return ReminderEditor::switchedOn(*rs, on); };
    cols[0].align = Qt::AlignCenter;
    cols[1].field = QStringLiteral("DueDate");
    cols[1].title = QStringLiteral("日期");
    cols[1].width = 96;
    cols[1].date = true;
    cols[1].inputMethod = false;
    cols[2].field = QStringLiteral("Description");
    cols[2].title = QStringLiteral("说明");
    cols[2].width = 300;
    cols[3].field = QStringLiteral("Span");
    cols[3].title = QStringLiteral("间隔");
    cols[3].width = 50;
    cols[3].align = Qt::AlignRight | Qt::AlignVCenter;
    cols[3].inputMethod = false;
    cols[4].field = QStringLiteral("Type");
    cols[4].title = QStringLiteral("单位");
    cols[4].width = 70;
    cols[4].lookup = units;
    grid->setColumns(cols);
    grid->gridModel()->oddColor = QColor(255, 245, 232);
    grid->gridModel()->evenColor = QColor(238, 254, 218);
    grid->sortOrder = [](const QString& column, const QString& dir) { return column + dir; };

    // The empty grid the window built is replaced by the real one.
    QLayout* lay = alerts->layout();
    const int at = lay->indexOf(window.alertsGrid());
    window.alertsGrid()->hide();
    if (auto* box = qobject_cast<QBoxLayout*>(lay))
        box->insertWidget(qMax(0, at), grid, 1);
    else
        lay->addWidget(grid);

    // The record actions of the other lists, on this grid.
    auto* menu = new QMenu(grid);
    menu->setObjectName(QStringLiteral("alertsMenu"));
    auto addAction = [&](const QString& name, const QString& text, const QKeySequence& key) {
        return addGridAction(grid, menu, name, text, key);
    };
    QAction* insert = addAction(QStringLiteral("insertAlertAction"), QStringLiteral("新增提醒"), Qt::Key_Insert);
    QAction* edit = addAction(QStringLiteral("editAlertAction"), QStringLiteral("编辑提醒"), Qt::Key_F2);
    QAction* undo = addAction(QStringLiteral("cancelAlertAction"), QStringLiteral("撤消编辑"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* remove = addAction(QStringLiteral("deleteAlertAction"), QStringLiteral("删除提醒"), Qt::Key_Delete);
    QObject::connect(insert, &QAction::triggered, grid, [&dm, rs, grid] {
        dm.clickSound();
        if (rs->isEditing() && !rs->post())
            return;
        if (rs->append()) {
            grid->setEditingMode(true);
            grid->focusColumn(QStringLiteral("Description"));
        }
    });
    connectEditAndCancel(dm, edit, undo, rs, grid);
    connectRemoveAndMenu(dm, messages, QStringLiteral("确定要删除这个提醒吗？"), edit, remove, menu, rs, grid);
    rs->open();
}

// The "定期记录" list beside the reminders: the user's recurring-entry
// templates, with their repetition, end and 自动记帐 edited in place. New
// templates come from "设为定期记录..." in the ledger.
void setUpTemplatesGrid(MainWindow& window, DataModule& dm, IMessageBox& messages)
{
    auto* rs = new RecordSet(&dm.db(), &window);
    rs->setObjectName(QStringLiteral("templates"));
    rs->setTable(QStringLiteral("AC_Recur"));
    rs->setKeyFields({QStringLiteral("UserID"), QStringLiteral("ID")});
    rs->setTableCondition(QStringLiteral("UserID = ?"), {dm.currentUserId()});
    rs->setSort(QStringLiteral("NextDate ASC"));
    auto* templates = new RecurringTemplates(dm, 0, &window);
    new TemplateEditor(*templates, rs, &window);

    auto* units = new RecordSet(&dm.db(), &window);
    QStringList rows;
    for (int i = Repetition::Days; i <= Repetition::Years; ++i)
        rows << QStringLiteral("SELECT %1 AS TypeID, '%2' AS TypeName").arg(i).arg(Repetition::unitName(i));
    units->setSql(rows.join(QStringLiteral(" UNION ALL ")));
    units->setReadOnly(true);
    units->open();
    auto* categories = new RecordSet(&dm.db(), &window);
    categories->setSql(QStringLiteral("SELECT TypeID, TypeName FROM AC_Type WHERE (UserID = 0 OR UserID = ?) AND "
                                      "(TypeFlag = ? OR TypeFlag = ? OR TypeFlag = ?) ORDER BY UserID DESC"),
                       {dm.currentUserId(), classCode(Branch::Funds), classCode(Branch::Expense),
                        classCode(Branch::Income)});
    categories->setReadOnly(true);
    categories->open();

    QWidget* panel = window.area(MainWindow::Area::AlertsPanel);
    QWidget* alerts = window.area(MainWindow::Area::Alerts);
    auto* group = new QGroupBox(QStringLiteral("定期记录"), panel);
    group->setObjectName(QStringLiteral("templatesGroup"));
    auto* grid = new RecordGrid(rs, QStringLiteral("templatesGrid"), group);
    grid->gridModel()->messages = &messages;
    auto column = [](const char* field, const char* title, int width) {
        GridColumn c;
        c.field = QString::fromLatin1(field);
        c.title = QString::fromUtf8(title);
        c.width = width;
        return c;
    };
    QVector<GridColumn> cols;
    GridColumn on = column("Enabled", "启用", 40);
    on.checkBox = true;
    on.align = Qt::AlignCenter;
    cols << on;
    GridColumn next = column("NextDate", "下次日期", 90);
    next.date = true;
    next.readOnly = true;
    cols << next;
    cols << column("Mark", "说明", 130);
    for (const auto& [field, title] : {std::pair{"InAmount", "收入金额"}, std::pair{"OutAmount", "支出金额"}}) {
        GridColumn m = column(field, title, 80);
        m.money = true;
        m.blankZero = true; // an expense has no income amount, and the other way round
        m.readOnly = true;
        m.align = Qt::AlignRight | Qt::AlignVCenter;
        cols << m;
    }
    for (const auto& [field, title] : {std::pair{"TypeID", "交易帐户"}, std::pair{"TypeID2", "收支类型"},
                                       std::pair{"RelateTypeID", "对应帐户"}}) {
        GridColumn l = column(field, title, 70);
        l.name = QString::fromLatin1(field) + QStringLiteral("Name");
        l.lookup = categories;
        l.readOnly = true;
        cols << l;
    }
    GridColumn span = column("Span", "间隔", 40);
    span.align = Qt::AlignRight | Qt::AlignVCenter;
    span.inputMethod = false;
    cols << span;
    GridColumn unit = column("Type", "单位", 50);
    unit.lookup = units;
    cols << unit;
    GridColumn end = column("EndDate", "结束日期", 90);
    end.date = true;
    end.inputMethod = false;
    cols << end;
    GridColumn times = column("Times", "次数", 40);
    times.align = Qt::AlignRight | Qt::AlignVCenter;
    times.hint = QStringLiteral("0：不限次数");
    cols << times;
    GridColumn autoPost = column("AutoPost", "自动记帐", 60);
    autoPost.checkBox = true;
    autoPost.align = Qt::AlignCenter;
    cols << autoPost;
    grid->setColumns(cols);
    grid->gridModel()->oddColor = QColor(255, 245, 232);
    grid->gridModel()->evenColor = QColor(238, 254, 218);
    grid->sortOrder = [](const QString& c, const QString& dir) { return c + dir; };
    auto* lay = new QVBoxLayout(group);
    lay->addWidget(grid);

    // Side by side with the reminders.
    auto* split = new QSplitter(Qt::Horizontal, panel);
    split->setObjectName(QStringLiteral("alertsSplitter"));
    panel->layout()->removeWidget(alerts);
    split->addWidget(alerts);
    split->addWidget(group);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    panel->layout()->addWidget(split);

    auto* menu = new QMenu(grid);
    menu->setObjectName(QStringLiteral("templatesMenu"));
    auto addAction = [&](const QString& name, const QString& text, const QKeySequence& key) {
        return addGridAction(grid, menu, name, text, key);
    };
    QAction* edit = addAction(QStringLiteral("editTemplateAction"), QStringLiteral("编辑定期记录"), Qt::Key_F2);
    QAction* undo = addAction(QStringLiteral("cancelTemplateAction"), QStringLiteral("撤消编辑"),
                              QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* remove = addAction(QStringLiteral("deleteTemplateAction"), QStringLiteral("删除定期记录"), Qt::Key_Delete);
    connectEditAndCancel(dm, edit, undo, rs, grid);
    connectRemoveAndMenu(dm, messages, QStringLiteral("确定要删除这条定期记录吗？已记帐的收支记录不受影响。"), edit, remove,
                         menu, rs, grid);
    rs->open();
    // Posted occurrences and new templates move the list on.
    QObject::connect(dm.entries, &RecordSet::reset, rs, [&dm, rs] {
        if (!rs->isEditing())
            dm.refresh(rs);
    });
}

// "设为定期记录..." on the current ledger entry.
void makeRecurring(MainWindow& window, DataModule& dm, IMessageBox& messages)
{
    dm.clickSound();
    RecordSet* rs = dm.entries;
    if (!rs->isOpen() || rs->recordCount() == 0 || rs->isEditing()) {
        messages.info(QStringLiteral("请先选择一条已保存的收支记录！"));
        return;
    }
    RecurringTemplate t;
    t.first = rs->date(QStringLiteral("ActDate"));
    t.account = rs->text(QStringLiteral("TypeID"));
    t.category = rs->text(QStringLiteral("TypeID2"));
    t.relate = rs->text(QStringLiteral("RelateTypeID"));
    t.mark = rs->text(QStringLiteral("Mark"));
    t.in = rs->money(QStringLiteral("InAmount"));
    t.out = rs->money(QStringLiteral("OutAmount"));
    RecurringTemplateDialog dialog(&dm, &messages, t, &window);
    if (window.execDialog)
        window.execDialog(&dialog);
    else
        dialog.exec();
}

void addBirthday(MainWindow& window, DataModule& dm, IMessageBox& messages, bool lunar)
{
    dm.clickSound();
    RecordSet* rs = dm.addressBook;
    if (!rs->isOpen() || rs->recordCount() == 0 || rs->isEditing())
        return;
    const QString name = rs->text(QStringLiteral("Name")).trimmed();
    const QDate birthday = Dates::parse(rs->text(QStringLiteral("Birthday")).trimmed());
    if (!birthday.isValid() || (lunar && !Lunar::fromSolar(birthday).isValid())) {
        messages.info(QStringLiteral("“%1”的生日不是有效的日期（如 1980-5-17），请先修改通讯录中的生日！").arg(name));
        return;
    }
    if (!Reminders::addBirthday(dm, dm.currentUserId(), name, birthday, lunar, Clock::today()))
        return;
    if (dm.alerts->isOpen())
        dm.refresh(dm.alerts);
    refreshCalendar(window, dm);
    const QList<Reminder> all = Reminders::due(dm, dm.currentUserId(), QDate(2100, 12, 31));
    QDate next;
    for (const Reminder& r : all)
        if (r.text == name + QStringLiteral("生日"))
            next = next.isValid() ? qMin(next, r.due) : r.due;
    messages.info(QStringLiteral("已添加%1提醒“%2生日”，下次提醒日期：%3")
                      .arg(lunar ? QStringLiteral("农历年") : QStringLiteral("每年"), name, Dates::shortText(next)));
}

void addPopupActions(MainWindow& window, DataModule& dm, IMessageBox& messages)
{
    QMenu* menu = window.menu(QStringLiteral("gridMenu"));
    QAction* separator = menu->addSeparator();
    QAction* recurring = menu->addAction(QStringLiteral("设为定期记录..."));
    recurring->setObjectName(QStringLiteral("makeRecurringAction"));
    QAction* birthday = menu->addAction(QStringLiteral("添加生日提醒（每年）"));
    birthday->setObjectName(QStringLiteral("birthdayAction"));
    QAction* lunarBirthday = menu->addAction(QStringLiteral("添加生日提醒（农历年）"));
    lunarBirthday->setObjectName(QStringLiteral("lunarBirthdayAction"));
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&window, separator, recurring, birthday, lunarBirthday] {
        const BranchPage list = listPageOf(branchOf(window.branchCode()));
        const bool ledger = list == BranchPage::Ledger;
        const bool address = list == BranchPage::AddressBook;
        separator->setVisible(ledger || address);
        recurring->setVisible(ledger);
        birthday->setVisible(address);
        lunarBirthday->setVisible(address);
    });
    QObject::connect(recurring, &QAction::triggered, menu, [&window, &dm, &messages] { makeRecurring(window, dm, messages); });
    QObject::connect(birthday, &QAction::triggered, menu, [&window, &dm, &messages] { addBirthday(window, dm, messages, false); });
    QObject::connect(lunarBirthday, &QAction::triggered, menu,
                     [&window, &dm, &messages] { addBirthday(window, dm, messages, true); });
}

// 自动记帐 occurrences left for a long time are many: the progress window
// shows the posting (and holds other input meanwhile).
void postAutomaticWithProgress(MainWindow& window, DataModule& dm, LedgerRules& rules, const QDate& today,
                               DueToday::Due* due)
{
    const int count = DueToday::automaticCount(*due, today);
    if (count < RemindersWindow::kManyToPost) {
        DueToday::postAutomatic(rules, today, due);
        return;
    }
    ProgressDialog progress(&dm, &window);
    progress.setObjectName(QStringLiteral("recurringProgress"));
    progress.setWindowTitle(QStringLiteral("正在记入定期记录..."));
    progress.show();
    progress.setMaximum(count);
    DueToday::postAutomatic(rules, today, due, [&progress] { progress.step(); });
}

} // namespace

namespace RemindersWindow {

void showDueToday(MainWindow& window, DataModule& dm)
{
    LedgerRules* rules = window.ledgerRules();
    if (!rules || dm.currentUserId() == 0)
        return;
    const QDate today = Clock::today();
    DueToday::Due due = DueToday::find(dm, dm.currentUserId(), today, dm.settings().dueDaysAhead());
    postAutomaticWithProgress(window, dm, *rules, today, &due);
    if (due.isEmpty() || !dm.settings().dueWindowOpens())
        return;
    DueTodayDialog dialog(rules, due, today, &window);
    dialog.openCalendar = [&window] { window.selectNode(classCode(Branch::Festivals)); };
    dialog.remindersChanged = [&window] { window.listRefresh(); };
    if (window.execDialog)
        window.execDialog(&dialog);
    else
        dialog.exec();
    if (dm.alerts->isOpen())
        dm.refresh(dm.alerts);
    refreshCalendar(window, dm);
}

} // namespace RemindersWindow

// The main window's 新增记录, 修改记录, 撤消编辑 and 删除记录 (toolbar, menu and
// keys) on the calendar page: the reminders' commands, or the recurring
// templates' while that list has the focus (which has no 新增).
static void routeRecordCommands(MainWindow& window)
{
    auto* alerts = window.findChild<RecordGrid*>(QStringLiteral("alertsGrid"));
    auto* templates = window.findChild<RecordGrid*>(QStringLiteral("templatesGrid"));
    if (!alerts)
        return;
    auto run = [alerts, templates](const char* alertAction, const char* templateAction) {
        return [alerts, templates, alertAction, templateAction] {
            QWidget* f = QApplication::focusWidget();
            const bool inTemplates = templates && f && (f == templates || templates->isAncestorOf(f));
            RecordGrid* grid = inTemplates ? templates : alerts;
            const char* name = inTemplates ? templateAction : alertAction;
            if (!name)
                return;
            if (auto* a = grid->findChild<QAction*>(QString::fromLatin1(name)))
                a->trigger();
        };
    };
    MainWindow::PageRecordCommands c;
    c.insert = [alerts] {
        if (auto* a = alerts->findChild<QAction*>(QStringLiteral("insertAlertAction")))
            a->trigger();
    };
    c.edit = run("editAlertAction", "editTemplateAction");
    c.cancel = run("cancelAlertAction", "cancelTemplateAction");
    c.remove = run("deleteAlertAction", "deleteTemplateAction");
    c.lists << alerts->recordSet();
    if (templates)
        c.lists << templates->recordSet();
    window.setPageRecordCommands(MainWindow::Page::Calendar, c);
}

void installReminders(MainWindow& window, DataModule& dm, IMessageBox& messages, IFileDialog&, IDesktop&)
{
    setUpAlertsGrid(window, dm, messages);
    setUpTemplatesGrid(window, dm, messages);
    routeRecordCommands(window);
    addPopupActions(window, dm, messages);
    if (CalendarPage* page = calendarPageOf(window)) {
        QObject::connect(page->monthCalendar, &CalendarWidget::dateChanged, page,
                         [&window, &dm] { refreshCalendar(window, dm); });
        refreshCalendar(window, dm);
    }
    // After sign-in, once the window is up; then whenever the date moves on.
    auto* shownOn = new QDate;
    auto* timer = new QTimer(&window);
    timer->setInterval(60 * 1000);
    QObject::connect(timer, &QTimer::destroyed, [shownOn] { delete shownOn; });
    auto check = [&window, &dm, shownOn] {
        const QDate today = Clock::today();
        if (*shownOn == today)
            return;
        // Not in the middle of long work (an import, a compaction with the
        // connection closed): the next minute's check shows it.
        if (!dm.isConnected() || window.findChild<ProgressDialog*>())
            return;
        *shownOn = today;
        RemindersWindow::showDueToday(window, dm);
    };
    QObject::connect(timer, &QTimer::timeout, &window, check);
    QTimer::singleShot(0, &window, check);
    timer->start();
}
