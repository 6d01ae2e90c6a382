#include "catalogue.h"

#include "branch.h"
#include "datamodule.h"
#include "schema.h"
#include "textrules.h"

namespace {
const QString kDuplicate = QStringLiteral("已有同名的分类名称，此次操作无效！");
const QString kFull = QStringLiteral("分类已满，无法新增分类！");
const QString kBadName = QStringLiteral("分类名称不能超过50个字符，不能有换行符、制表符等控制字符，开头和结尾也不能是空格！");
} // namespace

QString Catalogue::nameProblem(const QString& name)
{
    return TextRules::problem(name, QStringLiteral("分类名称"),
                              Schema::declaredLength(QStringLiteral("AC_Type"), QStringLiteral("TypeName")));
}

bool Catalogue::list(const QString& classCode)
{
    if (classCode.isEmpty())
        return dm_->query(QStringLiteral("SELECT * FROM AC_Type WHERE (UserID = 0 OR UserID = ?) AND UseFlag = '1' "
                                         "ORDER BY TypeID"),
                          {dm_->currentUserId()});
    return dm_->query(QStringLiteral("SELECT * FROM AC_Type WHERE (UserID = 0 OR UserID = ?) AND TypeFlag = ? "
                                     "AND UseFlag <> '0' ORDER BY TypeID"),
                      {dm_->currentUserId(), classCode});
}

QString Catalogue::messageOf(Refusal refusal)
{
    switch (refusal) {
    case Refusal::SameName: return kDuplicate;
    case Refusal::Full: return kFull;
    case Refusal::BadName: return kBadName;
    case Refusal::None:
    case Refusal::Failed: break;
    }
    return QString();
}

QString Catalogue::create(const QString& name, const QString& classCode, bool flag)
{
    Refusal refusal = Refusal::None;
    const QString code = createQuietly(name, classCode, flag, &refusal);
    // A name it may not hold is told with what is wrong with it.
    const QString message = refusal == Refusal::BadName ? nameProblem(name) : messageOf(refusal);
    if (!message.isEmpty())
        dm_->messages()->info(message);
    return code;
}

QString Catalogue::createQuietly(const QString& name, const QString& classCode, bool flag, Refusal* refusal)
{
    if (!nameProblem(name).isEmpty()) {
        *refusal = Refusal::BadName;
        return QString();
    }
    *refusal = Refusal::Failed;
    const int user = dm_->currentUserId();
    if (!dm_->query(QStringLiteral("SELECT TypeID FROM AC_Type WHERE (UserID = 0 OR UserID = ?) AND TypeName = ? "
                                   "AND TypeFlag = ? AND UseFlag <> '0'"),
                    {user, name, classCode}))
        return QString();
    if (!dm_->lastResult().isEmpty()) {
        *refusal = Refusal::SameName;
        return QString();
    }
    if (!dm_->query(QStringLiteral("SELECT max(TypeID) AS TypeID FROM AC_Type WHERE (UserID = 0 OR UserID = ?) "
                                   "AND TypeID <> ? AND TypeFlag = ?"),
                    {user, CategoryCodes::separator, classCode}))
        return QString();
    const QString highest = dm_->lastResult().isEmpty() ? QString() : dm_->lastResult().text(0, QStringLiteral("TypeID"));
    const QString candidate = highest.isEmpty() ? classCode + QStringLiteral("01")
                                                : QString::number(highest.toInt() + 1);
    if (candidate.left(1) != classCode || candidate == CategoryCodes::separator || candidate.size() != 3) {
        *refusal = Refusal::Full;
        return QString();
    }
    if (!dm_->exec(QStringLiteral("INSERT INTO AC_Type VALUES (?, ?, ?, 0, '1', ?, ?)"),
                   {candidate, name, classCode, flag, user}))
        return QString();
    *refusal = Refusal::None;
    return candidate;
}

bool Catalogue::rename(const QString& code, const QString& name, bool flag)
{
    const int user = dm_->currentUserId();
    const QString problem = nameProblem(name);
    if (!problem.isEmpty()) {
        // An older file's name that stays as it is may keep its flag changed.
        if (!dm_->query(QStringLiteral("SELECT TypeName FROM AC_Type WHERE UserID = ? AND TypeID = ?"), {user, code}))
            return false;
        if (dm_->lastResult().isEmpty() || dm_->lastResult().text(0, QStringLiteral("TypeName")) != name) {
            dm_->messages()->info(problem);
            return false;
        }
    }
    if (!dm_->query(QStringLiteral("SELECT TypeID FROM AC_Type WHERE (UserID = 0 OR UserID = ?) AND TypeID <> ? "
                                   "AND TypeName = ? AND TypeFlag = ? AND UseFlag <> '0'"),
                    {user, code, name, code.left(1)}))
        return false;
    if (!dm_->lastResult().isEmpty()) {
        dm_->messages()->info(kDuplicate);
        return false;
    }
    return dm_->exec(QStringLiteral("UPDATE AC_Type SET TypeName = ?, FundFlag = ? WHERE UserID = ? AND TypeID = ?"),
                     {name, flag, user, code});
}

