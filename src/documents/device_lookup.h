#pragma once

#include "data/query_ops.h"

#include <QVariantList>

#include <QString>
#include <QVariant>
#include <vector>

namespace velkor {

class Database;

// Rows a pick list reads at a time: several screens.
inline constexpr int kDevicePage = 200;

// The device search of the from-stock line entry: a device is found by its exact code,
// by any of its four IMEI codes, or by any part of its name; an empty search finds
// every device. Rows are those of QDevDetail: the marker Ty (0), then RNDT, PName, CMP,
// CName, MDid, MdName, IME1 to IME4, Qty, Cost, Sale, ITM, ordered by name, then code.
//
// It reads a page at a time, in that order. Names go through the table of distinct device
// names and the (name, code) index, so a page costs the same however many devices match.
class DeviceFinder {
public:
    DeviceFinder(Database& db, QString typed);

    GridData firstPage(int count = kDevicePage);
    // Empty once every device found has been given.
    std::vector<std::vector<QVariant>> nextPage(int count = kDevicePage);

private:
    GridData page(int count);

    Database& db_;
    QString typed_;
    QString lastName_, lastCode_; // the last device given that the name found
    bool started_ = false;
    bool more_ = false;
};

// The first page of what `typed` finds.
GridData findDevices(Database& db, const QString& typed, int count = kDevicePage);

} // namespace velkor
