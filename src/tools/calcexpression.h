#pragma once
// The arithmetic of the program's own calculator: + - × ÷ (also * / and the
// full-width forms people type in Chinese), brackets, a percent sign, a
// leading sign and thousands separators. The result is shown rounded to ten
// decimals, so 0.1 + 0.2 shows 0.3.

#include <QString>

namespace CalcExpression {

struct Result {
    bool ok = false;
    long double value = 0;
    QString message; // why it could not be worked out, in Chinese
};

Result evaluate(const QString& text);
// The value as the calculator shows it: no exponent for everyday sizes, no
// trailing zeros, at most 10 decimals.
QString display(long double value);

} // namespace CalcExpression
