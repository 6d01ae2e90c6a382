#include "calcexpression.h"

#include <cmath>

namespace CalcExpression {

namespace {

class Parser {
public:
    explicit Parser(const QString& s) : s_(s) {}

    Result run()
    {
        Result r;
        skip();
        if (pos_ >= s_.size()) {
            r.message = QStringLiteral("请输入算式，例如 12.5+3×4。");
            return r;
        }
        const long double v = sum();
        skip();
        if (error_.isEmpty() && pos_ < s_.size())
            error_ = QStringLiteral("算式在“%1”处有误，请检查。").arg(s_.mid(pos_, 6));
        if (error_.isEmpty() && !std::isfinite(double(v)))
            error_ = QStringLiteral("结果太大，无法计算。");
        r.ok = error_.isEmpty();
        r.value = r.ok ? v : 0;
        r.message = error_;
        return r;
    }

private:
    void skip()
    {
        while (pos_ < s_.size() && (s_[pos_].isSpace() || s_[pos_] == QLatin1Char(',') || s_[pos_] == QChar(0xFF0C)))
            ++pos_;
    }
    bool take(std::initializer_list<ushort> chars)
    {
        skip();
        if (pos_ < s_.size())
            for (ushort c : chars)
                if (s_[pos_].unicode() == c) {
                    ++pos_;
                    return true;
                }
        return false;
    }

    long double sum()
    {
        long double v = product();
        while (error_.isEmpty()) {
            if (take({'+', 0xFF0B}))
                v += product();
            else if (take({'-', 0xFF0D, 0x2212}))
                v -= product();
            else
                break;
        }
        return v;
    }
    long double product()
    {
        long double v = unary();
        while (error_.isEmpty()) {
            if (take({'*', 0x00D7, 0xFF0A})) {
                v *= unary();
            } else if (take({'/', 0x00F7, 0xFF0F})) {
                const long double d = unary();
                if (error_.isEmpty() && d == 0) {
                    error_ = QStringLiteral("不能除以零。");
                    return 0;
                }
                v /= d;
            } else {
                break;
            }
        }
        return v;
    }
    long double unary()
    {
        if (take({'-', 0xFF0D, 0x2212}))
            return -unary();
        if (take({'+', 0xFF0B}))
            return unary();
        long double v = primary();
        while (error_.isEmpty() && take({'%', 0xFF05}))
            v /= 100;
        return v;
    }
    long double primary()
    {
        if (!error_.isEmpty())
            return 0;
        if (take({'(', 0xFF08})) {
            const long double v = sum();
            if (error_.isEmpty() && !take({')', 0xFF09}))
                error_ = QStringLiteral("括号没有配对，请补上右括号。");
            return v;
        }
        skip();
        const int start = pos_;
        QString digits;
        while (pos_ < s_.size()) {
            const QChar c = s_[pos_];
            if (c.isDigit() || c == QLatin1Char('.') || c == QChar(0xFF0E) || c == QChar(0x3002)) {
                digits += c.isDigit() ? QChar(QLatin1Char('0' + c.digitValue())) : QChar(QLatin1Char('.'));
                ++pos_;
            } else if (c == QLatin1Char(',') || c == QChar(0xFF0C)) {
                ++pos_; // thousands separator
            } else {
                break;
            }
        }
        bool ok = false;
        const long double v = digits.toDouble(&ok);
        if (digits.isEmpty() || !ok) {
            error_ = pos_ >= s_.size() && start >= s_.size()
                         ? QStringLiteral("算式不完整，请在最后补上数字。")
                         : QStringLiteral("算式在“%1”处有误，请检查。").arg(s_.mid(start, 6));
            return 0;
        }
        return v;
    }

    QString s_;
    int pos_ = 0;
    QString error_;
};

} // namespace

Result evaluate(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char('=')).remove(QChar(0xFF1D));
    return Parser(t).run();
}

QString display(long double value)
{
    // Rounded to 10 decimals, which also hides the binary residue (0.30000000000000004).
    const long double rounded = std::round(value * 1e10L) / 1e10L;
    QString s = QString::number(double(rounded), 'f', 10);
    if (std::fabs(double(rounded)) >= 1e15)
        return QString::number(double(rounded), 'g', 15);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    if (s == QStringLiteral("-0"))
        s = QStringLiteral("0");
    return s;
}

} // namespace CalcExpression
