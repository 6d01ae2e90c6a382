#include "treecatalogue.h"
#include "clock.h"

#include "branch.h"
#include "catalogue.h"
#include "dates.h"

namespace TreeCatalogue {

namespace {

TypeRow rowAt(const QueryResult& r, int i)
{
    TypeRow t;
    t.typeId = r.text(i, QStringLiteral("TypeID"));
    t.typeName = r.text(i, QStringLiteral("TypeName"));
    t.typeFlag = r.text(i, QStringLiteral("TypeFlag"));
    t.useFlag = r.text(i, QStringLiteral("UseFlag"));
    t.fundFlag = r.boolean(i, QStringLiteral("FundFlag"));
    t.balance = r.money(i, QStringLiteral("Balance"));
    return t;
}

} // namespace

QVector<TypeRow> listInUse(DataModule& dm)
{
    QVector<TypeRow> rows;
    if (!Catalogue(&dm).list())
        return rows;
    const QueryResult r = dm.lastResult();
    for (int i = 0; i < r.size(); ++i)
        rows << rowAt(r, i);
    return rows;
}

bool readType(DataModule& dm, const QString& typeId, TypeRow* out)
{
    if (!dm.query(QStringLiteral("SELECT * FROM AC_Type WHERE UserID = ? AND TypeID = ?"), {dm.currentUserId(), typeId})
        || dm.lastResult().isEmpty())
        return false;
    *out = rowAt(dm.lastResult(), 0);
    return true;
}

QString createType(DataModule& dm, const QString& name, const QString& cls, bool flag)
{
    return Catalogue(&dm).create(name, cls, flag);
}

bool renameType(DataModule& dm, const QString& typeId, const QString& name, bool flag)
{
    return Catalogue(&dm).rename(typeId, name, flag);
}

bool readDetails(DataModule& dm, const QString& typeId, AccountDetails* out)
{
    *out = AccountDetails();
    if (!dm.query(QStringLiteral("SELECT * FROM AC_Info WHERE UserID = ? AND TypeID = ?"), {dm.currentUserId(), typeId})
        || dm.lastResult().isEmpty())
        return false;
    const QueryResult& r = dm.lastResult();
    out->actName = r.text(0, QStringLiteral("ActName"));
    out->cardNo = r.text(0, QStringLiteral("CardNo"));
    out->actNo = r.text(0, QStringLiteral("ActNo"));
    out->rate = r.text(0, QStringLiteral("Rate"));
    out->term = r.text(0, QStringLiteral("Term"));
    out->misc = r.text(0, QStringLiteral("Misc"));
    out->address = r.text(0, QStringLiteral("Address"));
    out->phone = r.text(0, QStringLiteral("Phone"));
    out->url = r.text(0, QStringLiteral("URL"));
    const QDate d = r.date(0, QStringLiteral("OpenDate"));
    out->openDate = d.isValid() ? d : Clock::today();
    return true;
}

bool insertDetails(DataModule& dm, const QString& typeId, const AccountDetails& d)
{
    return dm.exec(QStringLiteral("INSERT INTO AC_Info VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {typeId, d.actName, d.cardNo, d.actNo, d.rate, Dates::toIso(d.openDate), d.term, d.misc, d.address,
                    d.phone, d.url, dm.currentUserId()});
}

bool saveDetails(DataModule& dm, const QString& typeId, const AccountDetails& d)
{
    if (!dm.query(QStringLiteral("SELECT TypeID FROM AC_Info WHERE UserID = ? AND TypeID = ?"), {dm.currentUserId(), typeId}))
        return false;
    if (dm.lastResult().isEmpty())
        return insertDetails(dm, typeId, d);
    return dm.exec(QStringLiteral("UPDATE AC_Info SET ActName = ?, CardNo = ?, ActNo = ?, Rate = ?, OpenDate = ?, Term = ?, "
                                  "Misc = ?, Address = ?, Phone = ?, URL = ? WHERE UserID = ? AND TypeID = ?"),
                   {d.actName, d.cardNo, d.actNo, d.rate, Dates::toIso(d.openDate), d.term, d.misc, d.address, d.phone,
                    d.url, dm.currentUserId(), typeId});
}

} // namespace TreeCatalogue
