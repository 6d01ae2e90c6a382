#include "statementmappingdialog.h"

#include "branch.h"
#include "datamodule.h"
#include "imessagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const StatementField kMeanings[] = {StatementField::Ignore, StatementField::Date, StatementField::Summary,
                                    StatementField::Counterpart, StatementField::Income, StatementField::Expense,
                                    StatementField::Amount, StatementField::Direction, StatementField::Balance,
                                    StatementField::Currency, StatementField::Note};

} // namespace

StatementMappingDialog::StatementMappingDialog(DataModule& dm, IMessageBox& messages, const StatementTable& table,
                                               const StatementLayout::Found& found, const QString& fileName,
                                               QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages), table_(table), found_(found)
{
    setObjectName(QStringLiteral("StatementMappingDialog"));
    setWindowTitle(QStringLiteral("导入银行流水 - 流水的列"));
    const QFontMetrics fm = fontMetrics();
    const int em = fm.horizontalAdvance(QChar(0x4E2D));

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("“%1”的格式第一次导入：请核对每一列的含义和这份流水所属的帐户。"
                                            "确定后按此设置导入，以后同样格式的流水不再询问。")
                                 .arg(fileName),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* form = new QFormLayout;
    nameEdit = new QLineEdit(found.mapping.name, this);
    nameEdit->setObjectName(QStringLiteral("nameEdit"));
    nameEdit->setMaxLength(50);
    form->addRow(QStringLiteral("名称(&N)："), nameEdit);

    accountCombo = new QComboBox(this);
    accountCombo->setObjectName(QStringLiteral("accountCombo"));
    accountCombo->addItem(QStringLiteral("（请选择帐户）"), QString());
    if (dm_.query(QStringLiteral("SELECT TypeID, TypeName FROM AC_Type WHERE UserID = ? AND TypeFlag = ? "
                                 "AND UseFlag <> '0' ORDER BY TypeID"),
                  {dm_.currentUserId(), classCode(Branch::Funds)})) {
        const QueryResult r = dm_.lastResult();
        for (int i = 0; i < r.size(); ++i)
            accountCombo->addItem(r.text(i, QStringLiteral("TypeName")).trimmed(), r.text(i, QStringLiteral("TypeID")));
    }
    accountCombo->setCurrentIndex(qMax(0, accountCombo->findData(found.mapping.account)));
    form->addRow(QStringLiteral("所属帐户(&A)："), accountCombo);

    dateFormCombo = new QComboBox(this);
    dateFormCombo->setObjectName(QStringLiteral("dateFormCombo"));
    for (DateForm f : {DateForm::Iso, DateForm::Compact, DateForm::Slash, DateForm::MonthDay})
        dateFormCombo->addItem(StatementParse::dateFormName(f), int(f));
    dateFormCombo->setCurrentIndex(dateFormCombo->findData(int(found.mapping.dateForm)));
    form->addRow(QStringLiteral("日期格式(&D)："), dateFormCombo);

    auto* amountRow = new QHBoxLayout;
    amountFormCombo = new QComboBox(this);
    amountFormCombo->setObjectName(QStringLiteral("amountFormCombo"));
    for (AmountForm f : {AmountForm::Signed, AmountForm::Parenthesised, AmountForm::Fen})
        amountFormCombo->addItem(StatementParse::amountFormName(f), int(f));
    amountFormCombo->setCurrentIndex(amountFormCombo->findData(int(found.mapping.amountForm)));
    positiveOutCheck = new QCheckBox(QStringLiteral("正数为支出（信用卡）(&C)"), this);
    positiveOutCheck->setObjectName(QStringLiteral("positiveOutCheck"));
    positiveOutCheck->setChecked(found.mapping.positiveIsOut);
    amountRow->addWidget(amountFormCombo, 1);
    amountRow->addWidget(positiveOutCheck);
    auto* amountLabel = new QLabel(QStringLiteral("金额格式(&M)："), this);
    amountLabel->setBuddy(amountFormCombo);
    form->addRow(amountLabel, amountRow);

    // Rows are numbered as the file's lines (a workbook's rows), as the log names them.
    const int firstLine = table.lines.value(found.first, found.first + 1);
    const int lastLine = table.lines.value(found.last, found.last + 1);
    const int maxLine = table.lines.isEmpty() ? 1 : table.lines.last();
    auto* rowsRow = new QHBoxLayout;
    firstRowSpin = new QSpinBox(this);
    firstRowSpin->setObjectName(QStringLiteral("firstRowSpin"));
    lastRowSpin = new QSpinBox(this);
    lastRowSpin->setObjectName(QStringLiteral("lastRowSpin"));
    for (QSpinBox* s : {firstRowSpin, lastRowSpin})
        s->setRange(1, qMax(1, maxLine));
    firstRowSpin->setValue(firstLine);
    lastRowSpin->setValue(lastLine);
    rowsRow->addWidget(new QLabel(QStringLiteral("从第"), this));
    rowsRow->addWidget(firstRowSpin);
    rowsRow->addWidget(new QLabel(QStringLiteral("行到第"), this));
    rowsRow->addWidget(lastRowSpin);
    rowsRow->addWidget(new QLabel(QStringLiteral("行"), this));
    rowsRow->addStretch(1);
    auto* rowsLabel = new QLabel(QStringLiteral("导入的行(&R)："), this);
    rowsLabel->setBuddy(firstRowSpin);
    form->addRow(rowsLabel, rowsRow);
    layout->addLayout(form);

    columnsTable = new QTableWidget(0, ColumnCount, this);
    columnsTable->setObjectName(QStringLiteral("columnsTable"));
    columnsTable->setHorizontalHeaderLabels({QStringLiteral("列标题"), QStringLiteral("含义"), QStringLiteral("第一行的内容")});
    columnsTable->verticalHeader()->hide();
    columnsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QStringList titles = found.titleRow >= 0 ? table.rows.at(found.titleRow) : QStringList();
    const QStringList sample = found.first >= 0 && found.first < table.rows.size() ? table.rows.at(found.first)
                                                                                    : QStringList();
    const int rowHeight = fm.height() + em;
    for (int c = 0; c < found.mapping.fields.size(); ++c) {
        columnsTable->insertRow(c);
        columnsTable->setItem(c, TitleColumn, new QTableWidgetItem(titles.value(c)));
        columnsTable->setItem(c, SampleColumn, new QTableWidgetItem(sample.value(c)));
        auto* box = new QComboBox(columnsTable);
        for (StatementField f : kMeanings)
            box->addItem(StatementParse::fieldName(f), int(f));
        box->setCurrentIndex(box->findData(int(found.mapping.fields.at(c))));
        connect(box, &QComboBox::currentIndexChanged, this, &StatementMappingDialog::settleRows);
        columnsTable->setCellWidget(c, MeaningColumn, box);
        columnsTable->setRowHeight(c, rowHeight);
    }
    QHeaderView* h = columnsTable->horizontalHeader();
    h->resizeSection(TitleColumn, em * 10);
    h->resizeSection(MeaningColumn, em * 10);
    h->setStretchLastSection(true);
    layout->addWidget(columnsTable, 1);

    readLabel = new QLabel(this);
    readLabel->setObjectName(QStringLiteral("readLabel"));
    readLabel->setWordWrap(true);
    layout->addWidget(readLabel);

    auto* buttons = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &StatementMappingDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(dateFormCombo, &QComboBox::currentIndexChanged, this, &StatementMappingDialog::settleRows);
    connect(amountFormCombo, &QComboBox::currentIndexChanged, this, &StatementMappingDialog::updateRead);
    connect(positiveOutCheck, &QCheckBox::toggled, this, &StatementMappingDialog::updateRead);
    for (QSpinBox* s : {firstRowSpin, lastRowSpin})
        connect(s, &QSpinBox::valueChanged, this, [this] {
            rowsChosen_ = true;
            updateRead();
        });

    QSize size(em * 52, fm.height() * 34);
    if (const QScreen* screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.92);
    resize(size.expandedTo(minimumSizeHint()));
    updateRead();
}

