/*
 * Each test gets a data module made from its TestFolder, and Users::modalHook is cleared before
 * and after so a hook set by one test never reaches the next. Every reader goes through select,
 * which fails the test on a rejected query but still returns the empty result. On an empty result,
 * scalar falls back to -1 and storedPassword to "<no row>". The writers seed AC_User and the
 * per-user tables directly through exec.
 */
#pragma once
// Shared fixture of the sign-in and user administration tests: a database of
// its own, the fake message box, and small readers of what was stored.

#include "datamodule.h"
#include "passwords.h"
#include "testdb.h"
#include "userstore.h"
#include "userwidgets.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

class UsersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm = folder.makeDataModule();
        ASSERT_TRUE(dm->isConnected());
        Users::modalHook() = nullptr;
    }
    void TearDown() override { Users::modalHook() = nullptr; }

    Database& db() { return dm->db(); }

    QueryResult select(const QString& sql, const QVariantList& params = {})
    {
        QueryResult r;
        EXPECT_TRUE(db().select(sql, params, &r)) << sql.toStdString();
        return r;
    }
    qint64 scalar(const QString& sql, const QVariantList& params = {})
    {
        const QueryResult r = select(sql, params);
        // Reads the first column of the first row. A count(*) query always yields a row, so 0
        // means no matches and -1 only means no row came back.
        return r.isEmpty() ? -1 : r.value(0, 0).toLongLong();
    }
    QString storedPassword(int id)
    {
        const QueryResult r = select(QStringLiteral("SELECT PassWd FROM AC_User WHERE UserID = ?"), {id});
        return r.isEmpty() ? QStringLiteral("<no row>") : r.text(0, QStringLiteral("PassWd"));
    }
    void addAdministrator(const QString& password = QString())
    {
        // Inserts the row with UserID 0. An empty password stores a null PassWd instead of the
        // hash of an empty string.
        db().exec(QStringLiteral("INSERT INTO AC_User VALUES (0, '管理员', ?, '只能设置和管理其它用户，不能记帐', 0)"),
                  {password.isEmpty() ? QString() : Passwords::hash(password)});
    }
    // One row in each of the tables that hold a user's data.
    void addRowsEverywhere(int id)
    {
        const QVariantList p{id};
        db().exec(QStringLiteral("INSERT INTO AC_Address (ID, UserID) VALUES (1, ?)"), p);
        db().exec(QStringLiteral("INSERT INTO AC_Info (TypeID, UserID) VALUES ('101', ?)"), p);
        db().exec(QStringLiteral("INSERT INTO AC_List (ActID, UserID) VALUES (1, ?)"), p);
        db().exec(QStringLiteral("INSERT INTO AC_Memo (ID, UserID) VALUES (1, ?)"), p);
        db().exec(QStringLiteral("INSERT INTO AC_Alert (ID, UserID) VALUES (1, ?)"), p);
        db().exec(QStringLiteral("INSERT INTO AC_Recur (ID, UserID) VALUES (1, ?)"), p);
        db().exec(QStringLiteral("INSERT INTO AC_Plan (ID, UserID) VALUES (1, ?)"), p);
        db().exec(QStringLiteral("INSERT INTO AC_Fullfill (MonthNo, UserID) VALUES ('2024-01', ?)"), p);
        // SettingID is 1000 + id, so user 3 gets 1003 and calls for different ids never share a
        // SettingID.
        db().exec(QStringLiteral("INSERT INTO AC_Setting (SettingID, SettingValue, UserID) VALUES (?, 'x', ?)"),
                  {1000 + id, id});
        db().exec(QStringLiteral("INSERT INTO AC_Type (TypeID, TypeName, UserID) VALUES ('101', '现金', ?)"), p);
    }
    qint64 rowsOf(const QString& table, int id)
    {
        // Only the id is bound. The table name is pasted into the SQL text by arg, so it must be a
        // plain table name.
        return scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE UserID = ?").arg(table), {id});
    }
    // Makes the click sound a file, so that each press is recorded.
    void enableClickSound()
    {
        QDir(folder.programFolder()).mkpath(QStringLiteral("Sound"));
        QFile f(folder.path(QStringLiteral("Sound/push.wav")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Only the four bytes are written, and f closes when it leaves scope.
        f.write("RIFF");
    }
    static void showActive(QWidget* w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        // The wait that follows allows up to 1000 ms, but its result is discarded, so a window
        // that never activates does not fail the test by itself.
        w->activateWindow();
        (void)QTest::qWaitForWindowActive(w, 1000);
    }

    TestFolder folder;
    std::unique_ptr<DataModule> dm;
    // Binds to the member of folder, which works because folder is declared, and so constructed,
    // first.
    FakeMessageBox& msg = folder.messages;
};

// Checks title, text and icon separately so a failure shows which one differs.
inline void expectMessage(const ShownMessage& m, const QString& title, const QString& text, MsgIcon icon)
{
    EXPECT_EQ(m.title, title);
    EXPECT_EQ(m.text, text);
    EXPECT_EQ(m.icon, icon);
}
