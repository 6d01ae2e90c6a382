#include "balancemodel.h"

#include "recordset.h"

namespace {
const QColor kNavy(0, 0, 128);
const QColor kGreen(0, 128, 0);
const QColor kFuchsia(255, 0, 255);
const QColor kRed(255, 0, 0);

Money moneyOf(const QVariant& v)
{
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>();
    return Money::fromRaw(v.toLongLong());
}
} // namespace

QColor BalanceModel::balanceColour(Money m) { return m < Money() ? kRed : kGreen; }

QColor BalanceModel::nameColour(bool offBook) { return offBook ? kFuchsia : kNavy; }

BalanceModel::BalanceModel(RecordSet* accounts, QObject* parent) : QAbstractTableModel(parent), rs_(accounts)
{
    auto resetAll = [this] {
        beginResetModel();
        endResetModel();
        emit sumsChanged();
    };
    connect(rs_, &RecordSet::reset, this, resetAll);
    connect(rs_, &RecordSet::rowInserted, this, resetAll);
    connect(rs_, &RecordSet::rowRemoved, this, resetAll);
    connect(rs_, &RecordSet::rowChanged, this, [this](int row) {
        emit dataChanged(index(row, 0), index(row, 1));
        emit sumsChanged();
    });
}

int BalanceModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !rs_ || !rs_->isOpen() ? 0 : rs_->recordCount();
}

int BalanceModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QString BalanceModel::typeId(int row) const
{
    return row >= 0 && row < rowCount() ? rs_->value(row, QStringLiteral("TypeID")).toString() : QString();
}

int BalanceModel::rowOf(const QString& id) const
{
    for (int r = 0; r < rowCount(); ++r)
        if (typeId(r) == id)
            return r;
    return -1;
}

Money BalanceModel::balance(int row) const { return moneyOf(rs_->value(row, QStringLiteral("Balance"))); }

bool BalanceModel::offBook(int row) const { return rs_->value(row, QStringLiteral("FundFlag")).toBool(); }

Money BalanceModel::availableSum() const
{
    Money sum;
    for (int r = 0; r < rowCount(); ++r)
        if (!offBook(r))
            sum += balance(r);
    return sum;
}

Money BalanceModel::offBookSum() const
{
    Money sum;
    for (int r = 0; r < rowCount(); ++r)
        if (offBook(r))
            sum += balance(r);
    return sum;
}

void BalanceModel::setBaseFont(const QFont& f)
{
    beginResetModel();
    font_ = f;
    endResetModel();
}

QVariant BalanceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const bool isBalance = index.column() == 1;
    switch (role) {
    case Qt::DisplayRole:
        return isBalance ? balance(index.row()).display()
                         : rs_->value(index.row(), QStringLiteral("TypeName")).toString();
    case Qt::ForegroundRole:
        if (isBalance)
            return balanceColour(balance(index.row()));
        return nameColour(offBook(index.row()));
    case Qt::FontRole: {
        QFont f = font_;
        if (isBalance)
            f.setBold(true);
        return f;
    }
    case Qt::TextAlignmentRole:
        return isBalance ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant BalanceModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral("帐户名称") : QStringLiteral("当前余额");
    if (role == Qt::FontRole)
        return font_;
    return {};
}
