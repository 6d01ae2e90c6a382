#pragma once
// A member's database and a folder for statement files, shared by the
// statement tests: a file is written, read, its layout found and planned
// against the database as the import command does it.
#include "statementfixtures.h"
#include "statementimport.h"

#include "datamodule.h"
#include "ledgerinvariants.h"
#include "schemaversion.h"
#include "tablefile.h"
#include "testdb.h"
#include "userstore.h"

#include <QFile>
#include <gtest/gtest.h>

class StatementTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm = folder.makeDataModule();
        ASSERT_TRUE(dm->isConnected());
        SchemaVersion::check(*dm);
        ASSERT_TRUE(UserStore::createUser(*dm, QStringLiteral("张三"), QString(), QString(), QDate(2024, 1, 1), &user));
        dm->currentUser = QString::number(user);
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.path(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QString writeRows(const QString& name, const QList<QStringList>& rows)
    {
        const QString path = folder.path(name);
        QString why;
        EXPECT_TRUE(TableFile::write(path, name.endsWith(QLatin1String(".xls")) ? TableFile::Kind::Xls
                                                                                : TableFile::Kind::Xlsx,
                                     rows, &why))
            << why.toStdString();
        return path;
    }

    // The file read and its layout found, as the command does before asking.
    StatementLayout::Found found(const QString& path)
    {
        QString why;
        EXPECT_TRUE(StatementFile::read(path, &table, &why)) << why.toStdString();
        return StatementLayout::find(table);
    }
    StatementRows rowsOf(const StatementLayout::Found& f)
    {
        return StatementParse::rows(table.rows, table.lines, f.first, f.last, f.mapping, f.periodEnd);
    }
    StatementPlan planOf(const QString& path, const QString& account = QStringLiteral("102"))
    {
        StatementLayout::Found f = found(path);
        f.mapping.account = account;
        StatementMemory memory(*dm);
        EXPECT_TRUE(memory.load());
        if (const StatementMapping* known = memory.matching(f.mapping.titles, f.mapping.cardNo)) {
            f.mapping = *known;
            StatementLayout::settleRows(table, &f);
        }
        BillMemory bills(*dm);
        bills.load();
        accounts = {{f.mapping.name, f.mapping.account}};
        return StatementImport::plan(*dm, rowsOf(f), f.mapping, bills, memory);
    }
    BillImport::Result commit(const StatementPlan& p)
    {
        return StatementImport::commit(*dm, p, p.bill, accounts, folder.path(QStringLiteral("Data/Import.log")));
    }
    int ticked(const StatementPlan& p)
    {
        int n = 0;
        for (const BillEntry& e : p.bill.entries)
            n += e.ticked;
        return n;
    }
    QString scalar(const QString& sql, const QVariantList& params = {})
    {
        dm->query(sql, params);
        return dm->lastResult().isEmpty() ? QString() : dm->lastResult().value(0, 0).toString();
    }
    int entryCount() { return scalar(QStringLiteral("SELECT count(*) FROM AC_List WHERE UserID = ?"), {user}).toInt(); }

    TestFolder folder;
    std::unique_ptr<DataModule> dm;
    int user = 0;
    StatementTable table;
    QHash<QString, QString> accounts;
};
