#include "data/schema.h"
#include "data/database.h"
#include "data/trade_model.h"

#include <QHash>
#include <tuple>
#include <utility>

namespace velkor {

namespace {

using T = ColumnType;

std::vector<ColumnDef> pendingLineColumns() {
    return {{"SNO", T::Integer},      {"RNDT", T::Text},    {"PName", T::Text},  {"CMP", T::Integer},
            {"CName", T::Text},       {"MDID", T::Integer}, {"MDName", T::Text}, {"Qty", T::Integer},
            {"Cost", T::Real},        {"Sale", T::Real},    {"IME1", T::Text},   {"IME2", T::Text},
            {"IME3", T::Text},        {"IME4", T::Text},    {"Net", T::Real},    {"ITM", T::Integer},
            {"CompN", T::ComputerTag}};
}

std::vector<ColumnDef> partyColumns(const char* code, const char* name) {
    return {{code, T::Integer}, {name, T::Text},         {"Address", T::Text}, {"Contact", T::Text},
            {"CNIC", T::Text},  {"Balance", T::Integer}, {"Typ", T::Integer}};
}

std::vector<ColumnDef> headerColumns(const TradeKind& k) {
    return {{k.numberColumn, T::Integer},
            {"Dat", T::Date},
            {k.partyCode, T::Integer},
            {k.partyName, T::Text},
            {"Address", T::Text},
            {"CNIC", T::Text},
            {"Contact", T::Text},
            {"STime", T::Time},
            {"USRID", T::Integer},
            // The workstation that saved it (kept on a re-post); older rows have none.
            {"CompN", T::ComputerTag}};
}

std::vector<ColumnDef> lineColumns(const TradeKind& k) {
    std::vector<ColumnDef> c{{"SNO", T::Integer}, {k.numberColumn, T::Integer}, {"Rndt", T::Text}, {"Cost", T::Real},
                             {"Sale", T::Real},   {"Qty", T::Integer},          {"Net", T::Real}};
    if (k.lineHasItm)
        c.push_back({"ITM", T::Integer});
    if (k.lineHasProfit)
        c.push_back({"Profit", T::Real});
    return c;
}

std::vector<ColumnDef> ledgerColumns(const char* party, const char* lowering) {
    return {{"SNO", T::Integer},
            {party, T::Integer},
            {"Dat", T::Date},
            {"RefNo", T::Integer},
            {"LOC", T::Integer},
            {"Details", T::Text},
            {"BillTot", T::Real},
            {"AmtDue", T::Real},
            {lowering, T::Real},
            {"Balance", T::Integer},
            {"USRID", T::Integer},
            // Rows have no key of their own; the rebuild rewrites entries by this one.
            {"EntryID", T::RowKey},
            // The workstation a hand entry was made on; entries of documents and older rows have none.
            {"CompN", T::ComputerTag}};
}

struct IndexDef {
    QString table;
    QString columns;
    bool unique;
};

// Keys are unique (two workstations can never store the same number twice);
// every lookup column has an index.
const std::vector<IndexDef>& indexes() {
    static const std::vector<IndexDef> all = [] {
        std::vector<IndexDef> ix{
            {"Info", "nbr", true},           {"usr", "UsrID", true},
            {"usr", "Login", false},         {"UsrRight", "UsrID, Sect", false},
            {"Company", "CMP", true},        {"DevModels", "MdID", true},
            {"DevModels", "Cmp", false},     {"Supplier", "SID", true},
            {"Supplier", "Typ", false},      {"Customer", "CID", true},
            {"Customer", "Typ", false},      {"Devices", "RNDT", true},
            {"Devices", "IME1", false},      {"Devices", "IME2", false},
            {"Devices", "IME3", false},      {"Devices", "IME4", false},
            {"Devices", "CMP, MDID", false},
        };
        for (const TradeKind& k : tradeKinds()) {
            ix.push_back({k.masterTable, k.numberColumn, true});
            ix.push_back({k.masterTable, k.partyCode, false});
            // Date order, and number order within a day: a report of documents by date reads it.
            ix.push_back({k.masterTable, QStringLiteral("Dat, ") + k.numberColumn, false});
        }
        for (const TradeKind& k : tradeKinds())
            ix.push_back({k.lineTable, k.numberColumn + QStringLiteral(", SNO"), false});
        for (const TradeKind& k : tradeKinds()) {
            ix.push_back({k.pendingTable, QStringLiteral("CompN, SNO"), false});
            ix.push_back({k.pendingTable, QStringLiteral("SNO"), false});
            ix.push_back({k.pendingTable, QStringLiteral("RNDT"), false});
        }
        ix.insert(ix.end(), {
                                {"SuppAcc", "SID, Dat, SNO, RefNo", false},
                                {"SuppAcc", "SID, SNO", false},
                                {"SuppAcc", "RefNo, LOC", false},
                                {"CustAcc", "CID, Dat, SNO, RefNo", false},
                                {"CustAcc", "CID, SNO", false},
                                {"CustAcc", "RefNo, LOC", false},
                                {"Bank", "BID", true},
                                {"BStat", "BID, Nbr", false},
                                {"BStat", "Nbr", true},
                                {"ExpHead", "EHead", true},
                                {"Expenses", "SNO", true},
                                {"Expenses", "Dat", false},
                                {"Expenses", "EHead", false},
                            });
        return ix;
    }();
    return all;
}

struct ViewDef {
    QString name;
    QString sql;
};

// A kind's lines with their header and device, as reopening, printing, the views, the reports
// and the device search read them.
QString linesViewSql(const TradeKind& k) {
    return QStringLiteral(
               "SELECT h.%1 AS %1, h.Dat AS Dat, h.STime AS STime, h.%2 AS %2, h.%3 AS %3, h.Address AS Address, "
               "h.CNIC AS CNIC, h.Contact AS Contact, h.USRID AS USRID, l.SNO AS SNO, l.Rndt AS Rndt, "
               "d.PName AS PName, d.CMP AS CMP, c.CName AS CmpName, d.MDID AS MDid, m.MdName AS MdName, "
               "l.Qty AS Qty, l.Cost AS Cost, l.Sale AS Sale, d.IME1 AS IME1, d.IME2 AS IME2, d.IME3 AS IME3, "
               "d.IME4 AS IME4, l.Net AS Net, %4.ITM AS ITM%5 "
               "FROM %6 l INNER JOIN %7 h ON h.%1 = l.%1 LEFT JOIN Devices d ON d.RNDT = l.Rndt "
               "LEFT JOIN Company c ON c.CMP = d.CMP LEFT JOIN DevModels m ON m.MdID = d.MDID")
        .arg(k.numberColumn, k.partyCode, k.partyName, k.lineHasItm ? QStringLiteral("l") : QStringLiteral("d"),
             k.lineHasProfit ? QStringLiteral(", l.Profit AS Profit") : QString(), k.lineTable, k.masterTable);
}

// A device's stock: what it held when its older documents were emptied, and its lines.
QString stockViewSql() {
    QString sql = QStringLiteral("SELECT t.RNDT AS RNDT, SUM(t.Q) AS NetQty FROM (SELECT RNDT AS RNDT, Qty AS Q FROM "
                                 "StockOpening");
    for (const TradeKind* k : tradeKindsByStock())
        sql += QStringLiteral(" UNION ALL SELECT Rndt, %1 FROM %2")
                   .arg(k->stockSign < 0 ? QStringLiteral("-Qty") : QStringLiteral("Qty"), k->lineTable);
    return sql + QStringLiteral(") t GROUP BY t.RNDT");
}

// In creation order: a view comes after the views it reads.
const std::vector<ViewDef>& views() {
    static const std::vector<ViewDef> all = [] {
        std::vector<ViewDef> v{
            {"QDevDetail", "SELECT d.RNDT AS RNDT, d.PName AS PName, d.CMP AS CMP, c.CName AS CName, d.MDID AS MDid, "
                           "m.MdName AS MdName, "
                           "d.IME1 AS IME1, d.IME2 AS IME2, d.IME3 AS IME3, d.IME4 AS IME4, d.Qty AS Qty, d.Cost AS "
                           "Cost, d.Sale AS Sale, "
                           "d.ITM AS ITM FROM Devices d LEFT JOIN Company c ON c.CMP = d.CMP LEFT JOIN DevModels m ON "
                           "m.MdID = d.MDID"},
        };
        for (const TradeKind& k : tradeKinds()) {
            v.push_back({k.linesView, linesViewSql(k)});
            if (k.cardView != k.linesView)
                v.push_back({k.cardView, QStringLiteral("SELECT * FROM ") + k.linesView});
        }
        v.push_back({QStringLiteral("QtyNet"), stockViewSql()});
        v.insert(v.end(),
                 {
                     {"QStockTotal", "SELECT c.CName AS CName, m.MdName AS MdName, d.PName AS PName, d.Qty AS Qty, "
                                     "d.Cost AS Cost, d.Sale AS Sale, "
                                     "d.Qty * d.Cost AS CostTotal, d.Qty * d.Sale AS SaleTotal FROM Devices d LEFT "
                                     "JOIN Company c ON c.CMP = d.CMP "
                                     "LEFT JOIN DevModels m ON m.MdID = d.MDID WHERE d.Qty > 0"},
                     // A party's balance is the running balance of its last ledger entry.
                     // Read per party through the (party, serial) index: one probe, however long the ledger.
                     {"QSuppAccBal", "SELECT s.SID AS SID, (SELECT a.Balance FROM SuppAcc a WHERE a.SID = s.SID ORDER "
                                     "BY a.SNO DESC LIMIT 1) AS Bal "
                                     "FROM Supplier s WHERE EXISTS (SELECT 1 FROM SuppAcc e WHERE e.SID = s.SID)"},
                     {"QCustAccBal", "SELECT c.CID AS CID, (SELECT a.Balance FROM CustAcc a WHERE a.CID = c.CID ORDER "
                                     "BY a.SNO DESC LIMIT 1) AS Bal "
                                     "FROM Customer c WHERE EXISTS (SELECT 1 FROM CustAcc e WHERE e.CID = c.CID)"},
                 });
        return v;
    }();
    return all;
}

QString createTableSql(const Database& db, const TableDef& t) {
    QStringList cols;
    for (const ColumnDef& c : t.columns)
        cols << c.name + u' ' + db.dialect().columnType(c.type);
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(t.name, cols.join(QStringLiteral(", ")));
}

QString indexName(const IndexDef& ix) {
    QString cols = ix.columns;
    cols.remove(u' ').replace(u',', u'_');
    return QStringLiteral("ix_%1_%2").arg(ix.table, cols).toLower();
}

// Text that ignores case needs the citext extension on PostgreSQL. Adding it takes a right a
// shop's login may lack: then say the exact statement to ask the server's administrator for.
void requireCitext(Database& db) {
    const QString statement = QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext WITH SCHEMA public");
    db.tryExec(statement);
    if (db.scalar(QStringLiteral("SELECT to_regtype('citext') IS NOT NULL")).toBool())
        return;
    const ConnectionTarget& t = db.target();
    throw DbError(QStringLiteral("The PostgreSQL database \"%1\" lacks the extension citext, and the user \"%2\" "
                                 "may not add it. Ask the server's administrator to run, in the database \"%1\":\n"
                                 "%3;")
                      .arg(t.dbname, t.user, statement)
                      .toStdString());
}

void createTablesAndIndexes(Database& db) {
    if (db.engine() == Engine::PostgreSQL)
        requireCitext(db);
    for (const TableDef& t : schemaTables())
        db.exec(createTableSql(db, t));
    for (const IndexDef& ix : indexes())
        db.exec(QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                    .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), indexName(ix), ix.table, ix.columns));
    // The settings rows every part of the program updates; flags 1 to 6 print the heading.
    for (int nbr : {1, 2, 3, 4, 5, 6, 9, 18}) {
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Info WHERE nbr = ?"), {nbr}).toInt() == 0)
            db.exec(QStringLiteral("INSERT INTO Info (nbr, Vallu2) VALUES (?, ?)"),
                    {nbr, nbr <= 6 ? QVariant(QStringLiteral("1")) : QVariant(QMetaType(QMetaType::QString))});
    }
}

