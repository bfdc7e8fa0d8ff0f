#include "documents/posting.h"
#include "accounts/ledger.h"
#include "data/database.h"
#include "data/dialect.h"
#include "data/number_rule.h"
#include "data/query_ops.h"
#include "documents/document_kind.h"
#include "documents/pending_lines.h"
#include "documents/posting_audit.h"
#include "documents/stock_recount.h"
#include "documents/stock_rules.h"

#include <algorithm>
#include <cmath>

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace velkor {

namespace {

bool writesPartyRow(const DocumentKind& k, qint64 code) {
    switch (k.partyRowRule) {
    case PartyRowRule::Always: return true;
    case PartyRowRule::OnlyCodeZero: return code == 0;
    case PartyRowRule::OnlyCodePositive: return code > 0;
    }
    return false;
}

bool partyExists(Database& db, const DocumentKind& k, qint64 code) {
    return rowCount(db, k.partyTable, k.partyCode + QStringLiteral(" = ?"), {code}) > 0;
}

// A ledger entry always has its party. A missing one is created from the header, except for a
// code under which the kind keeps no party at all (a Purchase from supplier 0).
bool createsMissingParty(const DocumentKind& k, qint64 code) {
    return k.partyRowRule != PartyRowRule::OnlyCodePositive || code > 0;
}

void writePartyRow(Database& db, const DocumentKind& k, const PostingInput& in) {
    const QString name = in.name.trimmed(), address = in.address.trimmed(), cnic = in.cnic.trimmed(),
                  contact = in.contact.trimmed();
    // A counter party is shared by every walk-in buyer or seller: their details stay on the
    // document. The row changed tells whether the party was known.
    if (db.run(QStringLiteral("UPDATE %1 SET %3 = CASE WHEN Typ IS NULL OR Typ <> 1 THEN ? ELSE %3 END, "
                              "Address = CASE WHEN Typ IS NULL OR Typ <> 1 THEN ? ELSE Address END, "
                              "CNIC = CASE WHEN Typ IS NULL OR Typ <> 1 THEN ? ELSE CNIC END, "
                              "Contact = CASE WHEN Typ IS NULL OR Typ <> 1 THEN ? ELSE Contact END, "
                              "Balance = COALESCE(Balance, 0) WHERE %2 = ?")
                   .arg(k.partyTable, k.partyCode, k.partyName),
               {name, address, cnic, contact, in.partyCode}) > 0)
        return;
    if (k.partyInsertSetsTyp)
        db.run(
            QStringLiteral("INSERT INTO %1 (%2, %3, Address, CNIC, Contact, Balance, Typ) VALUES (?, ?, ?, ?, ?, 0, 0)")
                .arg(k.partyTable, k.partyCode, k.partyName),
            {in.partyCode, name, address, cnic, contact});
    else
        db.run(QStringLiteral("INSERT INTO %1 (%2, %3, Address, CNIC, Contact, Balance) VALUES (?, ?, ?, ?, ?, 0)")
                   .arg(k.partyTable, k.partyCode, k.partyName),
               {in.partyCode, name, address, cnic, contact});
}

// The device columns a line writes, in the order of deviceValues().
const QStringList& deviceColumns() {
    static const QStringList columns{QStringLiteral("PName"), QStringLiteral("CMP"),  QStringLiteral("MDID"),
                                     QStringLiteral("IME1"),  QStringLiteral("IME2"), QStringLiteral("IME3"),
                                     QStringLiteral("IME4"),  QStringLiteral("Cost"), QStringLiteral("Sale")};
    return columns;
}

// What a line stores on its device row (deviceColumns()); prices as whole numbers.
QVariantList deviceValues(const DocumentKind& k, const PendingLine& l) {
    const double cost = double(roundHalfEven(k.pricesSwapped ? l.sale : l.cost));
    const double sale = double(roundHalfEven(k.pricesSwapped ? l.cost : l.sale));
    return {l.pname, l.cmp, l.mdid, l.ime1, l.ime2, l.ime3, l.ime4, cost, sale};
}

// A null text is stored as NULL.
bool storesNull(const QVariant& v) {
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull());
}

// With `emptyIsNull`, an empty text and no text count as the same: the row would say nothing else.
bool sameStored(const QVariantList& stored, const QVariantList& written, bool emptyIsNull = false) {
    auto none = [emptyIsNull](const QVariant& v) {
        return storesNull(v) || (emptyIsNull && v.typeId() == QMetaType::QString && v.toString().isEmpty());
    };
    for (qsizetype i = 0; i < written.size(); ++i) {
        const QVariant& a = stored[i];
        const QVariant& b = written[i];
        if (none(a) || none(b)) {
            if (none(a) != none(b))
                return false;
        } else if (b.typeId() == QMetaType::QString ? a.toString() != b.toString() : a.toDouble() != b.toDouble()) {
            return false;
        }
    }
    return true;
}

// A device row holds what the newest document that moved the device says of it: its present
// prices, names and codes. A new document is dated now, so it is the newest of each of its
// devices. A re-posted one is not where a later document holds the device: one of its own kind
// with a higher number, or one of another kind dated later (date, then time of day; one saved
// the same second is not later). Within a kind numbers follow dates, so of each other kind only
// the highest-numbered document holding the device is compared: every test is an index seek,
// however long the device's history. Of the given codes, the ones a later document holds, in
// lower case.
QSet<QString> devicesOfLaterDocuments(Database& db, const DocumentKind& own, qint64 number, const QStringList& codes) {
    QSet<QString> later;
    if (codes.isEmpty())
        return later;
    const QList<QSqlRecord> moment = db.rows(
        QStringLiteral("SELECT Dat, STime FROM %1 WHERE %2 = ?").arg(own.masterTable, own.numberColumn), {number});
    const QSqlRecord saved = moment.isEmpty() ? QSqlRecord() : moment.first();
    const QDate dat = Dialect::readDate(saved.value(QStringLiteral("Dat")));
    const QTime time = Dialect::readTime(saved.value(QStringLiteral("STime")));
    forEachSlice(codes.size(), [&](qsizetype first, qsizetype count) {
        QStringList selects;
        QVariantList binds;
        for (qsizetype i = first; i < first + count; ++i) {
            QStringList tests;
            for (DocumentType type : {DocumentType::Purchase, DocumentType::PurchaseReturn, DocumentType::SaleInvoice,
                                      DocumentType::SaleReturn}) {
                const DocumentKind& k = documentKind(type);
                if (&k == &own) {
                    tests << QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE Rndt = ? AND %2 > ?)")
                                 .arg(k.lineTable, k.numberColumn);
                    binds << codes[i] << number;
                } else {
                    tests << QStringLiteral("EXISTS (SELECT 1 FROM %1 m WHERE m.%2 = (SELECT MAX(%2) FROM %3 WHERE "
                                            "Rndt = ?) AND (m.Dat > ? OR (m.Dat = ? AND m.STime > ?)))")
                                 .arg(k.masterTable, k.numberColumn, k.lineTable);
                    binds << codes[i] << dat << dat << time;
                }
            }
            // The code's place in the list, not the code, comes back.
            selects << QStringLiteral("SELECT %1 AS Place WHERE %2").arg(i).arg(tests.join(QStringLiteral(" OR ")));
        }
        db.read(selects.join(QStringLiteral(" UNION ALL ")), binds, [&](QSqlQuery& q) {
            const int place = q.record().indexOf(QStringLiteral("Place"));
            while (q.next())
                later.insert(codes.value(q.value(place).toLongLong()).toLower());
        });
    });
    return later;
}

