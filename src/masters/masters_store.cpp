/*
 * Stores and lists the four master tables of the particulars window. pageDef keeps one definition
 * per MasterPage, indexed by its enum value, holding the table, code column, list and report
 * statements and the references that keep a row from being deleted; the public functions read it
 * instead of branching on the page. Each save runs in a Transaction and updates the row when its
 * code exists, otherwise it inserts one. A counter switch is refused for a party with a balance,
 * and a regular/counter change is audited.
 */
#include "masters/masters_store.h"

#include "audit/audit_trail.h"
#include "data/database.h"
#include "data/dialect.h"
#include "data/query_ops.h"
#include "data/trade_model.h"

#include <QJsonObject>
#include <array>
#include <vector>

namespace velkor {

namespace {

// A table and column whose rows, when they hold a master's code, keep that master from being
// deleted.
struct Reference {
    QString table;
    QString column;
};

// A party is used by the documents of its side and by its ledger.
std::vector<Reference> partyReferences(PartySide side) {
    std::vector<Reference> refs;
    for (const TradeKind* k : tradeKindsOf(side))
        refs.push_back({k->masterTable, k->partyCode});
    const TradeKind& any = *tradeKindsOf(side).front();
    refs.push_back({any.ledgerTable, any.partyCode});
    return refs;
}

// What differs between the four tables of the window.
struct PageDef {
    const char* table;
    const char* code;
    const char* list;              // one '?' for the name pattern
    std::vector<Reference> usedBy; // tested in this order
    const char* layout;
    const char* report;
};

// The array's order must follow MasterPage's values 0 to 3, because it is indexed by size_t(page).
// It is built once, on the first call, and partyReferences runs only then.
const PageDef& pageDef(MasterPage page) {
    static const std::array<PageDef, 4> defs{{
        {"Company",
         "CMP",
         "SELECT Cmp, CName FROM Company WHERE CName LIKE ? ESCAPE '\\' ORDER BY CMP",
         {{"DevModels", "CMP"}, {"Devices", "CMP"}},
         "rptCompany",
         "SELECT CMP, CName FROM Company ORDER BY CMP"},
        {"DevModels",
         "MdID",
         "SELECT DevModels.MdID, DevModels.MdName, DevModels.Cmp, Company.CName FROM Company INNER JOIN DevModels "
         "ON Company.CMP = DevModels.Cmp WHERE MdName LIKE ? ESCAPE '\\' ORDER BY MdName",
         {{"Devices", "MDID"}},
         "rptModels",
         "SELECT DevModels.MdID, DevModels.MdName, DevModels.Cmp, Company.CName FROM Company INNER JOIN DevModels "
         "ON Company.CMP = DevModels.Cmp ORDER BY MdName"},
        {"Supplier", "SID",
         "SELECT SID, SName, Address, Contact, CNIC, Balance, Typ FROM Supplier WHERE SName LIKE ? ESCAPE '\\' "
         "ORDER BY SName",
         partyReferences(PartySide::Supplier), "rptSupplier",
         "SELECT SID, SName, Address, Contact, CNIC, Balance FROM Supplier ORDER BY SID"},
        {"Customer", "CID",
         "SELECT CID, CName, Address, Contact, CNIC, Balance FROM Customer WHERE CName LIKE ? ESCAPE '\\' "
         "ORDER BY CName",
         partyReferences(PartySide::Customer), "rptCustomer",
         "SELECT CID, CName, Address, Contact, CNIC, Balance FROM Customer ORDER BY CID"},
    }};
    return defs[size_t(page)];
}

// The definitions are plain char strings; this turns them into QString as Latin-1.
QString str(const char* s) {
    return QString::fromLatin1(s);
}

// Only type 1 is written as "counter"; any other value is written as "regular".
QString partyTypeJson(int type) {
    return auditJson(
        QJsonObject{{QStringLiteral("type"), type == 1 ? QStringLiteral("counter") : QStringLiteral("regular")}});
}

bool rowExists(Database& db, const PageDef& d, qint64 code) {
    return rowCount(db, str(d.table), str(d.code) + QStringLiteral(" = ?"), {code}) > 0;
}

} // namespace

qint64 nextMasterCode(Database& db, MasterPage page) {
    const PageDef& d = pageDef(page);
    // The next free code is taken from the page table's own code column.
    return nextNumber(db, str(d.table), str(d.code));
}

QString masterCodeColumn(MasterPage page) {
    return str(pageDef(page).code);
}

QString masterListStatement(MasterPage page) {
    return str(pageDef(page).list);
}

QVariantList masterListBinds(const QString& filter) {
    // One bound value, matching the single '?' in each list statement.
    return {Dialect::containsPattern(filter)};
}

// Ordered by name, while the Company page's own list is ordered by CMP.
QString companyChoiceStatement() {
    return QStringLiteral("SELECT CMP, CName FROM Company WHERE CName LIKE ? ESCAPE '\\' ORDER BY CName");
}

void saveCompany(Database& db, qint64 code, const QString& name) {
    Transaction tx(db);
    if (rowExists(db, pageDef(MasterPage::Company), code))
        db.run(QStringLiteral("UPDATE Company SET CName = ? WHERE CMP = ?"), {name, code});
    else
        db.run(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (?, ?)"), {code, name});
    tx.commit();
}

void saveModel(Database& db, qint64 code, qint64 company, const QString& name) {
    Transaction tx(db);
    if (rowExists(db, pageDef(MasterPage::Model), code))
        db.run(QStringLiteral("UPDATE DevModels SET Cmp = ?, MdName = ? WHERE MdID = ?"), {company, name, code});
    else
        db.run(QStringLiteral("INSERT INTO DevModels (MdID, Cmp, MdName) VALUES (?, ?, ?)"), {code, company, name});
    tx.commit();
}

PartySave saveParty(Database& db, MasterPage page, qint64 code, const PartyDetails& p) {
    const PageDef& d = pageDef(page);
    const QString name = page == MasterPage::Supplier ? QStringLiteral("SName") : QStringLiteral("CName");
    Transaction tx(db);
    // Only a row that is not already counter is tested, so re-saving a counter party or adding a
    // new one passes. A non-zero balance returns before anything is written or committed.
    if (p.type == 1) {
        // The next ledger rebuild settles every entry of a counter party: a balance would be lost for good.
        const QVariant balance =
            db.scalar(QStringLiteral("SELECT Balance FROM %1 WHERE %2 = ? AND (Typ IS NULL OR Typ <> 1)")
                          .arg(str(d.table), str(d.code)),
                      {code});
        if (balance.isValid() && balance.toDouble() != 0)
            return {false, balance.toDouble()};
    }
    // COALESCE makes a null Typ read as 0; an invalid result means no row, so the party is
    // inserted below.
    const QVariant oldType = db.scalar(
        QStringLiteral("SELECT COALESCE(Typ, 0) FROM %1 WHERE %2 = ?").arg(str(d.table), str(d.code)), {code});
    if (oldType.isValid()) {
        db.run(QStringLiteral("UPDATE %1 SET %2 = ?, Address = ?, Contact = ?, CNIC = ?, Typ = ? WHERE %3 = ?")
                   .arg(str(d.table), name, str(d.code)),
               {p.name, p.address, p.contact, p.cnic, p.type, code});
        // A party made counter or regular changes how its ledger settles.
        if ((oldType.toInt() == 1) != (p.type == 1))
            recordAudit(db, {AuditAction::partyTypeChanged, str(d.table), code, partyTypeJson(oldType.toInt()),
                             partyTypeJson(p.type)});
    } else
        db.run(QStringLiteral("INSERT INTO %1 (%2, %3, Address, Contact, CNIC, Typ, Balance) "
                              "VALUES (?, ?, ?, ?, ?, ?, 0)")
                   .arg(str(d.table), str(d.code), name),
               {code, p.name, p.address, p.contact, p.cnic, p.type});
    tx.commit();
    return {};
}

bool isMasterReferenced(Database& db, MasterPage page, qint64 code) {
    // Stops at the first table holding the code, in usedBy order: for a company, DevModels and
    // then Devices.
    for (const Reference& r : pageDef(page).usedBy)
        if (rowCount(db, r.table, r.column + QStringLiteral(" = ?"), {code}) > 0)
            return true;
    return false;
}

bool deleteMaster(Database& db, MasterPage page, qint64 code) {
    const PageDef& d = pageDef(page);
    Transaction tx(db);
    // Checked again under the write lock: another workstation may have used the row meanwhile.
    if (isMasterReferenced(db, page, code))
        return false;
    db.run(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(str(d.table), str(d.code)), {code});
    tx.commit();
    return true;
}

qint64 companyCodeOfChoice(const QString& shown) {
    return codeOfListItem(shown);
}

int partyTypeOfChoice(const QString& shown) {
    // Only the first character is read: "1        Counter" gives 1.
    return int(leadingNumber(shown.left(1)));
}

MasterReport masterReport(MasterPage page) {
    const PageDef& d = pageDef(page);
    return {str(d.layout), str(d.report)};
}

} // namespace velkor
