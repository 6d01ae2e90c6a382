#include "catalogue.h"

#include "branch.h"
#include "datamodule.h"

namespace {
const QString kDuplicate = QStringLiteral("已有同名的分类名称，此次操作无效！");
const QString kFull = QStringLiteral("分类已满，无法新增分类！");
} // namespace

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
    case Refusal::None:
    case Refusal::Failed: break;
    }
    return QString();
}

QString Catalogue::create(const QString& name, const QString& classCode, bool flag)
{
    Refusal refusal = Refusal::None;
    const QString code = createQuietly(name, classCode, flag, &refusal);
    const QString message = messageOf(refusal);
    if (!message.isEmpty())
        dm_->messages()->info(message);
    return code;
}

QString Catalogue::createQuietly(const QString& name, const QString& classCode, bool flag, Refusal* refusal)
{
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
