/*
 * Fills a test database with a small shop that reports print from: the shop's info lines,
 * companies, models, devices, two suppliers, two customers, and one purchase, sale, sale return
 * and purchase return, each with its lines. It also adds party ledgers, statements for two banks,
 * and expense heads with expenses. Every row is written in one transaction committed at the end.
 * The header and line helpers serve all four document kinds, since each pair of tables differs
 * only in table name, number column and party columns. withoutToday masks the printed report date
 * so expected text does not change from day to day.
 */
#include "report_fixture.h"

#include "data/database.h"
#include "reports/report_fill.h"

#include <QDate>
#include <QTime>

namespace velkor::test {

namespace {

void run(Database& db, const char* sql, const QVariantList& binds = {}) {
    // The SQL text is read as UTF-8, and the values are bound to its ? placeholders in order.
    db.exec(QString::fromUtf8(sql), binds);
}

void header(Database& db, const char* table, const char* number, const char* party, const char* name, qint64 no,
            QDate dat, qint64 code, const char* partyName, QTime time) {
    // Table and column names cannot be bound, so they are spliced in with arg; the values are
    // bound. Address, CNIC and contact are fixed placeholders and the user is 1, so a report
    // showing the stored party details prints those rather than the party's own.
    db.exec(QStringLiteral("INSERT INTO %1 (%2, Dat, %3, %4, Address, CNIC, Contact, STime, USRID) "
                           "VALUES (?, ?, ?, ?, 'Stored address', '00000-0000000-0', '0000', ?, 1)")
                .arg(QLatin1String(table), QLatin1String(number), QLatin1String(party), QLatin1String(name)),
            {no, dat, code, QString::fromUtf8(partyName), time});
}

void line(Database& db, const char* table, const char* number, qint64 no, int sno, const char* rndt, double cost,
          double sale, int qty, double net) {
    // One row per item: SNO is the serial within the document, and the document number column is
    // named per table.
    db.exec(QStringLiteral("INSERT INTO %1 (SNO, %2, Rndt, Cost, Sale, Qty, Net) VALUES (?, ?, ?, ?, ?, ?, ?)")
                .arg(QLatin1String(table), QLatin1String(number)),
            {sno, no, QString::fromUtf8(rndt), cost, sale, qty, net});
}

} // namespace

void seedShop(Database& db) {
    // All seed rows are committed together by the commit at the end.
    Transaction tx(db);
    // These are updates, so Info rows 1 to 3 must already exist in the schema.
    run(db, "UPDATE Info SET Vallu = 'Velkor Mobiles' WHERE nbr = 1");
    run(db, "UPDATE Info SET Vallu = '12 Mall Road, Lahore' WHERE nbr = 2");
    run(db, "UPDATE Info SET Vallu = '0300-1234567, 042-7654321' WHERE nbr = 3");

    run(db, "INSERT INTO Company (CMP, CName) VALUES (1, 'Samsung'), (2, 'Nokia')");
    run(db, "INSERT INTO DevModels (MdID, MdName, Cmp) VALUES (1, 'B20', 1), (2, 'A10', 1), (3, 'N1', 2)");
    run(db, "INSERT INTO Devices (RNDT, PName, CMP, MDID, Cost, Sale, IME1, IME2, IME3, IME4, ITM, Qty) VALUES "
            "('D1', 'Galaxy B20 Black', 1, 1, 30000, 34500.5, '356900000000011', '356900000000012', '', '', 0, 1),"
            "('D2', 'Galaxy A10 Blue', 1, 2, 18000, 21000, '356900000000021', '', '', '', 0, 1),"
            "('D3', 'Nokia N1', 2, 3, 1000, 1250, '356900000000031', '', '', '', 0, 0),"
            "('D4', 'Charger', 2, 3, 150, 250, '', '', '', '', 1, 12)");

    run(db, "INSERT INTO Supplier (SID, SName, Address, Contact, CNIC, Balance, Typ) VALUES "
            "(1, 'Ali Traders', 'Hall Road', '0321-1111111', '35202-1111111-1', 1234567, 0),"
            "(2, 'Best Phones', 'Anarkali', '0322-2222222', '35202-2222222-2', -2500, 0)");
    run(db, "INSERT INTO Customer (CID, CName, Address, Contact, CNIC, Balance, Typ) VALUES "
            "(1, 'Counter', '', '', '', 0, 1),"
            "(2, 'Bilal Khan', 'Model Town', '0333-3333333', '35202-3333333-3', 7500, 0)");

    // Purchase 5 of D1, D2, D3 and twelve chargers; sale invoice 7 of D1 and two chargers;
    // sale return 3 of one charger; purchase return 4 of D3 at 900 (it cost 1000).
    header(db, "PurchM", "Crd", "SID", "SName", 5, QDate(2024, 3, 1), 1, "Ali Traders", QTime(10, 15, 0));
    // A purchase line's Net is Cost times Qty, for example 13 chargers at 150 give 1950.
    line(db, "Purchase", "Crd", 5, 1, "D1", 30000, 34500.5, 1, 30000);
    line(db, "Purchase", "Crd", 5, 2, "D2", 18000, 21000, 1, 18000);
    line(db, "Purchase", "Crd", 5, 3, "D3", 1000, 1250, 1, 1000);
    line(db, "Purchase", "Crd", 5, 4, "D4", 150, 250, 13, 1950);
    header(db, "InvM", "InvNo", "CID", "CName", 7, QDate(2024, 7, 1), 2, "Bilal Khan", QTime(14, 5, 9));
    // Stored out of serial order: the print sorts by SNO.
    line(db, "Invoice", "InvNo", 7, 2, "D4", 150, 250, 2, 500);
    // A sale line's Net is Sale times Qty: one D1 at 34500.5.
    line(db, "Invoice", "InvNo", 7, 1, "D1", 30000, 34500.5, 1, 34500.5);
    header(db, "InvR", "InvNo", "CID", "CName", 3, QDate(2024, 7, 2), 2, "Bilal Khan", QTime(9, 0, 30));
    line(db, "InvoiceR", "InvNo", 3, 1, "D4", 150, 250, 1, 250);
    header(db, "PRetM", "Crd", "SID", "SName", 4, QDate(2024, 7, 3), 1, "Ali Traders", QTime(16, 45, 0));
    line(db, "PReturn", "Crd", 4, 1, "D3", 1000, 900, 1, 900);

    run(db,
        "INSERT INTO CustAcc (SNO, CID, Dat, RefNo, LOC, Details, BillTot, AmtDue, AmtRec, Balance, USRID) VALUES "
        "(1, 2, ?, 7, 1, 'Sale Invoice', 35000.5, 35000.5, 0, 35001, 1),"
        "(2, 2, ?, 0, 0, 'Cash received', 0, 0, 27500, 7501, 1)",
        {QDate(2024, 7, 1), QDate(2024, 7, 5)});
    // The purchase total 50950 is the sum of its line Nets: 30000 + 18000 + 1000 + 1950.
    run(db,
        "INSERT INTO SuppAcc (SNO, SID, Dat, RefNo, LOC, Details, BillTot, AmtDue, AmtPaid, Balance, USRID) VALUES "
        "(1, 1, ?, 5, 1, 'Purchase', 50950, 50950, 0, 50950, 1)",
        {QDate(2024, 3, 1)});

    run(db, "INSERT INTO Bank (BID, Name, AccNo, PhNo, AcTitle) VALUES "
            "(1, 'City Bank', '0012-345', '042-1111', 'Velkor Mobiles'),"
            "(2, 'Union Bank', '0099-777', '042-2222', 'Velkor Store')");
    // Bal runs per bank: bank 1 goes from 1500000 less the rent of 25000.75 to 1474999.25, while
    // bank 2 starts its own balance at 1000.
    run(db,
        "INSERT INTO BStat (Nbr, BID, Dat, Detail, Deposite, Withdrawal, Bal) VALUES "
        "(1, 1, ?, 'Opening deposit', 1500000, 0, 1500000),"
        "(2, 1, ?, 'Rent', 0, 25000.75, 1474999.25),"
        "(3, 2, ?, 'Deposit', 1000, 0, 1000)",
        {QDate(2024, 3, 1), QDate(2024, 3, 2), QDate(2024, 3, 3)});

    run(db, "INSERT INTO ExpHead (EHead, HName) VALUES (1, 'Utilities'), (2, 'Tea')");
    run(db,
        "INSERT INTO Expenses (SNO, Dat, EHead, HName, Details, Amount) VALUES "
        "(1, ?, 1, 'Utilities', 'Electricity bill', 4500.5),"
        "(2, ?, 2, 'Tea', 'Guests', 120)",
        {QDate(2024, 3, 4), QDate(2024, 3, 5)});
    tx.commit();
}

QString withoutToday(QString text) {
    // The text is taken by value, so the replacement works on a copy. Every occurrence of the date
    // is replaced, not just the first.
    return text.replace(reportDateText(), QStringLiteral("<DATE>"));
}

} // namespace velkor::test
