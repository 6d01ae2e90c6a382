#include "fieldrules.h"

#include "datamodule.h"
#include "dates.h"

#include <QLocale>

namespace FieldRules {

namespace {

// The value of a field on a visible row, or the edit buffer on the row being edited.
QVariant rowValue(const RecordSet& rs, int row, const QString& field)
{
    if (row < 0 || (rs.isEditing() && row == rs.currentRow()))
        return rs.value(field);
    return rs.value(row, field);
}

void moneyField(RecordSet* rs, const QString& field, bool emptyWhenZero, qint64 low, qint64 high)
{
    rs->setGetText(field, [emptyWhenZero](const RecordSet& r, int row, const QString& f) {
        const QVariant v = rowValue(r, row, f);
        if (v.isNull())
            return emptyWhenZero ? QString() : moneyText(Money(), false);
        return moneyText(toMoney(v), emptyWhenZero);
    });
    rs->setSetText(field, [low, high](RecordSet& r, const QString& f, const QString& text, QString* error) {
        Money m;
        if (!parseMoney(text, r.caption(f), low, high, &m, error))
            return false;
        return r.setValue(f, QVariant::fromValue(m));
    });
}

void dateField(RecordSet* rs, const QString& field, std::function<bool(const RecordSet&, int)> shown)
{
    rs->setGetText(field, [shown](const RecordSet& r, int row, const QString& f) {
        if (shown && !shown(r, row))
            return QString();
        const QVariant v = rowValue(r, row, f);
        if (v.isNull())
            return QString();
        QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : Dates::fromIso(v.toString());
        return Dates::shortText(d);
    });
    rs->setSetText(field, [](RecordSet& r, const QString& f, const QString& text, QString* error) {
        if (text.trimmed().isEmpty())
            return r.setValue(f, QVariant(QMetaType(QMetaType::QDate)));
        QDate d;
        if (!parseDate(text, r.caption(f), &d, error))
            return false;
        // Stored from the short form again: no time part survives.
        return r.setValue(f, Dates::parse(Dates::shortText(d)));
    });
}

int planId(const RecordSet& r, int row) { return rowValue(r, row, QStringLiteral("ID")).toInt(); }

} // namespace

Money toMoney(const QVariant& v)
{
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>();
    if (v.typeId() == QMetaType::Double)
        return Money::fromRaw(qint64(v.toDouble()));
    return Money::fromRaw(v.toLongLong());
}

QString moneyText(Money m, bool emptyWhenZero)
{
    if (emptyWhenZero && m.belowCent())
        return QString();
    return m.display();
}

bool parseMoney(const QString& text, const QString& caption, qint64 low, qint64 high, Money* out, QString* error)
{
    if (text.trimmed().isEmpty()) {
        *out = Money();
        return true;
    }
    Money m;
    if (!Money::parse(text, &m)) {
        if (error)
            *error = Money::refusal(caption, text);
        return false;
    }
    const Money least = Money::fromRaw(low * Money::kScale);
    const Money most = Money::fromRaw(high * Money::kScale);
    if (m < least || m > most) {
        if (error)
            *error = Money::rangeRefusal(caption, m, least, most);
        return false;
    }
    *out = m;
    return true;
}

bool parseDate(const QString& text, const QString& caption, QDate* out, QString* error)
{
    Dates::Reading how;
    const QDate d = Dates::parse(text, &how);
    if (!d.isValid()) {
        if (error)
            *error = Dates::refusal(caption, text, how);
        return false;
    }
    *out = d;
    return true;
}

QString percentText(double v)
{
    QLocale l(QLocale::English);
    return l.toString(v, 'f', 2) + QLatin1Char('%');
}

void install(DataModule* dm)
{
    const qint64 big = 99999999;
    RecordSet* list = dm->entries;
    // The grids' captions, so that a refusal names the field the user sees.
    const struct { RecordSet* rs; const char* field; const char* caption; } captions[] = {
        {list, "InAmount", "收入金额"}, {list, "OutAmount", "支出金额"}, {list, "ActDate", "日期"},
        {dm->plan, "Amount", "每月金额"}, {dm->plan, "Total", "小计"}, {dm->plan, "StartDate", "起始日期"},
        {dm->plan, "Months", "月数"},
    };
    for (const auto& c : captions)
        c.rs->setCaption(QString::fromUtf8(c.field), QString::fromUtf8(c.caption));
    moneyField(list, QStringLiteral("InAmount"), true, -big, big);
    moneyField(list, QStringLiteral("OutAmount"), true, -big, big);
    dateField(list, QStringLiteral("ActDate"), {});

    RecordSet* plan = dm->plan;
    moneyField(plan, QStringLiteral("Amount"), false, 0, big);
    moneyField(plan, QStringLiteral("Total"), false, 0, big);
    dateField(plan, QStringLiteral("StartDate"), [](const RecordSet& r, int row) { return planId(r, row) == 1; });
    plan->setGetText(QStringLiteral("Months"), [](const RecordSet& r, int row, const QString& f) {
        const QString type = rowValue(r, row, QStringLiteral("Type")).toString();
        if (planId(r, row) == 1 || type == QStringLiteral("固定收入") || type == QStringLiteral("固定支出")) {
            const QVariant v = rowValue(r, row, f);
            return v.isNull() ? QString() : QString::number(v.toLongLong());
        }
        return QString();
    });
    plan->setSetText(QStringLiteral("Months"), [](RecordSet& r, const QString& f, const QString& text, QString* error) {
        const QString t = text.trimmed();
        if (t.isEmpty())
            return r.setValue(f, 1);
        bool ok = false;
        const int n = t.normalized(QString::NormalizationForm_KC).toInt(&ok);
        if (!ok) {
            if (error)
                *error = QStringLiteral("%1“%2”不是整数，请输入月数，例如 12。").arg(r.caption(f), t);
            return false;
        }
        return r.setValue(f, n);
    });

    RecordSet* full = dm->fulfilment;
    moneyField(full, QStringLiteral("SaveAmount"), false, -big, big);
    full->setGetText(QStringLiteral("Fullfill"), [](const RecordSet& r, int row, const QString& f) {
        return percentText(rowValue(r, row, f).toDouble());
    });
}

} // namespace FieldRules
