#include "sidebook.h"

#include "datamodule.h"
#include "keyedrow.h"

#include <optional>

SideBook::Book SideBook::addresses()
{
    return {QStringLiteral("AC_Address"), Names::Checked,
            {QStringLiteral("Phone"), QStringLiteral("QQ"), QStringLiteral("Email"), QStringLiteral("Homepage"),
             QStringLiteral("Birthday"), QStringLiteral("Address"), QStringLiteral("Company"), QStringLiteral("Title"),
             QStringLiteral("Misc")}};
}

SideBook::Book SideBook::favourites()
{
    return {QStringLiteral("AC_Memo"), Names::Free, {QStringLiteral("URL"), QStringLiteral("Description")}};
}

SideBook::SideBook(DataModule& dm, const Book& book, int user, QObject* parent)
    : MemberService(dm, user, parent), book_(book)
{
}

SideBookRow SideBook::proposal()
{
    SideBookRow row;
    // A proposal only: a new row takes its number again inside its unit of work.
    row.number = KeyedRow::nextId(dm_, book_.table, user());
    row.group = rememberedGroup_;
    return row;
}

KeyedRow SideBook::keyed(const SideBookRow& row) const
{
    KeyedRow k(book_.table, user(), row.number);
    k.set(SideBookRow::fName, row.name).set(SideBookRow::fGroup, row.group);
    for (int i = 0; i < book_.details.size(); ++i)
        k.set(book_.details[i], row.details.value(i));
    return k;
}

WriteResult SideBook::check(const SideBookRow& row, const Ask& ask)
{
    const bool checked = book_.names == Names::Checked;
    if (checked && row.name.isEmpty())
        return WriteResult::refused(QStringLiteral("姓名不能为空！"), SideBookRow::fName);
    if (row.group.isEmpty())
        return WriteResult::refused(QStringLiteral("类别不能为空！"), SideBookRow::fGroup);
    // book_.table is one of the program's own table names, never a typed text.
    if (checked
        && dm_.query(QStringLiteral("SELECT ID FROM %1 WHERE UserID = ? AND ID <> ? AND Name = ?").arg(book_.table),
                     {user(), row.number, row.name})
        && !dm_.lastResult().isEmpty() && !ask(row.name + QStringLiteral("已经输入！是否要添加？")))
        return WriteResult::refused(QString(), SideBookRow::fName);
    return WriteResult::done();
}

WriteResult SideBook::add(SideBookRow& row, const Ask& ask)
{
    const WriteResult checked = check(row, ask);
    return checked ? write(nullptr, row) : checked;
}

WriteResult SideBook::change(const SideBookRow& stored, const SideBookRow& row, const Ask& ask)
{
    const WriteResult checked = check(row, ask);
    if (!checked)
        return checked;
    SideBookRow r = row;
    return write(&stored, r);
}

WriteResult SideBook::write(const SideBookRow* stored, SideBookRow& row)
{
    rememberedGroup_ = row.group;
    DataModule::Work work(dm_);
    SideBookRow r = row;
    if (!stored)
        r.number = KeyedRow::nextId(dm_, book_.table, user());
    const std::optional<KeyedRow> asRead = stored ? std::optional<KeyedRow>(keyed(*stored)) : std::nullopt;
    const WriteResult written = keyed(r).save(dm_, work, asRead ? &*asRead : nullptr);
    if (!written)
        return written;
    row = r;
    emit changed();
    return WriteResult::done();
}

WriteResult SideBook::remove(const SideBookRow& stored)
{
    const WriteResult removed = keyed(stored).remove(dm_);
    if (removed)
        emit changed();
    return removed;
}
