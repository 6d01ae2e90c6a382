#include "datamodule.h"

#include "branch.h"

#include <QFileInfo>

#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlcipher/sqlite3.h>

DataModule::DataModule(const QString& programFolder, const QString& dataFolder, const Services& services,
                       QObject* parent)
    : QObject(parent), programFolder_(programFolder), dataFolder_(dataFolder), services_(services)
{
    for (QString* folder : {&programFolder_, &dataFolder_})
        if (!folder->endsWith(QLatin1Char('/')))
            *folder += QLatin1Char('/');
    auto make = [this](const QString& name) {
        auto* rs = new RecordSet(&db_, this);
        rs->setObjectName(name);
        rs->onWriteError = [this](const QString& sql, const SqlError& e) {
            services_.messages->show(errorTitle(e), errorText(QStringLiteral("修改记录错误: "), sql, e),
                                     MsgIcon::Critical);
        };
        return rs;
    };
    entries = make(QStringLiteral("entries"));
    entries->setTable(QStringLiteral("AC_List"));
    entries->setKeyFields({QStringLiteral("UserID"), QStringLiteral("TypeID"), QStringLiteral("ActID")});
    plan = make(QStringLiteral("plan"));
    plan->setTable(QStringLiteral("AC_Plan"));
    plan->setKeyFields({QStringLiteral("UserID"), QStringLiteral("ID")});
    addressBook = make(QStringLiteral("addressBook"));
    addressBook->setTable(QStringLiteral("AC_Address"));
    addressBook->setKeyFields({QStringLiteral("UserID"), QStringLiteral("ID")});
    favourites = make(QStringLiteral("favourites"));
    favourites->setTable(QStringLiteral("AC_Memo"));
    favourites->setKeyFields({QStringLiteral("UserID"), QStringLiteral("ID")});
    diary = make(QStringLiteral("diary"));
    diary->setTable(QStringLiteral("AC_Diary"));
    diary->setKeyFields({QStringLiteral("UserID"), QStringLiteral("ID")});
    alerts = make(QStringLiteral("alerts"));
    alerts->setTable(QStringLiteral("AC_Alert"));
    alerts->setKeyFields({QStringLiteral("UserID"), QStringLiteral("ID")});
    accounts = make(QStringLiteral("accounts"));
    addressGroups = make(QStringLiteral("addressGroups"));
    fulfilment = make(QStringLiteral("fulfilment"));
    categoryChoices = make(QStringLiteral("categoryChoices"));
    favouriteGroups = make(QStringLiteral("favouriteGroups"));
    for (RecordSet* q : {accounts, addressGroups, fulfilment, categoryChoices, favouriteGroups})
        q->setReadOnly(true);

    connectDatabase();
    if (isConnected())
        applySavedSkin();
}

DataModule::~DataModule() { disconnectDatabase(); }

QString DataModule::plainCause(const SqlError& e, bool writing)
{
    const QString lost = writing ? QStringLiteral("刚才的修改没有保存！") : QStringLiteral("数据没有读出！");
    switch (e.code) {
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间不足，") + lost + QStringLiteral("\n请在数据文件所在的磁盘上腾出空间后再试。");
    case SQLITE_IOERR:
        return QStringLiteral("读写数据文件时磁盘出错，") + lost + QStringLiteral("\n请检查磁盘后再试。");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据文件正被另一个程序使用，") + lost + QStringLiteral("\n请稍后再试。");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("数据文件已损坏，") + lost
               + QStringLiteral("\n请用“数据恢复”载入Backup文件夹中最近的每日备份。");
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return QStringLiteral("数据文件无法写入（没有权限，或文件已不在原处），") + lost;
    case SQLITE_READONLY:
        // The file under this connection was replaced (a restore or compaction by
        // something else): nothing can be saved through it any more.
        return QStringLiteral("数据文件已被替换，本程序的修改无法保存！请关闭并重新启动本程序。");
    default:
        return QString();
    }
}

