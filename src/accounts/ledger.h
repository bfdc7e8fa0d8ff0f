#pragma once

#include "data/trade_model.h"

#include <QDate>
#include <QString>
#include <optional>

namespace velkor {

class Database;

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

// An entry's place in ledger order (Dat, SNO, RefNo).
struct LedgerKey {
    QDate dat;
    qint64 sno = 0;
    qint64 refNo = 0;
    bool found = false; // a stored entry has this key (its date may still be empty)
    bool operator<(const LedgerKey& o) const;
};

// One change to a party's ledger since the last rebuild left it consistent: the place an
// entry held before (removed, moved or rewritten), the entry the change stored (EntryID, at
// its new place), or both.
struct LedgerChange {
    std::optional<LedgerKey> before;
    std::optional<qint64> written;
};

// The same result as rebuildLedger after one change, bound by the change instead of the
// history: the entries before it are left alone, the entries it touched are renumbered and
// re-balanced one by one, and the entries after it move by the same serial shift and balance
// difference in one statement (entries whose amounts are not whole are taken one by one).
// Returns the party's new balance.
qint64 rebuildLedgerAfter(Database& db, PartySide side, qint64 partyCode, const LedgerChange& change);

// A document's entry as stored: its ledger-order key, its party and its row.
struct DocumentEntry {
    LedgerKey key;
    qint64 party = 0;
    qint64 entryId = 0;
};
// Looked up by its document (RefNo, LOC); the key's date is invalid when the entry has none.
std::optional<DocumentEntry> documentEntry(Database& db, PartySide side, qint64 refNo, int loc);

inline void rebuildCustomerLedger(Database& db, qint64 cid) {
    rebuildLedger(db, PartySide::Customer, cid);
}
inline void rebuildSupplierLedger(Database& db, qint64 sid) {
    rebuildLedger(db, PartySide::Supplier, sid);
}

// Rounds to the nearest whole number, halves to the even neighbour.
qint64 roundHalfEven(double value);

} // namespace velkor
