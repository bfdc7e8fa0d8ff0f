#pragma once

#include <QHash>
#include <QStringList>

namespace velkor {

class Database;

// Sets every device's quantity from the posted documents (QtyNet). Devices that no
// posted document names keep their quantity.
void recountStock(Database& db);

// The same for the given device codes only; for them the result equals recountStock's.
// Gives the new quantity of each code on some posted document, by its code in lower case.
QHash<QString, qint64> recountStock(Database& db, const QStringList& deviceCodes);

// Recounts only the devices noted in StockChanged since their last recount (every device
// when the note asks for it), so the result equals recountStock(db). With nothing noted
// it reads one row and takes no lock, so no other workstation's Save waits for it.
void recountChangedStock(Database& db);

} // namespace velkor
