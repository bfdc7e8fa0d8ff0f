#include "documents/device_lookup.h"
#include "data/dialect.h"

namespace velkor {

DeviceSearch deviceSearch(const QString& typed) {
    DeviceSearch s;
    s.condition = QStringLiteral(
        "RNDT IN (SELECT RNDT FROM Devices WHERE RNDT = ? "
        "UNION SELECT RNDT FROM Devices WHERE IME1 = ? UNION SELECT RNDT FROM Devices WHERE IME2 = ? "
        "UNION SELECT RNDT FROM Devices WHERE IME3 = ? UNION SELECT RNDT FROM Devices WHERE IME4 = ? "
        "UNION SELECT RNDT FROM Devices WHERE PName IN (SELECT PName FROM DevNames WHERE %1))")
                      .arg(Dialect::like(QStringLiteral("PName")));
    s.binds = {typed, typed, typed, typed, typed, Dialect::containsPattern(typed)};
    return s;
}

} // namespace velkor
