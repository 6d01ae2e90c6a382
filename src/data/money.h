#pragma once
// Money as an exact count of 1/10000 units (four decimals, like the old
// currency type). All arithmetic is on integers, so sums never drift.

#include <QMetaType>
#include <QString>
#include <cstdint>

class Money {
public:
    static constexpr qint64 kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(qint64 raw) { Money m; m.raw_ = raw; return m; }
    static Money fromDouble(double v);
    // Reads an amount as people type it, in the grids, the dialogs and the
    // imported files alike: "1234.5", "-30", "1,234.50", " 12 ", "¥12.50",
    // "-¥12.5", "12.5元", full-width digits and signs. Thousands separators
    // must stand between groups of three digits ("12,5" is refused, never
    // read as 125). Returns false on anything else.
    static bool parse(const QString& text, Money* out);
    // The message for a refused amount of the named field, saying what to type.
    static QString refusal(const QString& field, const QString& text);
    // The message for an amount of the named field outside [low, high].
    static QString rangeRefusal(const QString& field, Money value, Money low, Money high);

    constexpr qint64 raw() const { return raw_; }
    double toDouble() const { return double(raw_) / kScale; }

    // "1,234.50" / "-30.00": thousands separators and exactly two decimals,
    // rounded half away from zero.
    QString display() const;
    // Plain decimal without grouping and without trailing zeros: "12.5", "-30", "0".
    QString plain() const;

    bool isZero() const { return raw_ == 0; }
    // Amounts closer than 0.01 count as equal.
    bool nearlyEquals(Money o) const { return absRaw(raw_ - o.raw_) < kScale / 100; }
    bool belowCent() const { return absRaw(raw_) < kScale / 100; }
    Money abs() const { return fromRaw(absRaw(raw_)); }

    Money operator+(Money o) const { return fromRaw(raw_ + o.raw_); }
    Money operator-(Money o) const { return fromRaw(raw_ - o.raw_); }
    Money operator-() const { return fromRaw(-raw_); }
    Money& operator+=(Money o) { raw_ += o.raw_; return *this; }
    Money& operator-=(Money o) { raw_ -= o.raw_; return *this; }
    bool operator==(Money o) const { return raw_ == o.raw_; }
    bool operator!=(Money o) const { return raw_ != o.raw_; }
    bool operator<(Money o) const { return raw_ < o.raw_; }
    bool operator<=(Money o) const { return raw_ <= o.raw_; }
    bool operator>(Money o) const { return raw_ > o.raw_; }
    bool operator>=(Money o) const { return raw_ >= o.raw_; }

private:
    static constexpr qint64 absRaw(qint64 v) { return v < 0 ? -v : v; }
    qint64 raw_ = 0;
};

Q_DECLARE_METATYPE(Money)
