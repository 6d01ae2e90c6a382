#include "statementlayout.h"

#include "clock.h"

#include <QRegularExpression>
#include <algorithm>

namespace StatementLayout {

QString titleKey(QString t)
{
    t.replace(QChar(0xFF08), QLatin1Char('(')).replace(QChar(0xFF09), QLatin1Char(')'));
    t.replace(QChar(0xFF0F), QLatin1Char('/'));
    t.remove(QLatin1Char(' ')).remove(QChar(0x3000)).remove(QLatin1Char('\t'));
    if (t.startsWith(QLatin1Char('#')))
        t.remove(0, 1);
    return t.trimmed();
}

StatementField fieldOfTitle(const QString& title)
{
    // Exact titles the banks use, most specific first; a title not listed
    // is tried by what it contains below.
    static const struct { StatementField field; const char* titles; } exact[] = {
        {StatementField::Date, "交易日期|交易日|记账日期|记账日|入账日期|日期|交易日期时间|交易时间|记账时间"},
        {StatementField::Summary, "摘要|交易摘要|业务摘要|交易类型|交易名称|交易描述|交易说明|交易用途|用途|业务类型"},
        {StatementField::Counterpart,
         "对方户名|对手信息|对方账户名称|对方账号与户名|对方名称|交易对方|对方户名/账号|对手户名|对方账户名|收/付款人"},
        {StatementField::Income,
         "收入|存入|收入金额|存入金额|贷方发生额|贷方金额|交易金额(收入)|记账金额(收入)|收入(元)|存入(元)"},
        {StatementField::Expense,
         "支出|取出|支出金额|取出金额|借方发生额|借方金额|交易金额(支出)|记账金额(支出)|支出(元)|取出(元)"},
        {StatementField::Amount, "金额|交易金额|人民币金额|发生额|交易金额(元)|记账金额|入账金额|金额(元)|交易额"},
        {StatementField::Direction, "收/支|收支|借/贷|借贷|借贷标志|借贷方向|收付标志|收支标志|交易方向"},
        {StatementField::Balance, "余额|账户余额|本次余额|联机余额|当前余额|余额(元)|可用余额|账面余额"},
        {StatementField::Currency, "币种|币别|交易币种|记账币种|货币"},
        {StatementField::Note, "备注|附言|交易备注|交易附言|交易地点/附言|交易场所|摘要备注|说明"},
    };
    const QString key = titleKey(title);
    for (const auto& row : exact)
        if (QString::fromUtf8(row.titles).split(QLatin1Char('|')).contains(key))
            return row.field;
    return StatementField::Ignore;
}

namespace {

bool looksLikeDate(const QString& text, DateForm* form)
{
    static const QDate far(2200, 1, 1);
    QDate d;
    for (DateForm f : {DateForm::Iso, DateForm::Compact, DateForm::Slash, DateForm::MonthDay})
        if (StatementParse::date(text, f, far, &d)) {
            *form = f;
            return true;
        }
    return false;
}

// Dates in the header block: "起始日期: [20240101]   终止日期: [20240331]",
// "账单周期 2024/02/19-2024/03/18". The latest is the period's end.
QDate periodEndIn(const QStringList& texts)
{
    static const QRegularExpression date(
        QStringLiteral("(\\d{4})[-/.年]?(\\d{1,2})[-/.月]?(\\d{1,2})"));
    QDate end;
    for (const QString& t : texts) {
        auto it = date.globalMatch(t);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
            if (d.isValid() && d.year() >= 1990 && (!end.isValid() || d > end))
                end = d;
        }
    }
    return end;
}

QString bankIn(const QString& text)
{
    static const char* banks[] = {"招商银行", "工商银行", "建设银行", "农业银行", "交通银行", "邮储银行",
                                  "浦发银行", "中信银行", "民生银行", "兴业银行", "平安银行", "光大银行",
                                  "华夏银行", "广发银行", "北京银行", "上海银行", "宁波银行", "中国银行"};
    for (const char* b : banks)
        if (text.contains(QString::fromUtf8(b)))
            return QString::fromUtf8(b);
    if (text.contains(QStringLiteral("邮政储蓄")))
        return QStringLiteral("邮储银行");
    return QString();
}

// The bank's name from the header, or from the layout of its titles.
QString bankOfTitles(const QStringList& keys)
{
    auto has = [&](const char* t) { return keys.contains(QString::fromUtf8(t)); };
    if (has("交易日") && has("记账日") && has("人民币金额"))
        return QStringLiteral("招商银行");
    if (has("交易金额(收入)") || has("记账金额(收入)"))
        return QStringLiteral("工商银行");
    if (has("对方账号与户名") && has("账户余额"))
        return QStringLiteral("建设银行");
    if (has("交易时间") && has("收入") && has("支出") && has("交易备注"))
        return QStringLiteral("招商银行");
    if (has("本次余额") && has("交易用途"))
        return QStringLiteral("农业银行");
    if (has("借贷标志"))
        return QStringLiteral("交通银行");
    if (has("业务摘要") && has("对方账户名称"))
        return QStringLiteral("中国银行");
    return QString();
}

} // namespace

void settleRows(const StatementTable& table, Found* found)
{
    found->first = found->titleRow + 1;
    const int dateAt = found->mapping.column(StatementField::Date);
    // Without a date column every row below the titles is offered.
    found->last = dateAt < 0 ? int(table.rows.size()) - 1 : found->titleRow;
    const QDate end = found->periodEnd.isValid() ? found->periodEnd : Clock::today();
    for (int r = int(table.rows.size()) - 1; r > found->titleRow; --r) {
        QDate d;
        const QStringList& c = table.rows.at(r);
        if (dateAt >= 0 && dateAt < c.size() && StatementParse::date(c.at(dateAt), found->mapping.dateForm, end, &d)) {
            found->last = r;
            break;
        }
    }
}

