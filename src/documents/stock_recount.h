#pragma once

#include <QHash>
#include <QSet>
#include <QStringList>

#include <optional>
#include <vector>

namespace velkor {

class Database;

// Sets every device's quantity from its opening quantity (StockOpening, carried over from
// emptied documents) and its posted lines (QtyNet); a device with neither holds 0.
void recountStock(Database& db);

// The same for the given device codes only; for them the result equals recountStock's.
// Gives the new quantity of each code, by its code in lower case.
QHash<QString, qint64> recountStock(Database& db, const QStringList& deviceCodes);

// Recounts only the devices noted in StockChanged since their last recount (every device
// when the note asks for it), so the result equals recountStock(db). With nothing noted
// it reads one row and takes no lock, so no other workstation's Save waits for it. A count
// removes only the notes it saw before reading the lines, and its own transaction's.
void recountChangedStock(Database& db);

// One device's part in a save, in units of stock (a sale counts down): what the stored lines
// the save replaces gave, what the lines it writes give, and how many lines of each.
struct DeviceStockMove {
    QString code;
    qint64 replaced = 0, written = 0;
    int replacedLines = 0, writtenLines = 0;
    bool replacedWhole = true; // every replaced line's quantity a whole number
};

// A save's own change to the stock of the devices it moves, applied to their quantities
// without reading their history, so a save costs the same however often a device was sold
// before. For these devices the result equals recountStock(db). A device whose quantity may
// differ from its lines (noted in StockChanged, or every device while a full recount is
// due) is recounted from its lines instead.
class SaveStockChange {
public:
    // Inside the save's transaction, before it deletes or writes any line or device row. A
    // re-post names its document's line table, number column and number: the lines it
    // replaces are not lines of other documents.
    SaveStockChange(Database& db, std::vector<DeviceStockMove> moves, const QString& lineTable,
                    const QString& numberColumn, std::optional<qint64> repostedNumber);

    // After the save's lines are written. Sets the quantities and gives the new quantity of
    // each device, by its code in lower case (as recountStock(db, codes)).
    QHash<QString, qint64> apply(Database& db) const;

private:
    struct Basis {
        bool recount = false; // its quantity is recounted from its lines
        bool stored = false;  // it has a stored whole quantity: qty
        qint64 qty = 0;       // its quantity before the save
    };
    std::vector<DeviceStockMove> moves_;
    std::vector<Basis> basis_;
};

} // namespace velkor
