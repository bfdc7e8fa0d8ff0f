#pragma once

namespace velkor {

class Database;

// Fills a new shop database with a small believable shop: companies, models, a regular
// and a counter customer and supplier, purchases of handsets and accessories and a few
// sales, all posted by the real posting operation, and a user "demo" (password "demo")
// holding every right. One transaction; a database that already holds a purchase is
// left unchanged.
void createDemoShop(Database& db);

} // namespace velkor
