/*
 * Writes a fixed trading history straight into the database tables for report tests, bypassing the
 * posting code. The add helpers each insert a company, model, supplier or customer, device, or
 * document header with its lines, and fill the related columns the way posting is said to fill
 * them. TradeHistory calls these helpers in order to build three devices and seven documents, all
 * dated relative to the day it was built. Tests compare their results against those relative dates
 * and against the two IMEI constants.
 */
#pragma once

// A small trade history written straight into the tables, as posting leaves them.

#include "data/database.h"
#include "data/trade_model.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

namespace velkor::test {

// One document line: the device code, the unit cost and sale price, and the quantity.
struct HistoryLine {
    QString device;
    double cost;
    double sale;
    int qty;
};

inline void addCompany(Database& db, qint64 cmp, const QString& name) {
    db.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (?, ?)"), {cmp, name});
}

inline void addModel(Database& db, qint64 id, const QString& name, qint64 cmp) {
    db.exec(QStringLiteral("INSERT INTO DevModels (MdID, MdName, Cmp) VALUES (?, ?, ?)"), {id, name, cmp});
}

// The same statement serves both party kinds; only the table and the code and name columns change.
// Address, contact and CNIC are all derived from the name or the code, and balance and type start
// at zero.
inline void addParty(Database& db, bool supplier, qint64 code, const QString& name) {
    db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, Address, Contact, CNIC, Balance, Typ) VALUES (?, ?, ?, ?, ?, 0, 0)")
                .arg(supplier ? QStringLiteral("Supplier") : QStringLiteral("Customer"),
                     supplier ? QStringLiteral("SID") : QStringLiteral("CID"),
                     supplier ? QStringLiteral("SName") : QStringLiteral("CName")),
            {code, name, name + QStringLiteral(" Street"), QStringLiteral("0300-%1").arg(code),
             QStringLiteral("35202-%1").arg(code)});
}

