#include "ratetables.h"

#include "dates.h"
#include "depositcalc.h"

#include <algorithm>

namespace RateTables {

QString tableName(Table t)
{
    switch (t) {
    case Table::Rate: return QStringLiteral("INT_Rate");
    case Table::Cur: return QStringLiteral("INT_Cur");
    case Table::Type: return QStringLiteral("INT_Type");
    case Table::Term: return QStringLiteral("INT_Term");
    }
    return QString();
}

namespace {

QVector<Item> items(ToolConnection& c, const QString& sql, const QVariantList& params, const QString& nameField)
{
    QueryResult r;
    c.query(sql, params, &r);
    QVector<Item> out;
    for (int i = 0; i < r.size(); ++i)
        out << Item{int(r.integer(i, QStringLiteral("ID"))), r.text(i, nameField)};
    return out;
}

SaveResult refuse(const char* message, const char* field)
{
    SaveResult s;
    s.message = QString::fromUtf8(message);
    s.field = QString::fromUtf8(field);
    return s;
}

bool readInt(const QString& text, QVariant* out)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        *out = v;
    return ok;
}

// A date column: empty stays NULL, anything else must be a date.
bool readDate(const QString& text, QVariant* out)
{
    if (text.trimmed().isEmpty()) {
        *out = QVariant();
        return true;
    }
    const QDate d = Dates::parse(text.trimmed());
    if (!d.isValid())
        return false;
    *out = d;
    return true;
}

} // namespace

QVector<Item> currencies(ToolConnection& c)
{
    return items(c, QStringLiteral("SELECT * FROM INT_Cur ORDER BY ID"), {}, QStringLiteral("CurName"));
}

QVector<Item> kinds(ToolConnection& c, const QString& flag)
{
    return items(c, QStringLiteral("SELECT * FROM INT_Type WHERE TypeFlag = ? ORDER BY ID"), {flag},
                 QStringLiteral("TypeName"));
}

QVector<Item> allKinds(ToolConnection& c)
{
    return items(c, QStringLiteral("SELECT * FROM INT_Type ORDER BY ID"), {}, QStringLiteral("TypeName"));
}

QVector<Item> terms(ToolConnection& c)
{
    return items(c, QStringLiteral("SELECT * FROM INT_Term ORDER BY ID"), {}, QStringLiteral("TermName"));
}

QVector<Item> termsFor(ToolConnection& c, int curId, int kindId)
{
    QueryResult r;
    c.query(QStringLiteral("SELECT * FROM INT_Term WHERE ID IN "
                           "(SELECT TermID FROM INT_Rate WHERE CurID = ? AND TypeID = ?) ORDER BY ID"),
            {curId, kindId}, &r);
    // Offered from the shortest term to the longest (terms added later have
    // higher IDs whatever their length); equal lengths keep the ID order.
    QVector<QPair<int, Item>> sorted;
    for (int i = 0; i < r.size(); ++i)
        sorted << qMakePair(DepositCalc::termMonths(r.text(i, QStringLiteral("Months"))),
                            Item{int(r.integer(i, QStringLiteral("ID"))), r.text(i, QStringLiteral("TermName"))});
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QVector<Item> out;
    for (const auto& s : sorted)
        out << s.second;
    return out;
}

bool rateFor(ToolConnection& c, int curId, int kindId, int termId, const QDate& today, double* rate, QDate* from)
{
    QueryResult r;
    const QString iso = Dates::toIso(today);
    c.query(QStringLiteral("SELECT Rate, UpdDate FROM INT_Rate WHERE CurID = ? AND TypeID = ? AND TermID = ? "
                           "ORDER BY (UpdDate > ?), "
                           "CASE WHEN UpdDate > ? THEN UpdDate END ASC, UpdDate DESC, ID"),
            {curId, kindId, termId, iso, iso}, &r);
    if (r.isEmpty())
        return false;
    *rate = r.value(0, 0).toDouble();
    if (from)
        *from = Dates::parse(r.text(0, QStringLiteral("UpdDate")));
    return true;
}

