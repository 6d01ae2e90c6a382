#include "gridmodel.h"

#include "dates.h"
#include "money.h"
#include "services.h"

#include <QApplication>
#include <QFont>

namespace {

Money toMoney(const QVariant& v)
{
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>();
    if (v.typeId() == QMetaType::Double)
        return Money::fromDouble(v.toDouble());
    if (v.typeId() == QMetaType::QString) {
        Money m;
        Money::parse(v.toString(), &m);
        return m;
    }
    return Money::fromRaw(v.toLongLong());
}

QDate toDate(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return Dates::fromIso(v.toString());
}

} // namespace

GridModel::GridModel(RecordSet* rs, QObject* parent) : QAbstractTableModel(parent), rs_(rs)
{
    connect(rs, &RecordSet::reset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(rs, &RecordSet::rowChanged, this, [this](int row) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, row, row);
    });
    connect(rs, &RecordSet::aboutToInsertRow, this, [this](int row) {
        ++rowsChanging;
        beginInsertRows({}, row, row);
    });
    connect(rs, &RecordSet::rowInserted, this, [this](int) {
        endInsertRows();
        --rowsChanging;
    });
    connect(rs, &RecordSet::aboutToRemoveRow, this, [this](int row) {
        ++rowsChanging;
        beginRemoveRows({}, row, row);
    });
    connect(rs, &RecordSet::rowRemoved, this, [this](int) {
        endRemoveRows();
        --rowsChanging;
    });
    connect(rs, &RecordSet::stateChanged, this, [this] {
        const int n = rowCount();
        if (n > 0) {
            emit headerDataChanged(Qt::Vertical, 0, n - 1);
            emit dataChanged(index(0, 0), index(n - 1, columnCount() - 1));
        }
    });
    connect(rs, &RecordSet::currentChanged, this, [this] {
        const int n = rowCount();
        if (n > 0)
            emit headerDataChanged(Qt::Vertical, 0, n - 1);
    });
}

void GridModel::setColumns(const QVector<GridColumn>& c)
{
    beginResetModel();
    cols_ = c;
    for (const GridColumn& col : cols_) {
        // A refused value is reported under the title the user sees.
        if (!col.title.trimmed().isEmpty())
            rs_->setCaption(col.field, col.title.trimmed());
        if (!col.lookup || watched_.contains(col.lookup.data()))
            continue;
        watched_.insert(col.lookup.data());
        connect(col.lookup.data(), &RecordSet::reset, this, [this] {
            lookupCache_.clear();
            const int n = rowCount();
            if (n > 0)
                emit dataChanged(index(0, 0), index(n - 1, columnCount() - 1));
        });
    }
    endResetModel();
}