QString DataModule::errorText(const QString& prefix, const QString& what, const SqlError& e)
{
    // A failure of the disk or the file says so; only a fault of the program
    // names its statement.
    const QString cause = plainCause(e, !prefix.startsWith(QStringLiteral("查询")));
    if (!cause.isEmpty())
        return cause;
    return prefix + QStringLiteral("{") + what + QStringLiteral("}, 详细信息：{") + e.className + QStringLiteral(": ")
           + e.message + QStringLiteral("}, 请与") + supportAddress() + QStringLiteral("联系");
}

QString DataModule::errorTitle(const SqlError& e)
{
    return plainCause(e, true).isEmpty() ? QStringLiteral("程序错误") : QStringLiteral("错误");
}

void DataModule::connectDatabase()
{
    if (db_.isOpen())
        return;
    damaged_ = false;
    if (!db_.open(databasePath(), Database::password())) {
        const SqlError& e = db_.lastError();
        if (e.code == SQLITE_CORRUPT || e.code == SQLITE_NOTADB) {
            reportDamaged();
            return;
        }
        services_.messages->show(QStringLiteral("错误"),
                                 QStringLiteral("连接数据库失败, 详细信息：{") + e.className + QStringLiteral(": ")
                                     + e.message + QStringLiteral("}, 请与") + supportAddress() + QStringLiteral("联系"),
                                 MsgIcon::Critical);
        return;
    }
    // A file of the wrong kind (an empty file, a database of another program)
    // opens with the key as well; without the ledger tables nothing works.
    for (const char* table : {"AC_List", "AC_Type", "AC_User", "AC_Setting"}) {
        if (!db_.hasTable(QString::fromLatin1(table))) {
            const int code = db_.lastError().code;
            db_.close();
            if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
                reportDamaged();
                return;
            }
            services_.messages->show(QStringLiteral("Zelko家庭理财"),
                                     QStringLiteral("数据文件") + databasePath()
                                         + QStringLiteral("不是有效的数据文件（其中没有本程序的数据表），程序无法使用它！\n"
                                                          "数据文件未作任何修改，请用数据恢复或备份文件替换它。"),
                                     MsgIcon::Critical);
            return;
        }
    }
    ensureUniqueEntryNumbers();
}

bool DataModule::isDamageCode(int code) { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }

void DataModule::reportDamaged()
{
    damaged_ = true;
    services_.messages->show(QStringLiteral("错误"),
                             QStringLiteral("连接数据库失败：数据文件") + databasePath()
                                 + QStringLiteral("已损坏（或者不是本程序的数据文件），无法打开！"),
                             MsgIcon::Critical);
}