LoanRate loanRateFor(ToolConnection& c, int curId, int kindId, int months, const QDate& on)
{
    LoanRate out;
    QueryResult r;
    c.query(QStringLiteral("SELECT ID, TermName, Months FROM INT_Term WHERE ID IN "
                           "(SELECT TermID FROM INT_Rate WHERE CurID = ? AND TypeID = ?) ORDER BY ID"),
            {curId, kindId}, &r);
    int best = -1, bestMonths = 0, longest = -1, longestMonths = -1;
    for (int i = 0; i < r.size(); ++i) {
        const int m = DepositCalc::termMonths(r.text(i, QStringLiteral("Months")));
        if (m >= months && (best < 0 || m < bestMonths)) {
            best = i;
            bestMonths = m;
        }
        if (m > longestMonths) {
            longest = i;
            longestMonths = m;
        }
    }
    const int pick = best >= 0 ? best : longest;
    if (pick < 0)
        return out;
    out.termName = r.text(pick, QStringLiteral("TermName"));
    out.found = rateFor(c, curId, kindId, int(r.integer(pick, QStringLiteral("ID"))), on, &out.rate, &out.from);
    return out;
}

namespace {

// A term by its months, added when the table has none.
int termId(ToolConnection& c, int months, const char* name)
{
    QueryResult r;
    c.query(QStringLiteral("SELECT ID, Months FROM INT_Term ORDER BY ID"), {}, &r);
    for (int i = 0; i < r.size(); ++i) {
        const int id = int(r.integer(i, QStringLiteral("ID")));
        // No months is the default term "无"; any other text reads as 0 too.
        if (months == 0 ? id == 0 : DepositCalc::termMonths(r.text(i, QStringLiteral("Months"))) == months)
            return id;
    }
    if (!c.exec(QStringLiteral("INSERT INTO INT_Term(TermName, Months) VALUES(?, ?)"),
                {QString::fromUtf8(name), QString::number(months)}))
        return -1;
    c.query(QStringLiteral("SELECT last_insert_rowid()"), {}, &r);
    return r.isEmpty() ? -1 : r.value(0, 0).toInt();
}

bool hasRows(ToolConnection& c, const QString& where, const QVariantList& params)
{
    QueryResult r;
    c.query(QStringLiteral("SELECT COUNT(*) FROM INT_Rate WHERE ") + where, params, &r);
    return r.isEmpty() || r.value(0, 0).toInt() > 0;
}

// 人民银行 benchmark deposit rates, annual percent, for demand, 3 and 6
// months, 1, 2 and 3 years, each set from the day it took effect (the
// bank's announcements; 2010-2014 as in 中国统计年鉴 table 19-5). The last
// one, 银发〔2015〕325号 of 2015-10-24, is still today's benchmark (checked
// 2026-12-13): banks set their own rates around it.
const struct {
    int y, m, d;
    double rates[6];
} kDepositRates[] = {
    {2007, 12, 21, {0.72, 3.33, 3.78, 4.14, 4.68, 5.40}},
    {2008, 10, 9, {0.72, 3.15, 3.51, 3.87, 4.41, 5.13}},
    {2008, 10, 30, {0.72, 2.88, 3.24, 3.60, 4.14, 4.77}},
    {2008, 11, 27, {0.36, 1.98, 2.25, 2.52, 3.06, 3.60}},
    {2008, 12, 23, {0.36, 1.71, 1.98, 2.25, 2.79, 3.33}},
    {2010, 10, 20, {0.36, 1.91, 2.20, 2.50, 3.25, 3.85}},
    {2010, 12, 26, {0.36, 2.25, 2.50, 2.75, 3.55, 4.15}},
    {2011, 2, 9, {0.40, 2.60, 2.80, 3.00, 3.90, 4.50}},
    {2011, 4, 6, {0.50, 2.85, 3.05, 3.25, 4.15, 4.75}},
    {2011, 7, 7, {0.50, 3.10, 3.30, 3.50, 4.40, 5.00}},
    {2012, 6, 8, {0.40, 2.85, 3.05, 3.25, 4.10, 4.65}},
    {2012, 7, 6, {0.35, 2.60, 2.80, 3.00, 3.75, 4.25}},
    {2014, 11, 22, {0.35, 2.35, 2.55, 2.75, 3.35, 4.00}},
    {2015, 3, 1, {0.35, 2.10, 2.30, 2.50, 3.10, 3.75}},
    {2015, 5, 11, {0.35, 1.85, 2.05, 2.25, 2.85, 3.50}},
    {2015, 6, 28, {0.35, 1.60, 1.80, 2.00, 2.60, 3.25}},
    {2015, 8, 26, {0.35, 1.35, 1.55, 1.75, 2.35, 3.00}},
    {2015, 10, 24, {0.35, 1.10, 1.30, 1.50, 2.10, 2.75}},
};

} // namespace

