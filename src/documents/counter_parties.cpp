/*
 * Creates the walk-in customer and the walk-in supplier, each under code 1 with Typ 1 and a zero
 * balance, in one transaction. Each row is inserted only when no row already holds code 1 in its
 * table.
 */
#include "documents/counter_parties.h"
#include "data/database.h"

namespace velkor {

void addCounterParties(Database& db) {
    Transaction tx(db);
    // Counter parties stand for walk-in trade and never carry a balance.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Customer WHERE CID = 1")).toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO Customer (CID, CName, Address, CNIC, Contact, Balance, Typ) "
                               "VALUES (1, 'Counter Sale', '', '', '', 0, 1)"));
    // The supplier is checked on its own, so a database that already holds one counter party still
    // gets the other.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Supplier WHERE SID = 1")).toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO Supplier (SID, SName, Address, CNIC, Contact, Balance, Typ) "
                               "VALUES (1, 'Counter Purchase', '', '', '', 0, 1)"));
    tx.commit();
}

} // namespace velkor
