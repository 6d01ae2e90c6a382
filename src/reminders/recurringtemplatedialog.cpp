#include "recurringtemplatedialog.h"

#include "branch.h"
#include "datamodule.h"
#include "dialogkeys.h"
#include "recurringtemplates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QDateEdit* dateEdit(const QString& name, const QDate& d, QWidget* parent)
{
    auto* e = new QDateEdit(d, parent);
    e->setObjectName(name);
    e->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    e->setCalendarPopup(true);
    e->setMinimumDate(QDate(1900, 1, 1));
    e->setMaximumDate(QDate(2100, 12, 31));
    e->setMinimumWidth(120);
    return e;
}

// The units a template repeats in: a one-off or a lunar year makes no sense for an entry.
const Repetition::Unit kUnits[] = {Repetition::Days, Repetition::Weeks, Repetition::Months, Repetition::Years};

} // namespace

RecurringTemplateDialog::RecurringTemplateDialog(DataModule* dm, IMessageBox* messages, const RecurringTemplate& entry,
                                                 QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages), template_(entry), entryDate_(entry.first)
{
    setObjectName(QStringLiteral("RecurringTemplateDialog"));
    setWindowTitle(QStringLiteral("设为定期记录"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto nameOf = [dm](const QString& code) {
        if (!dm->query(QStringLiteral("SELECT TypeName FROM AC_Type WHERE (UserID = 0 OR UserID = ?) AND TypeID = ? "
                                      "ORDER BY UserID DESC"),
                       {dm->currentUserId(), code})
            || dm->lastResult().isEmpty())
            return QString();
        return dm->lastResult().text(0, QStringLiteral("TypeName"));
    };
    QString account = nameOf(entry.account);
    if (!entry.relate.isEmpty())
        account += (entry.category == CategoryCodes::transferOut ? QStringLiteral(" → ") : QStringLiteral(" ← "))
                   + nameOf(entry.relate);
    auto* entryGroup = new QGroupBox(QStringLiteral("记录"), this);
    entryLabel = new QLabel(entryGroup);
    entryLabel->setObjectName(QStringLiteral("entryLabel"));
    entryLabel->setText(QStringLiteral("%1    %2    %3    金额：%4\n说明：%5")
                            .arg(Dates::shortText(entry.first), account, nameOf(entry.category),
                                 (entry.in - entry.out).display(), entry.mark));
    auto* entryLay = new QVBoxLayout(entryGroup);
    entryLay->addWidget(entryLabel);

    auto* repeatGroup = new QGroupBox(QStringLiteral("重复"), this);
    spanSpin = new QSpinBox(repeatGroup);
    spanSpin->setObjectName(QStringLiteral("spanSpin"));
    spanSpin->setRange(1, 999);
    spanSpin->setValue(1);
    unitCombo = new QComboBox(repeatGroup);
    unitCombo->setObjectName(QStringLiteral("unitCombo"));
    for (Repetition::Unit u : kUnits)
        unitCombo->addItem(Repetition::unitName(u), int(u));
    unitCombo->setCurrentIndex(2); // months
    firstDateEdit = dateEdit(QStringLiteral("firstDateEdit"), QDate(), repeatGroup);
    auto* repeatLay = new QGridLayout(repeatGroup);
    auto* every = new QHBoxLayout;
    every->addWidget(new QLabel(QStringLiteral("每"), repeatGroup));
    every->addWidget(spanSpin);
    every->addWidget(unitCombo);
    every->addStretch();
    repeatLay->addWidget(new QLabel(QStringLiteral("间隔："), repeatGroup), 0, 0);
    repeatLay->addLayout(every, 0, 1);
    repeatLay->addWidget(new QLabel(QStringLiteral("下次日期："), repeatGroup), 1, 0);
    repeatLay->addWidget(firstDateEdit, 1, 1, Qt::AlignLeft);
    auto* note = new QLabel(QStringLiteral("按月或按年重复时，本月没有的日子记在月末。"), repeatGroup);
    note->setStyleSheet(QStringLiteral("color: #666;"));
    repeatLay->addWidget(note, 2, 1);

    auto* endGroup = new QGroupBox(QStringLiteral("结束"), this);
    noEndRadio = new QRadioButton(QStringLiteral("不结束"), endGroup);
    noEndRadio->setObjectName(QStringLiteral("noEndRadio"));
    noEndRadio->setChecked(true);
    endDateRadio = new QRadioButton(QStringLiteral("结束日期："), endGroup);
    endDateRadio->setObjectName(QStringLiteral("endDateRadio"));
    endDateEdit = dateEdit(QStringLiteral("endDateEdit"), entry.first.addYears(1), endGroup);
    timesRadio = new QRadioButton(QStringLiteral("重复次数："), endGroup);
    timesRadio->setObjectName(QStringLiteral("timesRadio"));
    timesSpin = new QSpinBox(endGroup);
    timesSpin->setObjectName(QStringLiteral("timesSpin"));
    timesSpin->setRange(1, 9999);
    timesSpin->setValue(12);
    auto* endLay = new QGridLayout(endGroup);
    endLay->addWidget(noEndRadio, 0, 0);
    endLay->addWidget(endDateRadio, 1, 0);
    endLay->addWidget(endDateEdit, 1, 1, Qt::AlignLeft);
    endLay->addWidget(timesRadio, 2, 0);
    endLay->addWidget(timesSpin, 2, 1, Qt::AlignLeft);
    endLay->setColumnStretch(2, 1);

    autoPostCheck = new QCheckBox(QStringLiteral("自动记帐（到期时不询问，直接记帐）"), this);
    autoPostCheck->setObjectName(QStringLiteral("autoPostCheck"));

    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    for (QPushButton* b : {okButton, cancelButton}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);

    auto* main = new QVBoxLayout(this);
    main->addWidget(entryGroup);
    main->addWidget(repeatGroup);
    main->addWidget(endGroup);
    main->addWidget(autoPostCheck);
    main->addLayout(buttons);

    auto endChanged = [this] {
        endDateEdit->setEnabled(endDateRadio->isChecked());
        timesSpin->setEnabled(timesRadio->isChecked());
    };
    for (QRadioButton* r : {noEndRadio, endDateRadio, timesRadio})
        connect(r, &QRadioButton::toggled, this, endChanged);
    endChanged();
    connect(spanSpin, &QSpinBox::valueChanged, this, &RecurringTemplateDialog::repetitionChanged);
    connect(unitCombo, &QComboBox::currentIndexChanged, this, &RecurringTemplateDialog::repetitionChanged);
    connect(okButton, &QPushButton::clicked, this, &RecurringTemplateDialog::save);
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        dm_->clickSound();
        reject();
    });
    DialogKeys::install(this, okButton);
    repetitionChanged();
}

Repetition RecurringTemplateDialog::repetition() const
{
    return Repetition(static_cast<Repetition::Unit>(unitCombo->currentData().toInt()), spanSpin->value());
}

void RecurringTemplateDialog::repetitionChanged()
{
    // The entry itself is posted: the series goes on one step after it.
    firstDateEdit->setDate(repetition().nth(entryDate_, 1));
}

void RecurringTemplateDialog::save()
{
    dm_->clickSound();
    RecurringTemplate t = template_;
    t.first = firstDateEdit->date();
    t.repetition = repetition();
    t.end = endDateRadio->isChecked() ? endDateEdit->date() : QDate();
    t.times = timesRadio->isChecked() ? timesSpin->value() : 0;
    t.autoPost = autoPostCheck->isChecked();
    t.enabled = true;
    if (t.end.isValid() && t.end < t.first) {
        messages_->info(QStringLiteral("结束日期不能早于下次日期，请重新输入！"));
        endDateEdit->setFocus();
        return;
    }
    const WriteResult added = RecurringTemplates(*dm_).add(t);
    if (!added) {
        if (added.outcome == WriteResult::Refused)
            messages_->info(added.message);
        return; // a failed statement was reported already
    }
    template_ = t;
    accept();
}