bool ensureDeliveredRates(ToolConnection& c)
{
    if (!c.isOpen() || !c.db().hasTable(QStringLiteral("INT_Rate")) || !c.db().hasTable(QStringLiteral("INT_Term")))
        return false;
    const QDate latestDeposit(2015, 10, 24);
    const bool deposits = !hasRows(c, QStringLiteral("CurID = 0 AND TypeID = ? AND UpdDate = ?"),
                                   {kTimeDepositKind, latestDeposit});
    const bool loans = !hasRows(c, QStringLiteral("TypeID IN (?, ?)"), {kCommercialLoanKind, kFundLoanKind});
    if (!deposits && !loans)
        return false;
    Database& db = c.db();
    db.begin();
    bool ok = true;
    auto add = [&](int kind, int term, double rate, const QDate& from) {
        // One rate per kind, currency, term and date: a row already there stays.
        ok = ok && term >= 0
            && c.exec(QStringLiteral("INSERT INTO INT_Rate(TypeID, CurID, TermID, Rate, UpdDate) "
                                     "SELECT ?, 0, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM INT_Rate "
                                     "WHERE TypeID = ? AND CurID = 0 AND TermID = ? AND UpdDate = ?)"),
                      {kind, term, rate, from, kind, term, from});
    };
    if (deposits) {
        const int termIds[] = {termId(c, 0, "无"),     termId(c, 3, "三个月"), termId(c, 6, "半年"),
                               termId(c, 12, "一年"), termId(c, 24, "二年"),   termId(c, 36, "三年")};
        for (const auto& set : kDepositRates) {
            const QDate from(set.y, set.m, set.d);
            add(kDemandKind, termIds[0], set.rates[0], from);
            for (int t = 1; t < 6; ++t)
                add(kTimeDepositKind, termIds[t], set.rates[t], from);
        }
        // The first version's seed put the one-year rate of 2012 (3.00) under the
        // day of the upgrade, so that it passed for today's; the history above
        // holds it under its own date.
        ok = ok
            && c.exec(QStringLiteral("DELETE FROM INT_Rate WHERE ID = 1 AND TypeID = ? AND CurID = 0 AND TermID = ? "
                                     "AND Rate = 3.0 AND UpdDate > ?"),
                      {kTimeDepositKind, termIds[3], latestDeposit});
    }
    if (loans) {
        // 贷款市场报价利率 (LPR) from 2025-05-20: 1 year 3.00, over 5 years 3.50,
        // unchanged at the publication of 2025-12-22 (全国银行间同业拆借中心).
        // 个人住房公积金贷款 (first home) from 2025-05-08: up to 5 years 2.10,
        // over 5 years 2.60 (中国人民银行, 2025-05-07).
        const int upTo5 = termId(c, 60, "五年以下（含五年）");
        const int over5 = termId(c, 1200, "五年以上");
        add(kCommercialLoanKind, upTo5, 3.00, QDate(2025, 5, 20));
        add(kCommercialLoanKind, over5, 3.50, QDate(2025, 5, 20));
        add(kFundLoanKind, upTo5, 2.10, QDate(2025, 5, 8));
        add(kFundLoanKind, over5, 2.60, QDate(2025, 5, 8));
    }
    if (ok && db.commit())
        return true;
    db.rollback();
    return false;
}

QueryResult rows(ToolConnection& c, Table t)
{
    QueryResult r;
    c.query(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(tableName(t)), {}, &r);
    return r;
}

bool isDefaultRecord(Table t, const QVariant& id)
{
    return t != Table::Rate && id.isValid() && !id.isNull() && id.toInt() == 0;
}

