#pragma once

#include "shop_generator.h"

#include "data/database.h"

#include <functional>
#include <memory>

namespace benchmark {
class State;
}

namespace velkor {
class Database;
}

namespace velkor::bench {

struct Shop {
    std::unique_ptr<Database> db;
    ShopFacts facts;
};
Shop& shopOf(int years);
bool onPostgres();

// Registers every figure at one and at ten years.
void registerCases();
void registerReportCases(const std::function<void(const char*, void (*)(benchmark::State&))>& add);
// A regular customer with a ledger of 2 000 hand entries (made on first use).
qint64 wholesaleCustomer(Database& db);
void registerTradeCases(const std::function<void(const char*, void (*)(benchmark::State&))>& add);
void registerScanCases(const std::function<void(const char*, void (*)(benchmark::State&))>& add);

} // namespace velkor::bench