// Tables of the schema that a database made by an older version lacks.
void createMissingTables(Database& db) {
    for (const TableDef& t : schemaTables())
        db.exec(createTableSql(db, t));
}

void createViews(Database& db) {
    // A view may read a table that a later migration brought.
    createMissingTables(db);
    const bool pg = db.engine() == Engine::PostgreSQL;
    for (auto it = views().rbegin(); it != views().rend(); ++it)
        db.exec(QStringLiteral("DROP VIEW IF EXISTS %1%2").arg(it->name, pg ? QStringLiteral(" CASCADE") : QString()));
    for (const ViewDef& v : views())
        db.exec(QStringLiteral("CREATE VIEW %1 AS %2").arg(v.name, v.sql));
}

// Settling counter parties visits only unsettled entries; empty party balances are
// found without a scan.
void createSettlingIndexes(Database& db) {
    db.exec(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS ix_custacc_unsettled ON CustAcc (CID) WHERE (Balance <> 0 OR AmtDue <> AmtRec)"));
    db.exec(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS ix_suppacc_unsettled ON SuppAcc (SID) WHERE (Balance <> 0 OR AmtDue <> AmtPaid)"));
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_customer_nobalance ON Customer (CID) WHERE Balance IS NULL"));
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_supplier_nobalance ON Supplier (SID) WHERE Balance IS NULL"));
}

// The distinct device names, kept by the database itself, so that a search by part of a
// name reads the names once each instead of every device ever bought.
void createDeviceNames(Database& db) {
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS DevNames (PName %1)")
                .arg(db.dialect().columnType(ColumnType::Text)));
    db.exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ix_devnames_pname ON DevNames (PName)"));
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_devices_pname ON Devices (PName)"));
    for (const QString& sql : db.dialect().deviceNameTriggers())
        db.exec(sql);
    db.exec(
        QStringLiteral("INSERT INTO DevNames (PName) SELECT DISTINCT d.PName FROM Devices d WHERE d.PName IS NOT NULL "
                       "AND NOT EXISTS (SELECT 1 FROM DevNames n WHERE n.PName = d.PName)"));
}

// A device's stock is summed from its lines by the index alone.
void createStockIndexes(Database& db) {
    for (const TradeKind& k : tradeKinds()) {
        const QString& t = k.lineTable;
        db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_rndt_qty ON %2 (Rndt, Qty)").arg(t.toLower(), t));
        db.exec(QStringLiteral("DROP INDEX IF EXISTS ix_%1_rndt").arg(t.toLower()));
    }
}

// Which document windows are open on which workstation, and when each last showed it was
// alive: pending lines of a window that is gone no longer hold their devices.
void createPendingSessions(Database& db) {
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS PendSession (CompN %1, PendTable %2, Beat %3)")
                .arg(db.dialect().columnType(ColumnType::ComputerTag), db.dialect().columnType(ColumnType::Text50),
                     db.dialect().columnType(ColumnType::Integer)));
    db.exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ix_pendsession_compn_pendtable ON PendSession "
                           "(CompN, PendTable)"));
}

