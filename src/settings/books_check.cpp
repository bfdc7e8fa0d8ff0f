/*
 * Recomputes the books' derived figures from their source rows and reports each mismatch as a
 * BookDifference. The checks cover stock quantities from opening stock and document lines, ledger
 * entries against their documents, running ledger and bank balances, references to rows that do
 * not exist, and the hash chain of the audit trail. Each check streams rows through Stream and
 * calls the found callback as it goes, so checkAll can fill a list or feed repairBooks' filter.
 * repairBooks copies the database, applies the differences whose derived() holds inside one
 * transaction, and then runs the check again to report what is left.
 */
#include "settings/books_check.h"

#include "accounts/ledger.h"
#include "audit/audit_trail.h"
#include "data/database.h"
#include "data/dialect.h"
#include "documents/document_kind.h"
#include "settings/data_copy.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QSqlRecord>

#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace velkor {

// For example, table "Devices", key "RNDT=A1 Qty", stored "5" and computed "7" give "Devices
// RNDT=A1 Qty: stored 5, computed 7".
QString BookDifference::line() const {
    return QStringLiteral("%1 %2: stored %3, computed %4").arg(table, key, stored, computed);
}

namespace {

// The document kinds walked by the stock and pending-line checks and, split by party side, by
// checkAll.
constexpr std::array kTypes{DocumentType::Purchase, DocumentType::PurchaseReturn, DocumentType::SaleInvoice,
                            DocumentType::SaleReturn};

using Found = std::function<void(const BookDifference&)>;

// Plain digits, as the program shows amounts; decimals only where the value has them.
QString figure(double v) {
    // Whole values below 9e15 in magnitude print without decimals (3.0 gives "3"); all others,
    // including infinities and NaN, print with two decimals (2.5 gives "2.50"). The bound keeps
    // the qint64 cast in range.
    if (std::floor(v) == v && std::fabs(v) < 9.0e15)
        return QString::number(qint64(v));
    return QString::number(v, 'f', 2);
}

// A NULL prints as "empty", so it is never confused with a stored zero.
QString shown(const QVariant& v) {
    return v.isNull() ? QStringLiteral("empty") : figure(v.toDouble());
}

// The rounding every running balance takes: to the nearest whole number, halves to even
// (the default rounding mode of the floating-point unit).
qint64 halfEven(double v) {
    // nearbyint follows the current rounding mode; under the default, 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(v));
}

// A statement read as a stream, its columns found by name once.
class Stream {
public:
    // Keeps copies of the statement and its binds; the database reference must outlive the stream.
    Stream(Database& db, const QString& sql, const QVariantList& binds = {}) : db_(db), sql_(sql), binds_(binds) {}

