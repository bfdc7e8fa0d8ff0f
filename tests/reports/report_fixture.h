#pragma once

#include <QString>

namespace velkor {
class Database;
}

namespace velkor::test {

// A small shop: business heading, companies, models, devices, parties, one stored
// document of each kind, ledgers, a bank with entries and expenses.
void seedShop(Database& db);

// The rendered text with the printing date replaced, so expected files stay valid.
QString withoutToday(QString text);

} // namespace velkor::test
