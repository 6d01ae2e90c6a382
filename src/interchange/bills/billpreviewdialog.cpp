#include "billpreviewdialog.h"

#include "branch.h"
#include "datamodule.h"

#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QFontMetrics>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

using Choices = QList<QPair<QString, QString>>; // code, name

const int kCodeRole = Qt::UserRole + 1;

// Sizes follow the font, so the window reads the same from 9 pt to 16 pt.
int em(const QWidget* w) { return QFontMetrics(w->font()).horizontalAdvance(QChar(0x6C49)); }
int rowHeight(const QWidget* w) { return QFontMetrics(w->font()).height() + 8; }

// A size in the font's units, no larger than the screen leaves room for.
QSize fitted(const QWidget* w, int ems, int lines)
{
    QSize s(em(w) * ems, rowHeight(w) * lines);
    if (const QScreen* screen = w->screen())
        s = s.boundedTo(screen->availableGeometry().size() * 0.92);
    return s;
}

QString nameOf(const Choices& c, const QString& code)
{
    for (const auto& p : c)
        if (p.first == code)
            return p.second;
    return QString();
}

// Offers a drop-down of codes for the account and category columns; which
// list depends on the row's kind.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    ChoiceDelegate(std::function<Choices(const QModelIndex&)> choices, QObject* parent)
        : QStyledItemDelegate(parent), choices_(std::move(choices))
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* box = new QComboBox(parent);
        for (const auto& p : choices_(index))
            box->addItem(p.second, p.first);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        box->setCurrentIndex(qMax(0, box->findData(index.data(kCodeRole))));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        model->setData(index, box->currentData(), kCodeRole);
        model->setData(index, box->currentText(), Qt::DisplayRole);
    }

private:
    std::function<Choices(const QModelIndex&)> choices_;
};

Choices kindChoices()
{
    Choices c;
    for (BillEntryKind k : {BillEntryKind::Expense, BillEntryKind::Income, BillEntryKind::Transfer,
                            BillEntryKind::Undecided, BillEntryKind::Unknown})
        c << qMakePair(QString::number(int(k)), BillImport::kindText(k));
    return c;
}

} // namespace