bool DataModule::ensureUniqueEntryNumbers()
{
    QueryResult r;
    if (!db_.select(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = 'AC_List_number'"), {}, &r))
        return false;
    if (!r.isEmpty() && r.text(0, QStringLiteral("sql")).contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive))
        return true;
    // Duplicates stay until the data check gives them new numbers.
    if (!db_.select(QStringLiteral("SELECT 1 FROM AC_List GROUP BY UserID, ActID, TypeID HAVING count(*) > 1 LIMIT 1"), {}, &r)
        || !r.isEmpty())
        return false;
    if (db_.transactionDepth() > 0 || !db_.begin())
        return false;
    const bool ok = db_.exec(QStringLiteral("DROP INDEX IF EXISTS AC_List_number"))
                    && db_.exec(QStringLiteral("CREATE UNIQUE INDEX AC_List_number ON AC_List(UserID, ActID, TypeID)"));
    if (!ok || !db_.commit()) {
        if (db_.transactionDepth() > 0)
            db_.rollback();
        return false;
    }
    return true;
}

void DataModule::disconnectDatabase()
{
    for (RecordSet* rs : findChildren<RecordSet*>())
        rs->close();
    db_.close();
}

bool DataModule::query(const QString& sql, const QVariantList& params)
{
    if (db_.select(sql, params, &scratch_))
        return true;
    scratch_ = QueryResult();
    services_.messages->show(errorTitle(db_.lastError()), errorText(QStringLiteral("查询记录错误: "), sql, db_.lastError()),
                             MsgIcon::Critical);
    return false;
}

bool DataModule::exec(const QString& sql, const QVariantList& params, int* changes)
{
    if (db_.exec(sql, params, changes))
        return true;
    services_.messages->show(errorTitle(db_.lastError()), errorText(QStringLiteral("修改记录错误: "), sql, db_.lastError()),
                             MsgIcon::Critical);
    return false;
}

void DataModule::refresh(RecordSet* rs)
{
    rs->disableControls();
    if (!rs->reopen()) {
        const SqlError& e = rs->lastError();
        services_.messages->show(QStringLiteral("程序错误"),
                                 QStringLiteral("Bookmark无效, 详细信息：{") + e.className + QStringLiteral(": ")
                                     + e.message + QStringLiteral("}, 请与") + supportAddress() + QStringLiteral("联系"),
                                 MsgIcon::Critical);
    }
    rs->enableControls();
}

DataModule::Work::Work(DataModule& dm) : dm_(dm)
{
    open_ = dm_.db_.begin();
    if (!open_)
        dm_.reportWriteError(QStringLiteral("BEGIN"));
}

DataModule::Work::~Work()
{
    if (open_)
        dm_.db_.rollback();
}

bool DataModule::Work::commit()
{
    if (!open_)
        return false;
    open_ = false;
    // A failed statement anywhere inside fails this unit and every unit around it.
    if (dm_.db_.transactionFailed()) {
        dm_.db_.rollback();
        return false;
    }
    if (!dm_.db_.commit()) {
        // The statements went through but the file could not take them (a
        // full disk fails here most often): said, never silent.
        dm_.reportWriteError(QStringLiteral("COMMIT"));
        if (dm_.db_.transactionDepth() > 0)
            dm_.db_.rollback();
        return false;
    }
    return true;
}

void DataModule::reportWriteError(const QString& sql)
{
    const SqlError e = db_.lastError();
    services_.messages->show(errorTitle(e), errorText(QStringLiteral("修改记录错误: "), sql, e), MsgIcon::Critical);
}

void DataModule::playSound(const QString& relativePath)
{
    if (settings_.soundOff() || !services_.sound)
        return;
    const QString path = programFolder_ + relativePath;
    if (QFileInfo(path).isFile())
        services_.sound->play(path);
}

void DataModule::applySavedSkin()
{
    if (!services_.skins)
        return;
    const QString name = settings_.skinFile();
    const QString path = programFolder_ + QStringLiteral("Skins/") + name;
    if (!name.isEmpty() && QFileInfo(path).isFile())
        services_.skins->load(path);
    else
        services_.skins->off();
}

void DataModule::bindToCurrentUser()
{
    const QVariantList user{currentUserId()};
    const QString byUser = QStringLiteral("UserID = ?");
    plan->setTableCondition(byUser, user);
    plan->setSort(QStringLiteral("ID ASC"));
    addressBook->setTableCondition(byUser, user);
    favourites->setTableCondition(byUser, user);
    diary->setTableCondition(byUser, user);
    alerts->setTableCondition(byUser, user);
    const QString classRows = QStringLiteral(
        "SELECT * FROM AC_Type WHERE UserID = ? AND TypeFlag = ? AND UseFlag <> '0' ORDER BY TypeID");
    accounts->setSql(classRows, {currentUserId(), classCode(Branch::Funds)});
    addressGroups->setSql(classRows, {currentUserId(), classCode(Branch::AddressBook)});
    fulfilment->setSql(QStringLiteral("SELECT * FROM AC_Fullfill WHERE UserID = ? ORDER BY MonthNo"), user);
    categoryChoices->setSql(QStringLiteral("SELECT * FROM AC_Type WHERE (UserID = 0 OR UserID = ?) AND (TypeFlag = ? OR "
                                     "TypeFlag = ?) AND UseFlag <> '0' ORDER BY TypeID"),
                      {currentUserId(), classCode(Branch::Expense), classCode(Branch::Income)});
    favouriteGroups->setSql(classRows, {currentUserId(), classCode(Branch::Favourites)});
}

QString DataModule::currentUserName()
{
    if (!query(QStringLiteral("SELECT UserName FROM AC_User WHERE UserID = ?"), {currentUserId()}) || scratch_.isEmpty())
        return QString();
    return scratch_.text(0, QStringLiteral("UserName"));
}