// The device rows of the lines. Known rows are read a slice at a time and written only where
// a line changes them (a sale's lines mostly do not), unknown devices are added. A re-post
// (`reposted`: the document's number) leaves the rows of devices a later document holds.
void saveDevices(Database& db, const DocumentKind& k, const std::vector<PendingLine>& lines,
                 std::optional<qint64> reposted) {
    QHash<QString, QVariantList> stored; // by lower-case code
    forEachSlice(qsizetype(lines.size()), [&](qsizetype first, qsizetype count) {
        QVariantList codes;
        for (qsizetype i = first; i < first + count; ++i)
            codes << lines[size_t(i)].rndt;
        db.read(QStringLiteral("SELECT RNDT, %1 FROM Devices WHERE RNDT IN (%2)")
                    .arg(deviceColumns().join(QStringLiteral(", ")), bindMarks(count)),
                codes, [&](QSqlQuery& q) {
                    const QSqlRecord columns = q.record();
                    const int code = columns.indexOf(QStringLiteral("RNDT"));
                    std::vector<int> at;
                    for (const QString& c : deviceColumns())
                        at.push_back(columns.indexOf(c));
                    while (q.next()) {
                        QVariantList values;
                        for (int c : at)
                            values << q.value(c);
                        stored.insert(q.value(code).toString().toLower(), values);
                    }
                });
    });
    // Asked only about rows the re-post would really change; one whose empty codes are stored
    // as no codes is written as before.
    QSet<QString> keep;
    if (reposted) {
        QStringList changing;
        for (const PendingLine& l : lines) {
            const auto known = stored.constFind(l.rndt.toLower());
            if (known != stored.cend() && !sameStored(*known, deviceValues(k, l), true))
                changing << l.rndt;
        }
        keep = devicesOfLaterDocuments(db, k, *reposted, changing);
    }
    for (const PendingLine& l : lines) {
        const QVariantList written = deviceValues(k, l);
        const auto known = stored.find(l.rndt.toLower());
        if (known == stored.end()) {
            const QVariant itm = k.lineHasItm ? QVariant(l.itm) : QVariant(QMetaType(QMetaType::LongLong));
            db.run(QStringLiteral("INSERT INTO Devices (RNDT, PName, CMP, MDID, IME1, IME2, IME3, IME4, Cost, Sale, "
                                  "ITM, Qty) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                   QVariantList{l.rndt} + written + QVariantList{itm});
            stored.insert(l.rndt.toLower(), written);
        } else if (!sameStored(*known, written) && !keep.contains(l.rndt.toLower())) {
            db.run(QStringLiteral("UPDATE Devices SET PName = ?, CMP = ?, MDID = ?, IME1 = ?, IME2 = ?, IME3 = ?, "
                                  "IME4 = ?, Cost = ?, Sale = ? WHERE RNDT = ?"),
                   written + QVariantList{l.rndt});
            *known = written;
        }
    }
}

// The document's lines, a slice of them a statement.
void insertLineRows(Database& db, const DocumentKind& k, qint64 number, const std::vector<PendingLine>& lines) {
    QString cols = QStringLiteral("SNO, %1, Rndt, Cost, Sale, Qty, Net").arg(k.numberColumn);
    if (k.lineHasProfit)
        cols += QStringLiteral(", Profit");
    if (k.lineHasItm)
        cols += QStringLiteral(", ITM");
    std::vector<QVariantList> rows;
    rows.reserve(lines.size());
    for (const PendingLine& l : lines) {
        QVariantList row{l.sno, number, l.rndt, l.cost, l.sale, l.qty, l.net};
        if (k.lineHasProfit)
            row << l.qty * (l.sale - l.cost);
        if (k.lineHasItm)
            row << l.itm;
        rows.push_back(std::move(row));
    }
    insertRows(db, QStringLiteral("INSERT INTO %1 (%2)").arg(k.lineTable, cols), rows);
}

// The document's entry as this save wrote it.
struct WrittenEntry {
    LedgerKey key;
    qint64 entryId = 0;
};

// Writes the document's entry, stored before (`stored`) or not. An entry that moves to another
// party joins that party's ledger as a new entry would, after its entries of the same day.
WrittenEntry writeLedgerEntry(Database& db, const DocumentKind& k, const PostingInput& in, qint64 number, double net,
                              const std::optional<DocumentEntry>& stored) {
    const LedgerNames& n = ledgerNames(k.side);
    const QDate date = in.ledgerDate.isValid() ? in.ledgerDate : QDate::currentDate();
    const QVariantList values{date,
                              k.ledgerDetails + QString::number(number),
                              in.partyCode,
                              net,
                              k.netIsDue ? net : 0.0,
                              k.netIsDue ? 0.0 : net,
                              in.userId};
    auto nextSerial = [&] {
        return nextNumberWhere(db, k.ledgerTable, QStringLiteral("SNO"), n.code + QStringLiteral(" = ?"),
                               {in.partyCode});
    };
    if (stored) {
        const qint64 serial = stored->party == in.partyCode ? stored->key.sno : nextSerial();
        db.run(QStringLiteral("UPDATE %1 SET SNO = ?, Dat = ?, Details = ?, %2 = ?, BillTot = ?, AmtDue = ?, %3 = ?, "
                              "Balance = 0, USRID = ? WHERE EntryID = ?")
                   .arg(k.ledgerTable, n.code, n.lowering),
               QVariantList{serial} + values + QVariantList{stored->entryId});
        return {{date, serial, number, true}, stored->entryId};
    }
    // Numbered after the party's last serial in the same statement: one round trip less.
    const QList<QSqlRecord> added = db.rows(
        QStringLiteral("INSERT INTO %1 (SNO, RefNo, LOC, Dat, Details, %2, BillTot, AmtDue, %3, Balance, USRID) "
                       "SELECT COALESCE(MAX(SNO), 0) + 1, ?, ?, ?, ?, ?, ?, ?, ?, 0, ? FROM %1 WHERE %2 = ? "
                       "RETURNING EntryID, SNO")
            .arg(k.ledgerTable, n.code, n.lowering),
        QVariantList{number, int(k.ledgerLoc)} + values + QVariantList{in.partyCode});
    if (added.isEmpty())
        throw DbError("The document's ledger entry was not stored.");
    const QSqlRecord& row = added.constFirst();
    return {{date, row.value(QStringLiteral("SNO")).toLongLong(), number, true},
            row.value(QStringLiteral("EntryID")).toLongLong()};
}

} // namespace

QString missingPartyRefusal(Database& db, DocumentType type, qint64 partyCode) {
    const DocumentKind& k = documentKind(type);
    if (createsMissingParty(k, partyCode) || partyExists(db, k, partyCode))
        return {};
    return QStringLiteral("There is no %1 with the code %2. Enter the %1's code, please.")
        .arg(k.partyWord.toLower())
        .arg(partyCode);
}

qint64 nextDocumentNumber(Database& db, DocumentType type) {
    const DocumentKind& k = documentKind(type);
    // Ledger entries outlive emptied documents; a new document never takes a number one of
    // them holds. One statement: the largest number, whether an entry holds the next, and
    // then the largest number entries hold.
    const QList<QSqlRecord> found =
        db.rows(QStringLiteral("SELECT m, CASE WHEN EXISTS (SELECT 1 FROM %3 WHERE RefNo = m + 1 AND LOC = ?) "
                               "THEN (SELECT MAX(RefNo) FROM %3 WHERE LOC = ?) END AS held "
                               "FROM (SELECT COALESCE(MAX(%2), 0) AS m FROM %1) t")
                    .arg(k.masterTable, k.numberColumn, k.ledgerTable),
                {int(k.ledgerLoc), int(k.ledgerLoc)});
    const QSqlRecord numbers = found.isEmpty() ? QSqlRecord() : found.first();
    const qint64 next = qint64(std::llround(numbers.value(QStringLiteral("m")).toDouble())) + 1;
    const QVariant held = numbers.value(QStringLiteral("held"));
    return held.isNull() ? next : std::max(next, held.toLongLong() + 1);
}

PostingResult postDocument(Database& db, const PostingInput& in) {
    const DocumentKind& k = documentKind(in.type);
    if (in.partyCode < 0 || in.partyCode > kMaxCode)
        throw PostingRefused(numberRuleMessage(k.partyWord + QStringLiteral(" Code"), NumberKind::Code), k.partyWord);
    PostingResult result;
    Transaction tx(db);

    std::vector<PendingLine> lines = pendingLines(db, in.type, in.tag);
    for (const PendingLine& l : lines)
        checkLineQuantity(l);
    if (!k.fromStock)
        receiveKnownHandsets(db, in.tag, lines);

    const QString refusal = missingPartyRefusal(db, in.type, in.partyCode);
    if (!refusal.isEmpty())
        throw PostingRefused(refusal, k.partyWord);
    if (writesPartyRow(k, in.partyCode) || !partyExists(db, k, in.partyCode))
        writePartyRow(db, k, in);

    const qint64 number = in.editing ? in.number : nextDocumentNumber(db, in.type);
    const QString byNumber = k.numberColumn + QStringLiteral(" = ?");

    // Devices of the lines a re-post replaces change and are checked too.
    StockMoves moves;
    // The document's entry before this save: where the rebuild starts, and the party whose
    // ledger it leaves when the document moves. A new document's number is one no entry holds.
    const std::optional<DocumentEntry> oldEntry =
        in.editing ? documentEntry(db, k.side, number, int(k.ledgerLoc)) : std::nullopt;
    if (in.editing) {
        db.read(
            QStringLiteral("SELECT Rndt, SNO, Qty FROM %1 WHERE %2 ORDER BY SNO").arg(k.lineTable, byNumber), {number},
            [&](QSqlQuery& old) {
                const QSqlRecord columns = old.record();
                const int code = columns.indexOf(QStringLiteral("Rndt")), sno = columns.indexOf(QStringLiteral("SNO")),
                          qty = columns.indexOf(QStringLiteral("Qty"));
                while (old.next())
                    moves.replaced(old.value(code).toString(), old.value(sno).toLongLong(), old.value(qty).toDouble());
            });
    }
    for (const PendingLine& l : lines)
        moves.written(l.rndt, l.sno, l.qty);
    // Read before the save touches any line or device row.
    const SaveStockChange stock(db, moves.deviceMoves(k.stockSign), k.lineTable, k.numberColumn,
                                in.editing ? std::optional<qint64>(number) : std::nullopt);
    const std::optional<QJsonObject> before =
        in.editing ? std::optional(storedDocumentContent(db, k, number)) : std::nullopt;
    if (in.editing) {
        db.run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(k.lineTable, byNumber), {number});
        if (k.repostDeletesLedgerEntry)
            db.run(QStringLiteral("DELETE FROM %1 WHERE RefNo = ? AND LOC = ?").arg(k.ledgerTable),
                   {number, int(k.ledgerLoc)});
    }

    const QVariantList party{in.partyCode, in.name.trimmed(), in.address.trimmed(), in.cnic.trimmed(),
                             in.contact.trimmed()};
    // A new document's number is one no document holds; a reopened one may have been emptied.
    const bool updated =
        in.editing &&
        db.run(QStringLiteral("UPDATE %1 SET %3 = ?, %4 = ?, Address = ?, CNIC = ?, Contact = ?, USRID = ? WHERE %2")
                   .arg(k.masterTable, byNumber, k.partyCode, k.partyName),
               party + QVariantList{in.userId, number}) > 0;
    if (!updated) {
        const QTime now = QTime::currentTime();
        db.run(QStringLiteral("INSERT INTO %1 (%2, Dat, %3, %4, Address, CNIC, Contact, STime, USRID, CompN) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                   .arg(k.masterTable, k.numberColumn, k.partyCode, k.partyName),
               QVariantList{number, QDate::currentDate()} + party +
                   QVariantList{QTime(now.hour(), now.minute(), now.second()), in.userId, in.tag});
    }

    double net = 0;
    saveDevices(db, k, lines, in.editing ? std::optional<qint64>(number) : std::nullopt);
    for (const PendingLine& l : lines)
        net += l.net;
    insertLineRows(db, k, number, lines);
    moves.check(db, k, stock.apply(db));

    // Only the entries from the first one this save moved are rebuilt, so a Save costs the
    // same however long the party's ledger has grown.
    const bool replacedInPlace = oldEntry && !k.repostDeletesLedgerEntry;
    const WrittenEntry written = writeLedgerEntry(db, k, in, number, net, replacedInPlace ? oldEntry : std::nullopt);
    const bool moved = oldEntry && oldEntry->party != in.partyCode;
    LedgerChange change{std::nullopt, written.entryId};
    if (oldEntry && !moved)
        change.before = oldEntry->key;
    const qint64 balance = rebuildLedgerAfter(db, k.side, in.partyCode, change);
    if (moved)
        rebuildLedgerAfter(db, k.side, oldEntry->party, {oldEntry->key, std::nullopt});

    recordPosting(db, k, in, number, before, lines, net);
    result.number = number;
    result.netTotal = net;
    result.newBalance = double(balance);
    tx.commit();
    return result;
}

} // namespace velkor