QComboBox* StatementMappingDialog::meaningBox(int column) const
{
    return qobject_cast<QComboBox*>(columnsTable->cellWidget(column, MeaningColumn));
}

int StatementMappingDialog::rowIndexOfLine(int line, bool last) const
{
    // The first row at or after the line; for the last row, the last at or before it.
    if (last) {
        for (int i = int(table_.lines.size()) - 1; i >= 0; --i)
            if (table_.lines.at(i) <= line)
                return i;
        return -1;
    }
    for (int i = 0; i < table_.lines.size(); ++i)
        if (table_.lines.at(i) >= line)
            return i;
    return int(table_.lines.size());
}

StatementLayout::Found StatementMappingDialog::choices() const
{
    StatementLayout::Found f = found_;
    StatementMapping& m = f.mapping;
    m.name = nameEdit->text().trimmed();
    m.account = accountCombo->currentData().toString();
    m.dateForm = DateForm(dateFormCombo->currentData().toInt());
    m.amountForm = AmountForm(amountFormCombo->currentData().toInt());
    m.positiveIsOut = positiveOutCheck->isChecked();
    for (int c = 0; c < m.fields.size(); ++c)
        if (QComboBox* box = meaningBox(c))
            m.fields[c] = StatementField(box->currentData().toInt());
    f.first = qMax(f.titleRow + 1, rowIndexOfLine(firstRowSpin->value(), false));
    f.last = rowIndexOfLine(lastRowSpin->value(), true);
    return f;
}

