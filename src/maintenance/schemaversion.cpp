#include "schemaversion.h"
#include "clock.h"

#include "backuprestore.h"
#include "billtables.h"
#include "datamodule.h"
#include "schema.h"

#include <QDate>
#include <QFileInfo>

namespace SchemaVersion {

QString versionQuery(DataModule& dm)
{
    const QString v = dm.settings().schemaVersion();
    if (!v.isEmpty())
        return v;
    return dm.db().hasTable(QStringLiteral("AC_PLAN")) ? QStringLiteral("2.3") : QStringLiteral("1.0");
}

namespace {

bool createInterestTables(DataModule& dm)
{
    const QDate today = Clock::today();
    Database& db = dm.db();
    // The type list is always rebuilt with its seed rows.
    if (db.hasTable(QStringLiteral("INT_Type")) && !dm.exec(QStringLiteral("DROP TABLE INT_Type")))
        return false;
    if (!dm.exec(QStringLiteral("CREATE TABLE INT_Type(ID INTEGER PRIMARY KEY, TypeName VARCHAR(50), TypeFlag VARCHAR(1))")))
        return false;
    const struct { int id; const char* name; const char* flag; } types[] = {
        {0, "活期", "C"}, {1, "整存整取", "C"}, {2, "住房商业贷款", "D"}, {3, "住房公积金贷款", "D"}};
    for (const auto& t : types)
        if (!dm.exec(QStringLiteral("INSERT INTO INT_Type VALUES(?, ?, ?)"),
                     {t.id, QString::fromUtf8(t.name), QString::fromUtf8(t.flag)}))
            return false;

    if (!db.hasTable(QStringLiteral("INT_Cur"))) {
        if (!dm.exec(QStringLiteral("CREATE TABLE INT_Cur(ID INTEGER PRIMARY KEY, CurName VARCHAR(50), "
                                    "ExchRate NUMERIC(10,4) DEFAULT 1.0000, UpdDate DATE)"))
            || !dm.exec(QStringLiteral("INSERT INTO INT_Cur VALUES(0, ?, 1.0, ?)"), {QStringLiteral("人民币"), today}))
            return false;
    }
    if (!db.hasTable(QStringLiteral("INT_Term"))) {
        if (!dm.exec(QStringLiteral("CREATE TABLE INT_Term(ID INTEGER PRIMARY KEY, TermName VARCHAR(50), Months VARCHAR(10))")))
            return false;
        const struct { int id; const char* name; const char* months; } terms[] = {
            {0, "无", "0"}, {1, "一年", "12"}, {2, "三年", "36"}};
        for (const auto& t : terms)
            if (!dm.exec(QStringLiteral("INSERT INTO INT_Term VALUES(?, ?, ?)"),
                         {t.id, QString::fromUtf8(t.name), QString::fromUtf8(t.months)}))
                return false;
    }
    if (!db.hasTable(QStringLiteral("INT_Rate"))) {
        if (!dm.exec(QStringLiteral("CREATE TABLE INT_Rate(ID INTEGER PRIMARY KEY, TypeID INTEGER, CurID INTEGER, "
                                    "TermID INTEGER, Rate NUMERIC(10,2) DEFAULT 0.00, UpdDate DATE)"))
            || !dm.exec(QStringLiteral("CREATE UNIQUE INDEX INT_Rate_index ON INT_Rate(TypeID, CurID, TermID, UpdDate)"))
            || !dm.exec(QStringLiteral("INSERT INTO INT_Rate VALUES(0, 0, 0, 0, 0.35, ?)"), {today})
            || !dm.exec(QStringLiteral("INSERT INTO INT_Rate VALUES(1, 1, 0, 1, 3.0, ?)"), {today}))
            return false;
    }
    return true;
}

bool addLaterSystemRows(DataModule& dm)
{
    const struct { const char* id; const char* name; } rows[] = {{"7", "家庭成员"}, {"8", "记事本"}, {"9", "节日提醒"}};
    for (const auto& r : rows) {
        const QString id = QString::fromUtf8(r.id);
        if (!dm.query(QStringLiteral("SELECT * FROM AC_Type WHERE UserID = 0 AND TypeID = ?"), {id}))
            return false;
        if (dm.lastResult().isEmpty()
            && !dm.exec(QStringLiteral("INSERT INTO AC_Type VALUES(?, ?, '0', 0, '1', 0, 0)"), {id, QString::fromUtf8(r.name)}))
            return false;
    }
    return true;
}

} // namespace

namespace {

void bringTo28(DataModule& dm)
{
    if (versionQuery(dm) == kCurrent)
        return;
    DataModule::Work work(dm);
    if (!createInterestTables(dm))
        return;
    dm.settings().setSchemaVersion(kCurrent);
    if (!addLaterSystemRows(dm))
        return;
    // Plan rows left behind by a user 2 that no longer exists.
    if (!dm.query(QStringLiteral("SELECT * FROM AC_User WHERE UserID = 2")))
        return;
    if (dm.lastResult().isEmpty() && !dm.exec(QStringLiteral("DELETE FROM AC_Plan WHERE UserID = 2")))
        return;
    dm.settings().setSchemaVersion(kCurrent);
    work.commit();
}

} // namespace

QString recurSafetyCopyPath(DataModule& dm)
{
    const QFileInfo live(dm.databasePath());
    return live.absolutePath() + QLatin1Char('/') + live.completeBaseName() + QStringLiteral(".before-AC_Recur.")
        + live.suffix();
}

bool addRecurTable(DataModule& dm)
{
    if (dm.db().hasTable(QStringLiteral("AC_Recur")))
        return true;
    // The first change to a file that has data in it: keep a copy as it was.
    // An earlier copy is the older one and stays.
    const QString copy = recurSafetyCopyPath(dm);
    QString error;
    if (!QFileInfo::exists(copy) && !DatabaseCopy::copyTo(dm.db(), copy, &error)) {
        dm.messages()->show(QStringLiteral("程序错误"),
                            QStringLiteral("升级数据文件前无法保存安全副本 ") + copy + QStringLiteral(": ") + error,
                            MsgIcon::Critical);
        return false;
    }
    DataModule::Work work(dm);
    for (const QString& statement : Schema::recurTableScript().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (statement.trimmed().isEmpty())
            continue;
        // An index that an earlier version of this step already made is kept.
        QString sql = statement.trimmed();
        sql.replace(QStringLiteral("CREATE INDEX "), QStringLiteral("CREATE INDEX IF NOT EXISTS "));
        if (!dm.exec(sql))
            return false;
    }
    return work.commit();
}

void check(DataModule& dm)
{
    bringTo28(dm);
    // Tables added after 2.8. The recurring-entry templates are marked by their
    // table; the payment-bill tables have a version setting of their own (the schema version stays "2.8").
    addRecurTable(dm);
    if (dm.settings().billTablesVersion() < 1) {
        DataModule::Work work(dm);
        if (BillTables::create(dm)) {
            dm.settings().setBillTablesVersion(1);
            work.commit();
        }
    }
}

} // namespace SchemaVersion
