#pragma once
// The member's entries, balances and import memories as they stand, put back
// between the repetitions of an import row: every repetition then imports
// into the same database, not into one that holds the last repetition's rows
// in the same account and period. Restoring is untimed.

#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QStringList>

class LedgerSnapshot {
public:
    // Memories that an import adds to (each whole table is put back).
    LedgerSnapshot(sqlite3* db, QStringList tables) : db_(db), tables_(std::move(tables))
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, "SELECT coalesce(max(ActID), 0) FROM AC_List WHERE UserID = 1", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            lastId_ = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        exec("DROP TABLE IF EXISTS temp.snap_list; DROP TABLE IF EXISTS temp.snap_type;"
             "CREATE TEMP TABLE snap_list AS SELECT TypeID, ActID, Balance FROM AC_List WHERE UserID = 1;"
             "CREATE INDEX temp.snap_list_key ON snap_list(TypeID, ActID);"
             "CREATE TEMP TABLE snap_type AS SELECT TypeID, Balance FROM AC_Type WHERE UserID = 1;");
        for (const QString& t : tables_)
            exec("DROP TABLE IF EXISTS temp.snap_" + t.toLatin1() + "; CREATE TEMP TABLE snap_" + t.toLatin1()
                 + " AS SELECT * FROM main." + t.toLatin1() + ";");
    }

    void restore()
    {
        exec("BEGIN IMMEDIATE;");
        exec("DELETE FROM main.AC_List WHERE UserID = 1 AND ActID > " + QByteArray::number(lastId_) + ";");
        exec("UPDATE main.AC_List SET Balance = (SELECT s.Balance FROM temp.snap_list s WHERE s.TypeID = AC_List.TypeID "
             "AND s.ActID = AC_List.ActID) WHERE UserID = 1;");
        exec("UPDATE main.AC_Type SET Balance = (SELECT s.Balance FROM temp.snap_type s WHERE s.TypeID = AC_Type.TypeID) "
             "WHERE UserID = 1;");
        for (const QString& t : tables_)
            exec("DELETE FROM main." + t.toLatin1() + "; INSERT INTO main." + t.toLatin1() + " SELECT * FROM temp.snap_"
                 + t.toLatin1() + ";");
        exec("COMMIT;");
    }

private:
    void exec(const QByteArray& sql) { sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr); }

    sqlite3* db_;
    QStringList tables_;
    qint64 lastId_ = 0;
};
