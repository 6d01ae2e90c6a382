#pragma once
// What the statement import remembers per member: the column mappings by
// name (AC_BankMapping) and the statement rows already imported, each with
// the entry it became or was matched to (AC_BankRow). The tables are made
// the first time they are needed.

#include "statementmapping.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class DataModule;

class StatementMemory {
public:
    explicit StatementMemory(DataModule& dm) : dm_(dm) {}

    // Creates the tables when missing; false when a statement failed (reported).
    static bool ensureTables(DataModule& dm);

    bool load();

    QList<StatementMapping> mappings;
    QSet<QString> rows;              // keys of the rows imported
    QSet<QString> claimed;           // "account|ActID" of the entries rows became or matched

    // The remembered mapping of this title row (and card, when several have
    // the same titles); null when none.
    const StatementMapping* matching(const QStringList& titles, const QString& cardNo) const;

    // In the caller's unit of work.
    bool saveMapping(const StatementMapping& m);
    bool saveRow(const QString& key, const QString& account, qint64 actId);

    static QString claimKey(const QString& account, qint64 actId);

private:
    DataModule& dm_;
};
