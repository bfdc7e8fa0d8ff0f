#pragma once

#include <QString>

namespace velkor {

class Database;

// Runs the statement typed in the statement box as one stored change, under the shop's
// write lock like every other writer, and counts again the stock of the devices it changed.
// Gives what to add to "Updated": how many rows changed, or that a query changed nothing
// (empty when the engine does not say). Throws DbError; then nothing is stored.
QString runStatement(Database& db, const QString& statement);

} // namespace velkor
