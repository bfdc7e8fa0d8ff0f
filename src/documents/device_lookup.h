#pragma once

#include "data/query_ops.h"

#include <QVariantList>

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace velkor {

class Database;

// Rows a pick list reads at a time: several screens.
inline constexpr int kDevicePage = 200;

// What besides the name finds a device.
enum class DeviceKeys {
    CodeAndImei, // its exact code or any of its four IMEI codes
    Code,        // its exact code
    NameOnly,
};

// Typed text that can only be an IMEI: all digits, of an IMEI's length. Such text is looked
// for in the IMEI columns (and as a code) alone, never in the names.
bool looksLikeImei(const QString& typed);

// The device search of the line entry: a device is found by part of its name, and by the
// keys the caller names; an empty search finds every device. By default the rows are those
// of QDevDetail: the marker Ty (0), then RNDT, PName, CMP, CName, MDid, MdName, IME1 to IME4,
// Qty, Cost, Sale, ITM; a caller may name its own "SELECT ... FROM ..." giving PName and RNDT.
// Rows come in name, then code order.
//
// It reads a page at a time, in that order. Names go through the table of distinct device
// names, and each name's devices through the (name, code) index, so a page costs the same
// however many devices match and however common their name is.
class DeviceFinder {
public:
    DeviceFinder(Database& db, QString typed, DeviceKeys keys = DeviceKeys::CodeAndImei,
                 QString rowsFrom = defaultRows());

    GridData firstPage(int count = kDevicePage);
    // Empty once every device found has been given.
    std::vector<std::vector<QVariant>> nextPage(int count = kDevicePage);

    static QString defaultRows();

private:
    GridData page(int count);
    // Up to `count` (name, code) pairs of the devices the name finds, after the cursor.
    std::vector<std::pair<QString, QString>> namedAfterCursor(int count) const;

    Database& db_;
    QString typed_;
    DeviceKeys keys_;
    QString rowsFrom_;
    QString lastName_, lastCode_; // the last device given that the name found
    bool started_ = false;
    bool more_ = false;
};

// The first page of what `typed` finds.
GridData findDevices(Database& db, const QString& typed, int count = kDevicePage);

} // namespace velkor
