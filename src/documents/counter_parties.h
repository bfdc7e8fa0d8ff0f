#pragma once

namespace velkor {

class Database;

// The walk-in customer and the walk-in supplier (counter parties, Typ 1, code 1), so that a new
// shop's first cash sale and cash purchase need no set-up. A party already under code 1 is kept.
// For a new shop only: an existing shop's parties are its own.
void addCounterParties(Database& db);

} // namespace velkor
