#pragma once

#include "shop_generator.h"

namespace velkor {

class Database;

// A shop of another shape than generateShop's, with `years` of history ending today: 5 000
// models, about 20 000 handsets in stock whatever the years, half the handsets named "Mobile
// Device" and the others by colour and size ("Black 128GB"), a thousand accessories named the
// same way ("Black Case"), two thousand regular customers, five heavy customers (the heaviest
// with about 2 000 ledger entries a year: sales, receipts, returns), a supplier with most of
// the shop's purchases, documents of forty lines, and the counter parties. Written in bulk,
// the rows are the ones posting leaves: devices hold their lines' quantities, every ledger
// its serials and running balances, every party its balance, and no stock note is left.
ShopFacts generateHeavyShop(Database& db, int years);

} // namespace velkor
