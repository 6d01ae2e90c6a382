#include "statistics.h"

#include "branch.h"
#include "dates.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace Stats {

namespace {

Money absolute(Money m) { return m < Money() ? -m : m; }

QDate quarterStart(const QDate& d) { return QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1); }

// The accounts whose surplus counts: enabled, in the books.
const char* kFundAccounts = "TypeID IN (SELECT TypeID FROM AC_Type WHERE UserID = ? AND TypeFlag = ? "
                            "AND UseFlag <> '0' AND FundFlag = 0)";

} // namespace

QStringList unitItems()
{
    return {QStringLiteral("按天统计"), QStringLiteral("按周统计"), QStringLiteral("按月统计"),
            QStringLiteral("按季统计"), QStringLiteral("按年统计")};
}

Scale niceScale(double lo, double hi)
{
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
    Scale s;
    if (!(hi - lo > 1e-9) || !std::isfinite(hi - lo))
        return s; // nothing to show: 0 to 1
    const double rough = (hi - lo) / 6;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10 * magnitude;
    for (double m : {1.0, 2.0, 2.5, 5.0})
        if (m * magnitude >= rough) {
            step = m * magnitude;
            break;
        }
    // A hair of tolerance: 60000 must not become 60000.000001 and a tick more.
    s.min = std::floor(lo / step + 1e-9) * step;
    s.max = std::ceil(hi / step - 1e-9) * step;
    s.ticks = int(std::lround((s.max - s.min) / step)) + 1;
    return s;
}

QString unitTitle(int unit)
{
    static const QStringList t{QStringLiteral("单位：天"), QStringLiteral("单位：周"), QStringLiteral("单位：月"),
                               QStringLiteral("单位：季"), QStringLiteral("单位：年")};
    return t.value(std::clamp(unit, 0, 4));
}

QVector<Period> periods(int unit, const QDate& start, const QDate& end, int labelDay, int labelMonth)
{
    QVector<Period> out;
    if (!start.isValid() || !end.isValid() || end < start)
        return out;
    labelDay = std::clamp(labelDay, 0, 6);
    labelMonth = std::clamp(labelMonth, 0, 2);
    switch (unit) {
    case Week:
        for (QDate p = start; p <= end;) {
            const QDate sunday = p.addDays(7 - p.dayOfWeek());
            const QDate label = sunday.addDays(-6 + labelDay);
            out.append({p, std::min(sunday, end), Dates::shortText(label)});
            p = sunday.addDays(1);
        }
        break;
    case Month:
        for (QDate m(start.year(), start.month(), 1); m <= end; m = m.addMonths(1))
            out.append({std::max(m, start), std::min(m.addMonths(1).addDays(-1), end), Dates::format(Dates::kMonth, m)});
        break;
    case Quarter:
        for (QDate q = quarterStart(start); q <= end; q = q.addMonths(3)) {
            const QDate last = q.addMonths(3).addDays(-1);
            out.append({std::max(q, start), std::min(last, end),
                        Dates::format(Dates::kMonth, last.addMonths(labelMonth - 2))});
        }
        break;
    case Year:
        for (QDate y(start.year(), 1, 1); y <= end; y = y.addYears(1))
            out.append({std::max(y, start), std::min(QDate(y.year(), 12, 31), end), Dates::format(Dates::kYear, y)});
        break;
    default:
        for (QDate d = start; d <= end; d = d.addDays(1))
            out.append({d, d, Dates::shortText(d)});
        break;
    }
    return out;
}

Statistics::Statistics(DataModule* dm) : dm_(dm) {}

QString Statistics::condition() const
{
    return dm_->viewCondition.trimmed().isEmpty() ? QStringLiteral("(UserID = ?)") : dm_->viewCondition;
}

QVariantList Statistics::conditionParams() const
{
    return dm_->viewCondition.trimmed().isEmpty() ? QVariantList{dm_->currentUserId()} : dm_->viewParams;
}

int Statistics::labelDay() { return dm_->settings().weekLabelDay(); }
int Statistics::labelMonth() { return dm_->settings().quarterLabelMonth(); }

void Statistics::span(QDate* start, QDate* end)
{
    if (dm_->viewEnd.isValid()) {
        *end = dm_->viewEnd;
        *start = dm_->viewStart.isValid() ? dm_->viewStart : dm_->viewEnd;
        if (*start > *end)
            *start = *end;
        if (dm_->viewStart.isValid())
            return;
    }
    // Open range: from the user's first entry to the last one.
    QDate s, e;
    if (dm_->query(QStringLiteral("SELECT min(ActDate) AS SDate, max(ActDate) AS EDate FROM AC_List WHERE UserID = ?"),
                   {dm_->currentUserId()})
        && !dm_->lastResult().isEmpty()) {
        s = dm_->lastResult().date(0, QStringLiteral("SDate"));
        e = dm_->lastResult().date(0, QStringLiteral("EDate"));
    }
    if (dm_->viewEnd.isValid()) { // end given, start open
        *start = s.isValid() && s < *end ? s : *end;
        return;
    }
    if (e.isValid() && s.isValid()) {
        *start = s;
        *end = e;
    } else {
        *start = *end = today();
    }
}