SaveResult save(ToolConnection& c, Table t, const QVariant& originalId, const QMap<QString, QString>& v,
                const QDate& today)
{
    const bool inserting = !originalId.isValid() || originalId.isNull();
    auto text = [&](const char* f) { return v.value(QString::fromUtf8(f)).trimmed(); };
    QStringList cols;
    QVariantList vals;
    switch (t) {
    case Table::Rate: {
        QVariant typeId, curId, termId, date;
        if (!readInt(text("TypeID"), &typeId))
            return refuse("类别不能为空！", "TypeID");
        if (!readInt(text("CurID"), &curId))
            return refuse("币种不能为空！", "CurID");
        if (!readInt(text("TermID"), &termId))
            return refuse("期限不能为空！", "TermID");
        bool ok = true;
        const double rate = ToolText::number(text("Rate"), &ok);
        if (!text("Rate").isEmpty() && !ok)
            return refuse("年利率必须是数字！", "Rate");
        if (rate < 0)
            return refuse("年利率不能小于0！", "Rate");
        if (!readDate(text("UpdDate"), &date))
            return refuse("启用日期不正确！", "UpdDate");
        // One rate per kind, currency, term and effective date.
        QueryResult dup;
        c.query(QStringLiteral("SELECT ID FROM INT_Rate WHERE TypeID = ? AND CurID = ? AND TermID = ? "
                               "AND UpdDate IS ? AND (? IS NULL OR ID <> ?)"),
                {typeId, curId, termId, Database::toStorage(date), originalId, originalId}, &dup);
        if (!dup.isEmpty())
            return refuse("该类别、币种和期限在这一启用日期已有利率！", "UpdDate");
        cols = {QStringLiteral("TypeID"), QStringLiteral("CurID"), QStringLiteral("TermID"), QStringLiteral("Rate"),
                QStringLiteral("UpdDate")};
        vals = {typeId, curId, termId, rate, date};
        break;
    }
    case Table::Cur: {
        if (text("CurName").isEmpty())
            return refuse("币种不能为空！", "CurName");
        bool ok = true;
        double exch = ToolText::number(text("ExchRate"), &ok);
        if (text("ExchRate").isEmpty())
            exch = 1.0;
        else if (!ok || exch <= 0)
            return refuse("汇率必须是大于0的数字！", "ExchRate");
        QVariant date;
        if (!readDate(text("UpdDate"), &date))
            return refuse("更新日期不正确！", "UpdDate");
        if (inserting && date.isNull())
            date = today;
        cols = {QStringLiteral("CurName"), QStringLiteral("ExchRate"), QStringLiteral("UpdDate")};
        vals = {text("CurName"), exch, date};
        break;
    }
    case Table::Type: {
        if (text("TypeName").isEmpty())
            return refuse("类名不能为空！", "TypeName");
        const QString flag = text("TypeFlag").toUpper();
        if (flag != QLatin1String("C") && flag != QLatin1String("D"))
            return refuse("类型只能是存款或贷款！", "TypeFlag");
        cols = {QStringLiteral("TypeName"), QStringLiteral("TypeFlag")};
        vals = {text("TypeName"), flag};
        break;
    }
    case Table::Term: {
        if (text("TermName").isEmpty())
            return refuse("期限不能为空！", "TermName");
        if (text("Months").isEmpty())
            return refuse("月数不能为空！", "Months");
        cols = {QStringLiteral("TermName"), QStringLiteral("Months")};
        vals = {text("TermName"), text("Months")};
        break;
    }
    }
    if (!inserting && isDefaultRecord(t, originalId))
        return refuse("默认记录不允许修改！", "");

    SaveResult res;
    QString sql;
    if (inserting) {
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        sql = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(tableName(t), cols.join(QStringLiteral(", ")),
                                                                 marks.join(QStringLiteral(", ")));
    } else {
        QStringList sets;
        for (const QString& col : cols)
            sets << col + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?").arg(tableName(t), sets.join(QStringLiteral(", ")));
        vals << originalId;
    }
    if (!c.exec(sql, vals)) {
        res.message.clear();
        res.field = cols.first();
        return res; // reported by the statement routine
    }
    res.ok = true;
    if (inserting) {
        QueryResult r;
        c.query(QStringLiteral("SELECT last_insert_rowid()"), {}, &r);
        if (!r.isEmpty())
            res.id = r.value(0, 0);
    } else {
        res.id = originalId;
    }
    return res;
}

bool remove(ToolConnection& c, Table t, const QVariant& id, QString* message)
{
    if (isDefaultRecord(t, id)) {
        if (message)
            *message = QStringLiteral("默认记录不允许删除！");
        return false;
    }
    return c.exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(tableName(t)), {id});
}

} // namespace RateTables