    template <class Each>
    void each(std::initializer_list<const char*> names, Each&& fn) {
        // Column positions are looked up by name once, before the first row. The callback then
        // reads by position in names: v(0) is the first name given.
        db_.read(sql_, binds_, [&](QSqlQuery& q) {
            const QSqlRecord record = q.record();
            std::vector<int> at;
            for (const char* n : names)
                at.push_back(record.indexOf(QString::fromLatin1(n)));
            const auto value = [&](int i) { return q.value(at[size_t(i)]); };
            while (q.next())
                fn(value);
        });
    }

private:
    Database& db_;
    QString sql_;
    QVariantList binds_;
};

bool hasTable(Database& db, const char* name) {
    return db.dialect().hasTable(db, QString::fromLatin1(name));
}

// ---- Stock ----------------------------------------------------------------------------

void checkStock(Database& db, const Found& found) {
    struct Device {
        QString code; // as stored
        QVariant stored;
        double computed = 0;
    };
    // Keyed by lower-cased code, so lines match a device whatever the case of their code; code
    // keeps the stored spelling for the repair.
    QHash<QString, Device> devices; // by lower-case code
    Stream(db, QStringLiteral("SELECT RNDT, Qty FROM Devices")).each({"RNDT", "Qty"}, [&](auto v) {
        const QString code = v(0).toString();
        // Two codes that differ only in case share a key, and the later row replaces the earlier.
        devices.insert(code.toLower(), Device{code, v(1), 0});
    });
    // Opening stock is optional; an opening for an unknown device is reported and not counted.
    if (hasTable(db, "StockOpening"))
        Stream(db, QStringLiteral("SELECT RNDT, Qty FROM StockOpening")).each({"RNDT", "Qty"}, [&](auto v) {
            const auto it = devices.find(v(0).toString().toLower());
            if (it == devices.end())
                found({QStringLiteral("StockOpening"),
                       QStringLiteral("RNDT=%1").arg(v(0).toString()),
                       QStringLiteral("opening %1").arg(shown(v(1))),
                       QStringLiteral("no such device"),
                       {},
                       {}});
            else
                it->computed += v(1).toDouble();
        });
    for (DocumentType t : kTypes) {
        const DocumentKind& k = documentKind(t);
        // Each line adds its Qty times the kind's stockSign to its device; a line for an unknown
        // device is reported with its document number and SNO.
        Stream(db, QStringLiteral("SELECT Rndt, Qty, %1 AS Num, SNO FROM %2").arg(k.numberColumn, k.lineTable))
            .each({"Rndt", "Qty", "Num", "SNO"}, [&](auto v) {
                const auto it = devices.find(v(0).toString().toLower());
                if (it == devices.end()) {
                    found({k.lineTable,
                           QStringLiteral("%1=%2 SNO=%3 Rndt").arg(k.numberColumn, shown(v(2)), shown(v(3))),
                           v(0).toString(),
                           QStringLiteral("no such device"),
                           {},
                           {}});
                    return;
                }
                it->computed += k.stockSign * v(1).toDouble();
            });
    }
    // A NULL stored quantity is always reported. Example: opening 5, a line of Qty 8 with
    // stockSign 1 and one of Qty 3 with stockSign -1 give 10, so a stored 10 passes. The repair
    // writes the computed quantity cast to qint64.
    for (const Device& d : std::as_const(devices)) {
        if (!d.stored.isNull() && d.stored.toDouble() == d.computed)
            continue;
        found({QStringLiteral("Devices"), QStringLiteral("RNDT=%1 Qty").arg(d.code), shown(d.stored),
               figure(d.computed), QStringLiteral("UPDATE Devices SET Qty = ? WHERE RNDT = ?"),
               QVariantList{qint64(d.computed), d.code}});
    }
}

// ---- Documents and their ledger entries ------------------------------------------------

struct Party {
    // A counter party's figures are expected to net to zero: its Balance and its ledger balances
    // must be 0.
    int typ = 0; // 1: a counter party
    QVariant balance;
};

// Keyed by party code; when codes repeat, the last row read wins.
QHash<qint64, Party> readParties(Database& db, const LedgerNames& n) {
    QHash<qint64, Party> parties;
    Stream(db, QStringLiteral("SELECT %1 AS Code, Typ, Balance FROM %2").arg(n.code, n.party))
        .each({"Code", "Typ", "Balance"}, [&](auto v) {
            parties.insert(v(0).toLongLong(), {v(1).toInt(), v(2)});
        });
    return parties;
}

// Entries whose document was emptied stay in the ledger, and documents whose entry was emptied
// stay too: numbers up to the highest emptied one may lack their other half.
qint64 emptiedUpTo(Database& db, const char* table, const DocumentKind& k) {
    if (!hasTable(db, table))
        return 0;
    return db
        .scalar(QStringLiteral("SELECT MAX(UpTo) FROM %1 WHERE MasterTable = ?").arg(QString::fromLatin1(table)),
                {k.masterTable})
        .toLongLong();
}

// Works in passes: read the documents, add each line's Net to its document, match the ledger
// entries at the kind's LOC by RefNo, then check every document for lines, an entry and a known
// party.
void checkDocuments(Database& db, const DocumentKind& k, const QHash<qint64, Party>& parties, const Found& found) {
    struct Document {
        qint64 party = 0;
        int lines = 0;
        double net = 0;
        int entries = 0;
    };
    QHash<qint64, Document> documents;
    Stream(db, QStringLiteral("SELECT %1 AS Num, %2 AS Party FROM %3").arg(k.numberColumn, k.partyCode, k.masterTable))
        .each({"Num", "Party"}, [&](auto v) { documents.insert(v(0).toLongLong(), {v(1).toLongLong()}); });
    QHash<qint64, int> orphanLines;
    Stream(db, QStringLiteral("SELECT %1 AS Num, Net FROM %2").arg(k.numberColumn, k.lineTable))
        .each({"Num", "Net"}, [&](auto v) {
            const auto it = documents.find(v(0).toLongLong());
            if (it == documents.end()) {
                // Lines with no document are counted per number and reported once for each number,
                // with their count.
                ++orphanLines[v(0).toLongLong()];
                return;
            }
            ++it->lines;
            it->net += v(1).toDouble();
        });
    for (auto it = orphanLines.cbegin(); it != orphanLines.cend(); ++it)
        found({k.lineTable,
               QStringLiteral("%1=%2").arg(k.numberColumn).arg(it.key()),
               QStringLiteral("%1 lines").arg(it.value()),
               QStringLiteral("no document in %1").arg(k.masterTable),
               {},
               {}});

    const LedgerNames& n = ledgerNames(k.side);
    // emptied hides entries whose document is gone; entriesEmptied hides documents whose entry is
    // gone.
    const qint64 emptied = emptiedUpTo(db, "EmptiedDocuments", k);
    const qint64 entriesEmptied = emptiedUpTo(db, "EmptiedEntries", k);
    Stream(db,
           QStringLiteral("SELECT EntryID, RefNo, %1 AS Party, BillTot, AmtDue, %2 AS Lowering FROM %3 "
                          "WHERE LOC = ?")
               .arg(n.code, n.lowering, n.ledger),
           {int(k.ledgerLoc)})
        .each({"EntryID", "RefNo", "Party", "BillTot", "AmtDue", "Lowering"}, [&](auto v) {
            const qint64 number = v(1).toLongLong();
            const QString key = QStringLiteral("%1 entry %2 (RefNo=%3 LOC=%4)")
                                    .arg(k.masterTable, v(0).toString())
                                    .arg(number)
                                    .arg(int(k.ledgerLoc));
            const auto it = documents.find(number);
            if (it == documents.end()) {
                if (number > emptied)
                    found({n.ledger,
                           key,
                           QStringLiteral("an entry"),
                           QStringLiteral("no document %1").arg(number),
                           {},
                           {}});
                return;
            }
            Document& d = *it;
            // Only the second entry is reported, not the third or later, but each entry is still
            // checked for party and amounts.
            if (++d.entries == 2)
                found(
                    {n.ledger, key, QStringLiteral("a second entry"), QStringLiteral("one entry a document"), {}, {}});
            if (v(2).toLongLong() != d.party)
                found({n.ledger, key + u' ' + n.code, v(2).toString(), QString::number(d.party), {}, {}});
            // Exact comparison: BillTot must equal the sum of the lines' Net as doubles.
            if (v(3).toDouble() != d.net)
                found({n.ledger, key + QStringLiteral(" BillTot"), shown(v(3)), figure(d.net), {}, {}});
            // A counter party's amounts are settled by the ledger check; a regular party's
            // entry carries the document's net on its side.
            if (parties.value(v(2).toLongLong()).typ == 1)
                return;
            // When netIsDue is set, the net is expected in AmtDue and the lowering column is
            // expected to be 0; otherwise it is the reverse. A net of 500 with netIsDue expects
            // 500/0.
            const double due = k.netIsDue ? d.net : 0, lowering = k.netIsDue ? 0 : d.net;
            if (v(4).toDouble() != due || v(5).toDouble() != lowering)
                found({n.ledger,
                       key + QStringLiteral(" AmtDue/") + n.lowering,
                       shown(v(4)) + u'/' + shown(v(5)),
                       figure(due) + u'/' + figure(lowering),
                       {},
                       {}});
        });
    for (auto it = documents.cbegin(); it != documents.cend(); ++it) {
        const QString key = QStringLiteral("%1=%2").arg(k.numberColumn).arg(it.key());
        // A document with no lines is reported, and its net of 0 was already compared with BillTot
        // above.
        if (it->lines == 0)
            found({k.masterTable, key, QStringLiteral("no lines"), QStringLiteral("a document has lines"), {}, {}});
        if (it->entries == 0 && it.key() > entriesEmptied)
            found({k.masterTable,
                   key,
                   QStringLiteral("no entry in %1").arg(n.ledger),
                   QStringLiteral("an entry LOC=%1").arg(int(k.ledgerLoc)),
                   {},
                   {}});
        // A party missing from the party table is reported with the party word of the kind.
        if (!parties.contains(it->party))
            found({k.masterTable,
                   key + u' ' + k.partyCode,
                   QString::number(it->party),
                   QStringLiteral("no such %1").arg(k.partyWord.toLower()),
                   {},
                   {}});
    }
}

// ---- Ledgers ---------------------------------------------------------------------------

void checkLedger(Database& db, PartySide side, const QHash<qint64, Party>& parties, const Found& found) {
    // Rows are sorted by party first, so each party's entries arrive together; a change of code
    // starts a new serial and running balance.
    const LedgerNames& n = ledgerNames(side);
    QHash<qint64, qint64> lastBalance; // parties met in the ledger
    // Empty at first, so the first row always counts as a new party, even for code 0.
    std::optional<qint64> party;
    qint64 serial = 0, running = 0;
    // The ledger order is the date, then the entry's present serial, then its document.
    Stream(db, QStringLiteral("SELECT EntryID, %1 AS Party, SNO, Balance, AmtDue, %2 AS Lowering FROM %3 "
                              "ORDER BY %1, Dat, SNO, RefNo, EntryID")
                   .arg(n.code, n.lowering, n.ledger))
        .each({"EntryID", "Party", "SNO", "Balance", "AmtDue", "Lowering"}, [&](auto v) {
            const qint64 code = v(1).toLongLong();
            if (party != code) {
                party = code;
                serial = 0;
                running = 0;
                if (!parties.contains(code))
                    found({n.ledger,
                           QStringLiteral("%1=%2").arg(n.code).arg(code),
                           QStringLiteral("entries"),
                           QStringLiteral("no such %1").arg(n.party.toLower()),
                           {},
                           {}});
            }
            const qint64 id = v(0).toLongLong();
            const bool counter = parties.value(code).typ == 1;
            ++serial;
            // AmtDue adds to the balance and the lowering column takes from it, and the result is
            // rounded at every step: 0 + 100.4 gives 100, then 100 + 0.6 gives 101.
            running = halfEven(double(running) + v(4).toDouble() - v(5).toDouble());
            const QString key = QStringLiteral("%1=%2 entry %3").arg(n.code).arg(code).arg(id);
            // Serials are expected to run 1, 2, 3 in ledger order within a party; the repair
            // renumbers by EntryID.
            if (v(2).isNull() || v(2).toLongLong() != serial)
                found({n.ledger,
                       key + QStringLiteral(" SNO"),
                       shown(v(2)),
                       QString::number(serial),
                       QStringLiteral("UPDATE %1 SET SNO = ? WHERE EntryID = ?").arg(n.ledger),
                       {serial, id}});
            // A counter party's Balance is expected to be 0 at every entry.
            const qint64 balance = counter ? 0 : running;
            if (v(3).isNull() || v(3).toDouble() != double(balance))
                found({n.ledger,
                       key + QStringLiteral(" Balance"),
                       shown(v(3)),
                       QString::number(balance),
                       QStringLiteral("UPDATE %1 SET Balance = ? WHERE EntryID = ?").arg(n.ledger),
                       {balance, id}});
            // A counter party's entry must have AmtDue equal to its lowering column; the repair
            // copies that column in SQL rather than binding a value.
            if (counter && v(4).toDouble() != v(5).toDouble())
                found({n.ledger,
                       key + QStringLiteral(" AmtDue"),
                       shown(v(4)),
                       shown(v(5)),
                       QStringLiteral("UPDATE %1 SET AmtDue = %2 WHERE EntryID = ?").arg(n.ledger, n.lowering),
                       {id}});
            // Overwritten at each entry, so after the stream it holds each party's balance after
            // its last entry.
            lastBalance.insert(code, balance);
        });
    for (auto it = parties.cbegin(); it != parties.cend(); ++it) {
        // A party with no entries is expected to hold 0.
        const qint64 balance = it->typ == 1 ? 0 : lastBalance.value(it.key(), 0);
        if (it->balance.isNull() || it->balance.toDouble() != double(balance))
            found({n.party,
                   QStringLiteral("%1=%2 Balance").arg(n.code).arg(it.key()),
                   shown(it->balance),
                   QString::number(balance),
                   QStringLiteral("UPDATE %1 SET Balance = ? WHERE %2 = ?").arg(n.party, n.code),
                   {balance, it.key()}});
    }
}

// ---- Banks, expenses, pending lines ------------------------------------------------------

void checkBanks(Database& db, const Found& found) {
    // Used only as a set of known bank ids.
    QHash<qint64, bool> banks;
    Stream(db, QStringLiteral("SELECT BID FROM Bank")).each({"BID"}, [&](auto v) {
        banks.insert(v(0).toLongLong(), true);
    });
    std::optional<qint64> bank;
    double running = 0;
    // Statement order: the date, then the entry number.
    Stream(db, QStringLiteral("SELECT Nbr, BID, Deposite, Withdrawal, Bal FROM BStat ORDER BY BID, Dat, Nbr"))
        .each({"Nbr", "BID", "Deposite", "Withdrawal", "Bal"}, [&](auto v) {
            const qint64 bid = v(1).toLongLong();
            if (bank != bid) {
                bank = bid;
                running = 0;
                if (!banks.contains(bid))
                    found({QStringLiteral("BStat"),
                           QStringLiteral("BID=%1").arg(bid),
                           QStringLiteral("entries"),
                           QStringLiteral("no such bank"),
                           {},
                           {}});
            }
            // Not rounded, unlike ledger balances. The 0.004 tolerance lets float error pass: a
            // stored 100.00 against a running 100.003 is accepted.
            running += v(2).toDouble() - v(3).toDouble();
            if (v(4).isNull() || std::fabs(v(4).toDouble() - running) > 0.004)
                found({QStringLiteral("BStat"),
                       QStringLiteral("BID=%1 Nbr=%2 Bal").arg(bid).arg(v(0).toLongLong()),
                       shown(v(4)),
                       figure(running),
                       QStringLiteral("UPDATE BStat SET Bal = ? WHERE Nbr = ?"),
                       {running, v(0).toLongLong()}});
        });
}

void checkExpenses(Database& db, const Found& found) {
    // A single anti-join finds expenses whose head is not in ExpHead.
    Stream(db, QStringLiteral("SELECT e.SNO AS SNO, e.EHead AS EHead FROM Expenses e "
                              "WHERE NOT EXISTS (SELECT 1 FROM ExpHead h WHERE h.EHead = e.EHead)"))
        .each({"SNO", "EHead"}, [&](auto v) {
            found({QStringLiteral("Expenses"),
                   QStringLiteral("SNO=%1 EHead").arg(v(0).toLongLong()),
                   shown(v(1)),
                   QStringLiteral("no such expense head"),
                   {},
                   {}});
        });
}

// Lines waiting on a workstation that take or give back stock name a device that exists.
void checkPendingLines(Database& db, const Found& found) {
    for (DocumentType t : kTypes) {
        const DocumentKind& k = documentKind(t);
        // Only kinds that take or give back stock are checked against Devices.
        if (!k.fromStock)
            continue;
        Stream(db, QStringLiteral("SELECT p.SNO AS SNO, p.RNDT AS RNDT, p.CompN AS CompN FROM %1 p "
                                  "WHERE NOT EXISTS (SELECT 1 FROM Devices d WHERE d.RNDT = p.RNDT)")
                       .arg(k.pendingTable))
            .each({"SNO", "RNDT", "CompN"}, [&](auto v) {
                found({k.pendingTable,
                       QStringLiteral("SNO=%1 %2 RNDT").arg(v(0).toLongLong()).arg(v(2).toString()),
                       v(1).toString(),
                       QStringLiteral("no such device"),
                       {},
                       {}});
            });
    }
}

// ---- The trail of changes --------------------------------------------------------------

void trailBreak(const Found& found, const QString& table, const QString& key, const QString& stored,
                const QString& computed) {
    // Passes an empty repair statement and binds.
    found({table, key, stored, computed, {}, {}});
}

// Walks the trail in order: each row's content against its own hash, its link to the row
// before, the positions without a gap, and the head (last position and hash) against the
// last row, so rows cut from the end are found too. Nothing here is ever repaired: a broken
// chain is the evidence.
void checkAuditTrail(Database& db, const Found& found) {
    if (!hasTable(db, "AuditTrail"))
        return;
    const QString trail = QStringLiteral("AuditTrail");
    // Positions are expected to start at 1 and rise by one.
    qint64 expected = 1;
    QString previousHash; // the hash of the row before, as stored
    Stream(db, QStringLiteral("SELECT Seq, Stamp, UsrID, Login, CompN, Act, Kind, RefNo, BeforeData, AfterData, "
                              "PrevHash, Hash FROM AuditTrail ORDER BY Seq"))
        .each({"Seq", "Stamp", "UsrID", "Login", "CompN", "Act", "Kind", "RefNo", "BeforeData", "AfterData", "PrevHash",
               "Hash"},
              [&](auto v) {
                  AuditRow row;
                  row.seq = v(0).toLongLong();
                  row.stamp = v(1).toString();
                  row.userId = v(2).toLongLong();
                  row.login = v(3).toString();
                  row.workstation = v(4).toString();
                  row.action = v(5).toString();
                  row.kind = v(6).toString();
                  row.number = v(7).isNull() ? QVariant() : QVariant(v(7).toLongLong());
                  row.before = v(8).toString();
                  row.after = v(9).toString();
                  const QString linkedTo = v(10).toString(), hash = v(11).toString();
                  // For a gap, the report names the first missing position and how far the gap
                  // runs: expecting 4 and reading 7 reports "rows up to Seq=6 (removed)".
                  const bool gap = row.seq != expected;
                  if (gap)
                      trailBreak(found, trail, QStringLiteral("Seq=%1").arg(expected), QStringLiteral("none"),
                                 row.seq == expected + 1
                                     ? QStringLiteral("a row (removed)")
                                     : QStringLiteral("rows up to Seq=%1 (removed)").arg(row.seq - 1));
                  else if (linkedTo != previousHash && row.seq > 1)
                      trailBreak(found, trail, QStringLiteral("Seq=%1").arg(row.seq - 1),
                                 QStringLiteral("a row the next one was not chained to"),
                                 QStringLiteral("the row as it was written (changed or replaced)"));
                  // The hash is recomputed from the stored PrevHash and the row's content, so a
                  // row changed without a new hash shows even when its link still holds.
                  if (auditRowHash(linkedTo, row) != hash)
                      trailBreak(found, trail, QStringLiteral("Seq=%1").arg(row.seq),
                                 QStringLiteral("content that no longer matches its hash"),
                                 QStringLiteral("the content it was written with (changed)"));
                  // Resyncs after a gap, so each gap is reported once and later rows are checked
                  // normally.
                  expected = row.seq + 1;
                  previousHash = hash;
              });
    // The highest position read, or 0 when the trail is empty.
    const qint64 last = expected - 1;
    const QList<QSqlRecord> heads = db.rows(QStringLiteral("SELECT Seq, Hash FROM AuditHead"));
    // The head must be a single row; otherwise the head comparisons are skipped.
    if (heads.size() != 1) {
        trailBreak(found, QStringLiteral("AuditHead"), QStringLiteral("rows"), QString::number(heads.size()),
                   QStringLiteral("1"));
        return;
    }
    const qint64 headSeq = heads.first().value(0).toLongLong();
    // A head past the last row means rows were cut from the end: a last of 10 with a head of 12
    // reports "rows up to Seq=12 (removed from the end)".
    if (headSeq > last)
        trailBreak(found, trail, QStringLiteral("Seq=%1").arg(last + 1), QStringLiteral("none"),
                   headSeq == last + 1 ? QStringLiteral("the last row (removed)")
                                       : QStringLiteral("rows up to Seq=%1 (removed from the end)").arg(headSeq));
    else if (headSeq < last)
        trailBreak(found, QStringLiteral("AuditHead"), QStringLiteral("Seq"), QString::number(headSeq),
                   QStringLiteral("%1 (rows added past the head)").arg(last));
    else if (last > 0 && heads.first().value(1).toString() != previousHash)
        trailBreak(found, trail, QStringLiteral("Seq=%1").arg(last),
                   QStringLiteral("a last row the head does not hold"),
                   QStringLiteral("the row as it was written (changed or replaced)"));
}

// Parties are read once per side and shared by that side's document checks and its ledger check.
void checkAll(Database& db, const Found& found) {
    checkStock(db, found);
    for (PartySide side : {PartySide::Customer, PartySide::Supplier}) {
        const QHash<qint64, Party> parties = readParties(db, ledgerNames(side));
        for (DocumentType t : kTypes)
            if (documentKind(t).side == side)
                checkDocuments(db, documentKind(t), parties, found);
        checkLedger(db, side, parties, found);
    }
    checkBanks(db, found);
    checkExpenses(db, found);
    checkPendingLines(db, found);
    checkAuditTrail(db, found);
}

} // namespace