bool Catalogue::retire(const QString& code)
{
    return dm_->exec(QStringLiteral("UPDATE AC_Type SET UseFlag = '0' WHERE UserID = ? AND TypeID = ?"),
                     {dm_->currentUserId(), code});
}

bool Catalogue::remove(const QString& code)
{
    DataModule::Work work(*dm_);
    return dm_->exec(QStringLiteral("DELETE FROM AC_Info WHERE UserID = ? AND TypeID = ?"), {dm_->currentUserId(), code})
           && retire(code) && work.commit();
}

// ---------------------------------------------------------------------------------
// Moving a member

WriteResult Catalogue::movable(const QString& source, const QString& target)
{
    // A class's code is its one digit; its members' codes start with it.
    if (source.size() == 1)
        return WriteResult::refused(QStringLiteral("大类不允许移动！"));
    if (target.size() == 1 || target.left(1) != source.left(1))
        return WriteResult::refused(QStringLiteral("类别不能移到别的分类！"));
    return WriteResult::done();
}

QString Catalogue::codeAfterMove(const QString& code, int a, int b)
{
    const int n = code.toInt();
    if (n == a)
        return QString::number(b < a ? b : b - 1);
    if (b < a && n >= b && n <= a - 1)
        return QString::number(n + 1);
    if (b > a && n >= a + 1 && n <= b - 1)
        return QString::number(n - 1);
    return code;
}

bool Catalogue::rekey(const QString& classCode, const QString& from, const QString& to)
{
    QStringList statements;
    switch (branchOf(classCode)) {
    case Branch::Funds:
        statements << QStringLiteral("UPDATE AC_List SET TypeID = ? WHERE UserID = ? AND TypeID = ?")
                   << QStringLiteral("UPDATE AC_List SET RelateTypeID = ? WHERE UserID = ? AND RelateTypeID = ?")
                   << QStringLiteral("UPDATE AC_Info SET TypeID = ? WHERE UserID = ? AND TypeID = ?");
        break;
    case Branch::Expense:
    case Branch::Income:
        statements << QStringLiteral("UPDATE AC_List SET TypeID2 = ? WHERE UserID = ? AND TypeID2 = ?");
        break;
    case Branch::AddressBook:
        statements << QStringLiteral("UPDATE AC_Address SET TypeID = ? WHERE UserID = ? AND TypeID = ?");
        break;
    case Branch::Favourites:
        statements << QStringLiteral("UPDATE AC_Memo SET TypeID = ? WHERE UserID = ? AND TypeID = ?");
        break;
    default:
        break;
    }
    statements << QStringLiteral("UPDATE AC_Type SET TypeID = ? WHERE UserID = ? AND TypeID = ?");
    for (const QString& sql : statements)
        if (!dm_->exec(sql, {to, dm_->currentUserId(), from}))
            return false; // the unit of work is rolled back anyway
    return true;
}

WriteResult Catalogue::renumber(const QString& source, const QString& target)
{
    const WriteResult allowed = movable(source, target);
    if (!allowed)
        return allowed;
    const int a = source.toInt();
    const int b = target.toInt();
    const QString cls = source.left(1);
    if (a == b)
        return WriteResult::refused(QString()); // in front of itself: nothing moves
    const QString moved = codeAfterMove(source, a, b);
    DataModule::Work work(*dm_);
    bool ok = rekey(cls, source, QStringLiteral("-1"));
    if (b < a) {
        for (int n = a - 1; ok && n >= b; --n)
            ok = rekey(cls, QString::number(n), QString::number(n + 1));
    } else {
        for (int n = a + 1; ok && n <= b - 1; ++n)
            ok = rekey(cls, QString::number(n), QString::number(n - 1));
    }
    ok = ok && rekey(cls, QStringLiteral("-1"), moved);
    return ok && work.commit() ? WriteResult::done() : WriteResult::failed();
}
