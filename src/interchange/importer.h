#pragma once
// The import of a table file into the part of the data the main window
// shows: ledger entries (with transfer pairs), plan rows, address-book rows
// or favourites. Every row is checked; good rows are written for the current
// user, missing accounts, categories and groups are created by name, and
// every finding goes to the log Data/Import.log (UTF-8, LF).
//
// The whole import is one unit of work: when a statement fails (the
// statement routine reports it) nothing of the import stays in the database.

#include "datamodule.h"
#include "importlog.h"
#include "importsummary.h"
#include "money.h"
#include "tablefile.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

enum class ImportKind { None, Ledger, Plan, Address, Memo };

class Importer {
public:
    explicit Importer(DataModule& dm);
    ~Importer();

    static QStringList titles(ImportKind k);
    static QString formatError(ImportKind k);

    // Recognises the layout: drops a ledger's totals row ("合计"), checks the
    // title row against the kind's titles in order and drops it. False: the
    // file is not of that kind.
    static bool recognise(ImportKind k, TableFile::Rows* rows);
    // The kind's title row; a ledger's totals row ("合计" first).
    static bool isTitleRow(ImportKind k, const QStringList& row);
    static bool isTotalsRow(ImportKind k, const QStringList& row);

    struct Outcome {
        int imported = 0;
        int skipped = 0;             // duplicates: left out on purpose, no fault
        int refused = 0;
        ImportSummary summary;       // the same counts with their reasons, for the window
        bool rolledBack = false;     // a statement failed: nothing was kept
        bool cancelled = false;      // stopped by step(): nothing was kept
        QStringList createdTypes;    // codes created on demand (tree nodes to add)
    };
    // Runs once per row; false stops the import, which then keeps nothing.
    using Step = std::function<bool()>;
    // Imports recognised rows (title row removed).
    Outcome run(ImportKind k, const TableFile::Rows& rows, ImportLog& log, const Step& step = {});
    // The same in parts, for a file too large to hold whole: begin(), feed()
    // with each part of the rows in file order, then finish(). All parts are
    // one unit of work; rows are numbered across the parts. The halves of a
    // transfer are paired across the parts. A row is a duplicate only of an
    // entry that was in the database before the import (the log names it):
    // equal rows of one file are entries of their own.
    void begin(ImportKind k, ImportLog& log);
    // False once the import has stopped (cancelled, or a statement failed:
    // the rows fed after that are only counted).
    bool feed(const TableFile::Rows& rows, const Step& step = {});
    bool wasCancelled() const { return stopped_; }
    Outcome finish();

    // Settles the scratch amount text: empty is 0, "," removed. False when not a number.
    static bool amountOf(const QString& text, Money* out);

private:
    struct Row;
    bool failed() const;
    void advance(const Step& step);
    // Counts a row that was not imported under its finding ("行，重复记录[日期："
    // counts as 重复记录); a duplicate is skipped, anything else refused.
    static void tally(Outcome& o, const QString& finding, bool duplicate);
    // A text and the column it is stored in; the log names it by title.
    struct Bound {
        QString title, table, column, text;
    };
    int columnLength(const QString& table, const QString& column);
    // "收支说明超过250个字符" for the first text longer than its column, or
    // "收支说明中有换行符、制表符等控制字符" for one holding a control character
    // (a workbook's cell may); empty when all fit.
    QString overLong(const QList<Bound>& fields);
    QString lookupType(const QString& name, const QString& flag, bool withShared, const QString& preferFlag = QString());
    QString findType(const QString& name, const QString& flag, bool withShared, const QString& preferFlag);
    QString createType(const QString& name, const QString& flag, bool counted, Outcome& o);
    qint64 nextId(const QString& table, const QString& column);
    // The stored row of a member's table (AC_Plan, AC_Address, AC_Memo) that
    // a file's row duplicates: the first row matching condition (with its
    // params) that was there before the import began and that no earlier row
    // of the import matched. Rows of one file are never duplicates of each
    // other, and each stored row stands for one of them. 0 for none, -1 when
    // the look-up failed (reported). table is a fixed name of this file.
    qint64 storedTwin(const QString& table, const QString& condition, const QVariantList& params);

    struct LedgerRun;
    void ledgerRows(const QList<QStringList>& rows, ImportLog& log, Outcome& o, const Step& step);
    void planRows(const QList<QStringList>& rows, ImportLog& log, Outcome& o, const Step& step);
    void sideRows(bool address, const QList<QStringList>& rows, ImportLog& log, Outcome& o,
                  const Step& step);

    DataModule& dm_;
    QHash<QString, QString> typeCodes_; // lookupType's answers during one run
    QHash<QString, int> columnLengths_;
    QHash<QString, qint64> firstIds_; // per table: the first ID this import writes
    QSet<QString> twinsTaken_;        // "table/ID" of stored rows already matched
    // Classes found full during one run, and the refusals the user was told of:
    // a file naming many new categories of a full class gets one box, not one a row.
    QSet<QString> fullClasses_;
    QSet<QString> toldRefusals_;
    bool stopped_ = false;

    // The import under way (between begin() and finish()).
    ImportKind kind_ = ImportKind::None;
    ImportLog* log_ = nullptr;
    Outcome o_;
    int firstLine_ = 0;
    int rowsBefore_ = 0;
    std::optional<DataModule::Work> work_;
    std::unique_ptr<LedgerRun> ledger_;
};