Found find(const StatementTable& table)
{
    Found f;
    // The title row: the first of the opening rows with a date title, an
    // amount title and most recognised titles.
    int best = 0;
    const int scan = qMin(int(table.rows.size()), 80);
    for (int r = 0; r < scan; ++r) {
        int known = 0;
        bool date = false, money = false;
        for (const QString& c : table.rows.at(r)) {
            const StatementField field = fieldOfTitle(c);
            known += field != StatementField::Ignore;
            date = date || field == StatementField::Date;
            money = money || field == StatementField::Amount || field == StatementField::Income
                    || field == StatementField::Expense;
        }
        if (date && money && known > best) {
            best = known;
            f.titleRow = r;
        }
    }
    // A layout of titles the program does not know: the first of the widest
    // opening rows, for the member to map.
    if (f.titleRow < 0) {
        int widest = 1;
        for (int r = 0; r < qMin(int(table.rows.size()), 30); ++r) {
            const int filled = int(std::count_if(table.rows.at(r).begin(), table.rows.at(r).end(),
                                                 [](const QString& c) { return !c.isEmpty(); }));
            if (filled > widest) {
                widest = filled;
                f.titleRow = r;
            }
        }
        if (f.titleRow < 0)
            return f;
    }

    StatementMapping& m = f.mapping;
    const QStringList& titles = table.rows.at(f.titleRow);
    for (const QString& t : titles) {
        const QString key = titleKey(t);
        m.titles << key;
        StatementField field = fieldOfTitle(t);
        // The first column of a kind keeps it (交易日 before 记账日, 交易金额(收入) before 记账金额(收入)).
        if (field != StatementField::Ignore && m.fields.contains(field))
            field = StatementField::Ignore;
        m.fields << field;
    }
    // A 交易时间 beside a 交易日期 is only the time of day.
    const int time = m.titles.indexOf(QStringLiteral("交易时间"));
    if (time >= 0 && m.fields.at(time) == StatementField::Date) {
        for (int c = 0; c < m.titles.size(); ++c)
            if (c != time && (m.titles.at(c) == QStringLiteral("交易日期") || m.titles.at(c) == QStringLiteral("记账日期"))) {
                m.fields[time] = StatementField::Ignore;
                m.fields[c] = StatementField::Date;
                break;
            }
    }
    // A direction column is used only with one amount column.
    if (m.column(StatementField::Direction) >= 0
        && (m.column(StatementField::Income) >= 0 || m.column(StatementField::Expense) >= 0))
        m.fields[m.column(StatementField::Direction)] = StatementField::Ignore;

    QStringList header;
    for (int r = 0; r < f.titleRow; ++r)
        header << table.rows.at(r).join(QLatin1Char(' '));
    const QString headerText = header.join(QLatin1Char('\n'));
    f.periodEnd = periodEndIn(header);

    // The forms of the first rows' dates and amounts.
    const int dateAt = m.column(StatementField::Date);
    const int amountAt = m.column(StatementField::Amount) >= 0 ? m.column(StatementField::Amount)
                                                               : m.column(StatementField::Expense);
    bool formFound = false;
    QDate latest;
    for (int r = f.titleRow + 1; r < table.rows.size(); ++r) {
        const QStringList& c = table.rows.at(r);
        DateForm form;
        if (dateAt < 0 || dateAt >= c.size() || !looksLikeDate(c.at(dateAt), &form))
            continue;
        if (!formFound) {
            m.dateForm = form;
            formFound = true;
        }
        QDate d;
        if (form != DateForm::MonthDay && StatementParse::date(c.at(dateAt), form, QDate(), &d)
            && (!latest.isValid() || d > latest))
            latest = d;
        if (amountAt >= 0 && amountAt < c.size() && c.at(amountAt).trimmed().startsWith(QLatin1Char('(')))
            m.amountForm = AmountForm::Parenthesised;
    }
    if (!f.periodEnd.isValid())
        f.periodEnd = latest;

    const QString bank = bankIn(headerText).isEmpty() ? bankOfTitles(m.titles) : bankIn(headerText);
    const bool credit = headerText.contains(QStringLiteral("信用卡"))
                        || (m.titles.contains(QStringLiteral("交易日")) && m.titles.contains(QStringLiteral("记账日")));
    // A credit card's statement lists what was spent as positive amounts.
    m.positiveIsOut = credit && m.column(StatementField::Amount) >= 0 && m.column(StatementField::Direction) < 0;
    m.name = (bank.isEmpty() ? QStringLiteral("银行") : bank)
             + (credit ? QStringLiteral("信用卡") : QStringLiteral("储蓄卡"));
    // "账    号: [6214********1234]", "卡号：6222 **** **** 5678", "卡号末四位：5678".
    QString compact = headerText;
    compact.remove(QLatin1Char(' ')).remove(QChar(0x3000));
    static const QRegularExpression number(QStringLiteral("\\d{4,6}[*＊xX]+(\\d{4})(?!\\d)|\\d{8,15}(\\d{4})(?!\\d)"));
    static const QRegularExpression lastFour(QStringLiteral("(?:末四位|后四位|尾号)[:：]?(\\d{4})"));
    const QRegularExpressionMatch four = lastFour.match(compact);
    const QRegularExpressionMatch full = number.match(compact);
    if (four.hasMatch())
        m.cardNo = four.captured(1);
    else if (full.hasMatch())
        m.cardNo = full.captured(1).isEmpty() ? full.captured(2) : full.captured(1);
    settleRows(table, &f);
    return f;
}

} // namespace StatementLayout
