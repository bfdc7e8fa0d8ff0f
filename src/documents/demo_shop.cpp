/*
 * Builds a sample shop in a new database inside one transaction, and later recognises such a
 * database. createDemoShop adds companies and models, the shop header, the counter parties and a
 * regular supplier. It then writes purchase and sale lines as pending lines under a fixed
 * workstation tag and posts each document through postDocument, so stock and ledgers come out as
 * ordinary entry would leave them. It ends by replacing any user with the demo login with one
 * holding every right, and by writing the marker that isDemoShop compares. holdsShopData checks
 * the tables that a shop's own use would fill.
 */
#include "documents/demo_shop.h"
#include "documents/counter_parties.h"
#include "data/database.h"
#include "documents/pending_lines.h"
#include "documents/posting.h"
#include "users/password.h"
#include "users/session.h"

namespace velkor {

namespace {

// The workstation tag the demo's pending lines are stored under. post clears it before and after
// each document, so lines of one document never reach the next.
const QString kTag = QStringLiteral("[ DEMO ]");
// Stored in Info row kDemoShopInfoRow; isDemoShop needs an exact match.
const QString kDemoMark = QStringLiteral("Demo shop");

// A company and one of its models. One company code can appear in several entries, so
// createDemoShop inserts a company only when it is missing.
struct Model {
    qint64 company;
    const char* companyName;
    qint64 id;
    const char* name;
};

// Entry 4 is the company and model that item() files every accessory under; the handsets pick
// their entry by index.
const Model kModels[] = {
    {1, "Samsung", 1, "Galaxy A15"}, {1, "Samsung", 2, "Galaxy S23"},    {2, "Nokia", 3, "Nokia 105"},
    {3, "Infinix", 4, "Hot 40"},     {4, "Accessories", 5, "Universal"},
};

// Both IMEIs carry their true check digits: the demo teaches staff that a code failing
// it is a typing error, never an answer of Yes to the question.
PendingLine handset(Database& db, qint64 sno, const Model& m, const QString& imei, const QString& secondImei,
                    double cost, double sale) {
    // Each handset gets a fresh code from randomDeviceCode, a quantity of 1 and itm 0. Its amount
    // is its cost, which is the cost times that quantity of 1.
    PendingLine l;
    l.sno = sno;
    l.rndt = randomDeviceCode(db);
    l.pname = QStringLiteral("Mobile Device");
    l.cmp = m.company;
    l.cname = QString::fromLatin1(m.companyName);
    l.mdid = m.id;
    l.mdname = QString::fromLatin1(m.name);
    l.qty = 1;
    l.cost = cost;
    l.sale = sale;
    l.ime1 = imei;
    l.ime2 = secondImei;
    l.ime3 = l.ime4 = QStringLiteral("");
    l.net = cost;
    l.itm = 0;
    return l;
}

// Quantity items keep their readable code instead of a random one, carry no IMEIs and have itm 1.
// Their amount is cost times quantity: 10 chargers at 900 give 9000.
PendingLine item(qint64 sno, const QString& code, const QString& name, double qty, double cost, double sale) {
    const Model& m = kModels[4];
    PendingLine l;
    l.sno = sno;
    l.rndt = code;
    l.pname = name;
    l.cmp = m.company;
    l.cname = QString::fromLatin1(m.companyName);
    l.mdid = m.id;
    l.mdname = QString::fromLatin1(m.name);
    l.qty = qty;
    l.cost = cost;
    l.sale = sale;
    l.ime1 = l.ime2 = l.ime3 = l.ime4 = QStringLiteral("");
    l.net = cost * qty;
    l.itm = 1;
    return l;
}

// A from-stock line takes the device's prices; the line amount is the price times the quantity.
PendingLine sold(const PendingLine& bought, qint64 sno, double qty, double price) {
    // Copies the purchased line, so the code, company, model, cost and IMEIs match the stock that
    // the sale takes from. Only the line number, quantity, price and amount change: 3 earbuds at
    // 650 give an amount of 1950.
    PendingLine l = bought;
    l.sno = sno;
    l.qty = qty;
    l.sale = price;
    l.net = price * qty;
    return l;
}

// postDocument receives only the header fields and the tag, so the lines must already be pending
// under kTag. The first clear removes anything left under that tag before the new lines are
// written.
void post(Database& db, DocumentType type, qint64 party, const char* name, const char* address, const char* cnic,
          const char* contact, const std::vector<PendingLine>& lines) {
    clearPendingLines(db, type, kTag);
    for (const PendingLine& l : lines)
        savePendingLine(db, type, kTag, l);
    PostingInput in;
    in.type = type;
    in.tag = kTag;
    in.partyCode = party;
    in.name = QString::fromUtf8(name);
    in.address = QString::fromUtf8(address);
    in.cnic = QString::fromUtf8(cnic);
    in.contact = QString::fromUtf8(contact);
    in.userId = 1;
    postDocument(db, in);
    clearPendingLines(db, type, kTag);
}

} // namespace

void createDemoShop(Database& db) {
    Transaction tx(db);
    // A shop that already trades is left as it is.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tradeKind(DocumentType::Purchase).masterTable))
            .toInt() > 0)
        return;
    // Several models share a company, so the company row is inserted once. The model rows are
    // inserted without a check.
    for (const Model& m : kModels) {
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Company WHERE CMP = ?"), {m.company}).toInt() == 0)
            db.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (?, ?)"),
                    {m.company, QString::fromLatin1(m.companyName)});
        db.exec(QStringLiteral("INSERT INTO DevModels (MdID, MdName, Cmp) VALUES (?, ?, ?)"),
                {m.id, QString::fromLatin1(m.name), m.company});
    }
    // The heading of the window and of every report; a shop's own header is kept.
    const QString header[] = {QStringLiteral("Zaman Mobile Zone"),
                              QStringLiteral("Shop 14, Hafeez Centre, Gulberg III, Lahore"),
                              QStringLiteral("042-35761234, 0300-1234567")};
    // Info rows 1 to 3 take the header lines in order: row 1 gets header[0]. The WHERE clause
    // leaves any non-empty value as it is.
    for (int row = 1; row <= 3; ++row)
        db.exec(QStringLiteral("UPDATE Info SET Vallu = ? WHERE nbr = ? AND (Vallu IS NULL OR Vallu = '')"),
                {header[row - 1], row});
    // The counter parties must exist before the documents below post against party code 1.
    addCounterParties(db);
    // Supplier code 2 is the regular supplier that the first purchase posts against. It has Typ 0,
    // unlike the counter parties.
    db.exec(
        QStringLiteral("INSERT INTO Supplier (SID, SName, Address, CNIC, Contact, Balance, Typ) VALUES "
                       "(2, 'Hafeez Mobile Traders', 'Hall Road, Lahore', '35202-1234567-1', '0300-4567890', 0, 0)"));

    // The sales below copy entries 0, 3, 5 and 6 by index, so reordering this list changes what is
    // sold.
    std::vector<PendingLine> bought{
        handset(db, 1, kModels[0], QStringLiteral("356789104512346"), QStringLiteral("356789104512353"), 38000, 42500),
        handset(db, 2, kModels[0], QStringLiteral("356789104512361"), QStringLiteral("356789104512379"), 38000, 42500),
        handset(db, 3, kModels[1], QStringLiteral("352114209876542"), QStringLiteral("352114209876559"), 185000,
                199999),
        handset(db, 4, kModels[2], QStringLiteral("867530012345672"), QStringLiteral("867530012345680"), 5200, 6500),
        handset(db, 5, kModels[3], QStringLiteral("861234567890127"), QStringLiteral("861234567890135"), 31000, 34500),
        item(6, QStringLiteral("CHG20W"), QStringLiteral("Charger 20W"), 10, 900, 1400),
        item(7, QStringLiteral("HF-BUDS"), QStringLiteral("Hands Free Earbuds"), 15, 350, 650),
    };
    post(db, DocumentType::Purchase, 2, "Hafeez Mobile Traders", "Hall Road, Lahore", "35202-1234567-1", "0300-4567890",
         bought);
    // A second purchase from counter supplier code 1, holding a single handset that is numbered 1
    // within its own document.
    post(
        db, DocumentType::Purchase, 1, "Walk-in seller Imran", "Township, Lahore", "35201-7654321-3", "0321-1112223",
        {handset(db, 1, kModels[2], QStringLiteral("867530012399901"), QStringLiteral("867530012399919"), 4000, 6000)});

    // A regular customer is created by the sale itself.
    post(db, DocumentType::SaleInvoice, 2, "Ali Raza", "Model Town, Lahore", "35202-5556667-9", "0333-9876543",
         {sold(bought[0], 1, 1, 42500), sold(bought[5], 2, 2, 1400)});
    // A sale to counter customer code 1: one handset at 6500 and 3 earbuds at 650, giving line
    // amounts of 6500 and 1950.
    post(db, DocumentType::SaleInvoice, 1, "Usman Tariq", "Johar Town, Lahore", "35202-1112223-5", "0345-1231231",
         {sold(bought[3], 1, 1, 6500), sold(bought[6], 2, 3, 650)});

    // The rights go first, because the subquery finds them through the demo login row that the
    // next statement deletes.
    db.exec(QStringLiteral("DELETE FROM UsrRight WHERE UsrID IN (SELECT UsrID FROM usr WHERE Login = 'demo')"));
    db.exec(QStringLiteral("DELETE FROM usr WHERE Login = 'demo'"));
    // One above the highest user id, or 1 when usr is empty.
    const qint64 userId = db.scalar(QStringLiteral("SELECT COALESCE(MAX(UsrID), 0) + 1 FROM usr")).toLongLong();
    db.exec(QStringLiteral("INSERT INTO usr (UsrID, Login, PW) VALUES (?, 'demo', ?)"),
            {userId, hashPassword(QStringLiteral("demo"))});
    // One rights row for each section from 1 to kRightsSections, with all four flags set.
    for (int section = 1; section <= kRightsSections; ++section)
        db.exec(QStringLiteral("INSERT INTO UsrRight (UsrID, Sect, Sv, EDt, dlt, RPt) VALUES (?, ?, 1, 1, 1, 1)"),
                {userId, section});
    // Delete, then insert, so the marker row holds exactly one value whether or not it existed
    // before.
    db.exec(QStringLiteral("DELETE FROM Info WHERE nbr = ?"), {kDemoShopInfoRow});
    db.exec(QStringLiteral("INSERT INTO Info (nbr, Vallu) VALUES (?, ?)"), {kDemoShopInfoRow, kDemoMark});
    tx.commit();
}