// The devices whose stock may differ from their lines since their last recount, noted by
// the database itself whoever writes; a row without a code asks for a full recount (a
// database that kept no such notes until now).
void createStockChangeLog(Database& db) {
    if (!db.dialect().hasTable(db, QStringLiteral("StockChanged"))) {
        db.exec(QStringLiteral("CREATE TABLE StockChanged (RNDT %1)").arg(db.dialect().columnType(ColumnType::Text)));
        db.exec(QStringLiteral("CREATE UNIQUE INDEX ix_stockchanged_rndt ON StockChanged (RNDT)"));
        // A new database has no device whose stock could be off.
        if (db.scalar(QStringLiteral("SELECT 1 FROM Devices LIMIT 1")).isValid())
            db.exec(QStringLiteral("INSERT INTO StockChanged (RNDT) VALUES (NULL)"));
    }
    for (const QString& sql : db.dialect().stockChangeTriggers())
        db.exec(sql);
}

// The devices in stock are a few among all ever bought: every list of them reads this
// index, whose size follows the stock on hand, not the years of history.
void createInStockIndex(Database& db) {
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_devices_instock ON Devices (Qty) WHERE Qty > 0"));
    db.exec(QStringLiteral("DROP INDEX IF EXISTS ix_devices_qty"));
}