BillPreviewDialog::BillPreviewDialog(DataModule& dm, IMessageBox& messages, const BillPlan& plan,
                                     const BillMemory& memory, const QString& logPath, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages), plan_(plan), accounts_(memory.accounts), logPath_(logPath)
{
    setObjectName(QStringLiteral("BillPreviewDialog"));
    setWindowTitle(QStringLiteral("导入支付宝/微信帐单"));
    if (dm_.query(QStringLiteral("SELECT TypeID, TypeName, TypeFlag FROM AC_Type WHERE UserID = ? "
                                 "AND TypeFlag IN (?, ?, ?) AND UseFlag <> '0' ORDER BY TypeID"),
                  {dm_.currentUserId(), classCode(Branch::Funds), classCode(Branch::Expense),
                   classCode(Branch::Income)})) {
        const QueryResult r = dm_.lastResult();
        for (int i = 0; i < r.size(); ++i) {
            const auto p = qMakePair(r.text(i, QStringLiteral("TypeID")), r.text(i, QStringLiteral("TypeName")).trimmed());
            const Branch cls = branchOf(r.text(i, QStringLiteral("TypeFlag")));
            (cls == Branch::Funds ? accountChoices_ : cls == Branch::Expense ? expenseChoices_ : incomeChoices_) << p;
        }
    }
    // The account of the same name stands for a method not mapped yet; the
    // others are asked here, before the rows.
    for (const QString& m : plan_.methods)
        if (accounts_.value(m).isEmpty())
            accounts_.insert(m, plan_.accounts.value(m));

    auto* layout = new QVBoxLayout(this);
    summaryLabel = new QLabel(this);
    summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    layout->addWidget(summaryLabel);

    methodsLabel = new QLabel(QStringLiteral("付款方式对应的帐户（第一次出现的付款方式请选择帐户，以后自动使用）："), this);
    layout->addWidget(methodsLabel);
    methodsTable = new QTableWidget(0, 2, this);
    methodsTable->setObjectName(QStringLiteral("methodsTable"));
    methodsTable->setHorizontalHeaderLabels({QStringLiteral("收/付款方式"), QStringLiteral("交易帐户")});
    methodsTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    methodsTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    methodsTable->verticalHeader()->hide();
    methodsTable->setMaximumHeight(rowHeight(this) * 5 + methodsTable->horizontalHeader()->sizeHint().height());
    layout->addWidget(methodsTable);

    auto* tabs = new QTabWidget(this);
    entriesTable = new QTableWidget(0, ColumnCount, this);
    entriesTable->setObjectName(QStringLiteral("entriesTable"));
    entriesTable->setHorizontalHeaderLabels({QStringLiteral("导入"), QStringLiteral("行"), QStringLiteral("日期"),
                                             QStringLiteral("类型"), QStringLiteral("金额"), QStringLiteral("交易帐户"),
                                             QStringLiteral("收支类型/对应帐户"), QStringLiteral("说明"),
                                             QStringLiteral("提示")});
    entriesTable->verticalHeader()->hide();
    entriesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    entriesTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                  | QAbstractItemView::EditKeyPressed);
    entriesTable->setItemDelegateForColumn(KindColumn,
                                           new ChoiceDelegate([](const QModelIndex&) { return kindChoices(); }, this));
    entriesTable->setItemDelegateForColumn(
        AccountColumn, new ChoiceDelegate([this](const QModelIndex&) { return accountChoices_; }, this));
    entriesTable->setItemDelegateForColumn(
        CategoryColumn, new ChoiceDelegate(
                            [this](const QModelIndex& i) {
                                const auto k = BillEntryKind(
                                    entriesTable->item(i.row(), KindColumn)->data(kCodeRole).toInt());
                                return k == BillEntryKind::Transfer ? accountChoices_
                                       : k == BillEntryKind::Income ? incomeChoices_
                                                                    : expenseChoices_;
                            },
                            this));
    QHeaderView* h = entriesTable->horizontalHeader();
    const int widths[] = {3, 4, 8, 5, 7, 9, 11, 25, 16}; // in em
    for (int c = 0; c < ColumnCount; ++c)
        h->resizeSection(c, widths[c] * em(this));
    h->setStretchLastSection(true);
    tabs->addTab(entriesTable, QStringLiteral("待导入的记录"));

    skippedTable = new QTableWidget(0, 3, this);
    skippedTable->setObjectName(QStringLiteral("skippedTable"));
    skippedTable->setHorizontalHeaderLabels({QStringLiteral("行"), QStringLiteral("跳过的原因"), QStringLiteral("帐单内容")});
    skippedTable->verticalHeader()->hide();
    skippedTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    skippedTable->horizontalHeader()->resizeSection(0, 4 * em(this));
    skippedTable->horizontalHeader()->resizeSection(1, 26 * em(this));
    skippedTable->horizontalHeader()->setStretchLastSection(true);
    tabs->addTab(skippedTable, QStringLiteral("跳过的行"));
    layout->addWidget(tabs, 1);

    auto* buttons = new QHBoxLayout;
    rulesButton = new QPushButton(QStringLiteral("分类规则..."), this);
    rulesButton->setObjectName(QStringLiteral("rulesButton"));
    importButton = new QPushButton(QStringLiteral("导入"), this);
    importButton->setObjectName(QStringLiteral("importButton"));
    importButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(rulesButton);
    buttons->addStretch(1);
    buttons->addWidget(importButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    connect(importButton, &QPushButton::clicked, this, &BillPreviewDialog::importTicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(rulesButton, &QPushButton::clicked, this, &BillPreviewDialog::editRules);
    connect(entriesTable, &QTableWidget::itemChanged, this, [this] {
        if (!filling_)
            updateSummary();
    });

    BillImport::applyAccounts(plan_, accounts_);
    fillMethods();
    fillEntries();
    fillSkipped();
    resize(fitted(this, 92, 30));
}

void BillPreviewDialog::fillMethods()
{
    methodsTable->setRowCount(0);
    for (const QString& m : plan_.methods) {
        const int row = methodsTable->rowCount();
        methodsTable->insertRow(row);
        auto* item = new QTableWidgetItem(m);
        item->setFlags(Qt::ItemIsEnabled);
        methodsTable->setItem(row, 0, item);
        auto* box = new QComboBox(methodsTable);
        box->addItem(QStringLiteral("（请选择帐户）"), QString());
        for (const auto& p : accountChoices_)
            box->addItem(p.second, p.first);
        box->setCurrentIndex(qMax(0, box->findData(accounts_.value(m))));
        box->setProperty("method", m);
        connect(box, &QComboBox::currentIndexChanged, this, &BillPreviewDialog::methodAccountChanged);
        methodsTable->setCellWidget(row, 1, box);
        methodsTable->setRowHeight(row, rowHeight(this) + 2);
    }
}

void BillPreviewDialog::fillEntries()
{
    filling_ = true;
    entriesTable->setRowCount(plan_.entries.size());
    for (int r = 0; r < plan_.entries.size(); ++r) {
        const BillEntry& e = plan_.entries.at(r);
        auto set = [&](int c, const QString& text, bool editable) {
            auto* item = new QTableWidgetItem(text);
            item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                    : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            entriesTable->setItem(r, c, item);
            return item;
        };
        QTableWidgetItem* tick = set(TickColumn, QString(), false);
        tick->setFlags(tick->flags() | Qt::ItemIsUserCheckable);
        tick->setCheckState(e.ticked ? Qt::Checked : Qt::Unchecked);
        set(LineColumn, QString::number(e.line), false)->setTextAlignment(Qt::AlignCenter);
        set(DateColumn, e.date.toString(QStringLiteral("yyyy-MM-dd")), true);
        set(KindColumn, BillImport::kindText(e.kind), true)->setData(kCodeRole, int(e.kind));
        set(AmountColumn, e.amount.display(), true)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A choice still missing says so, in red, where the user has to make it.
        auto choice = [&](int c, const Choices& list, const QString& code, bool needed) {
            const QString name = nameOf(list, code);
            QTableWidgetItem* item = set(c, name.isEmpty() && needed ? QStringLiteral("（请选择）") : name, true);
            item->setData(kCodeRole, code);
            if (name.isEmpty())
                item->setForeground(QColor(0xC0, 0x00, 0x00));
        };
        const bool transfer = e.kind == BillEntryKind::Transfer;
        const bool decided = e.kind != BillEntryKind::Undecided && e.kind != BillEntryKind::Unknown;
        choice(AccountColumn, accountChoices_, e.account, true);
        const QString code = transfer ? e.other : e.category;
        const Choices& list = transfer ? accountChoices_ : e.kind == BillEntryKind::Income ? incomeChoices_ : expenseChoices_;
        choice(CategoryColumn, list, code, decided);
        set(NoteColumn, e.note, true);
        QTableWidgetItem* finding = set(FindingColumn, e.finding, false);
        finding->setToolTip(e.finding);
        if (!e.ticked)
            finding->setForeground(QColor(0xB0, 0x40, 0x00));
        entriesTable->setRowHeight(r, rowHeight(this));
    }
    // What the import found about a row is read whole (the table scrolls).
    QHeaderView* h = entriesTable->horizontalHeader();
    int findingWidth = h->sectionSize(FindingColumn);
    for (int r = 0; r < entriesTable->rowCount(); ++r)
        findingWidth = std::max(findingWidth, QFontMetrics(entriesTable->font()).horizontalAdvance(
                                                  entriesTable->item(r, FindingColumn)->text()) + em(this));
    h->resizeSection(FindingColumn, findingWidth);
    filling_ = false;
    updateSummary();
}

void BillPreviewDialog::fillSkipped()
{
    skippedTable->setRowCount(plan_.skipped.size());
    for (int r = 0; r < plan_.skipped.size(); ++r) {
        const SkippedBillRow& s = plan_.skipped.at(r);
        skippedTable->setItem(r, 0, new QTableWidgetItem(QString::number(s.line)));
        skippedTable->setItem(r, 1, new QTableWidgetItem(s.reason));
        skippedTable->setItem(r, 2, new QTableWidgetItem(s.text));
        skippedTable->setRowHeight(r, rowHeight(this));
    }
}

void BillPreviewDialog::updateSummary()
{
    int ticked = 0;
    for (int r = 0; r < entriesTable->rowCount(); ++r)
        if (entriesTable->item(r, TickColumn)->checkState() == Qt::Checked)
            ++ticked;
    int unmapped = 0;
    for (const QString& m : plan_.methods)
        if (accounts_.value(m).isEmpty())
            ++unmapped;
    QString text = QStringLiteral("%1：%2条记录，选中导入%3条，跳过%4行。")
                       .arg(sourceName_.isEmpty() ? BillReader::sourceName(plan_.source) : sourceName_)
                       .arg(plan_.entries.size())
                       .arg(ticked)
                       .arg(plan_.skipped.size());
    if (unmapped > 0)
        text += QStringLiteral("  有%1个付款方式还没有对应的帐户，请先选择。").arg(unmapped);
    summaryLabel->setText(text);
}

void BillPreviewDialog::readBack()
{
    for (int r = 0; r < entriesTable->rowCount() && r < plan_.entries.size(); ++r) {
        BillEntry& e = plan_.entries[r];
        e.ticked = entriesTable->item(r, TickColumn)->checkState() == Qt::Checked;
        const QDate d = Dates::parse(entriesTable->item(r, DateColumn)->text().trimmed());
        e.date = d;
        e.kind = BillEntryKind(entriesTable->item(r, KindColumn)->data(kCodeRole).toInt());
        Money amount;
        e.amount = BillReader::amountOf(entriesTable->item(r, AmountColumn)->text(), &amount) ? amount : Money();
        const QString account = entriesTable->item(r, AccountColumn)->data(kCodeRole).toString();
        if (account != e.account) {
            e.account = account;
            e.method.clear(); // chosen by hand: the mapping no longer decides it
        }
        const QString code = entriesTable->item(r, CategoryColumn)->data(kCodeRole).toString();
        if (e.kind == BillEntryKind::Transfer) {
            if (code != e.other)
                e.otherMethod.clear();
            e.other = code;
            e.category.clear();
        } else {
            e.category = code;
        }
        e.note = entriesTable->item(r, NoteColumn)->text().trimmed();
    }
}

void BillPreviewDialog::methodAccountChanged()
{
    auto* box = qobject_cast<QComboBox*>(sender());
    if (!box)
        return;
    readBack();
    accounts_.insert(box->property("method").toString(), box->currentData().toString());
    BillImport::applyAccounts(plan_, accounts_);
    fillEntries();
}

void BillPreviewDialog::setSourceName(const QString& name)
{
    sourceName_ = name;
    updateSummary();
}

void BillPreviewDialog::importTicked()
{
    readBack();
    for (int r = 0; r < plan_.entries.size(); ++r) {
        const BillEntry& e = plan_.entries.at(r);
        if (!e.ticked)
            continue;
        const QString why = BillImport::problem(dm_, e);
        if (!why.isEmpty()) {
            messages_.info(rowProblem.arg(e.line).arg(why));
            entriesTable->setCurrentCell(r, e.kind == BillEntryKind::Transfer || e.kind == BillEntryKind::Undecided
                                                    || e.kind == BillEntryKind::Unknown
                                                ? KindColumn
                                                : AccountColumn);
            return;
        }
    }
    result_ = commitPlan ? commitPlan(plan_, accounts_) : BillImport::commit(dm_, plan_, accounts_, logPath_);
    if (!result_.ok) {
        messages_.error(result_.message);
        return;
    }
    accept();
}

void BillPreviewDialog::editRules()
{
    BillMemory memory(dm_);
    memory.load();
    QDialog d(this);
    d.setWindowTitle(QStringLiteral("帐单分类规则"));
    d.setObjectName(QStringLiteral("rulesDialog"));
    auto* layout = new QVBoxLayout(&d);
    layout->addWidget(new QLabel(QStringLiteral("按顺序匹配：先看交易对方和商品中的关键字，再看交易分类/交易类型。"
                                                "交易对方上次选择的收支类型优先于规则。"),
                                 &d));
    auto* table = new QTableWidget(0, 3, &d);
    table->setObjectName(QStringLiteral("rulesTable"));
    table->setHorizontalHeaderLabels({QStringLiteral("匹配"), QStringLiteral("关键字"), QStringLiteral("收支类型")});
    table->verticalHeader()->hide();
    table->horizontalHeader()->resizeSection(0, 12 * em(this));
    table->horizontalHeader()->resizeSection(1, 15 * em(this));
    table->horizontalHeader()->setStretchLastSection(true);
    // Expense and income categories apart, each under its heading; 期初余额 is
    // booked by the account details, never by a bill.
    auto fillCategories = [this](QComboBox* box) {
        auto heading = [box](const QString& text) {
            box->addItem(text);
            auto* model = qobject_cast<QStandardItemModel*>(box->model());
            if (QStandardItem* item = model ? model->item(box->count() - 1) : nullptr)
                item->setFlags(Qt::NoItemFlags);
        };
        heading(QStringLiteral("—— 支出 ——"));
        for (const auto& p : expenseChoices_)
            box->addItem(p.second, p.first);
        heading(QStringLiteral("—— 收入 ——"));
        for (const auto& p : incomeChoices_)
            if (p.second != QStringLiteral("期初余额"))
                box->addItem(p.second, p.first);
    };
    auto addRow = [&](const BillRule& rule) {
        const int row = table->rowCount();
        table->insertRow(row);
        auto* on = new QComboBox(table);
        on->addItem(QStringLiteral("交易对方或商品含"), QStringLiteral("2"));
        on->addItem(QStringLiteral("交易分类/类型含"), QStringLiteral("1"));
        on->setCurrentIndex(qMax(0, on->findData(rule.matchOn)));
        table->setCellWidget(row, 0, on);
        table->setItem(row, 1, new QTableWidgetItem(rule.keyword));
        auto* cat = new QComboBox(table);
        fillCategories(cat);
        const int chosen = cat->findData(rule.category);
        cat->setCurrentIndex(chosen >= 0 ? chosen : 1); // 1: the first expense category
        table->setCellWidget(row, 2, cat);
    };
    for (const BillRule& r : memory.rules)
        addRow(r);
    layout->addWidget(table);
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("新增规则"), &d);
    add->setObjectName(QStringLiteral("addRuleButton"));
    auto* remove = new QPushButton(QStringLiteral("删除规则"), &d);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    box->setObjectName(QStringLiteral("rulesButtons"));
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch(1);
    row->addWidget(box);
    layout->addLayout(row);
    connect(add, &QPushButton::clicked, &d, [&] {
        addRow(BillRule{QStringLiteral("2"), QString(), QString()});
        // The new row in view, its keyword ready to be typed.
        const int row = table->rowCount() - 1;
        table->setCurrentCell(row, 1);
        table->scrollToItem(table->item(row, 1));
        table->editItem(table->item(row, 1));
    });
    connect(remove, &QPushButton::clicked, &d, [&] {
        if (table->currentRow() >= 0)
            table->removeRow(table->currentRow());
    });
    connect(box, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    d.resize(fitted(this, 46, 20));
    if (d.exec() != QDialog::Accepted)
        return;
    QList<BillRule> rules;
    for (int r = 0; r < table->rowCount(); ++r) {
        const QString keyword = table->item(r, 1) ? table->item(r, 1)->text().trimmed() : QString();
        if (keyword.isEmpty())
            continue;
        rules << BillRule{static_cast<QComboBox*>(table->cellWidget(r, 0))->currentData().toString(), keyword,
                          static_cast<QComboBox*>(table->cellWidget(r, 2))->currentData().toString()};
    }
    {
        DataModule::Work work(dm_);
        if (!memory.saveRules(rules) || !work.commit()) {
            messages_.error(QStringLiteral("分类规则保存失败，规则未作改动。"));
            return;
        }
    }
    // The rows on screen follow the new rules at once; categories chosen by hand stay.
    readBack();
    BillImport::applyRules(dm_, plan_, memory);
    fillEntries();
}
