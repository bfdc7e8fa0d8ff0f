#pragma once

#include "data/query_ops.h"

#include <QString>
#include <QVariantList>

namespace velkor {

class Database;

// The device search of the from-stock line entry: a device is found by its exact code,
// by any of its four IMEI codes, or by any part of its name; an empty search finds
// every device. Rows come from QDevDetail ordered by name.
//
// The name part goes through the table of distinct device names, so a search by code
// or IMEI costs a few index probes however many devices the shop has ever bought.
struct DeviceSearch {
    QString condition; // for "... FROM QDevDetail WHERE " + condition
    QVariantList binds;
};
DeviceSearch deviceSearch(const QString& typed);

// The found devices as the pick list shows them: the marker Ty (0), then RNDT, PName,
// CMP, CName, MDid, MdName, IME1 to IME4, Qty, Cost, Sale, ITM, ordered by name.
GridData findDevices(Database& db, const QString& typed);

} // namespace velkor