QVector<Money> Statistics::perPeriod(const QString& filter, const QVariantList& filterParams,
                                     const QVector<Period>& ps)
{
    QVector<Money> values(ps.size());
    if (ps.isEmpty())
        return values;
    // One grouped query per series; the days are walked together with the periods.
    const QString sql = QStringLiteral("SELECT ActDate, Sum(InAmount-OutAmount) AS SAccount FROM AC_List WHERE ")
                        + filter + QStringLiteral(" AND (ActDate >= ?) AND (ActDate <= ?) AND (") + condition()
                        + QStringLiteral(") GROUP BY ActDate ORDER BY ActDate");
    const QVariantList params = filterParams
                                + QVariantList{Dates::toIso(ps.first().start), Dates::toIso(ps.last().end)}
                                + conditionParams();
    if (!dm_->query(sql, params))
        return values;
    const QueryResult rows = dm_->lastResult();
    int p = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const QDate d = rows.date(r, QStringLiteral("ActDate"));
        if (!d.isValid())
            continue;
        while (p < ps.size() && ps[p].end < d)
            ++p;
        if (p == ps.size())
            break;
        if (d >= ps[p].start)
            values[p] += rows.money(r, QStringLiteral("SAccount"));
    }
    return values;
}

IncomeExpense Statistics::incomeExpense(int unit)
{
    IncomeExpense out;
    QDate s, e;
    span(&s, &e);
    out.periods = periods(unit, s, e, labelDay(), labelMonth());
    const QString side = QStringLiteral("TypeID2 LIKE ? AND Included = 1");
    out.income = perPeriod(side, {classCode(Branch::Income) + QLatin1Char('%')}, out.periods);
    out.expense = perPeriod(side, {classCode(Branch::Expense) + QLatin1Char('%')}, out.periods);
    for (Money& m : out.income)
        m = absolute(m);
    for (Money& m : out.expense)
        m = absolute(m);
    return out;
}

QVector<Slice> Statistics::categoryShares(Money* total, Branch side)
{
    QVector<Slice> out;
    Money sum;
    QString sideFilter;
    QVariantList params;
    if (side == Branch::Income || side == Branch::Expense) {
        sideFilter = QStringLiteral("TypeID2 LIKE ? AND ");
        params << classCode(side) + QLatin1Char('%');
    }
    if (dm_->query(QStringLiteral("SELECT TypeID2, Sum(InAmount-OutAmount) AS SAccount FROM AC_List WHERE ") + sideFilter
                       + QStringLiteral("Included = 1 AND (") + condition()
                       + QStringLiteral(") GROUP BY TypeID2 ORDER BY TypeID2"),
                   params + conditionParams())) {
        const QueryResult rows = dm_->lastResult();
        for (int r = 0; r < rows.size(); ++r) {
            Slice s;
            s.typeId = rows.text(r, QStringLiteral("TypeID2"));
            s.value = absolute(rows.money(r, QStringLiteral("SAccount")));
            s.name = s.typeId;
            // The user's own name first, then the shared system row.
            if (dm_->query(QStringLiteral("SELECT TypeName FROM AC_Type WHERE (UserID = 0 OR UserID = ?) AND TypeID = ? "
                                          "ORDER BY UserID DESC LIMIT 1"),
                           {dm_->currentUserId(), s.typeId})
                && !dm_->lastResult().isEmpty())
                s.name = dm_->lastResult().text(0, QStringLiteral("TypeName"));
            sum += s.value;
            out.append(s);
        }
    }
    if (total)
        *total = sum;
    return out;
}

Surplus Statistics::surplus(int unit)
{
    Surplus out;
    QDate s, e;
    span(&s, &e);
    out.periods = periods(unit, s, e, labelDay(), labelMonth());
    out.values = perPeriod(QString::fromLatin1(kFundAccounts), {dm_->currentUserId(), classCode(Branch::Funds)},
                           out.periods);
    return out;
}

