#include "data/number_rule.h"

#include <cmath>
#include <limits>

namespace velkor {

NumberLimits numberLimits(NumberKind kind) {
    switch (kind) {
    case NumberKind::Amount: return {0, kMaxAmount};
    case NumberKind::Quantity: return {0, kMaxQuantity};
    case NumberKind::Code: return {0, kMaxCode};
    }
    return {0, 0};
}

bool isDigitsText(const QString& text) {
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

std::optional<qint64> parseNumber(const QString& text, NumberKind kind) {
    const QString t = text.trimmed();
    if (!isDigitsText(t))
        return std::nullopt;
    if (t.isEmpty())
        return 0;
    const NumberLimits lim = numberLimits(kind);
    // Leading zeros are harmless; more significant digits than the limit has are out of range
    // before they could overflow.
    qsizetype first = 0;
    while (first < t.size() - 1 && t.at(first) == u'0')
        ++first;
    if (t.size() - first > 18)
        return std::nullopt;
    const qint64 v = t.mid(first).toLongLong();
    if (v < lim.min || v > lim.max)
        return std::nullopt;
    return v;
}

QString numberRuleMessage(const QString& field, NumberKind kind) {
    const NumberLimits lim = numberLimits(kind);
    return QStringLiteral("%1 must be a whole number from %2 to %3.").arg(field).arg(lim.min).arg(lim.max);
}

qint64 roundToWhole(double value) {
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double top = 9223372036854775808.0;
    if (value >= top)
        return std::numeric_limits<qint64>::max();
    if (value < -top)
        return std::numeric_limits<qint64>::min();
    return qint64(std::nearbyint(value)); // the default rounding mode rounds halves to even
}

} // namespace velkor
