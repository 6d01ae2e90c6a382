#include "ledgersearchdialog.h"

#include "clock.h"
#include "datamodule.h"
#include "dates.h"
#include "dialogkeys.h"
#include "fieldrules.h"
#include "gridpages.h"
#include "money.h"
#include "searchdialogparts.h"
#include "services.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using SearchDialogParts::catalogueRows;
using SearchDialogParts::kAll;
using SearchDialogParts::ListKeys;
using SearchDialogParts::textBox;

namespace {

// A click on the read-only line of a drop-down list opens its list.
class PopupOnClick : public QObject {
public:
    explicit PopupOnClick(QComboBox* box) : QObject(box), box_(box) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease) {
            box_->showPopup();
            return true;
        }
        return false;
    }

private:
    QComboBox* box_;
};

} // namespace

LedgerSearchDialog::LedgerSearchDialog(DataModule* dm, IMessageBox* messages, GridPages* pages, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages), pages_(pages)
{
    setWindowTitle(QStringLiteral("收支查询"));
    setObjectName(QStringLiteral("LedgerSearchDialog"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    int row = 0;
    auto label = [&grid, &row](const QString& text) {
        auto* l = new QLabel(text);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, row, 0);
    };
    auto pair = [&grid, &row](QWidget* a, QWidget* b) {
        auto* h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a, 1);
        h->addWidget(new QLabel(QStringLiteral("至")));
        h->addWidget(b, 1);
        grid->addLayout(h, row, 1);
    };
    startDateEdit = new QLineEdit;
    endDateEdit = new QLineEdit;
    label(QStringLiteral("发生日期："));
    pair(startDateEdit, endDateEdit);
    ++row;
    typeCombo = new QComboBox;
    typeCombo->addItems({kAll, QStringLiteral("支出"), QStringLiteral("收入")});
    // Shown through a read-only line like the multi-select boxes beneath it.
    typeCombo->setEditable(true);
    typeCombo->lineEdit()->setReadOnly(true);
    typeCombo->lineEdit()->installEventFilter(new PopupOnClick(typeCombo));
    label(QStringLiteral("收支类型："));
    grid->addWidget(typeCombo, row++, 1);
    categoryBox = new CheckComboBox;
    label(QStringLiteral("收支分类："));
    grid->addWidget(categoryBox, row++, 1);
    accountBox = new CheckComboBox;
    label(QStringLiteral("交易帐户："));
    grid->addWidget(accountBox, row++, 1);
    memberBox = new CheckComboBox;
    label(QStringLiteral("家庭成员："));
    grid->addWidget(memberBox, row++, 1);
    minAmountEdit = textBox(20);
    maxAmountEdit = textBox(20);
    label(QStringLiteral("金额范围："));
    pair(minAmountEdit, maxAmountEdit);
    ++row;
    descriptionEdit = textBox(250);
    label(QStringLiteral("收支说明："));
    grid->addWidget(descriptionEdit, row++, 1);
    grid->setColumnMinimumWidth(1, 260);

    searchButton = new QPushButton(QStringLiteral("查询"));
    cancelButton = new QPushButton(QStringLiteral("取消"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(searchButton);
    buttons->addWidget(cancelButton);

    // The saved statistics queries: laid out, not in use.
    auto* savedQueries = new QGroupBox(QStringLiteral("常用统计查询"));
    savedQueries->setObjectName(QStringLiteral("savedQueries"));
    auto* sl = new QVBoxLayout(savedQueries);
    sl->addWidget(new QLabel(QStringLiteral("查询名称：")));
    sl->addWidget(new QTableWidget(0, 1));
    sl->addWidget(new QPushButton(QStringLiteral("删除")));
    sl->addWidget(new QPushButton(QStringLiteral("保存")));
    savedQueries->hide();

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(16, 14, 16, 12);
    top->addLayout(grid);
    top->addSpacing(6);
    top->addLayout(buttons);
    top->addWidget(savedQueries);
    top->setSizeConstraint(QLayout::SetFixedSize);

    connect(searchButton, &QPushButton::clicked, this, &LedgerSearchDialog::search);
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        dm_->clickSound();
        reject();
    });
    connect(typeCombo, qOverload<int>(&QComboBox::activated), this, [this] { fillCategories(typeCombo->currentText()); });
    DialogKeys::install(this, searchButton);
    auto* typeKeys = new ListKeys(this, [this] { fillCategories(typeCombo->currentText()); });
    typeCombo->installEventFilter(typeKeys);
    typeCombo->lineEdit()->installEventFilter(typeKeys);

    // Once per run.
    const QDate today = pages_ ? pages_->today() : Clock::today();
    const int n = dm_->settings().recentDays();
    startDateEdit->setText(today.addDays(-n).toString(QStringLiteral("yyyy-MM-dd")));
    endDateEdit->setText(today.toString(QStringLiteral("yyyy-MM-dd")));
}

