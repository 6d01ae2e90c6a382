#include "depositcalc.h"

#include "dates.h"
#include "toolsdb.h"

#include <QStringList>
#include <algorithm>

namespace DepositCalc {

int termMonths(const QString& months)
{
    QString t = months.trimmed().toUpper();
    int factor = 1;
    if (t.startsWith(QLatin1Char('Y'))) {
        factor = 12;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1Char('M'))) {
        t.remove(0, 1);
    } else if (!t.isEmpty() && !t.at(0).isDigit()) {
        return 0;
    }
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n > 0 && n <= 1200 ? n * factor : 0;
}

QVector<TaxPeriod> interestTaxPeriods()
{
    // 对储蓄存款利息所得征收个人所得税的实施办法 (国务院令第272号): 20 % on interest
    // from 1999-11-01; 国务院令第502号: 5 % from 2007-08-15; 财税〔2008〕132号:
    // suspended for interest from 2008-10-09 on. Interest before 1999-11-01 was not taxed.
    return {{QDate(1999, 11, 1), 20}, {QDate(2007, 8, 15), 5}, {QDate(2008, 10, 9), 0}};
}

double lawTax(double interest, const QDate& from, const QDate& to)
{
    const qint64 days = from.daysTo(to);
    if (days <= 0 || interest == 0)
        return 0;
    const QVector<TaxPeriod> periods = interestTaxPeriods();
    double tax = 0;
    for (int i = 0; i < periods.size(); ++i) {
        const QDate start = std::max(from, periods[i].from);
        const QDate end = i + 1 < periods.size() ? std::min(to, periods[i + 1].from) : to;
        if (start < end)
            tax += interest * double(start.daysTo(end)) / double(days) * periods[i].rate / 100.0;
    }
    return tax;
}

Result compute(const Input& in)
{
    Result r;
    auto fail = [&](Field f, const char* text) {
        r.badField = f;
        r.message = QString::fromUtf8(text);
        return r;
    };
    bool ok = false;
    const double P = ToolText::number(in.principal, &ok);
    if (!ok || !(P > 0))
        return fail(Field::Principal, "请输入存款本金!且本金必须大于0");
    const double rate = ToolText::number(in.rate, &ok);
    if (!ok || rate < 0)
        return fail(Field::Rate, "请输入年利率!且年利率不能小于0");
    const QDate from = Dates::parse(in.from);
    if (!from.isValid())
        return fail(Field::From, "请输入正确的存入日期!");
    const QDate to = Dates::parse(in.to);
    if (!to.isValid())
        return fail(Field::To, "请输入正确的支取日期!");
    if (to <= from)
        return fail(Field::To, "支取日期必须晚于存入日期!");
    const double tax = ToolText::number(in.taxRate, &ok);
    r.byLaw = in.taxRate.trimmed().isEmpty();
    if (!r.byLaw && (!ok || tax < 0 || tax > 100))
        return fail(Field::TaxRate, "税率必须在0到100之间!");

    double base = P;
    QDate start = from;
    int period = 0;
    if (in.months > 0) {
        // Terms are counted from the deposit date (a term from 01-31 ends 02-29,
        // the next 03-31): adding each term to the previous end would drift to the 29th.
        while (from.addMonths((period + 1) * in.months) <= to) {
            const QDate end = from.addMonths((period + 1) * in.months);
            const double interest = base * rate / 100.0 * in.months / 12.0;
            r.rows << Row{++period, start, end, base, interest, 0};
            r.interest += interest;
            start = end;
            if (in.mode == RollOver::PrincipalAndInterest)
                base += interest;
            else if (in.mode == RollOver::None)
                break;
        }
    }
    // The days after the last whole term (or all of a demand deposit).
    if (start < to) {
        const double dayRate = in.months > 0 ? in.demandRate : rate;
        const double interest = base * dayRate / 100.0 * start.daysTo(to) / 360.0;
        r.rows << Row{++period, start, to, base, interest, 0};
        r.interest += interest;
    }
    for (Row& row : r.rows) {
        row.tax = r.byLaw ? lawTax(row.interest, row.from, row.to) : row.interest * tax / 100.0;
        r.tax += row.tax;
    }
    r.afterTax = r.interest - r.tax;
    return r;
}

QStringList headings()
{
    return {QStringLiteral("期数"), QStringLiteral("起息日期"), QStringLiteral("到期日期"), QStringLiteral("本金"),
            QStringLiteral("利息")};
}

} // namespace DepositCalc