// Payments (entries of kind 0) by date: the day's and the month's payments read a few
// entries, not the whole of both ledgers.
void createPaymentIndexes(Database& db) {
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_custacc_payments ON CustAcc (Dat) WHERE LOC = 0"));
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_suppacc_payments ON SuppAcc (Dat) WHERE LOC = 0"));
}

// Devices by name, then code: a page of a search by name reads the index in the order the
// list shows and stops at the page's end. Devices by model hold their kind too, so whether a
// model ever had a handset is read from the index alone.
void createDeviceOrderIndexes(Database& db) {
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_devices_pname_rndt ON Devices (PName, RNDT)"));
    db.exec(QStringLiteral("DROP INDEX IF EXISTS ix_devices_pname"));
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_devices_cmp_mdid_itm ON Devices (CMP, MDID, ITM)"));
    db.exec(QStringLiteral("DROP INDEX IF EXISTS ix_devices_cmp_mdid"));
}

// Stock survives emptying: a device's quantity on hand carried over from emptied documents,
// and the highest number of each kind of document ever emptied. Each stock note names the
// transaction that wrote it, so that a save removes only the notes it accounted for. Every
// quantity is counted once more: a device on no line now holds nothing.
void createStockOpening(Database& db) {
    createMissingTables(db);
    db.exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ix_stockopening_rndt ON StockOpening (RNDT)"));
    db.exec(QStringLiteral(
        "CREATE UNIQUE INDEX IF NOT EXISTS ix_emptieddocuments_mastertable ON EmptiedDocuments (MasterTable)"));
    if (!db.tryExec(QStringLiteral("SELECT Txn FROM StockChanged WHERE 1 = 0")))
        db.exec(QStringLiteral("ALTER TABLE StockChanged ADD COLUMN Txn %1").arg(db.dialect().stockNoteWriterColumn()));
    db.exec(QStringLiteral("DROP INDEX IF EXISTS ix_stockchanged_rndt"));
    db.exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ix_stockchanged_rndt_txn ON StockChanged (RNDT, Txn)"));
    for (const QString& sql : db.dialect().openingChangeTriggers())
        db.exec(sql);
    createViews(db);
    if (db.scalar(QStringLiteral("SELECT 1 FROM Devices LIMIT 1")).isValid() &&
        !db.scalar(QStringLiteral("SELECT 1 FROM StockChanged WHERE RNDT IS NULL")).isValid())
        db.exec(QStringLiteral("INSERT INTO StockChanged (RNDT) VALUES (NULL)"));
}

