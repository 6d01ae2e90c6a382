#include "money.h"

#include <QStringList>

#include <cmath>
#include <limits>
#include <algorithm>

Money Money::fromDouble(double v)
{
    return fromRaw(static_cast<qint64>(std::llround(v * kScale)));
}

namespace {

// The number itself, without currency marks; "" when they are not where a
// currency mark can stand.
QString bareNumber(const QString& input)
{
    QString t = input.normalized(QString::NormalizationForm_KC);
    t.replace(QChar(0x2212), QLatin1Char('-')); // minus sign
    t.replace(QChar(0x3002), QLatin1Char('.')); // 。 typed for the point
    t = t.trimmed();
    QString sign;
    auto takeSign = [&] {
        if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
            if (!sign.isEmpty())
                return false;
            sign = t.left(1);
            t = t.mid(1).trimmed();
        }
        return true;
    };
    if (!takeSign())
        return QString();
    for (const QString& mark : {QStringLiteral("¥"), QStringLiteral("RMB"), QStringLiteral("CNY")}) {
        if (t.startsWith(mark, Qt::CaseInsensitive)) {
            t = t.mid(mark.size()).trimmed();
            break;
        }
    }
    if (!takeSign())
        return QString();
    for (const QString& mark : {QStringLiteral("元"), QStringLiteral("块")}) {
        if (t.endsWith(mark)) {
            t.chop(mark.size());
            t = t.trimmed();
            break;
        }
    }
    return sign + t;
}

// "1,234,567" -> true; "12,5", ",5", "1,23" -> false.
bool groupedWell(const QString& whole)
{
    const QStringList groups = whole.split(QLatin1Char(','));
    if (groups.size() == 1)
        return true;
    if (groups.first().isEmpty() || groups.first().size() > 3)
        return false;
    for (int i = 1; i < groups.size(); ++i)
        if (groups[i].size() != 3)
            return false;
    return true;
}

} // namespace

bool Money::parse(const QString& input, Money* out)
{
    QString t = bareNumber(input);
    if (t.isEmpty())
        return false;
    bool negative = false;
    int i = 0;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        i = 1;
    }
    const int point = t.indexOf(QLatin1Char('.'));
    if (point >= 0 && t.indexOf(QLatin1Char(','), point) >= 0)
        return false; // a comma after the point
    if (!groupedWell(t.mid(i, point < 0 ? -1 : point - i)))
        return false;
    t.remove(QLatin1Char(','));
    qint64 whole = 0;
    qint64 frac = 0;
    int fracDigits = 0;
    bool anyDigit = false;
    bool seenPoint = false;
    bool roundUp = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.')) {
            if (seenPoint)
                return false;
            seenPoint = true;
            continue;
        }
        if (!c.isDigit() || c.unicode() > '9')
            return false;
        anyDigit = true;
        const int d = c.unicode() - '0';
        if (!seenPoint) {
            if (whole > (std::numeric_limits<qint64>::max() / kScale - 9) / 10)
                return false;
            whole = whole * 10 + d;
        } else if (fracDigits < 4) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (fracDigits == 4) {
            roundUp = d >= 5;
            ++fracDigits;
        }
    }
    if (!anyDigit)
        return false;
    for (int k = std::min(fracDigits, 4); k < 4; ++k)
        frac *= 10;
    qint64 raw = whole * kScale + frac + (roundUp ? 1 : 0);
    *out = fromRaw(negative ? -raw : raw);
    return true;
}

QString Money::refusal(const QString& field, const QString& text)
{
    return QStringLiteral("%1“%2”不是金额。请输入数字，例如 12.50、1,234.50、¥12.5 或 12.5元。")
        .arg(field, text.trimmed());
}

QString Money::rangeRefusal(const QString& field, Money value, Money low, Money high)
{
    return QStringLiteral("%1 %2 超出范围，请输入 %3 到 %4 之间的金额。")
        .arg(field, value.display(), low.display(), high.display());
}

QString Money::display() const
{
    const bool negative = raw_ < 0;
    qint64 a = absRaw(raw_);
    qint64 cents = (a + 50) / 100; // half away from zero
    qint64 whole = cents / 100;
    int rest = int(cents % 100);
    QString digits = QString::number(whole);
    QString grouped;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += digits[i];
    }
    QString s = grouped + QLatin1Char('.') + QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
    if (negative && cents != 0)
        s.prepend(QLatin1Char('-'));
    return s;
}

QString Money::plain() const
{
    const bool negative = raw_ < 0;
    qint64 a = absRaw(raw_);
    QString s = QString::number(a / kScale);
    qint64 frac = a % kScale;
    if (frac) {
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char('.') + f;
    }
    if (negative)
        s.prepend(QLatin1Char('-'));
    return s;
}
