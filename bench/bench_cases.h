#pragma once

#include "shop_generator.h"

#include "data/database.h"

#include <memory>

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

} // namespace velkor::bench
