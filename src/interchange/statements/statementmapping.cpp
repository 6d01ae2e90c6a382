#include "statementmapping.h"

#include <QRegularExpression>

QString StatementMapping::missing() const
{
    if (column(StatementField::Date) < 0)
        return QStringLiteral("请指定哪一列是交易日期");
    const bool single = column(StatementField::Amount) >= 0;
    const bool pair = column(StatementField::Income) >= 0 || column(StatementField::Expense) >= 0;
    if (!single && !pair)
        return QStringLiteral("请指定金额列，或收入列和支出列");
    if (single && pair)
        return QStringLiteral("金额列与收入/支出列只能选一种");
    if (column(StatementField::Direction) >= 0 && !single)
        return QStringLiteral("收/支列须与金额列一起使用");
    return QString();
}

namespace StatementParse {

QString fieldName(StatementField f)
{
    switch (f) {
    case StatementField::Ignore: return QStringLiteral("（不导入）");
    case StatementField::Date: return QStringLiteral("交易日期");
    case StatementField::Summary: return QStringLiteral("摘要");
    case StatementField::Counterpart: return QStringLiteral("对方户名");
    case StatementField::Income: return QStringLiteral("收入");
    case StatementField::Expense: return QStringLiteral("支出");
    case StatementField::Amount: return QStringLiteral("金额");
    case StatementField::Direction: return QStringLiteral("收/支（借/贷）");
    case StatementField::Balance: return QStringLiteral("余额");
    case StatementField::Currency: return QStringLiteral("币种");
    case StatementField::Note: return QStringLiteral("备注");
    }
    return QString();
}

QString dateFormName(DateForm f)
{
    switch (f) {
    case DateForm::Iso: return QStringLiteral("2024-03-05");
    case DateForm::Compact: return QStringLiteral("20240305");
    case DateForm::Slash: return QStringLiteral("2024/3/5");
    case DateForm::MonthDay: return QStringLiteral("03/05（年份取自流水期间）");
    }
    return QString();
}

QString amountFormName(AmountForm f)
{
    switch (f) {
    case AmountForm::Signed: return QStringLiteral("1,234.00 或 -1,234.00");
    case AmountForm::Parenthesised: return QStringLiteral("(1,234.00) 为支出");
    case AmountForm::Fen: return QStringLiteral("以分为单位（123400）");
    }
    return QString();
}

bool date(const QString& text, DateForm form, const QDate& periodEnd, QDate* out)
{
    // A time after the date ("2024-03-05 10:22:31", "20240305 102231") is no part of it.
    const QString day = text.trimmed().section(QLatin1Char(' '), 0, 0);
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression slash(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    static const QRegularExpression monthDay(QStringLiteral("^(\\d{2})[/-]?(\\d{2})$"));
    QRegularExpressionMatch m;
    QDate d;
    switch (form) {
    case DateForm::Iso:
    case DateForm::Compact:
    case DateForm::Slash:
        m = (form == DateForm::Iso ? iso : form == DateForm::Compact ? compact : slash).match(day);
        if (m.hasMatch())
            d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        break;
    case DateForm::MonthDay: {
        m = monthDay.match(day);
        if (!m.hasMatch() || !periodEnd.isValid())
            break;
        const int month = m.captured(1).toInt(), dayOf = m.captured(2).toInt();
        // A statement of December and January: a month after the period's end is last year's.
        d = QDate(periodEnd.year(), month, dayOf);
        if (!d.isValid() || d > periodEnd)
            d = QDate(periodEnd.year() - 1, month, dayOf);
        break;
    }
    }
    if (!d.isValid() || d.year() < 1900 || d.year() > 2200)
        return false;
    *out = d;
    return true;
}

bool amount(const QString& text, AmountForm form, Money* out)
{
    QString t = text.trimmed();
    for (const char* noise : {"CNY", "RMB", "元", "人民币"})
        t.remove(QString::fromUtf8(noise));
    t.remove(QChar(0x00A5)).remove(QChar(0xFFE5)).remove(QLatin1Char(' ')).remove(QChar(0x3000));
    bool negative = false;
    if (form == AmountForm::Parenthesised && t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2);
    }
    if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) {
        negative = negative != t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    static const QRegularExpression decimal(
        QStringLiteral("^(?:\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.\\d{1,4})?$"));
    static const QRegularExpression whole(QStringLiteral("^\\d+$"));
    if (!(form == AmountForm::Fen ? whole : decimal).match(t).hasMatch())
        return false;
    t.remove(QLatin1Char(','));
    const int digits = int(t.indexOf(QLatin1Char('.')) < 0 ? t.size() : t.indexOf(QLatin1Char('.')));
    // A household's statement holds no amount of ten figures; more is a damaged cell.
    if (digits > (form == AmountForm::Fen ? 11 : 9))
        return false;
    Money m;
    if (form == AmountForm::Fen) {
        m = Money::fromRaw(t.toLongLong() * (Money::kScale / 100));
    } else if (!Money::parse(t, &m)) {
        return false;
    }
    *out = negative ? -m : m;
    return true;
}

namespace {

QString cell(const QStringList& cells, int i)
{
    return i >= 0 && i < cells.size() ? cells.at(i).trimmed() : QString();
}

// 收/贷/存 in, 支/借/取 out; "+" and "-" as some banks write them.
int directionOf(const QString& t)
{
    static const QStringList in{QStringLiteral("收"), QStringLiteral("贷"), QStringLiteral("存"),
                                QStringLiteral("入"), QStringLiteral("+")};
    static const QStringList out{QStringLiteral("支"), QStringLiteral("借"), QStringLiteral("取"),
                                 QStringLiteral("出"), QStringLiteral("-")};
    const bool isIn = std::any_of(in.begin(), in.end(), [&](const QString& w) { return t.contains(w); });
    const bool isOut = std::any_of(out.begin(), out.end(), [&](const QString& w) { return t.contains(w); });
    return isIn == isOut ? 0 : isIn ? 1 : -1;
}

} // namespace

StatementRows rows(const QList<QStringList>& all, const QList<int>& lines, int first, int last,
                   const StatementMapping& m, const QDate& periodEnd)
{
    StatementRows out;
    // The columns a row must reach: a row with fewer cells was cut short.
    int needed = 0;
    for (int c = 0; c < m.fields.size(); ++c)
        if (m.fields.at(c) != StatementField::Ignore)
            needed = c + 1;
    const int dateAt = m.column(StatementField::Date);
    const int amountAt = m.column(StatementField::Amount);
    const int inAt = m.column(StatementField::Income), outAt = m.column(StatementField::Expense);
    const int directionAt = m.column(StatementField::Direction);
    const int balanceAt = m.column(StatementField::Balance);
    first = qMax(0, first);
    last = qMin(int(all.size()) - 1, last);
    for (int i = first; i <= last; ++i) {
        const QStringList& c = all.at(i);
        StatementRow r;
        r.line = i < lines.size() ? lines.at(i) : i + 1;
        r.text = c.join(QLatin1Char(',')).left(300);
        auto refuse = [&](const QString& why) { out.refused << RefusedStatementRow{r.line, r.text, why}; };
        if (c.size() < needed) {
            refuse(QStringLiteral("此行不完整（只有%1列，应有%2列），未导入").arg(c.size()).arg(needed));
            continue;
        }
        if (!date(cell(c, dateAt), m.dateForm, periodEnd, &r.date)) {
            refuse(QStringLiteral("交易日期“%1”无法识别").arg(cell(c, dateAt).left(30)));
            continue;
        }
        bool ok = true;
        if (amountAt >= 0) {
            ok = amount(cell(c, amountAt), m.amountForm, &r.amount);
            if (ok && directionAt >= 0) {
                const int dir = directionOf(cell(c, directionAt));
                if (dir == 0) {
                    refuse(QStringLiteral("收/支“%1”无法识别").arg(cell(c, directionAt).left(20)));
                    continue;
                }
                r.amount = dir > 0 ? r.amount.abs() : -r.amount.abs();
            } else if (ok && m.positiveIsOut) {
                r.amount = -r.amount;
            }
        } else {
            // A withdrawal written "-50.00" in the 支出 column is 50 out, not nothing.
            Money in, outAmount;
            const QString inText = cell(c, inAt), outText = cell(c, outAt);
            ok = !(inText.isEmpty() && outText.isEmpty()) && (inText.isEmpty() || amount(inText, m.amountForm, &in))
                 && (outText.isEmpty() || amount(outText, m.amountForm, &outAmount));
            r.amount = in.abs() - outAmount.abs();
        }
        if (!ok) {
            refuse(QStringLiteral("金额无法识别"));
            continue;
        }
        if (r.amount.belowCent()) {
            refuse(QStringLiteral("金额为0"));
            continue;
        }
        if (balanceAt >= 0 && !cell(c, balanceAt).isEmpty()) {
            if (!amount(cell(c, balanceAt), m.amountForm == AmountForm::Fen ? AmountForm::Fen : AmountForm::Signed,
                        &r.balance)) {
                refuse(QStringLiteral("余额无法识别"));
                continue;
            }
            r.hasBalance = true;
        }
        r.summary = cell(c, m.column(StatementField::Summary));
        r.counterpart = cell(c, m.column(StatementField::Counterpart));
        r.note = cell(c, m.column(StatementField::Note));
        r.currency = cell(c, m.column(StatementField::Currency));
        static const QStringList home{QStringLiteral("人民币"), QStringLiteral("人民币元"), QStringLiteral("CNY"),
                                      QStringLiteral("RMB"), QStringLiteral("156"), QStringLiteral("本币")};
        if (!r.currency.isEmpty() && !home.contains(r.currency, Qt::CaseInsensitive)) {
            refuse(QStringLiteral("外币（%1）交易，未导入").arg(r.currency.left(10)));
            continue;
        }
        out.rows << r;
    }
    return out;
}

} // namespace StatementParse
