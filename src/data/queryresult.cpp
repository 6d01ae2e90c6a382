#include "queryresult.h"

int QueryResult::column(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant QueryResult::value(int row, int col) const
{
    if (row < 0 || row >= rows.size() || col < 0 || col >= rows[row].size())
        return QVariant();
    return rows[row][col];
}

QVariant QueryResult::value(int row, const QString& name) const { return value(row, column(name)); }

QString QueryResult::text(int row, const QString& name) const
{
    const QVariant v = value(row, name);
    return v.isNull() ? QString() : v.toString();
}

qint64 QueryResult::integer(int row, const QString& name) const { return value(row, name).toLongLong(); }

Money QueryResult::money(int row, const QString& name) const
{
    const QVariant v = value(row, name);
    if (v.typeId() == QMetaType::Double)
        return Money::fromRaw(qint64(v.toDouble()));
    return Money::fromRaw(v.toLongLong());
}

QDate QueryResult::date(int row, const QString& name) const
{
    const QVariant v = value(row, name);
    return v.isNull() ? QDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

bool QueryResult::boolean(int row, const QString& name) const { return value(row, name).toLongLong() != 0; }
