#pragma once

namespace velkor {

class Database;

// Fills a new shop database with a small believable shop: companies, models, a regular
// and a counter customer and supplier, purchases of handsets and accessories and a few
// sales, all posted by the real posting operation, and a user "demo" (password "demo")
// holding every right, and marks it as the demo. One transaction; a database that already
// holds a purchase is left unchanged. The caller decides whether the database may become the
// demo (see holdsShopData).
void createDemoShop(Database& db);

// The Info row whose Vallu marks a database made as the demo shop.
inline constexpr int kDemoShopInfoRow = 90;

// True when the database was made as the demo shop.
bool isDemoShop(Database& db);

// True when the database holds anything of a shop's own: a user, a party, a company or
// model, a device, a document, a ledger, bank or expense row, or a business name.
bool holdsShopData(Database& db);

} // namespace velkor