// A computer name of any length fits its tag columns (the tag is cut to fit, see Session).
// SQLite keeps text of any length whatever the declared width; PostgreSQL enforces it.
void widenComputerTags(Database& db) {
    if (db.engine() != Engine::PostgreSQL)
        return;
    QStringList tables;
    for (const TradeKind& k : tradeKinds())
        tables << k.pendingTable;
    for (const QString& table : tables << QStringLiteral("PendSession"))
        db.exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN CompN TYPE %2")
                    .arg(table, db.dialect().columnType(ColumnType::ComputerTag)));
}

// A device's lines by document number: whether a document after a given one holds the device
// is one seek. The quantity stays in the index, so stock is still summed by the index alone.
void createLineDeviceIndexes(Database& db) {
    for (const TradeKind& k : tradeKinds()) {
        const QString &t = k.lineTable, &n = k.numberColumn;
        db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_rndt_%2_qty ON %3 (Rndt, %4, Qty)")
                    .arg(t.toLower(), n.toLower(), t, n));
        db.exec(QStringLiteral("DROP INDEX IF EXISTS ix_%1_rndt_qty").arg(t.toLower()));
    }
}

// Documents outlive their emptied ledger entries: the highest number of each kind whose entry
// was emptied.
// A model's handsets in hand are found by the index alone: one probe tells a sold-out model.
// The books and the stock tell a reader cheaply whether anything changed since its last look;
// a document number shows in date order without sorting a history.
void createChangeMarks(Database& db) {
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_devices_cmp_mdid_itm_qty ON Devices (CMP, MDID, ITM, Qty)"));
    db.exec(QStringLiteral("DROP INDEX IF EXISTS ix_devices_cmp_mdid_itm"));
    QStringList tables{"Company", "DevModels", "Supplier", "Customer", "Devices", "StockOpening",
                       "CustAcc", "SuppAcc",   "Expenses", "ExpHead",  "Bank",    "BStat"};
    for (const TradeKind& k : tradeKinds()) {
        tables << k.masterTable << k.lineTable;
        const IndexDef byDate{k.masterTable, QStringLiteral("Dat, ") + k.numberColumn, false};
        db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                    .arg(indexName(byDate), byDate.table, byDate.columns));
        db.exec(
            QStringLiteral("DROP INDEX IF EXISTS %1").arg(indexName({k.masterTable, QStringLiteral("Dat"), false})));
    }
    for (const QString& sql : db.dialect().changeCountTriggers(tables))
        db.exec(sql);
}