// A missing row reads as text that never equals the mark, so the result is false.
bool isDemoShop(Database& db) {
    return db.scalar(QStringLiteral("SELECT Vallu FROM Info WHERE nbr = ?"), {kDemoShopInfoRow}).toString() ==
           kDemoMark;
}

// Any row in these tables counts. This relies on scalar giving an invalid value when the query
// finds no row.
bool holdsShopData(Database& db) {
    QStringList tables{QStringLiteral("usr"), QStringLiteral("Company"), QStringLiteral("DevModels"),
                       QStringLiteral("Devices")};
    for (const TradeKind& k : tradeKinds())
        tables << k.masterTable;
    tables << QStringLiteral("CustAcc") << QStringLiteral("SuppAcc") << QStringLiteral("Bank")
           << QStringLiteral("BStat") << QStringLiteral("ExpHead") << QStringLiteral("Expenses");
    for (const QString& table : std::as_const(tables))
        if (db.scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table)).isValid())
            return true;
    // Every new shop has its walk-in parties; a regular party is the shop's own.
    for (const char* table : {"Customer", "Supplier"})
        if (db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE Typ IS NULL OR Typ <> 1 LIMIT 1")
                          .arg(QString::fromLatin1(table)))
                .isValid())
            return true;
    // Only the three header rows count as a business name; the demo marker and other Info rows do
    // not.
    return db
        .scalar(QStringLiteral("SELECT 1 FROM Info WHERE nbr IN (1, 2, 3) AND Vallu IS NOT NULL AND Vallu <> '' "
                               "LIMIT 1"))
        .isValid();
}

} // namespace velkor
