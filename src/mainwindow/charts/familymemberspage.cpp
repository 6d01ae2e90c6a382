#include "familymemberspage.h"

#include "clock.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

FamilyMembersPage::FamilyMembersPage(DataModule* dm, QWidget* parent) : QWidget(parent), stats(dm), dm_(dm)
{
    setObjectName(QStringLiteral("familyMembersPage"));
    auto* l = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("统计期间："), this));
    periodBox = new QComboBox(this);
    periodBox->setObjectName(QStringLiteral("familyPeriodBox"));
    periodBox->addItems({QStringLiteral("本月"), QStringLiteral("上月"), QStringLiteral("本年"), QStringLiteral("全部")});
    periodBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    head->addWidget(periodBox);
    scopeLabel = new QLabel(this);
    scopeLabel->setObjectName(QStringLiteral("familyScopeLabel"));
    head->addWidget(scopeLabel, 1);
    l->addLayout(head);
    table = new QTableWidget(0, 4, this);
    table->setObjectName(QStringLiteral("familyTable"));
    table->setHorizontalHeaderLabels(
        {QStringLiteral("家庭成员"), QStringLiteral("收入"), QStringLiteral("支出"), QStringLiteral("结余")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    // The amounts keep to their contents; what room is left goes after them.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(false);
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    l->addWidget(table, 1);
    connect(periodBox, QOverload<int>::of(&QComboBox::activated), this, [this] {
        dm_->clickSound();
        refresh();
    });
}

void FamilyMembersPage::bounds(int period, const QDate& today, QDate* start, QDate* end)
{
    const QDate first(today.year(), today.month(), 1);
    switch (period) {
    case ThisMonth:
        *start = first;
        *end = first.addMonths(1).addDays(-1);
        break;
    case LastMonth:
        *start = first.addMonths(-1);
        *end = first.addDays(-1);
        break;
    case ThisYear:
        *start = QDate(today.year(), 1, 1);
        *end = QDate(today.year(), 12, 31);
        break;
    default:
        *start = *end = QDate();
        break;
    }
}

void FamilyMembersPage::refresh()
{
    QDate start, end;
    bounds(periodBox->currentIndex(), Clock::today(), &start, &end);
    const QVector<Stats::MemberTotal> members = stats.memberTotals(start, end);
    scopeLabel->setText(dm_->currentUserId() == 0 ? QStringLiteral("全家每位成员的收支")
                                                  : QStringLiteral("只列出您本人的收支；全家的收支请由管理员登录查看"));
    table->setRowCount(0);
    Money totalIn, totalOut;
    auto addRow = [this](const QString& name, Money in, Money out, bool bold) {
        const int r = table->rowCount();
        table->insertRow(r);
        const QStringList cells{name, in.display(), out.display(), (in - out).display()};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (bold) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            table->setItem(r, c, item);
        }
    };
    for (const Stats::MemberTotal& m : members) {
        addRow(m.name, m.income, m.expense, false);
        totalIn += m.income;
        totalOut += m.expense;
    }
    if (members.size() > 1)
        addRow(QStringLiteral("合计"), totalIn, totalOut, true);
    table->resizeColumnsToContents();
}
