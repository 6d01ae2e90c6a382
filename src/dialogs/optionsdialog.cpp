#include "optionsdialog.h"

#include "dialogframe.h"

#include "registry.h"

#include "artwork.h"
#include "datamodule.h"
#include "dialogkeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QLineEdit* numberEdit(const QString& name, const QString& text, QWidget* parent)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setFixedWidth(std::max(48, e->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12));
    e->setAlignment(Qt::AlignRight);
    e->setMaxLength(6);
    return e;
}

QLabel* label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    return l;
}

QHBoxLayout* row()
{
    auto* h = new QHBoxLayout;
    h->setSpacing(6);
    return h;
}

} // namespace

OptionsDialog::OptionsDialog(DataModule* dm, IMessageBox* messages, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages)
{
    Artwork::init();
    setObjectName(QStringLiteral("OptionsDialog"));
    setWindowTitle(QStringLiteral("选项"));

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));

    // --- 常用 ----------------------------------------------------------------------
    generalTab = new QWidget;
    generalTab->setObjectName(QStringLiteral("generalTab"));
    auto* general = new QVBoxLayout(generalTab);
    general->setContentsMargins(12, 10, 12, 8);
    general->setSpacing(8);

    auto* startBox = new QGroupBox(QStringLiteral("常规"), generalTab);
    auto* startLay = new QGridLayout(startBox);
    startLay->setHorizontalSpacing(24);
    startLay->setVerticalSpacing(8);
    auto* runAtStart = new QCheckBox(QStringLiteral("开机运行"), startBox);
    runAtStart->setEnabled(false);
    auto* toTray = new QCheckBox(QStringLiteral("关闭窗口时，缩小到Tray"), startBox);
    toTray->setEnabled(false);
    auto* fromSunday = new QRadioButton(QStringLiteral("每周从星期日开始"), startBox);
    fromSunday->setEnabled(false);
    auto* fromMonday = new QRadioButton(QStringLiteral("每周从星期一开始"), startBox);
    fromMonday->setChecked(true);
    skipSplashCheck = new QCheckBox(QStringLiteral("跳过启动画面"), startBox);
    skipSplashCheck->setObjectName(QStringLiteral("skipSplashCheck"));
    startLay->addWidget(runAtStart, 0, 0);
    startLay->addWidget(toTray, 0, 1);
    startLay->addWidget(fromSunday, 1, 0);
    startLay->addWidget(fromMonday, 1, 1);
    startLay->addWidget(skipSplashCheck, 2, 0);
    startLay->setColumnStretch(2, 1);
    general->addWidget(startBox);

    auto* backupBox = new QGroupBox(QStringLiteral("数据备份"), generalTab);
    auto* backupRows = new QVBoxLayout(backupBox);
    auto* backupLay = row();
    backupRows->addLayout(backupLay);
    backupReminderCheck = new QCheckBox(QStringLiteral("每隔"), backupBox);
    backupReminderCheck->setObjectName(QStringLiteral("backupReminderCheck"));
    backupDaysEdit = numberEdit(QStringLiteral("backupDaysEdit"), QStringLiteral("30"), backupBox);
    backupLay->addWidget(backupReminderCheck);
    backupLay->addWidget(backupDaysEdit);
    backupLay->addWidget(label(QStringLiteral("天，软件退出前提示数据备份"), backupBox));
    backupLay->addStretch();
    dailyCopyCheck = new QCheckBox(QStringLiteral("每天第一次启动时，自动把数据文件备份到Backup文件夹（保留最近7份）"), backupBox);
    dailyCopyCheck->setObjectName(QStringLiteral("dailyCopyCheck"));
    backupRows->addWidget(dailyCopyCheck);
    general->addWidget(backupBox);
    general->addStretch();
    tabs->addTab(generalTab, QStringLiteral("常用"));

    // --- 收支记录 --------------------------------------------------------------------
    ledgerTab = new QWidget;
    ledgerTab->setObjectName(QStringLiteral("ledgerTab"));
    auto* ledger = new QVBoxLayout(ledgerTab);
    ledger->setContentsMargins(12, 10, 12, 8);
    ledger->setSpacing(8);

    auto* viewBox = new QGroupBox(QStringLiteral("收支记录显示"), ledgerTab);
    auto* viewLay = new QVBoxLayout(viewBox);
    recentDaysEdit = numberEdit(QStringLiteral("recentDaysEdit"), QStringLiteral("30"), viewBox);
    minimumEntriesEdit = numberEdit(QStringLiteral("minimumEntriesEdit"), QStringLiteral("5"), viewBox);
    maximumEntriesEdit = numberEdit(QStringLiteral("maximumEntriesEdit"), QStringLiteral("30"), viewBox);
    auto* line1 = row();
    line1->addWidget(label(QStringLiteral("默认记录：显示最近"), viewBox));
    line1->addWidget(recentDaysEdit);
    line1->addWidget(label(QStringLiteral("天收支记录；"), viewBox));
    line1->addStretch();
    auto* line2 = row();
    line2->addWidget(label(QStringLiteral("如果记录少于"), viewBox));
    line2->addWidget(minimumEntriesEdit);
    line2->addWidget(label(QStringLiteral("条，就显示最近"), viewBox));
    line2->addWidget(maximumEntriesEdit);
    line2->addWidget(label(QStringLiteral("条记录"), viewBox));
    line2->addStretch();
    viewLay->addLayout(line1);
    viewLay->addLayout(line2);
    ledger->addWidget(viewBox);

    auto* statBox = new QGroupBox(QStringLiteral("统计标志"), ledgerTab);
    auto* statLay = new QVBoxLayout(statBox);
    weekLabelCombo = new QComboBox(statBox);
    weekLabelCombo->setObjectName(QStringLiteral("weekLabelCombo"));
    weekLabelCombo->addItems({QStringLiteral("星期一"), QStringLiteral("星期二"), QStringLiteral("星期三"),
                              QStringLiteral("星期四"), QStringLiteral("星期五"), QStringLiteral("星期六"),
                              QStringLiteral("星期日")});
    quarterLabelCombo = new QComboBox(statBox);
    quarterLabelCombo->setObjectName(QStringLiteral("quarterLabelCombo"));
    quarterLabelCombo->addItems({QStringLiteral("季前"), QStringLiteral("季中"), QStringLiteral("季末")});
    auto* weekRow = row();
    weekRow->addWidget(label(QStringLiteral("以周为单位统计时，标志显示在"), statBox));
    weekRow->addWidget(weekLabelCombo);
    weekRow->addWidget(label(QStringLiteral("上"), statBox));
    weekRow->addStretch();
    auto* seasonRow = row();
    seasonRow->addWidget(label(QStringLiteral("以季为单位统计时，标志显示在每"), statBox));
    seasonRow->addWidget(quarterLabelCombo);
    seasonRow->addWidget(label(QStringLiteral("上"), statBox));
    seasonRow->addStretch();
    statLay->addLayout(weekRow);
    statLay->addLayout(seasonRow);
    ledger->addWidget(statBox);
    ledger->addStretch();
    tabs->addTab(ledgerTab, QStringLiteral("收支记录"));

    // --- 提醒 -------------------------------------------------------------------------
    remindersTab = new QWidget;
    remindersTab->setObjectName(QStringLiteral("remindersTab"));
    auto* reminders = new QVBoxLayout(remindersTab);
    reminders->setContentsMargins(12, 10, 12, 8);
    auto* dueBox = new QGroupBox(QStringLiteral("今日提醒"), remindersTab);
    auto* dueLay = new QVBoxLayout(dueBox);
    dueWindowCheck = new QCheckBox(QStringLiteral("登录时和日期变更时显示“今日提醒”窗口"), dueBox);
    dueWindowCheck->setObjectName(QStringLiteral("dueWindowCheck"));
    daysAheadSpin = new QSpinBox(dueBox);
    daysAheadSpin->setObjectName(QStringLiteral("daysAheadSpin"));
    daysAheadSpin->setRange(0, Settings::kMaxDaysAhead);
    auto* aheadRow = row();
    aheadRow->addWidget(label(QStringLiteral("提前"), dueBox));
    aheadRow->addWidget(daysAheadSpin);
    aheadRow->addWidget(label(QStringLiteral("天提醒（0：只提醒当天和已过期的）"), dueBox));
    aheadRow->addStretch();
    dueLay->addWidget(dueWindowCheck);
    dueLay->addLayout(aheadRow);
    reminders->addWidget(dueBox);
    reminders->addStretch();
    tabs->addTab(remindersTab, QStringLiteral("提醒"));

    // --- buttons ----------------------------------------------------------------------
    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setAutoDefault(false);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);
    for (QPushButton* b : {okButton, cancelButton})
        b->setMinimumWidth(80);
    auto* buttons = row();
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(10, 10, 10, 10);
    main->addWidget(tabs, 1);
    main->addLayout(buttons);

    connect(okButton, &QPushButton::clicked, this, &OptionsDialog::save);
    connect(cancelButton, &QPushButton::clicked, this, &OptionsDialog::cancel);
    DialogKeys::install(this, okButton);
    DialogFrame::fixAtLeast(this, QSize(537, 315));

    load();
}

