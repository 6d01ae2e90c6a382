#include "balancegrid.h"

#include "recordset.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {
void setTextColour(QLabel* l, const QColor& c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}
} // namespace

BalanceGrid::BalanceGrid(RecordSet* accounts, QWidget* parent) : QWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("balanceTable"));
    model_ = new BalanceModel(accounts, this);
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->verticalHeader()->hide();
    view_->horizontalHeader()->setHighlightSections(false);
    view_->horizontalHeader()->resizeSection(0, 81);
    view_->horizontalHeader()->resizeSection(1, 93);
    view_->horizontalHeader()->setStretchLastSection(true);
    box->addWidget(view_, 1);

    footerBox_ = new QWidget(this);
    footerBox_->setObjectName(QStringLiteral("balanceFooter"));
    footerBox_->setAutoFillBackground(true);
    auto* grid = new QGridLayout(footerBox_);
    grid->setContentsMargins(0, 1, 0, 1);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(1);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            auto* l = new QLabel(footerBox_);
            l->setFrameShape(QFrame::StyledPanel);
            l->setContentsMargins(3, 1, 3, 1);
            l->setAlignment(c == 0 ? Qt::AlignCenter : (Qt::AlignRight | Qt::AlignVCenter));
            grid->addWidget(l, r, c);
            footer_[r][c] = l;
        }
    footer_[0][0]->setText(QStringLiteral("可用资金"));
    footer_[1][0]->setText(QStringLiteral("帐外资金"));
    footer_[0][0]->setObjectName(QStringLiteral("FooterAvailableTitle"));
    footer_[1][0]->setObjectName(QStringLiteral("FooterOffBookTitle"));
    footer_[0][1]->setObjectName(QStringLiteral("FooterAvailableSum"));
    footer_[1][1]->setObjectName(QStringLiteral("FooterOffBookSum"));
    box->addWidget(footerBox_);

    connect(model_, &BalanceModel::sumsChanged, this, &BalanceGrid::updateFooters);
    connect(model_, &QAbstractItemModel::modelReset, this, &BalanceGrid::fitColumns);
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, &BalanceGrid::alignFooters);
    connect(view_->horizontalHeader(), &QHeaderView::geometriesChanged, this, &BalanceGrid::alignFooters);
    applyFont(font());
    updateFooters();
}

void BalanceGrid::alignFooters()
{
    auto* grid = static_cast<QGridLayout*>(footerBox_->layout());
    const int w0 = view_->horizontalHeader()->sectionSize(0) + view_->frameWidth();
    for (int r = 0; r < 2; ++r)
        footer_[r][0]->setFixedWidth(qMax(0, w0));
    grid->setColumnStretch(1, 1);
}

void BalanceGrid::updateFooters()
{
    const Money sums[] = {model_->availableSum(), model_->offBookSum()};
    for (int r = 0; r < 2; ++r) {
        footer_[r][1]->setText(sums[r].display());
        setTextColour(footer_[r][1], BalanceModel::balanceColour(sums[r]));
    }
    fitColumns();
}

void BalanceGrid::fitColumns()
{
    // Names and balances (bold) are shown whole: the columns, and so the
    // panel, are as wide as the longest of them, the titles and the footers.
    const QFontMetrics fm(view_->font());
    QFont boldFont = view_->font();
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    const int pad = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1) + 8;
    const int titlePad = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view_->horizontalHeader()) + 8;
    int need[2] = {0, 0};
    for (int c = 0; c < 2 && c < model_->columnCount(); ++c) {
        need[c] = QFontMetrics(view_->horizontalHeader()->font())
                      .horizontalAdvance(model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) + titlePad;
        need[c] = std::max(need[c], view_->horizontalHeader()->sectionSizeHint(c));
        for (int r = 0; r < model_->rowCount(); ++r)
            need[c] = std::max(need[c], (c == 1 ? bold : fm).horizontalAdvance(model_->index(r, c).data().toString()) + pad);
    }
    for (int r = 0; r < 2; ++r) {
        need[0] = std::max(need[0], fm.horizontalAdvance(footer_[r][0]->text()) + pad);
        need[1] = std::max(need[1], bold.horizontalAdvance(footer_[r][1]->text()) + pad);
    }
    view_->verticalHeader()->setDefaultSectionSize(fm.height() + 6);
    for (int c = 0; c < 2; ++c)
        if (view_->horizontalHeader()->sectionSize(c) < need[c])
            view_->horizontalHeader()->resizeSection(c, need[c]);
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_);
    setMinimumWidth(need[0] + need[1] + 2 * view_->frameWidth() + scroll);
}

void BalanceGrid::applyFont(const QFont& f)
{
    setFont(f);
    view_->setFont(f);
    view_->horizontalHeader()->setFont(f);
    model_->setBaseFont(f);
    QFont bold = f;
    bold.setBold(true);
    footer_[0][0]->setFont(f);
    setTextColour(footer_[0][0], BalanceModel::nameColour(false));
    footer_[1][0]->setFont(f);
    setTextColour(footer_[1][0], BalanceModel::nameColour(true));
    for (int r = 0; r < 2; ++r)
        footer_[r][1]->setFont(bold);
    updateFooters();
    alignFooters();
}