BalanceHistory Statistics::balances(const QString& account)
{
    BalanceHistory out;
    QDate s, e;
    span(&s, &e);
    const QVariant user = dm_->currentUserId();
    const QString accountCond = account.isEmpty() ? QString() : QStringLiteral(" AND TypeID = ?");
    const QVariantList accountParam = account.isEmpty() ? QVariantList() : QVariantList{account};

    // The first entry of the span: the balances before it are the start.
    QDate firstDate = s;
    qint64 firstId = 0;
    const QString inSpan = QStringLiteral("FROM AC_List WHERE UserID = ? AND (ActDate >= ? AND ActDate <= ?)") + accountCond;
    const QVariantList spanParams = QVariantList{user, Dates::toIso(s), Dates::toIso(e)} + accountParam;
    if (dm_->query(QStringLiteral("SELECT ActDate, ActID ") + inSpan + QStringLiteral(" ORDER BY ActDate, ActID LIMIT 1"),
                   spanParams)
        && !dm_->lastResult().isEmpty()) {
        firstDate = dm_->lastResult().date(0, QStringLiteral("ActDate"));
        firstId = dm_->lastResult().integer(0, QStringLiteral("ActID"));
    }

    struct Acc {
        Money balance;
        bool outside = false;
    };
    QHash<QString, Acc> accounts;
    Money inside, outside;
    if (dm_->query(QStringLiteral("SELECT TypeID, FundFlag FROM AC_Type WHERE UserID = ? AND TypeFlag = ? "
                                  "AND UseFlag <> '0'")
                       + accountCond + QStringLiteral(" ORDER BY TypeID"),
                   QVariantList{user, classCode(Branch::Funds)} + accountParam)) {
        const QueryResult rows = dm_->lastResult();
        for (int r = 0; r < rows.size(); ++r) {
            Acc a;
            a.outside = rows.boolean(r, QStringLiteral("FundFlag"));
            const QString id = rows.text(r, QStringLiteral("TypeID"));
            if (dm_->query(QStringLiteral("SELECT Balance FROM AC_List WHERE UserID = ? AND TypeID = ? AND ActDate <= ? "
                                          "AND (ActDate < ? OR ActID < ?) ORDER BY ActDate DESC, ActID DESC LIMIT 1"),
                           {user, id, Dates::toIso(firstDate), Dates::toIso(firstDate), firstId})
                && !dm_->lastResult().isEmpty())
                a.balance = dm_->lastResult().money(0, QStringLiteral("Balance"));
            (a.outside ? outside : inside) += a.balance;
            accounts.insert(id, a);
        }
    }

    QueryResult entries;
    if (dm_->query(QStringLiteral("SELECT ActDate, TypeID, Balance ") + inSpan
                       + QStringLiteral(" ORDER BY ActDate, TypeID, ActID"),
                   spanParams))
        entries = dm_->lastResult();
    // A long span keeps every stride-th day (and the last one), so that the
    // chart never holds more than about kMaxBalancePoints points.
    const qint64 totalDays = s.isValid() && e.isValid() ? s.daysTo(e) + 1 : 0;
    const qint64 stride = std::max<qint64>(1, (totalDays + kMaxBalancePoints - 1) / kMaxBalancePoints);
    int r = 0;
    for (QDate d = s; d.isValid() && d <= e; d = d.addDays(1)) {
        for (; r < entries.size(); ++r) {
            const QDate ed = entries.date(r, QStringLiteral("ActDate"));
            if (ed.isValid() && ed > d)
                break;
            auto it = accounts.find(entries.text(r, QStringLiteral("TypeID")));
            if (it == accounts.end())
                continue; // an account that is switched off
            const Money b = entries.money(r, QStringLiteral("Balance"));
            (it->outside ? outside : inside) += b - it->balance;
            it->balance = b;
        }
        if (s.daysTo(d) % stride != 0 && d != e)
            continue;
        out.days.append(d);
        out.inside.append(inside);
        out.outside.append(outside);
    }
    return out;
}

QVector<MemberTotal> Statistics::memberTotals(const QDate& start, const QDate& end)
{
    QVector<MemberTotal> out;
    // The administrator sees the whole family, a member only themself.
    const int me = dm_->currentUserId();
    const bool family = me == 0;
    QString sql = QStringLiteral(
        "SELECT u.UserID AS UserID, u.UserName AS UserName, "
        "(SELECT Sum(InAmount-OutAmount) FROM AC_List l WHERE l.UserID = u.UserID AND l.Included = 1 "
        "AND l.TypeID2 LIKE ? AND l.ActDate >= ? AND l.ActDate <= ?) AS Income, "
        "(SELECT Sum(InAmount-OutAmount) FROM AC_List l WHERE l.UserID = u.UserID AND l.Included = 1 "
        "AND l.TypeID2 LIKE ? AND l.ActDate >= ? AND l.ActDate <= ?) AS Expense "
        "FROM AC_User u");
    // An open end takes every date; ISO texts compare as dates. (A bare "9999"
    // would be taken as a number by the DATE column, and no text is below a number.)
    const QString from = start.isValid() ? Dates::toIso(start) : QStringLiteral("0000-01-01");
    const QString to = end.isValid() ? Dates::toIso(end) : QStringLiteral("9999-12-31");
    QVariantList params{classCode(Branch::Income) + QLatin1Char('%'), from, to,
                        classCode(Branch::Expense) + QLatin1Char('%'), from, to};
    if (!family) {
        sql += QStringLiteral(" WHERE u.UserID = ?");
        params << me;
    }
    sql += QStringLiteral(" ORDER BY u.UserID");
    if (!dm_->query(sql, params))
        return out;
    const QueryResult rows = dm_->lastResult();
    for (int r = 0; r < rows.size(); ++r) {
        MemberTotal m;
        m.userId = int(rows.integer(r, QStringLiteral("UserID")));
        m.name = rows.text(r, QStringLiteral("UserName"));
        m.income = absolute(rows.money(r, QStringLiteral("Income")));
        m.expense = absolute(rows.money(r, QStringLiteral("Expense")));
        // The administrator keeps no accounts of their own: shown only with entries.
        if (m.userId == 0 && m.income == Money() && m.expense == Money())
            continue;
        out << m;
    }
    return out;
}

} // namespace Stats
