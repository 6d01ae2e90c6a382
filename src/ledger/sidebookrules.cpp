#include "sidebookrules.h"

#include "datamodule.h"

namespace {
const QString fName = QStringLiteral("Name");
const QString fGroup = QStringLiteral("TypeID");
} // namespace

SideBookRules::SideBookRules(LedgerRules& owner, RecordSet* rs, const QString& table, Names names)
    : RecordSetRules(owner, rs), table_(table), names_(names)
{
    rs->onNewRecord = [this](RecordSet& r) { fillNewRow(r); };
    rs->afterInsert = [this](RecordSet& r) { rowInserted(r); };
    rs->afterEdit = [this](RecordSet& r) { editStarted(r); };
    rs->beforePost = [this](RecordSet& r) { return aboutToPost(r); };
    rs->afterCommit = [this](RecordSet&) { setUndo(false); };
}

void SideBookRules::fillNewRow(RecordSet& rs)
{
    OwnChange own(ownChanges_);
    qint64 id = 1;
    // table_ is one of the program's own table names, never a typed text.
    if (dm_->query(QStringLiteral("SELECT max(ID) AS ID FROM %1 WHERE UserID = ?").arg(table_), {user()})
        && !dm_->lastResult().isEmpty() && !dm_->lastResult().value(0, 0).isNull())
        id = dm_->lastResult().integer(0, QStringLiteral("ID")) + 1;
    rs.setValue(QStringLiteral("ID"), id);
    if (!rememberedGroup_.isEmpty())
        rs.setValue(fGroup, rememberedGroup_);
    rs.setValue(QStringLiteral("UserID"), user());
}

void SideBookRules::rowInserted(RecordSet& rs)
{
    setUndo(true);
    setGridEditing(rs, true);
    requestFocus(rs, fName);
}

void SideBookRules::editStarted(RecordSet& rs) { requestFocus(rs, fName); }

bool SideBookRules::aboutToPost(RecordSet& rs)
{
    OwnChange own(ownChanges_);
    const QString name = rs.text(fName);
    if (names_ == Names::Checked && name.isEmpty())
        return refuse(rs, QStringLiteral("姓名不能为空！"), fName);
    if (rs.text(fGroup).isEmpty())
        return refuse(rs, QStringLiteral("类别不能为空！"), fGroup);
    if (names_ == Names::Checked && !confirmRepeatedName(rs, name))
        return false;
    rememberedGroup_ = rs.text(fGroup);
    return true;
}

// Two people may share a name: a name already in the book is asked about.
bool SideBookRules::confirmRepeatedName(RecordSet& rs, const QString& name)
{
    if (dm_->query(QStringLiteral("SELECT ID FROM %1 WHERE UserID = ? AND ID <> ? AND Name = ?").arg(table_),
                   {user(), rs.integer(QStringLiteral("ID")), name})
        && !dm_->lastResult().isEmpty()) {
        if (dm_->messages()->show(QStringLiteral("提示"), name + QStringLiteral("已经输入！是否要添加？"),
                                  MsgIcon::Question, MsgButtons::OkCancel)
            != MsgAnswer::Ok) {
            requestFocus(rs, fName);
            return false;
        }
    }
    return true;
}
