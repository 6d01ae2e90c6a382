#include "dates.h"

#include "clock.h"

#include <QRegularExpression>
#include <QStringList>

namespace Dates {

QString weekdayName(const QDate& d)
{
    static const char* const names[] = {"星期一", "星期二", "星期三", "星期四",
                                        "星期五", "星期六", "星期天"};
    return QString::fromUtf8(names[d.dayOfWeek() - 1]);
}

QString format(const QString& name, const QDate& d)
{
    if (!d.isValid())
        return QString();
    const QString y = QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
    const QString m = QString::number(d.month());
    const QString day = QString::number(d.day());
    if (name == kShort)
        return y + QLatin1Char('-') + m + QLatin1Char('-') + day;
    if (name == kMonth)
        return y + QLatin1Char('-') + QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
    if (name == kYear)
        return y;
    if (name == kCompact)
        return y + QStringLiteral("%1%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
    if (name == kChinese)
        return y + QStringLiteral("年") + m + QStringLiteral("月") + day + QStringLiteral("日");
    if (name == kLong)
        return y + QStringLiteral("年") + m + QStringLiteral("月") + day + QStringLiteral("日 ") + weekdayName(d);
    return QString();
}

namespace {

// Full-width digits and separators as typed with a Chinese input method.
QString narrowed(const QString& text)
{
    QString t = text.normalized(QString::NormalizationForm_KC);
    // Chinese punctuation where "/", "." or "-" was meant.
    for (const QChar c : {QChar(0x3001), QChar(0x3002), QChar(0x2014), QChar(0x2013), QChar(0x2010)})
        t.replace(c, QLatin1Char('-'));
    return t.trimmed();
}

QDate relativeDay(const QString& word)
{
    static const struct { const char* word; int days; } words[] = {
        {"今天", 0}, {"今日", 0}, {"昨天", -1}, {"昨日", -1}, {"前天", -2},
        {"大前天", -3}, {"明天", 1}, {"明日", 1}, {"后天", 2}, {"大后天", 3},
    };
    for (const auto& w : words)
        if (word == QString::fromUtf8(w.word))
            return Clock::today().addDays(w.days);
    return QDate();
}

QDate finish(int year, int month, int day, Reading* how)
{
    const QDate d(year, month, day);
    *how = d.isValid() ? Reading::Date : Reading::NoSuchDay;
    return d;
}

} // namespace

QDate parse(const QString& input, Reading* how)
{
    Reading ignored;
    if (!how)
        how = &ignored;
    QString t = narrowed(input);
    if (t.isEmpty()) {
        *how = Reading::Empty;
        return QDate();
    }
    const QDate relative = relativeDay(t);
    if (relative.isValid()) {
        *how = Reading::Date;
        return relative;
    }
    static const QRegularExpression timePart(
        QStringLiteral("(\\d)(?:\\s+|T)\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?$"));
    t.replace(timePart, QStringLiteral("\\1"));

    // 2008年3月7日, 3月7日 (this year), 3月7号
    static const QRegularExpression chinese(
        QStringLiteral("^(?:(\\d{4})\\s*年\\s*)?(\\d{1,2})\\s*月\\s*(\\d{1,2})\\s*[日号]?$"));
    auto m = chinese.match(t);
    if (m.hasMatch()) {
        const int year = m.captured(1).isEmpty() ? Clock::today().year() : m.captured(1).toInt();
        return finish(year, m.captured(2).toInt(), m.captured(3).toInt(), how);
    }
    static const QRegularExpression chineseHalf(QStringLiteral("^(?:\\d{4}\\s*年)?\\s*(?:\\d{1,2}\\s*月)?\\s*$"));
    if (chineseHalf.match(t).hasMatch()) {
        *how = Reading::HalfTyped;
        return QDate();
    }
    static const QRegularExpression eightDigits(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    m = eightDigits.match(t);
    if (m.hasMatch())
        return finish(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), how);

    // Digit groups between "-", "/", "." or blanks.
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{1,4})(?:\\s*[-/.]\\s*|\\s+)(\\d{1,2})(?:(?:\\s*[-/.]\\s*|\\s+)(\\d{1,2}))?$"));
    m = separated.match(t);
    if (m.hasMatch()) {
        const QString first = m.captured(1);
        if (!m.captured(3).isEmpty()) {
            if (first.size() == 4)
                return finish(first.toInt(), m.captured(2).toInt(), m.captured(3).toInt(), how);
            *how = Reading::Unknown; // a two-digit year says nothing certain
            return QDate();
        }
        if (first.size() <= 2) // month and day of this year
            return finish(Clock::today().year(), first.toInt(), m.captured(2).toInt(), how);
        *how = Reading::HalfTyped;
        return QDate();
    }
    // Only digits and separators, but not all three parts: typing stopped early.
    static const QRegularExpression partial(QStringLiteral("^[\\d\\s./-]*\\d[\\d\\s./-]*$"));
    *how = partial.match(t).hasMatch() ? Reading::HalfTyped : Reading::Unknown;
    return QDate();
}

QString refusal(const QString& field, const QString& text, Reading how)
{
    const QString typed = QStringLiteral("%1“%2”").arg(field, text.trimmed());
    const QString forms = QStringLiteral("请输入年、月、日，例如 2026-3-5、2026/3/5 或 20260305；"
                                         "本年的日期可只输入月、日（3-5），也可输入“今天”“昨天”。");
    switch (how) {
    case Reading::Empty:
        return QStringLiteral("请输入%1。").arg(field) + forms;
    case Reading::HalfTyped:
        return typed + QStringLiteral("没有输入完整。") + forms;
    case Reading::NoSuchDay:
        return typed + QStringLiteral("不存在，请检查月份和日期。");
    case Reading::Date:
    case Reading::Unknown:
        break;
    }
    return typed + QStringLiteral("不是日期。") + forms;
}

QDate fromIso(const QString& text)
{
    if (text.isEmpty())
        return QDate();
    QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    if (!d.isValid())
        d = parse(text);
    return d;
}

} // namespace Dates
