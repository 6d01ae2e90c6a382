#pragma once
// The tables of the household database, their columns in order, the shared
// system rows of the catalogue and the indexes the ledger rules rely on.

#include <QString>
#include <QStringList>

class Database;

namespace Schema {

struct Table {
    QString name;
    QStringList columns; // in table order; INSERT ... VALUES relies on it
};

// The eleven AC_ tables.
const QList<Table>& tables();

// CREATE statements for the tables and indexes.
QString createScript();

// The length a text column is declared with in createScript ("Mark
// VARCHAR(250)" gives 250); 0 for a column without one (TEXT, numbers) or
// an unknown one.
int declaredLength(const QString& table, const QString& column);

// The recurring-entry templates AC_Recur (added after the eleven tables; the
// schema-version check adds it to older files) and the due-date indexes of
// AC_Recur and AC_Alert. Part of createScript().
QString recurTableScript();

// The twelve shared rows of user 0: classes 1-9 and the members 200, 299, 300.
bool insertSystemRows(Database& db);

// Writes a new delivered database file (tables, indexes, system rows) at path.
// Fails when the file already exists: a user's data is never overwritten.
bool createDeliveredFile(const QString& path, QString* error);

} // namespace Schema
