#include "documents/device_lookup.h"
#include "data/dialect.h"

namespace velkor {

DeviceSearch deviceSearch(const QString& typed) {
    DeviceSearch s;
    // Each term is looked up through an index of its own and the codes found are united;
    // written as one condition with OR, a server would read every device for the name term.
    s.condition = QStringLiteral("RNDT IN (SELECT RNDT FROM Devices WHERE RNDT = ? "
                                 "UNION SELECT RNDT FROM Devices WHERE IME1 = ? "
                                 "UNION SELECT RNDT FROM Devices WHERE IME2 = ? "
                                 "UNION SELECT RNDT FROM Devices WHERE IME3 = ? "
                                 "UNION SELECT RNDT FROM Devices WHERE IME4 = ? "
                                 "UNION SELECT RNDT FROM Devices WHERE PName IN (SELECT PName FROM DevNames WHERE %1))")
                      .arg(Dialect::like(QStringLiteral("PName")));
    s.binds = {typed, typed, typed, typed, typed, Dialect::containsPattern(typed)};
    return s;
}

GridData findDevices(Database& db, const QString& typed) {
    const DeviceSearch s = deviceSearch(typed);
    // Values only: the list makes the texts of the rows it shows, however many are found.
    return queryValues(db,
                       QStringLiteral("SELECT 0 AS Ty, RNDT, PName, CMP, CName, MDid, MdName, IME1, IME2, IME3, IME4, "
                                      "Qty, Cost, Sale, ITM FROM QDevDetail WHERE %1 ORDER BY PName")
                           .arg(s.condition),
                       s.binds);
}

} // namespace velkor
