#pragma once
// Rows of one SELECT, held in memory. Values are the stored values; the
// typed readers convert money (1/10000 integers), ISO dates and 0/1 flags.

#include "money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct QueryResult {
    QStringList columns;
    QStringList declTypes; // declared column types ("CURRENCY", "DATE", ...), empty for expressions
    QVector<QVariantList> rows;

    bool isEmpty() const { return rows.isEmpty(); }
    int size() const { return rows.size(); }
    int column(const QString& name) const; // case-insensitive, -1 when absent
    QVariant value(int row, const QString& name) const;
    QVariant value(int row, int col) const;
    QString text(int row, const QString& name) const;
    qint64 integer(int row, const QString& name) const;
    Money money(int row, const QString& name) const;
    QDate date(int row, const QString& name) const;
    bool boolean(int row, const QString& name) const;
};