void OptionsDialog::load()
{
    Settings& settings = dm_->settings();
    const int interval = settings.backupInterval();
    backupReminderCheck->setChecked(interval > 0);
    if (interval != 0)
        backupDaysEdit->setText(QString::number(qAbs(interval)));
    skipSplashCheck->setChecked(settings.splashSkipped());
    dailyCopyCheck->setChecked(Registry::dailySafetyCopy());
    recentDaysEdit->setText(QString::number(settings.recentDays()));
    minimumEntriesEdit->setText(QString::number(settings.minimumEntries()));
    maximumEntriesEdit->setText(QString::number(settings.latestEntries()));
    weekLabelCombo->setCurrentIndex(settings.weekLabelDay());
    quarterLabelCombo->setCurrentIndex(settings.quarterLabelMonth());
    dueWindowCheck->setChecked(settings.dueWindowOpens());
    daysAheadSpin->setValue(settings.dueDaysAhead());
}

bool OptionsDialog::checkNumber(QLineEdit* edit, QWidget* tab, const QString& wrong, const QString& notPositive,
                              int* value)
{
    bool ok = false;
    const int n = edit->text().trimmed().toInt(&ok);
    if (ok && n > 0) {
        *value = n;
        return true;
    }
    tabs->setCurrentWidget(tab);
    messages_->info(ok ? notPositive : wrong);
    edit->setFocus();
    edit->selectAll();
    return false;
}

