#pragma once

#include <QString>

#include <optional>

namespace velkor {

// What a numeric box holds. Every numeric box takes whole numbers written as digits only,
// whether typed, pasted or dropped.
enum class NumberKind { Amount, Quantity, Code };

// An amount stops at nine digits: a million such amounts still sum to less than 2^53, so every
// sum and running balance stays exact in a double and in a 64-bit count of the smallest unit.
inline constexpr qint64 kMaxAmount = 999'999'999;
inline constexpr qint64 kMaxQuantity = 99'999;
inline constexpr qint64 kMaxCode = 999'999'999;

struct NumberLimits {
    qint64 min = 0;
    qint64 max = 0;
};
NumberLimits numberLimits(NumberKind kind);

// True when every character is an ASCII digit (an empty text too).
bool isDigitsText(const QString& text);

// The value of a box's text under its kind's rule: empty is 0; anything but digits, or a value
// outside the kind's limits, gives nothing.
std::optional<qint64> parseNumber(const QString& text, NumberKind kind);

// "Qty must be a whole number from 0 to 99999."
QString numberRuleMessage(const QString& field, NumberKind kind);

// Round half to even, defined for every double: NaN gives 0, values beyond the 64-bit range
// give its nearest end.
qint64 roundToWhole(double value);

} // namespace velkor
