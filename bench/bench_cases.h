#pragma once

#include "shop_generator.h"

#include "data/database.h"

#include <functional>
#include <memory>

namespace benchmark {
class State;
namespace internal {
class Benchmark;
}
} // namespace benchmark

namespace velkor {
class Database;
struct PostingInput;
}

namespace velkor::bench {

struct Shop {
    std::unique_ptr<Database> db;
    ShopFacts facts;
};
// The benchmark's two shops: generateShop's and generateHeavyShop's.
enum class ShopKind { first, heavy };
const char* shopKindName(ShopKind kind);
// The shop the rows registered next measure (set while they run).
void setShopKind(ShopKind kind);
// The shop of that size of the kind the running row measures, made on first use.
Shop& shopOf(int years);
bool onPostgres();

// Registers every figure on both shops at one and at ten years.
void registerCases();
void registerReportCases(const std::function<void(const char*, void (*)(benchmark::State&))>& add);
// A regular customer with a ledger of 2 000 hand entries (made on first use).
qint64 wholesaleCustomer(Database& db);
void registerTradeCases(const std::function<void(const char*, void (*)(benchmark::State&))>& add);
// Takes a figure registered at every size; sets its own timing.
void registerWorkstationCases(
    const std::function<benchmark::internal::Benchmark*(const char*, void (*)(benchmark::State&))>& sized);
// Five accessory lines of one unit each on the workstation `tag`, from the `first`-th accessory in stock on.
void enterAccessoryLines(Database& db, const QString& tag, int first);
PostingInput saleTo(qint64 customer, const QString& tag);
// Figures on a shop of many models, much stock and long documents (its own generator).
void registerReadCases(const std::function<void(const char*, void (*)(benchmark::State&))>& add);
void dropWideShops();
void registerScanCases(const std::function<void(const char*, void (*)(benchmark::State&))>& add);
// A customer with 2 000 ledger entries a year of history: receipts, a re-post, the account window.
void registerLedgerCases(const std::function<void(const char*, void (*)(benchmark::State&))>& add);
void registerWindowCases(const std::function<void(const char*, void (*)(benchmark::State&))>& add);

} // namespace velkor::bench
