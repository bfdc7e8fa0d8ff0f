#pragma once

#include <QString>

namespace velkor {

class Database;

enum class PartySide { Customer, Supplier };

// Names that differ between the customer and the supplier ledger.
struct LedgerNames {
    QString ledger;      // CustAcc / SuppAcc
    QString party;       // Customer / Supplier
    QString code;        // CID / SID
    QString name;        // CName / SName
    QString lowering;    // AmtRec / AmtPaid
    QString balanceView; // QCustAccBal / QSuppAccBal
};
const LedgerNames& ledgerNames(PartySide side);

// Puts the party's entries in ledger order (Dat, SNO, RefNo), numbers them from 1,
// stores each running balance (whole numbers, halves to even), the party's balance,
// and brings every counter party of the side to zero. One transaction.
void rebuildLedger(Database& db, PartySide side, qint64 partyCode);

inline void rebuildCustomerLedger(Database& db, qint64 cid) { rebuildLedger(db, PartySide::Customer, cid); }
inline void rebuildSupplierLedger(Database& db, qint64 sid) { rebuildLedger(db, PartySide::Supplier, sid); }

// Rounds to the nearest whole number, halves to the even neighbour.
qint64 roundHalfEven(double value);

} // namespace velkor