void StatementMappingDialog::settleRows()
{
    if (!rowsChosen_) {
        StatementLayout::Found f = choices();
        StatementLayout::settleRows(table_, &f);
        const QSignalBlocker first(firstRowSpin), last(lastRowSpin);
        firstRowSpin->setValue(table_.lines.value(f.first, f.first + 1));
        lastRowSpin->setValue(table_.lines.value(f.last, f.last + 1));
    }
    updateRead();
}

void StatementMappingDialog::updateRead()
{
    const StatementLayout::Found f = choices();
    const QString missing = f.mapping.missing();
    if (!missing.isEmpty()) {
        readLabel->setText(missing + QStringLiteral("。"));
        return;
    }
    const StatementRows read = StatementParse::rows(table_.rows, table_.lines, f.first, f.last, f.mapping, f.periodEnd);
    QString text = QStringLiteral("按此设置可读出%1行").arg(read.rows.size());
    if (!read.refused.isEmpty())
        text += QStringLiteral("，%1行无法读取（第%2行：%3）")
                    .arg(read.refused.size())
                    .arg(read.refused.first().line)
                    .arg(read.refused.first().reason);
    readLabel->setText(text + QStringLiteral("。"));
}

void StatementMappingDialog::accept()
{
    const StatementLayout::Found f = choices();
    QString problem;
    QWidget* focus = nullptr;
    if (f.mapping.name.isEmpty()) {
        problem = QStringLiteral("请输入这种流水格式的名称，例如“招商银行储蓄卡”。");
        focus = nameEdit;
    } else if (branchOf(f.mapping.account) != Branch::Funds) {
        problem = QStringLiteral("请选择这份流水所属的帐户。");
        focus = accountCombo;
    } else if (!f.mapping.missing().isEmpty()) {
        problem = f.mapping.missing() + QStringLiteral("。");
        focus = columnsTable;
    } else if (f.first > f.last) {
        problem = QStringLiteral("导入的第一行不能在最后一行之后。");
        focus = firstRowSpin;
    } else if (StatementParse::rows(table_.rows, table_.lines, f.first, f.last, f.mapping, f.periodEnd).rows.isEmpty()) {
        problem = QStringLiteral("按此设置读不出任何一行流水：请核对日期格式、金额格式和各列的含义。");
        focus = dateFormCombo;
    }
    if (!problem.isEmpty()) {
        messages_.info(problem);
        if (focus)
            focus->setFocus();
        return;
    }
    QDialog::accept();
}
