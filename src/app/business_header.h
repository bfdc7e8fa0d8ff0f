#pragma once

#include <QString>

namespace velkor {

class Database;

// Business name, address and contact numbers (Info rows 1 to 3); an empty or missing row is empty text.
struct BusinessHeader {
    QString name;
    QString address;
    QString contact;
};

BusinessHeader loadBusinessHeader(Database& db);

} // namespace velkor