void LedgerSearchDialog::fillCategories(const QString& type)
{
    // Keep the ticked codes that still exist.
    QString keep;
    if (categoryBox->itemCount() > 0) {
        keep = categoryBox->codes();
        if (keep == QLatin1String("000"))
            keep = QStringLiteral("000");
    }
    categoryBox->clearItems();
    categoryBox->addCheckItem(kAll, QString());
    auto add = [this, &type](Branch branch) {
        for (const auto& r : catalogueRows(dm_, branch)) {
            if (type != kAll && r.first == CategoryCodes::separator)
                continue;
            categoryBox->addCheckItem(r.second, r.first);
        }
    };
    if (type == QStringLiteral("收入")) {
        add(Branch::Income);
    } else if (type == QStringLiteral("支出")) {
        add(Branch::Expense);
    } else {
        add(Branch::Expense);
        add(Branch::Income);
    }
    categoryBox->setCodes(keep);
    if (keep.isEmpty())
        categoryBox->setTicked(0, true);
}

void LedgerSearchDialog::prepare()
{
    accountBox->clearItems();
    accountBox->addCheckItem(kAll, QString());
    for (const auto& r : catalogueRows(dm_, Branch::Funds))
        accountBox->addCheckItem(r.second, r.first);
    const int ti = rememberedType.isEmpty() ? 0 : typeCombo->findText(rememberedType);
    typeCombo->setCurrentIndex(ti < 0 ? 0 : ti);
    categoryBox->clearItems();
    fillCategories(typeCombo->currentText());
    categoryBox->setCodes(rememberedCategories);
    accountBox->setCodes(rememberedAccounts);
    startDateEdit->setFocus();
}

void LedgerSearchDialog::showEvent(QShowEvent* e)
{
    prepare();
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    QDialog::showEvent(e);
}

bool LedgerSearchDialog::eventFilter(QObject* o, QEvent* e) { return QDialog::eventFilter(o, e); }

void LedgerSearchDialog::search()
{
    dm_->clickSound();
    const QDate from = Dates::parse(startDateEdit->text());
    const QDate to = Dates::parse(endDateEdit->text());
    if (!from.isValid() || !to.isValid()) {
        messages_->show(QStringLiteral("提示"), QStringLiteral("请输入完整的发生日期！"), MsgIcon::Information);
        (from.isValid() ? endDateEdit : startDateEdit)->setFocus();
        return;
    }
    rememberedType = typeCombo->currentText();
    rememberedAccounts = accountBox->codes();
    rememberedCategories = categoryBox->codes();
    const QString minText = minAmountEdit->text().trimmed();
    const QString maxText = maxAmountEdit->text().trimmed();
    Money m;
    if (!minText.isEmpty() && !Money::parse(minText, &m)) {
        messages_->show(QStringLiteral("提示"), QStringLiteral("最小金额范围错误，请重新输入！"), MsgIcon::Information);
        minAmountEdit->setFocus();
        return;
    }
    if (!maxText.isEmpty() && !Money::parse(maxText, &m)) {
        messages_->show(QStringLiteral("提示"), QStringLiteral("最大金额范围错误，请重新输入！"), MsgIcon::Information);
        maxAmountEdit->setFocus();
        return;
    }
    RecordFilters::LedgerQuery q;
    q.type = rememberedType;
    q.accounts = rememberedAccounts.split(QLatin1Char(','), Qt::SkipEmptyParts);
    q.categories = rememberedCategories.split(QLatin1Char(','), Qt::SkipEmptyParts);
    q.minAmount = minText;
    q.maxAmount = maxText;
    q.description = descriptionEdit->text().trimmed();
    q.start = from;
    q.end = to;
    dm_->viewStart = from;
    dm_->viewEnd = to;
    if (pages_) {
        pages_->dateRangeLabel->setText(RecordFilters::rangeCaption(from, to));
        pages_->filters.runLedgerQuery(q);
    }
    accept();
}
