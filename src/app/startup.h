#pragma once

#include "app/command_line.h"
#include "data/database.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace velkor {

// DataBase/Velkor.db (Demo.db for the demo) in the user's data folder; a shop file already
// beside the program is kept there.
QString defaultDatabasePath(bool demo);

// --database, else VELKOR_DATABASE (not for the demo), else defaultDatabasePath().
ConnectionTarget resolveDatabase(const StartupOptions& options);

// True when the target names a SQLite file that does not exist yet.
bool databaseMissing(const ConnectionTarget& target);

// Opens (creating a missing SQLite file and its folder) and brings the schema up to date.
// A new shop gets its walk-in customer and supplier.
// Throws DbError with a message that names the database.
void openShopDatabase(Database& db, const ConnectionTarget& target, bool create);

// --init: makes a new empty shop database (the demo shop with demo). Refuses, by throwing
// DbError, a SQLite file that exists and a PostgreSQL database that already holds a shop.
void initShopDatabase(Database& db, const ConnectionTarget& target, bool demo);

class Prompter;

// Opens the shop database for the run. A missing SQLite file is offered for creation
// (No ends the run with a message naming it); a database that cannot be opened is
// reported by name. False when the program has to end.
bool connectShopDatabase(Database& db, const ConnectionTarget& target, Prompter& prompter, QWidget* parent,
                         bool demo = false);

// The demo shop: made when the database holds no trade yet (a new file is made without asking).
// Refuses, by throwing DbError, a database that holds a shop's own data and was not made as
// the demo, unless it is the demo's own file (defaultDatabasePath(true)).
void fillDemoShop(Database& db);

} // namespace velkor