// Cost and sale are stored as zero, and the new device's Qty always starts at 0.
inline void addDevice(Database& db, const QString& code, const QString& name, qint64 cmp, qint64 model,
                      const QStringList& imeis, int itm = 0) {
    QVariantList binds{code, name, cmp, model, 0.0, 0.0};
    // Exactly four IMEI slots are bound. Missing entries become empty strings, and any entries
    // past the fourth are dropped.
    for (int i = 0; i < 4; ++i)
        binds << (i < imeis.size() ? imeis[i] : QString());
    binds << itm;
    db.exec(QStringLiteral("INSERT INTO Devices (RNDT, PName, CMP, MDID, Cost, Sale, IME1, IME2, IME3, IME4, ITM, Qty) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
            binds);
}

// A posted document: its header row (party details copied as posting copies them) and lines.
inline void addDocument(Database& db, DocumentType type, qint64 number, const QDate& date, const QTime& time,
                        qint64 party, const QString& partyName, const std::vector<HistoryLine>& lines) {
    // Purchase and purchase return documents use the supplier columns and number their rows by
    // Crd; sale invoices and sale returns use the customer columns and InvNo.
    const bool purchaseSide = type == DocumentType::Purchase || type == DocumentType::PurchaseReturn;
    QString master, lineTable;
    // The switch has no default case, so any other type would leave both table names empty.
    switch (type) {
    case DocumentType::Purchase:
        master = QStringLiteral("PurchM");
        lineTable = QStringLiteral("Purchase");
        break;
    case DocumentType::PurchaseReturn:
        master = QStringLiteral("PRetM");
        lineTable = QStringLiteral("PReturn");
        break;
    case DocumentType::SaleInvoice:
        master = QStringLiteral("InvM");
        lineTable = QStringLiteral("Invoice");
        break;
    case DocumentType::SaleReturn:
        master = QStringLiteral("InvR");
        lineTable = QStringLiteral("InvoiceR");
        break;
    }
    const QString number_ = purchaseSide ? QStringLiteral("Crd") : QStringLiteral("InvNo");
    // The header row is attributed to user 1.
    db.exec(QStringLiteral("INSERT INTO %1 (%2, Dat, %3, %4, Address, CNIC, Contact, STime, USRID) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)")
                .arg(master, number_, purchaseSide ? QStringLiteral("SID") : QStringLiteral("CID"),
                     purchaseSide ? QStringLiteral("SName") : QStringLiteral("CName")),
            {number, date, party, partyName, partyName + QStringLiteral(" Street"),
             QStringLiteral("35202-%1").arg(party), QStringLiteral("0300-%1").arg(party), time});
    // Line serial numbers start at 1 for each document.
    int sno = 0;
    // Net is cost times quantity only for purchases. Every other type uses the sale price, so the
    // purchase return of H2 stores 19000 × 1.
    for (const HistoryLine& l : lines)
        db.exec(QStringLiteral("INSERT INTO %1 (SNO, %2, Rndt, Cost, Sale, Qty, Net) VALUES (?, ?, ?, ?, ?, ?, ?)")
                    .arg(lineTable, number_),
                {++sno, number, l.device, l.cost, l.sale, l.qty,
                 (type == DocumentType::Purchase ? l.cost : l.sale) * l.qty});
}

// The shop's history. H1 (a Nokia handset) went round: bought, sold, brought back, sold
// again; H2 (a Samsung handset, its third IMEI the one people quote) was bought and sent
// back; CHG is a Samsung charger sold by the piece.
struct TradeHistory {
    // Captured when the history is built; every document date is an offset from it.
    QDate today = QDate::currentDate();
    static inline const QString h1Imei = QStringLiteral("356938035643809");
    // H2's second IMEI slot is left empty and this value sits in the third slot, so searches by it
    // exercise the later slots.
    static inline const QString h2Imei3 = QStringLiteral("990000862471854");

    explicit TradeHistory(Database& db) {
        addCompany(db, 1, QStringLiteral("Nokia"));
        addCompany(db, 12, QStringLiteral("Samsung"));
        addModel(db, 1, QStringLiteral("N95"), 1);
        addModel(db, 2, QStringLiteral("Galaxy S"), 12);
        addParty(db, true, 1, QStringLiteral("Ali Traders"));
        addParty(db, true, 2, QStringLiteral("Bilal Mobiles"));
        addParty(db, false, 1, QStringLiteral("Kamran"));
        addParty(db, false, 2, QStringLiteral("O'Brien"));
        addDevice(db, QStringLiteral("H1"), QStringLiteral("Nokia N95"), 1, 1,
                  {h1Imei, QStringLiteral("356938035643817")});
        addDevice(db, QStringLiteral("H2"), QStringLiteral("Galaxy S2"), 12, 2,
                  {QStringLiteral("111122223333444"), QString(), h2Imei3});
        addDevice(db, QStringLiteral("CHG"), QStringLiteral("Charger"), 12, 2, {QStringLiteral("CHG-0001")}, 1);

        // The 200-day-old purchase is the oldest document, which is why the search window opens
        // its range there.
        addDocument(db, DocumentType::Purchase, 1, today.addDays(-200), QTime(10, 15, 0), 1,
                    QStringLiteral("Ali Traders"), {{"H1", 10000, 12000, 1}, {"CHG", 100, 150, 10}});
        addDocument(db, DocumentType::Purchase, 2, today.addDays(-50), QTime(11, 0, 0), 2,
                    QStringLiteral("Bilal Mobiles"), {{"H2", 20000, 24000, 1}});
        // H1's movements run: sold 150 days ago, returned 120 days ago, sold again 30 days ago on
        // invoice 2.
        addDocument(db, DocumentType::SaleInvoice, 1, today.addDays(-150), QTime(12, 30, 0), 1,
                    QStringLiteral("Kamran"), {{"H1", 10000, 12500, 1}});
        addDocument(db, DocumentType::SaleReturn, 1, today.addDays(-120), QTime(13, 0, 0), 1, QStringLiteral("Kamran"),
                    {{"H1", 10000, 12500, 1}});
        addDocument(db, DocumentType::SaleInvoice, 2, today.addDays(-30), QTime(14, 45, 30), 2,
                    QStringLiteral("O'Brien"), {{"H1", 10000, 13000, 1}, {"CHG", 100, 150, 2}});
        // Returned to the supplier it came from, 45 days after its purchase.
        addDocument(db, DocumentType::PurchaseReturn, 1, today.addDays(-5), QTime(9, 5, 0), 2,
                    QStringLiteral("Bilal Mobiles"), {{"H2", 20000, 19000, 1}});
        // A charger-only sale, so searches by handset IMEI never list invoice 3.
        addDocument(db, DocumentType::SaleInvoice, 3, today.addDays(-2), QTime(16, 20, 0), 1, QStringLiteral("Kamran"),
                    {{"CHG", 100, 150, 1}});
    }
};

} // namespace velkor::test