int GridModel::columnOf(const QString& name) const
{
    for (int i = 0; i < cols_.size(); ++i)
        if (cols_[i].columnName().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    for (int i = 0; i < cols_.size(); ++i)
        if (cols_[i].field.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rs_->recordCount(); }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_.size(); }

QVariant GridModel::value(int row, const QString& field) const { return rs_->value(row, field); }

QString GridModel::lookupName(const GridColumn& c, const QString& key) const
{
    const RecordSet* src = c.lookup.data();
    if (!src || key.isEmpty())
        return QString();
    QHash<QString, QString>& map = lookupCache_[src];
    if (map.isEmpty()) {
        for (int r = 0; r < src->recordCount(); ++r) {
            const QString k = src->value(r, c.lookupKey).toString();
            if (!map.contains(k))
                map.insert(k, src->value(r, c.lookupName).toString());
        }
        map.insert(QString(), QString());
    }
    return map.value(key);
}

QString GridModel::displayText(int row, int column) const
{
    const GridColumn& c = cols_.at(column);
    if (c.checkBox)
        return QString();
    if (c.isLookup())
        return lookupName(c, value(row, c.field).toString());
    const QVariant v = value(row, c.field);
    if (v.isNull())
        return QString();
    if (c.money)
        return toMoney(v).display();
    if (c.date)
        return Dates::shortText(toDate(v));
    return rs_->displayText(row, c.field);
}

bool GridModel::isColumnReadOnly(int c) const
{
    const GridColumn& col = cols_.at(c);
    return col.readOnly || rs_->isReadOnly() || (col.dynamicReadOnly && col.dynamicReadOnly());
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int row = index.row();
    const int c = index.column();
    const GridColumn& col = cols_.at(c);
    if (roleProvider && (role == Qt::BackgroundRole || role == Qt::ForegroundRole || role == Qt::FontRole)) {
        const QVariant v = roleProvider(row, c, role);
        if (v.isValid())
            return v;
    }
    switch (role) {
    case Qt::DisplayRole:
        return displayText(row, c);
    case Qt::EditRole: {
        const QVariant v = value(row, col.field);
        if (col.isLookup())
            return v.toString();
        if (col.date)
            return v.isNull() ? QString() : toDate(v).toString(QStringLiteral("yyyy-MM-dd"));
        if (col.money)
            return v.isNull() ? QString() : toMoney(v).plain();
        return rs_->displayText(row, col.field);
    }
    case Qt::CheckStateRole:
        if (col.checkBox) {
            // A date column ticks while it holds a date (the reminders' 启用).
            const QVariant v = value(row, col.field);
            const bool on = v.typeId() == QMetaType::QDate ? v.toDate().isValid() : v.toBool();
            return on ? Qt::Checked : Qt::Unchecked;
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        return int(col.align);
    case Qt::ForegroundRole:
        return col.color.isValid() ? QVariant(col.color) : QVariant();
    case Qt::FontRole:
        if (col.bold) {
            QFont f = QApplication::font();
            f.setBold(true);
            return f;
        }
        return QVariant();
    case Qt::BackgroundRole:
        if (oddColor.isValid())
            return (row + 1) % 2 ? oddColor : evenColor;
        return QVariant();
    case Qt::ToolTipRole:
        if (col.elide)
            return displayText(row, c);
        return QVariant();
    default:
        return QVariant();
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    const GridColumn& col = cols_.at(index.column());
    if (isColumnReadOnly(index.column()))
        return false;
    if (index.row() != rs_->currentRow())
        return false;
    if (!rs_->isEditing() && !rs_->edit())
        return false;
    if (role == Qt::CheckStateRole && col.checkBox) {
        const bool on = value.toInt() == Qt::Checked;
        return rs_->setValue(col.field, col.checkValue ? col.checkValue(on) : QVariant(on));
    }
    if (role != Qt::EditRole)
        return false;
    if (col.isLookup()) {
        const QString code = value.toString();
        if (code == rs_->value(col.field).toString())
            return true;
        return rs_->setValue(col.field, code.isEmpty() ? QVariant() : QVariant(code));
    }
    QString text = value.toString();
    if (beforeSetText && !beforeSetText(index.column(), &text))
        return false;
    if (text == data(index, Qt::EditRole).toString())
        return true; // unchanged: the row stays unmodified
    QString error;
    if (!rs_->setText(col.field, text, &error)) {
        if (messages && !error.isEmpty())
            messages->info(error);
        return false;
    }
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal) {
        if (section < 0 || section >= cols_.size())
            return QVariant();
        if (role == Qt::DisplayRole)
            return cols_[section].title;
        if (role == Qt::ToolTipRole && !cols_[section].hint.isEmpty())
            return cols_[section].hint;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return QVariant();
    }
    if (role == Qt::DisplayRole) {
        if (section != rs_->currentRow())
            return QString();
        if (rs_->state() == RecordSet::Insert)
            return QStringLiteral("*");
        if (rs_->state() == RecordSet::Edit)
            return QStringLiteral("I");
        return QStringLiteral("▶");
    }
    return QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn& col = cols_.at(index.column());
    if (!isColumnReadOnly(index.column())) {
        if (col.checkBox)
            f |= Qt::ItemIsUserCheckable;
        else
            f |= Qt::ItemIsEditable;
    }
    return f;
}
