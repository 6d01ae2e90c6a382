#include "duetodaydialog.h"

#include "branch.h"
#include "datamodule.h"
#include "dialogkeys.h"
#include "ledgerrules.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QColor kOverdue(0xb0, 0x20, 0x20);

QTreeWidget* list(const QString& name, const QStringList& titles, QWidget* parent)
{
    auto* t = new QTreeWidget(parent);
    t->setObjectName(name);
    t->setRootIsDecorated(false);
    t->setUniformRowHeights(true);
    t->setAlternatingRowColors(true);
    t->setHeaderLabels(titles);
    t->header()->setStretchLastSection(true);
    return t;
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumWidth(96);
    return b;
}

} // namespace

DueTodayDialog::DueTodayDialog(LedgerRules* rules, const DueToday::Due& due, const QDate& today, QWidget* parent)
    : QDialog(parent), rules_(rules), dm_(rules->dataModule()), today_(today), reminders_(due.reminders),
      occurrences_(due.occurrences)
{
    setObjectName(QStringLiteral("DueTodayDialog"));
    setWindowTitle(QStringLiteral("今日提醒"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(780, 560);

    // --- reminders ------------------------------------------------------------------
    remindersGroup = new QGroupBox(QStringLiteral("到期提醒"), this);
    remindersList = list(QStringLiteral("remindersList"),
                         {QStringLiteral("日期"), QStringLiteral("说明"), QStringLiteral("重复")}, remindersGroup);
    for (const Reminder& r : reminders_) {
        auto* item = new QTreeWidgetItem(remindersList);
        item->setText(0, Dates::shortText(r.due));
        item->setText(1, r.text);
        item->setText(2, r.repetition.unit() == Repetition::Once
                             ? Repetition::unitName(Repetition::Once)
                         : QStringLiteral("每") + (r.repetition.span() > 1 ? QString::number(r.repetition.span()) : QString())
                               + Repetition::unitName(r.repetition.unit()));
        if (r.due < today_)
            item->setForeground(0, kOverdue);
    }
    remindersList->setColumnWidth(0, 110);
    remindersList->setColumnWidth(1, 420);
    if (!reminders_.isEmpty())
        remindersList->setCurrentItem(remindersList->topLevelItem(0));
    doneButton = button(QStringLiteral("doneButton"), QStringLiteral("完成"), remindersGroup);
    laterButton = button(QStringLiteral("laterButton"), QStringLiteral("明天再提醒"), remindersGroup);
    calendarButton = button(QStringLiteral("calendarButton"), QStringLiteral("打开日历"), remindersGroup);
    auto* reminderButtons = new QVBoxLayout;
    reminderButtons->addWidget(doneButton);
    reminderButtons->addWidget(laterButton);
    reminderButtons->addWidget(calendarButton);
    reminderButtons->addStretch();
    auto* remindersLay = new QHBoxLayout(remindersGroup);
    remindersLay->addWidget(remindersList, 1);
    remindersLay->addLayout(reminderButtons);

    // --- recurring entries ---------------------------------------------------------------
    const QStringList entryTitles = {QStringLiteral("日期"), QStringLiteral("金额"), QStringLiteral("交易帐户"),
                                     QStringLiteral("收支类型"), QStringLiteral("说明")};
    entriesGroup = new QGroupBox(QStringLiteral("到期定期记录"), this);
    entriesList = list(QStringLiteral("entriesList"), entryTitles, entriesGroup);
    fillEntries(entriesList, occurrences_, true);
    postButton = button(QStringLiteral("postButton"), QStringLiteral("记帐"), entriesGroup);
    auto* entryButtons = new QVBoxLayout;
    entryButtons->addWidget(postButton);
    entryButtons->addStretch();
    auto* entriesLay = new QHBoxLayout(entriesGroup);
    entriesLay->addWidget(entriesList, 1);
    entriesLay->addLayout(entryButtons);

    autoPostedGroup = new QGroupBox(QStringLiteral("已自动记帐"), this);
    autoPostedList = list(QStringLiteral("autoPostedList"), entryTitles, autoPostedGroup);
    fillEntries(autoPostedList, due.autoPosted, false);
    auto* autoLay = new QHBoxLayout(autoPostedGroup);
    autoLay->addWidget(autoPostedList);

    closeButton = button(QStringLiteral("closeButton"), QStringLiteral("关闭"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(closeButton);

    auto* main = new QVBoxLayout(this);
    main->addWidget(remindersGroup, 2);
    main->addWidget(entriesGroup, 3);
    main->addWidget(autoPostedGroup, 1);
    main->addLayout(bottom);
    remindersGroup->setVisible(!reminders_.isEmpty());
    entriesGroup->setVisible(!occurrences_.isEmpty());
    autoPostedGroup->setVisible(!due.autoPosted.isEmpty());

    connect(doneButton, &QPushButton::clicked, this, &DueTodayDialog::markDone);
    connect(laterButton, &QPushButton::clicked, this, &DueTodayDialog::remindLater);
    connect(calendarButton, &QPushButton::clicked, this, &DueTodayDialog::showCalendar);
    connect(postButton, &QPushButton::clicked, this, &DueTodayDialog::postTicked);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(entriesList, &QTreeWidget::itemChanged, this, &DueTodayDialog::updateButtons);
    DialogKeys::install(this, closeButton);
    updateButtons();
}

QString DueTodayDialog::nameOf(const QString& code)
{
    if (!dm_->query(QStringLiteral("SELECT TypeName FROM AC_Type WHERE (UserID = 0 OR UserID = ?) AND TypeID = ? "
                                   "ORDER BY UserID DESC"),
                    {dm_->currentUserId(), code})
        || dm_->lastResult().isEmpty())
        return QString();
    return dm_->lastResult().text(0, QStringLiteral("TypeName"));
}

void DueTodayDialog::fillEntries(QTreeWidget* target, const QList<Occurrence>& occurrences, bool checkable)
{
    QHash<QString, QString> names;
    auto name = [&](const QString& code) {
        if (!names.contains(code))
            names.insert(code, nameOf(code));
        return names.value(code);
    };
    for (const Occurrence& o : occurrences) {
        auto* item = new QTreeWidgetItem(target);
        item->setText(0, Dates::shortText(o.date));
        item->setText(1, o.amount().display());
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        QString account = name(o.account);
        if (!o.relate.isEmpty())
            account += (o.category == CategoryCodes::transferOut ? QStringLiteral(" → ") : QStringLiteral(" ← "))
                       + name(o.relate);
        item->setText(2, account);
        item->setText(3, name(o.category));
        item->setText(4, o.mark);
        if (checkable) {
            // Occurrences after today are listed for a look ahead, not ticked.
            item->setCheckState(0, o.date <= today_ ? Qt::Checked : Qt::Unchecked);
            if (o.date < today_)
                item->setForeground(0, kOverdue);
        }
    }
    target->setColumnWidth(0, 110);
    target->setColumnWidth(1, 90);
    target->setColumnWidth(2, 170);
    target->setColumnWidth(3, 90);
}

void DueTodayDialog::updateButtons()
{
    const bool any = remindersList->currentItem() != nullptr;
    doneButton->setEnabled(any);
    laterButton->setEnabled(any);
    bool ticked = false;
    for (int i = 0; i < entriesList->topLevelItemCount(); ++i)
        ticked = ticked || entriesList->topLevelItem(i)->checkState(0) == Qt::Checked;
    postButton->setEnabled(ticked);
}

void DueTodayDialog::markDone()
{
    dm_->clickSound();
    const int row = remindersList->indexOfTopLevelItem(remindersList->currentItem());
    if (row < 0 || !Reminders::markDone(*dm_, dm_->currentUserId(), reminders_.at(row).id))
        return;
    reminders_.removeAt(row);
    delete remindersList->takeTopLevelItem(row);
    if (remindersChanged)
        remindersChanged();
    updateButtons();
}

void DueTodayDialog::remindLater()
{
    dm_->clickSound();
    const int row = remindersList->indexOfTopLevelItem(remindersList->currentItem());
    if (row < 0 || !Reminders::postpone(*dm_, dm_->currentUserId(), reminders_.at(row).id, today_.addDays(1)))
        return;
    reminders_.removeAt(row);
    delete remindersList->takeTopLevelItem(row);
    if (remindersChanged)
        remindersChanged();
    updateButtons();
}

void DueTodayDialog::showCalendar()
{
    dm_->clickSound();
    if (openCalendar)
        openCalendar();
    accept();
}

void DueTodayDialog::postTicked()
{
    dm_->clickSound();
    QList<Occurrence> ticked;
    QList<int> rows;
    for (int i = 0; i < entriesList->topLevelItemCount(); ++i) {
        if (entriesList->topLevelItem(i)->checkState(0) == Qt::Checked) {
            ticked << occurrences_.at(i);
            rows << i;
        }
    }
    if (ticked.isEmpty() || !RecurringEntries::post(*rules_, ticked))
        return;
    // A template moved past its last posted occurrence: its earlier unticked
    // ones are skipped with it.
    QHash<qint64, int> lastPosted;
    for (const Occurrence& o : ticked)
        lastPosted[o.templateId] = qMax(lastPosted.value(o.templateId, -1), o.index);
    for (int i = occurrences_.size() - 1; i >= 0; --i) {
        const Occurrence& o = occurrences_.at(i);
        if (lastPosted.contains(o.templateId) && o.index <= lastPosted.value(o.templateId)) {
            occurrences_.removeAt(i);
            delete entriesList->takeTopLevelItem(i);
        }
    }
    dm_->doneSound();
    updateButtons();
}
