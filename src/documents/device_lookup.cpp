#include "documents/device_lookup.h"
#include "data/dialect.h"

namespace velkor {

DeviceSearch deviceSearch(const QString& typed) {
    DeviceSearch s;
    // Each term has an index of its own, so the engine unions the rows the indexes give.
    s.condition = QStringLiteral("RNDT = ? OR IME1 = ? OR IME2 = ? OR IME3 = ? OR IME4 = ? "
                                 "OR PName IN (SELECT PName FROM DevNames WHERE %1)")
                      .arg(Dialect::like(QStringLiteral("PName")));
    s.binds = {typed, typed, typed, typed, typed, Dialect::containsPattern(typed)};
    return s;
}

GridData findDevices(Database& db, const QString& typed) {
    const DeviceSearch s = deviceSearch(typed);
    return openQuery(db,
                     QStringLiteral("SELECT 0 AS Ty, RNDT, PName, CMP, CName, MDid, MdName, IME1, IME2, IME3, IME4, "
                                    "Qty, Cost, Sale, ITM FROM QDevDetail WHERE %1 ORDER BY PName")
                         .arg(s.condition),
                     s.binds);
}

} // namespace velkor
