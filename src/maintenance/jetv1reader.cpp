#include "jetv1reader.h"

#include "jetreader.h"

namespace {

const QString kClass = QStringLiteral("EOleException");

bool fail(SqlError* error, const QString& text)
{
    if (error)
        *error = {kClass, text};
    return false;
}

} // namespace

bool JetV1Reader::moneyOf(const QVariant& v, Money* out)
{
    if (v.isNull() || v.toString().trimmed().isEmpty()) {
        *out = Money();
        return true;
    }
    if (v.typeId() == QMetaType::Double) {
        *out = Money::fromDouble(v.toDouble());
        return true;
    }
    const QString text = v.toString().trimmed();
    if (Money::parse(text, out))
        return true;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (ok)
        *out = Money::fromDouble(d);
    return ok;
}

bool JetV1Reader::load(const QString& path, V1Data* out, SqlError* error)
{
    *out = V1Data();
    JetReader jet;
    QString why;
    if (!jet.open(path, &why))
        return fail(error, why);
    JetTable types, list;
    if (!jet.read(QStringLiteral("AC_Type"), &types, &why) || !jet.read(QStringLiteral("AC_List"), &list, &why))
        return fail(error, why);
    auto need = [&](const JetTable& t, const char* table, std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (t.column(QString::fromLatin1(n)) < 0) {
                why = QStringLiteral("%1 缺少列 %2").arg(QString::fromLatin1(table), QString::fromLatin1(n));
                return false;
            }
        return true;
    };
    if (!need(types, "AC_Type", {"TypeID", "TypeName", "TypeFlag", "FinalMoney", "UseFlag"})
        || !need(list, "AC_List", {"AccountID", "AccountTime", "Account", "TypeID", "TypeID2", "Mark"}))
        return fail(error, why);

    auto text = [](const JetTable& t, const QVariantList& row, const char* name) {
        const QVariant v = row.value(t.column(QString::fromLatin1(name)));
        return v.isNull() ? QString() : v.toString().trimmed();
    };
    for (const QVariantList& row : types.rows) {
        V1Type t;
        t.typeId = text(types, row, "TypeID");
        t.typeName = text(types, row, "TypeName");
        t.typeFlag = text(types, row, "TypeFlag");
        t.useFlag = text(types, row, "UseFlag");
        if (!moneyOf(row.value(types.column(QStringLiteral("FinalMoney"))), &t.finalMoney))
            return fail(error, QStringLiteral("AC_Type.FinalMoney 不是金额: ") + t.typeId);
        out->types << t;
    }
    for (const QVariantList& row : list.rows) {
        V1Record r;
        r.accountId = row.value(list.column(QStringLiteral("AccountID"))).toLongLong();
        r.accountTime = row.value(list.column(QStringLiteral("AccountTime"))).toDateTime();
        if (!r.accountTime.isValid())
            return fail(error, QStringLiteral("AC_List.AccountTime 不是日期: %1").arg(r.accountId));
        if (!moneyOf(row.value(list.column(QStringLiteral("Account"))), &r.account))
            return fail(error, QStringLiteral("AC_List.Account 不是金额: %1").arg(r.accountId));
        r.typeId = text(list, row, "TypeID");
        r.typeId2 = text(list, row, "TypeID2");
        // The note keeps its own spaces.
        const QVariant mark = row.value(list.column(QStringLiteral("Mark")));
        r.mark = mark.isNull() ? QString() : mark.toString();
        out->records << r;
    }
    return true;
}