void checkBooks(Database& db, const std::function<void(const BookDifference&)>& found) {
    // Every check runs inside one transaction, and found is called while it is open.
    Transaction tx(db);
    checkAll(db, found);
    tx.commit();
}

std::vector<BookDifference> checkBooks(Database& db) {
    std::vector<BookDifference> all;
    // Collects every difference in the order the checks find them.
    checkBooks(db, [&](const BookDifference& d) { all.push_back(d); });
    return all;
}

// The copy location set in the program comes first; failing that, a Copies folder beside an SQLite
// file. Otherwise the result is empty, and repairBooks refuses an empty folder.
QString repairCopyFolder(Database& db) {
    const QString location = copyLocation(db).trimmed();
    if (!location.isEmpty())
        return location;
    if (db.engine() == Engine::SQLite && !db.target().path.isEmpty())
        return QFileInfo(db.target().path).absoluteDir().filePath(QStringLiteral("Copies"));
    return {};
}

// Refuses before changing anything: without a folder, when the database cannot be copied, or when
// the copy fails. A copy failure is rethrown as RepairRefused, so callers handle one exception
// type.
RepairOutcome repairBooks(Database& db, const QString& copyFolder) {
    RepairOutcome outcome;
    if (copyFolder.trimmed().isEmpty())
        throw RepairRefused("The books are copied before they are repaired, and no copy location is set. Set one in "
                            "\"Copy Data base\" first.");
    if (!canCopyDatabase(db))
        throw RepairRefused("The books are copied before they are repaired, and this shop cannot be copied here.");
    try {
        outcome.copyPath = copyBeforeChange(db, copyFolder, QStringLiteral("Before repairing the books"),
                                            QDateTime::currentDateTime());
    } catch (const CopyError& e) {
        throw RepairRefused(e.what());
    }
    {
        Transaction tx(db);
        std::vector<BookDifference> fixes;
        // The fixes are collected first and run afterwards, so no update runs while a stream is
        // still reading.
        checkAll(db, [&](const BookDifference& d) {
            if (d.derived())
                fixes.push_back(d);
        });
        for (const BookDifference& d : fixes)
            db.run(d.repairSql, d.repairBinds);
        // The audit record is written only when something changed, with the number of figures
        // fixed and the copy's file name.
        if (!fixes.empty())
            recordAudit(db, {AuditAction::booksRepaired,
                             QStringLiteral("Database"),
                             {},
                             {},
                             auditJson(QJsonObject{{QStringLiteral("figures"), qint64(fixes.size())},
                                                   {QStringLiteral("copy"), QFileInfo(outcome.copyPath).fileName()}})});
        // Every quantity now equals its lines: no note of a device to recount stays true.
        if (hasTable(db, "StockChanged"))
            db.run(QStringLiteral("DELETE FROM StockChanged"));
        outcome.repaired = int(fixes.size());
        tx.commit();
    }
    // A fresh check after the commit: differences that are not derived, and any the repairs did
    // not settle, are returned here.
    outcome.remaining = checkBooks(db);
    return outcome;
}

} // namespace velkor