void createEmptiedEntries(Database& db) {
    createMissingTables(db);
    db.exec(QStringLiteral(
        "CREATE UNIQUE INDEX IF NOT EXISTS ix_emptiedentries_mastertable ON EmptiedEntries (MasterTable)"));
}

// Documents, hand entries and expenses name the workstation that saved them, so that one
// drawer can be counted; and the counted days are kept.
void createDayClose(Database& db) {
    createMissingTables(db);
    QStringList tables{QStringLiteral("CustAcc"), QStringLiteral("SuppAcc"), QStringLiteral("Expenses")};
    for (const TradeKind& k : tradeKinds())
        tables << k.masterTable;
    for (const QString& table : tables)
        if (!db.tryExec(QStringLiteral("SELECT CompN FROM %1 WHERE 1 = 0").arg(table)))
            db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN CompN %2")
                        .arg(table, db.dialect().columnType(ColumnType::ComputerTag)));
    db.exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ix_dayclose_dat_compn ON DayClose (Dat, CompN)"));
}

// Who changed what: a chained trail of every act that changes the books, and its head (the
// last row's position and hash), kept apart so that rows cut from the end are noticed.
void createAuditTrail(Database& db) {
    createMissingTables(db);
    db.exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ix_audittrail_seq ON AuditTrail (Seq)"));
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_audittrail_kind_refno ON AuditTrail (Kind, RefNo)"));
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_audittrail_stamp ON AuditTrail (Stamp)"));
    if (!db.scalar(QStringLiteral("SELECT 1 FROM AuditHead")).isValid())
        db.exec(QStringLiteral("INSERT INTO AuditHead (Seq, Hash) VALUES (0, '')"));
}

// The trail window filters by user, workstation and action and lists the values present: each
// read through its own index, so a long trail opens at once.
void createAuditFilterIndexes(Database& db) {
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_audittrail_login ON AuditTrail (Login)"));
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_audittrail_compn ON AuditTrail (CompN)"));
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_audittrail_act ON AuditTrail (Act)"));
    // Users are found by login; one index less for every save to write.
    db.exec(QStringLiteral("DROP INDEX IF EXISTS ix_audittrail_usrid"));
}

// A change in the middle of a ledger moves the entries after it by one statement, except
// those whose amounts are not whole numbers: this index finds those few.
void createUnevenEntryIndexes(Database& db) {
    for (const auto& [table, party, lowering] :
         {std::tuple{"CustAcc", "CID", "AmtRec"}, std::tuple{"SuppAcc", "SID", "AmtPaid"}})
        db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_uneven ON %2 (%3, Dat, SNO, RefNo) WHERE (AmtDue <> "
                               "ROUND(AmtDue) OR %4 <> ROUND(%4) OR ABS(AmtDue) >= 2147483648 OR ABS(%4) >= "
                               "2147483648)")
                    .arg(QString::fromLatin1(table).toLower(), QLatin1String(table), QLatin1String(party),
                         QLatin1String(lowering)));
}

// An emptying works in short transactions of its own: what is left of it survives a stop.
void createEmptyingJob(Database& db) {
    createMissingTables(db);
    db.exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ix_emptyingjob_step ON EmptyingJob (Step)"));
}

