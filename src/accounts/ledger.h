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

// Where a change to a ledger begins: the ledger-order key (Dat, SNO, RefNo) of the
// earliest entry the change added, removed, moved or altered, taken before and after
// the change (the smaller of the two).
struct LedgerKey {
    QDate dat;
    qint64 sno = 0;
    qint64 refNo = 0;
    bool found = false; // a stored entry has this key (its date may still be empty)
    bool operator<(const LedgerKey& o) const;
};

// The same result as rebuildLedger on a ledger the last rebuild left consistent and that one
// change has touched since, but starting at `from`: the entries before it keep their serials
// and balances and the running balance continues from the stored balance of the last of them.
// The walk ends early at an entry whose stored serial and balance are the ones it computes:
// sound only for an entry the change left alone, so `written` (EntryID), the entry the change
// wrote, is never taken as that end. Its cost follows the entries from `from` on, not the
// party's whole history.
void rebuildLedgerFrom(Database& db, PartySide side, qint64 partyCode, const LedgerKey& from,
                       std::optional<qint64> written = std::nullopt);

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
