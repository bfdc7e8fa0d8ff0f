#include "documents/imei_check.h"

namespace velkor {

bool failsImeiCheckDigit(const QString& code) {
    const QString c = code.trimmed();
    if (c.size() != 15)
        return false;
    int sum = 0;
    for (int i = 0; i < 15; ++i) {
        const QChar ch = c.at(i);
        if (ch < u'0' || ch > u'9')
            return false;
        int d = ch.unicode() - u'0';
        // From the right, every second digit is doubled (the check digit itself is not).
        if ((14 - i) % 2 == 1) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
    }
    return sum % 10 != 0;
}

QString imeiCheckDigitQuestion(const QString& code) {
    return QStringLiteral("The IMEI %1 fails its check digit: probably a typing error. Take it anyway?")
        .arg(code.trimmed());
}

} // namespace velkor