// Numbered migrations; each one may run again without harm.
using Migration = void (*)(Database&);
const Migration kMigrations[] = {
    &createTablesAndIndexes,
    &createViews,
    &createSettlingIndexes,
    &createViews, // balances read by one probe per party
    &createDeviceNames,
    &createStockIndexes,
    &createPendingSessions,
    &createStockChangeLog,
    &createInStockIndex,
    &createPaymentIndexes,
    &createDeviceOrderIndexes,
    &createStockOpening,
    &widenComputerTags,
    &createLineDeviceIndexes,
    &createEmptiedEntries,
    &createDayClose,
    &createAuditTrail,
    &createAuditFilterIndexes,
    &createChangeMarks,
    &createUnevenEntryIndexes,
    &createEmptyingJob,
};

} // namespace

const std::vector<TableDef>& schemaTables() {
    static const std::vector<TableDef> tables = [] {
        std::vector<TableDef> t = {
            {"Info",
             {{"nbr", T::Integer},
              {"Vallu", T::Text},
              {"Vallu2", T::Text},
              {"Picture", T::Blob},
              {"FileLength", T::Text}}},
            {"usr", {{"UsrID", T::Integer}, {"Login", T::Text}, {"PW", T::Text}}},
            {"UsrRight",
             {{"UsrID", T::Integer},
              {"Sect", T::Integer},
              {"Sv", T::Integer},
              {"EDt", T::Integer},
              {"dlt", T::Integer},
              {"RPt", T::Integer}}},
            {"Company", {{"CMP", T::Integer}, {"CName", T::Text}}},
            {"DevModels", {{"MdID", T::Integer}, {"MdName", T::Text}, {"Cmp", T::Integer}}},
            {"Supplier", partyColumns("SID", "SName")},
            {"Customer", partyColumns("CID", "CName")},
            {"Devices",
             {{"RNDT", T::Text},
              {"PName", T::Text},
              {"CMP", T::Integer},
              {"MDID", T::Integer},
              {"Cost", T::Real},
              {"Sale", T::Real},
              {"IME1", T::Text},
              {"IME2", T::Text},
              {"IME3", T::Text},
              {"IME4", T::Text},
              {"ITM", T::Integer},
              {"Qty", T::Integer}}},
        };
        for (const TradeKind& k : tradeKinds())
            t.push_back({k.masterTable, headerColumns(k)});
        for (const TradeKind& k : tradeKinds())
            t.push_back({k.lineTable, lineColumns(k)});
        for (const TradeKind& k : tradeKinds())
            t.push_back({k.pendingTable, pendingLineColumns()});
        t.insert(
            t.end(),
            {
                {"SuppAcc", ledgerColumns("SID", "AmtPaid")},
                {"CustAcc", ledgerColumns("CID", "AmtRec")},
                {"Bank",
                 {{"BID", T::Integer}, {"Name", T::Text}, {"AccNo", T::Text}, {"PhNo", T::Text}, {"AcTitle", T::Text}}},
                {"BStat",
                 {{"Nbr", T::Integer},
                  {"BID", T::Integer},
                  {"Dat", T::Date},
                  {"Detail", T::Text},
                  {"Deposite", T::Real},
                  {"Withdrawal", T::Real},
                  {"Bal", T::Real}}},
                {"ExpHead", {{"EHead", T::Integer}, {"HName", T::Text}}},
                {"Expenses",
                 {{"SNO", T::Integer},
                  {"Dat", T::Date},
                  {"EHead", T::Integer},
                  {"HName", T::Text},
                  {"Details", T::Text},
                  {"Amount", T::Real},
                  // The workstation it was entered on; older rows have none.
                  {"CompN", T::ComputerTag}}},
                {"SchemaVersion", {{"Version", T::Integer}}},
                // A device's quantity on hand carried over from emptied documents (unique by RNDT).
                {"StockOpening", {{"RNDT", T::Text}, {"Qty", T::Integer}}},
                // Per document header table, the highest document number ever emptied: ledger entries
                // up to it may have no document.
                {"EmptiedDocuments", {{"MasterTable", T::Text}, {"UpTo", T::Integer}}},
                {"EmptiedEntries", {{"MasterTable", T::Text}, {"UpTo", T::Integer}}},
                // A counted drawer: one row per day and workstation (CompN empty: the whole shop),
                // with what it should have held, part by part, and what was counted.
                {"DayClose", {{"CloseID", T::RowKey},    {"Dat", T::Date},
                              {"CompN", T::ComputerTag}, {"OpenFloat", T::Real},
                              {"WalkInSales", T::Real},  {"WalkInReturns", T::Real},
                              {"WalkInPurch", T::Real},  {"WalkInPReturns", T::Real},
                              {"Received", T::Real},     {"Paid", T::Real},
                              {"Expenses", T::Real},     {"Expected", T::Real},
                              {"ByNotes", T::Integer},   {"N5000", T::Integer},
                              {"N1000", T::Integer},     {"N500", T::Integer},
                              {"N100", T::Integer},      {"N50", T::Integer},
                              {"N20", T::Integer},       {"N10", T::Integer},
                              {"Coins", T::Real},        {"Counted", T::Real},
                              {"Difference", T::Real},   {"Note", T::Text},
                              {"USRID", T::Integer},     {"ClosedAt", T::Integer}}},
                // One row per act that changed the books, chained by hash (see audit/audit_trail.h).
                {"AuditTrail",
                 {{"Seq", T::Integer},
                  {"Stamp", T::Text},
                  {"UsrID", T::Integer},
                  {"Login", T::Text},
                  {"CompN", T::ComputerTag},
                  {"Act", T::Text},
                  {"Kind", T::Text},
                  {"RefNo", T::Integer},
                  {"BeforeData", T::Text},
                  {"AfterData", T::Text},
                  {"PrevHash", T::Text},
                  {"Hash", T::Text}}},
                // The trail's last position and hash, one row.
                {"AuditHead", {{"Seq", T::Integer}, {"Hash", T::Text}}},
                // The emptying under way: one row per step (a kind's documents up to UpTo, emptied up to
                // Done; Step 99 the rest), each with the groups ticked (Choice).
                {"EmptyingJob",
                 {{"Step", T::Integer},
                  {"MasterTable", T::Text},
                  {"Choice", T::Integer},
                  {"UpTo", T::Integer},
                  {"Done", T::Integer}}},
            });
        return t;
    }();
    return tables;
}

