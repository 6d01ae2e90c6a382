#pragma once
// The typed values of a record set's current row, either as typed into the
// edit buffer or as the row was read before the edit: what a RowWriter turns
// into a service's record and into the record as the caller last read it.

#include "money.h"
#include "recordset.h"

#include <limits>

class RowValues {
public:
    RowValues(const RecordSet& rs, bool asRead) : rs_(rs), asRead_(asRead) {}

    QVariant value(const QString& field) const { return asRead_ ? rs_.oldValue(field) : rs_.value(field); }
    bool isNull(const QString& field) const { return value(field).isNull(); }
    // NULL reads as a null text, so that it is written back as NULL.
    QString text(const QString& field) const
    {
        const QVariant v = value(field);
        return v.isNull() ? QString() : v.toString();
    }
    qint64 integer(const QString& field) const { return value(field).toLongLong(); }
    // A small number such as a stored code or count: ifNull when there is
    // none, -1 beyond an int (no code and no count is negative).
    int code(const QString& field, int ifNull) const
    {
        if (isNull(field))
            return ifNull;
        const qint64 n = integer(field);
        return n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max() ? -1 : int(n);
    }
    Money money(const QString& field) const { return value(field).value<Money>(); }
    QDate date(const QString& field) const { return value(field).toDate(); }
    bool flag(const QString& field) const { return value(field).toBool(); }

private:
    const RecordSet& rs_;
    bool asRead_;
};
