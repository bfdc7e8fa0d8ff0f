#pragma once

#include "accounts/ledger.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

namespace velkor {

class Database;

struct PartySummary {
    qint64 code = 0;
    QString name;
    QString address;
    double balance = 0;
};

// Regular parties whose code is `number` or whose name contains `typed`, by name.
QList<PartySummary> findRegularParties(Database& db, PartySide side, qint64 number, const QString& typed);
// The regular party with that code, if there is one.
std::optional<PartySummary> regularParty(Database& db, PartySide side, qint64 code);
// The name and address of the party with that code, of any type; empty when there is none.
struct PartyNameAddress {
    QString name;
    QString address;
};
PartyNameAddress partyNameAddress(Database& db, PartySide side, qint64 code);
// The serial the party's next entry gets.
qint64 nextEntrySerial(Database& db, PartySide side, qint64 code);

// Statements for the window's grids; each takes the bound values given.
QString liveSearchStatement(PartySide side); // name pattern: regular parties
QString pickListStatement(PartySide side);   // name pattern: every party, balance whole
// The ledger grid, newest serial first, a page at a time: the first page takes the party
// code and the page's size; each further page the party code, the last serial and entry
// shown (serial twice) and the size.
QString ledgerGridStatement(PartySide side);
QString ledgerPageStatement(PartySide side);
QString ledgerReportStatement(PartySide side); // party code: ledger order

// An amount received or paid by hand (origin 0). The window's two amount boxes map to
// the ledger's columns by side: see handEntryColumns.
struct HandEntry {
    std::optional<qint64> entryId; // the entry being rewritten, when there is one
    qint64 serial = 0;
    qint64 party = 0;
    QString details;
    double recovery = 0;
    double payments = 0;
};

// Stores the entry and rebuilds the party's ledger in one transaction. A known entry of
// the same party made by hand is rewritten in place (its date, bill, reference and origin
// kept); otherwise a new entry dated `today` is added, marked with the workstation it was
// made on. Returns the entry's id.
qint64 saveHandEntry(Database& db, PartySide side, const HandEntry& entry, const QDate& today,
                     const QString& workstation = {});
// The entry's serial now (the rebuild renumbers), or 0 when it is gone.
qint64 entrySerial(Database& db, PartySide side, qint64 entryId);

} // namespace velkor