void OptionsDialog::save()
{
    dm_->clickSound();
    okButton->setFocus(); // a field being typed in is finished first
    int days = 0;
    if (!checkNumber(backupDaysEdit, generalTab, QStringLiteral("间隔天数错误，请重新输入！"),
                     QStringLiteral("间隔天数必须大于零，请重新输入！"), &days))
        return;
    Settings& settings = dm_->settings();
    settings.setBackupInterval(backupReminderCheck->isChecked() ? days : -days);
    settings.setSplashSkipped(skipSplashCheck->isChecked());
    Registry::setDailySafetyCopy(dailyCopyCheck->isChecked());

    int n = 0;
    if (!checkNumber(recentDaysEdit, ledgerTab, QStringLiteral("天数错误，请重新输入！"),
                     QStringLiteral("天数必须大于零，请重新输入！"), &n))
        return;
    // The default view reads back this far at every start: a sane bound.
    if (n > Settings::kMaxRecentDays) {
        tabs->setCurrentWidget(ledgerTab);
        messages_->info(QStringLiteral("天数不能超过%1天，请重新输入！").arg(Settings::kMaxRecentDays));
        recentDaysEdit->setFocus();
        recentDaysEdit->selectAll();
        return;
    }
    settings.setRecentDays(n);
    if (!checkNumber(minimumEntriesEdit, ledgerTab, QStringLiteral("最少记录数错误，请重新输入！"),
                     QStringLiteral("最少记录数必须大于零，请重新输入！"), &n))
        return;
    settings.setMinimumEntries(n);
    if (!checkNumber(maximumEntriesEdit, ledgerTab, QStringLiteral("最多记录数错误，请重新输入！"),
                     QStringLiteral("最多记录数必须大于零，请重新输入！"), &n))
        return;
    settings.setLatestEntries(n);
    settings.setWeekLabelDay(weekLabelCombo->currentIndex());
    settings.setQuarterLabelMonth(quarterLabelCombo->currentIndex());
    settings.setDueWindowOpens(dueWindowCheck->isChecked());
    settings.setDueDaysAhead(daysAheadSpin->value());
    accept();
}

void OptionsDialog::cancel()
{
    dm_->clickSound();
    reject();
}