QStringList schemaViews() {
    QStringList names;
    for (const ViewDef& v : views())
        names << v.name;
    return names;
}

int schemaVersion() {
    return int(std::size(kMigrations));
}

bool hasShopSchema(Database& db) {
    return db.dialect().hasTable(db, QStringLiteral("Info"));
}

void upgradeSchema(Database& db) {
    Transaction tx(db);
    int current = 0;
    if (db.dialect().hasTable(db, QStringLiteral("SchemaVersion")))
        current = db.scalar(QStringLiteral("SELECT MAX(Version) FROM SchemaVersion")).toInt();
    if (current > schemaVersion())
        throw DbError(QStringLiteral("it was made by a newer version of the program (data version %1; this "
                                     "version knows up to %2). Use the newer program.")
                          .arg(current)
                          .arg(schemaVersion())
                          .toStdString());
    if (current == schemaVersion())
        return;
    for (int i = current; i < schemaVersion(); ++i)
        kMigrations[i](db);
    db.exec(QStringLiteral("DELETE FROM SchemaVersion"));
    db.exec(QStringLiteral("INSERT INTO SchemaVersion (Version) VALUES (?)"), {schemaVersion()});
    tx.commit();
}

void runDataUpdate(Database& db) {
    for (const TradeKind& k : tradeKinds())
        db.tryExec(QStringLiteral("ALTER TABLE %1 ADD COLUMN CompN %2")
                       .arg(k.pendingTable, db.dialect().columnType(ColumnType::ComputerTag)));
}

QString canonicalColumnName(const QString& name) {
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> h;
        for (const char* alias : {"CmpName", "MDid", "MdName", "NetQty", "CostTotal", "SaleTotal", "Bal", "Ty", "Dated",
                                  "Crd", "InvNo", "RNDT", "CName", "LOC", "Nbr"})
            h.insert(QString::fromLatin1(alias).toLower(), QString::fromLatin1(alias));
        for (const TableDef& t : schemaTables())
            for (const ColumnDef& c : t.columns)
                if (!h.contains(c.name.toLower()))
                    h.insert(c.name.toLower(), c.name);
        return h;
    }();
    return names.value(name.toLower(), name);
}

} // namespace velkor
