#pragma once

#include <QString>
#include <QVariantList>

namespace velkor {

class Database;

// The pages of the particulars window, in tab order.
enum class MasterPage : int { Company = 0, Model = 1, Supplier = 2, Customer = 3 };

struct PartyDetails {
    QString name;
    QString address;
    QString contact;
    QString cnic;
    int type = 0; // 0 regular, 1 counter
};

// The code a new row of the page's table would get.
qint64 nextMasterCode(Database& db, MasterPage page);

// The column of the page's table (and of its list) that holds the row's code.
QString masterCodeColumn(MasterPage page);

// The page's list; the statement takes one bound value, the name filter's pattern.
QString masterListStatement(MasterPage page);
QVariantList masterListBinds(const QString& filter);
// Companies whose names contain the bound pattern, for the model page's selection.
QString companyChoiceStatement();

// Each stores the row under its code: updated when it exists, added otherwise.
void saveCompany(Database& db, qint64 code, const QString& name);
void saveModel(Database& db, qint64 code, qint64 company, const QString& name);
// A new party starts with balance 0; an existing party keeps its balance. A party with a
// balance is not switched to counter: nothing is stored and the balance is given back.
struct PartySave {
    bool saved = true;
    double balance = 0;
};
PartySave saveParty(Database& db, MasterPage page, qint64 code, const PartyDetails& details);

// True while other rows (models, devices, documents, ledger entries) refer to the row.
bool isMasterReferenced(Database& db, MasterPage page, qint64 code);
// Deletes the row unless it is referenced by then; true when it was deleted.
bool deleteMaster(Database& db, MasterPage page, qint64 code);

// A company choice "code     name" gives its whole code.
qint64 companyCodeOfChoice(const QString& shown);
// A type choice "0        Regular" / "1        Counter" gives its first digit.
int partyTypeOfChoice(const QString& shown);

struct MasterReport {
    QString layout;
    QString statement;
};
MasterReport masterReport(MasterPage page);

} // namespace velkor
