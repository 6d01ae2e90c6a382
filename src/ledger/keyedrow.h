#pragma once
// One row of a member's own table (AC_Plan, AC_Address, AC_Memo, AC_Alert,
// AC_Recur: each keyed by UserID and ID) as the columns a service writes. An
// update names only the columns whose value differs from the row as the
// caller read it, as the grids always wrote them; a row that is gone by then
// makes the write stale. Text never given and dates left empty are stored as
// NULL.

#include "datamodule.h"
#include "writeresult.h"

#include <QStringList>
#include <QVariant>

class DataModule;

class KeyedRow {
public:
    KeyedRow(const QString& table, int user, qint64 id) : table_(table), user_(user), id_(id) {}

    // table is one of the program's own table names, never a typed text.
    static qint64 nextId(DataModule& dm, const QString& table, int user);

    KeyedRow& set(const QString& column, const QVariant& value);

    bool insert(DataModule& dm) const;
    // Only inside a unit of work: a stale result leaves the caller to roll back.
    WriteResult update(DataModule& dm, const KeyedRow& asRead) const;
    WriteResult remove(DataModule& dm) const;
    // A service's save: inserted (asRead null) or changed from asRead, then
    // the caller's unit of work committed.
    WriteResult save(DataModule& dm, DataModule::Work& work, const KeyedRow* asRead) const;

private:
    QString table_;
    int user_;
    qint64 id_;
    QStringList columns_;
    QVariantList values_; // in the stored form
};
