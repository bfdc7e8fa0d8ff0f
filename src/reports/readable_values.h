#pragma once

#include <QString>

namespace velkor {

// A stamp of the database clock ("yyyy-MM-dd HH:mm:ss", UTC) as this workstation's local
// date and time, "dd-MMM-yyyy hh:mm:ss AP"; text that is no such stamp is shown as it is.
QString localStampText(const QString& utcStamp);

// Compact JSON as a person reads it: an object's members as "name: value" joined by "; ",
// inner objects in parentheses, lists in brackets, texts without quotes, whole numbers as
// plain digits. Text that is not JSON is shown as it is.
QString readableData(const QString& json);

} // namespace velkor
