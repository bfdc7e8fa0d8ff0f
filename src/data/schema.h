#pragma once

#include "data/dialect.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace velkor {

class Database;

struct ColumnDef {
    QString name;
    ColumnType type;
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;
};

// Tables of the shop database, in creation order.
const std::vector<TableDef>& schemaTables();
// Names of the saved queries (views), in creation order.
QStringList schemaViews();

// The newest schema version this program knows.
int schemaVersion();

// Creates what is missing and runs the migrations that have not run yet. Idempotent.
// Refuses (DbError) a database made by a newer program: it would write what it does not know.
void upgradeSchema(Database& db);
// True when the database holds the shop tables.
bool hasShopSchema(Database& db);

// The "Data Update" command: adds the computer-tag column to old pending-line tables.
// Each statement stands alone and its failure is ignored.
void runDataUpdate(Database& db);

// Canonical spelling of a column or alias name the program knows; PostgreSQL returns
// unquoted names in lower case.
QString canonicalColumnName(const QString& name);

} // namespace velkor
