#include "sidebook.h"

#include "datamodule.h"
#include "keyedrow.h"
#include "textrules.h"

#include <optional>

SideBook::Book SideBook::addresses()
{
    return {QStringLiteral("AC_Address"), Names::Checked,
            {QStringLiteral("Phone"), QStringLiteral("QQ"), QStringLiteral("Email"), QStringLiteral("Homepage"),
             QStringLiteral("Birthday"), QStringLiteral("Address"), QStringLiteral("Company"), QStringLiteral("Title"),
             QStringLiteral("Misc")},
            QStringLiteral("姓名"),
            {QStringLiteral("电话"), QStringLiteral("QQ"), QStringLiteral("Email"), QStringLiteral("主页"),
             QStringLiteral("生日"), QStringLiteral("通信地址"), QStringLiteral("公司名称"), QStringLiteral("职位"),
             QStringLiteral("备注")}};
}

SideBook::Book SideBook::favourites()
{
    return {QStringLiteral("AC_Memo"), Names::Free, {QStringLiteral("URL"), QStringLiteral("Description")},
            QStringLiteral("名称"), {QStringLiteral("网址"), QStringLiteral("说明")}};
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

WriteResult SideBook::check(const SideBookRow& row, const SideBookRow* stored, const Ask& ask)
{
    const bool checked = book_.names == Names::Checked;
    if (checked && row.name.isEmpty())
        return WriteResult::refused(QStringLiteral("姓名不能为空！"), SideBookRow::fName);
    // Details past the list are stored as NULL, so they are compared as such.
    static const QString none;
    QList<TextRules::Field> texts{{SideBookRow::fName, book_.nameCaption, row.name, stored ? &stored->name : nullptr}};
    for (int i = 0; i < book_.details.size(); ++i)
        texts << TextRules::Field{book_.details[i], book_.detailCaptions.value(i), row.details.value(i),
                                  stored ? (i < stored->details.size() ? &stored->details[i] : &none) : nullptr};
    const WriteResult bounded = TextRules::check(book_.table, texts);
    if (!bounded)
        return bounded;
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
    const WriteResult checked = check(row, nullptr, ask);
    return checked ? write(nullptr, row) : checked;
}

WriteResult SideBook::change(const SideBookRow& stored, const SideBookRow& row, const Ask& ask)
{
    const WriteResult checked = check(row, &stored, ask);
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
