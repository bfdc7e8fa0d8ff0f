// The document rules without a window: what may be entered, what Save checks, the states.
#include "support/test_core.h"

#include "data/query_ops.h"
#include "documents/counter_parties.h"
#include "documents/device_lookup.h"
#include "documents/document_editor.h"
#include "documents/imei_check.h"
#include "documents/pending_sessions.h"
#include "documents/posting.h"

#include <QSignalSpy>
#include <QSqlRecord>

using namespace velkor;
using namespace velkor::test;

namespace {

using T = DocumentType;
using F = DocField;

// Adds company 1 with model 1, supplier 3, ordinary customer 12 and counter customer 1 (Typ 1).
// The tests type these codes.
void seed(Database& db) {
    db.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (1, 'Nokia')"));
    db.exec(QStringLiteral("INSERT INTO DevModels (MdID, MdName, Cmp) VALUES (1, 'Lumia', 1)"));
    db.exec(QStringLiteral("INSERT INTO Supplier (SID, SName, Address, CNIC, Contact, Balance, Typ) VALUES "
                           "(3, 'Hafeez Traders', 'Hall Road', '35202', '0300', 0, 0)"));
    db.exec(
        QStringLiteral("INSERT INTO Customer (CID, CName, Address, CNIC, Contact, Balance, Typ) VALUES "
                       "(12, 'Ali Khan', 'Model Town', '1', '0333', 0, 0), (1, 'Counter Sale', 'x', 'x', 'x', 0, 1)"));
}

// Posts the lines as one document of the kind from another workstation.
void post(Database& db, T type, qint64 party, const std::vector<PendingLine>& lines) {
    // The lines go in as pending lines under the tag "[ SEED ]" and are posted as one document.
    // That tag's pending lines are then cleared, so none stay pending.
    const QString tag = QStringLiteral("[ SEED ]");
    for (const PendingLine& l : lines)
        savePendingLine(db, type, tag, l);
    PostingInput in;
    in.type = type;
    in.tag = tag;
    in.partyCode = party;
    // The party keeps the details it has.
    const DocumentKind& k = documentKind(type);
    // The party's name, address, CNIC and contact are read from the table and columns documentKind
    // names for the type. The party must exist, since first() is taken.
    const QSqlRecord r = db.rows(QStringLiteral("SELECT %1, Address, CNIC, Contact FROM %2 WHERE %3 = ?")
                                     .arg(k.partyName, k.partyTable, k.partyCode),
                                 {party})
                             .first();
    in.name = r.value(0).toString();
    in.address = r.value(1).toString();
    in.cnic = r.value(2).toString();
    in.contact = r.value(3).toString();
    postDocument(db, in);
    clearPendingLines(db, type, tag);
}

// A nonzero itm makes an item line that costs 10 and sells at 15; zero makes a handset at 100 and
// 150. net is qty times cost, so four chargers give 40.
PendingLine line(qint64 sno, const char* code, const char* name, double qty, const char* imei, qint64 itm) {
    PendingLine l;
    l.sno = sno;
    l.rndt = QString::fromLatin1(code);
    l.pname = QString::fromLatin1(name);
    l.cmp = 1;
    l.cname = QStringLiteral("Nokia");
    l.mdid = 1;
    l.mdname = QStringLiteral("Lumia");
    l.qty = qty;
    l.cost = itm ? 10 : 100;
    l.sale = itm ? 15 : 150;
    l.net = qty * l.cost;
    l.ime1 = QString::fromLatin1(imei);
    l.itm = itm;
    return l;
}

// A handset in stock (111), a handset sold (222), four chargers.
void stock(Database& db) {
    // Purchase 1 from supplier 3 brings in handsets H1 (IMEI 111) and H2 (IMEI 222) and four C1
    // chargers. H2 is then sold to customer 12, and that sale is the 150 partyHeader reads as her
    // balance.
    post(db, T::Purchase, 3,
         {line(1, "H1", "Mobile Device", 1, "111", 0), line(2, "H2", "Mobile Device", 1, "222", 0),
          line(3, "C1", "Charger", 4, "", 1)});
    PendingLine sold = line(1, "H2", "Mobile Device", 1, "222", 0);
    // The sale line's net is its sale price, 150, not qty times cost.
    sold.net = sold.sale;
    post(db, T::SaleInvoice, 12, {sold});
}

// A shop that trades: the parties and stock above.
void tradingShop(Database& db) {
    seed(db);
    stock(db);
}

// One workstation's editor, with the focus it last asked for.
struct Desk {
    // Each Desk owns a database, a workstation with its session and prompter, and an editor on
    // both. focus keeps the last field that focusRequested named.
    TestDatabase tdb;
    std::unique_ptr<CoreWorkstation> ws;
    std::unique_ptr<DocumentEditor> ed;
    std::optional<DocField> focus;
    // The shop function fills the database before the editor opens on it. It is tradingShop unless
    // a test passes another.
    explicit Desk(T type, void (*shop)(Database&) = &tradingShop) {
        shop(tdb.db());
        ws = std::make_unique<CoreWorkstation>();
        open(type);
    }
    // Replaces the editor on the same database and workstation. The focus connection is made again
    // for the new editor, and the document starts cleared.
    void open(T type) {
        ed = std::make_unique<DocumentEditor>(tdb.db(), ws->session, ws->prompter, type);
        QObject::connect(ed.get(), &DocumentEditor::focusRequested, [this](DocField f) { focus = f; });
        ed->clearDocument();
    }
    Database& db() { return tdb.db(); }
    ScriptedPrompter& prompter() { return ws->prompter; }
    // Types the text, then presses Enter in that field.
    void enter(DocField f, const QString& text) {
        ed->input(f, text);
        ed->enter(f);
    }
    // The number of lines the editor's grid shows now.
    qint64 pending() { return qint64(ed->lines().rows.size()); }
    qint64 stored(const QString& sql) { return db().scalar(sql).toLongLong(); }
};

// The same IMEI with its last digit mistyped.
QString mistyped(const QString& imei) {
    // Adds 1 to the fifteenth digit, the check digit, wrapping 9 to 0, so the code no longer
    // passes its check. The IMEI needs at least 15 characters.
    return imei.left(14) + QString::number((imei.at(14).digitValue() + 1) % 10);
}
// The IMEI printed on handset n of a distributor's box.
QString boxImei(int n) {
    // n is padded to six digits after the eight given, so n = 12 gives 35693803000012, and that
    // string is passed to imeiOf.
    return imeiOf(QStringLiteral("35693803%1").arg(n, 6, 10, QLatin1Char('0')));
}

// The first handset of a box scanned with the same-model path on, once company, model and
// prices are there: Nokia Lumia at 100, sold at 120.
void firstOfBox(Desk& d, const QString& imei) {
    // The same-model switch goes on first. The check below requires that company, model and prices
    // alone put the editor into scanning, so the IMEI entered after it is taken as a scan.
    d.ed->setSameModel(true);
    d.enter(F::company, QStringLiteral("1"));
    d.enter(F::model, QStringLiteral("1"));
    d.enter(F::costPrice, QStringLiteral("100"));
    d.enter(F::salePrice, QStringLiteral("120"));
    QVERIFY(d.ed->isScanning());
    d.enter(F::imei1, imei);
}

} // namespace

class DocumentEditorTest : public QObject {
    Q_OBJECT
private slots:
    void partyHeader();
    void saleOfHandset();
    void longDeviceListGrowsAsAsked();
    void purchaseNameListGrowsAsAsked();
    void fromStockRefusals_data();
    void fromStockRefusals();
    void enterAgainAsks();
    void lossAsks();
    void purchaseHandsetAndImeiTests();
    void saveChecks_data();
    void saveChecks();
    void stateAcrossSaveAndClear();
    void recallAndWriteBack();
    void reopenAndRepost();
    void partyCodeIsAWholeNumber_data();
    void partyCodeIsAWholeNumber();
    void enterAgainNeverTakesMoreThanInHand();
    void purchaseRefusesAmountsPastTheRule();
    void existingHandsetCodeTakesTheHandsetPath();
    void soldHandsetIsBoughtBackOnItsOwnRow();
    void reopenedSaleCorrected();
    void reopenedPurchaseLineWrittenBack();
    void boxOfHandsetsByScanner();
    void checkDigitQuestion_data();
    void checkDigitQuestion();
    void sameModelSwitchedOff();
    void newShopSellsToAWalkInBuyer();
    void emptyPartyBoxTakesNobody_data();
    void emptyPartyBoxTakesNobody();
    void purchaseListsHideTheirMarkersAndPickByRow();
};

// An existing customer fills and locks the name, sends focus to the item and shows the 150 owed
// from stock(). Counter code 1 empties the party fields for a new name. An unknown code leaves
// them empty and says nothing.
void DocumentEditorTest::partyHeader() {
    Desk d(T::SaleInvoice);
    d.enter(F::partyCode, QStringLiteral("12"));
    QCOMPARE(d.ed->value(F::partyName), QStringLiteral("Ali Khan"));
    QVERIFY(!d.ed->isEditable(F::partyName));
    QCOMPARE(d.focus, F::itemName);
    QCOMPARE(d.ed->balance(), QStringLiteral("150"));

    d.enter(F::partyCode, QStringLiteral("1")); // the counter party is named anew
    QCOMPARE(d.ed->value(F::partyName), QString());
    QVERIFY(d.ed->isEditable(F::partyName) && d.ed->isEditable(F::contact));
    QCOMPARE(d.ed->partyType(), QStringLiteral("1"));
    QCOMPARE(d.focus, F::partyName);

    d.enter(F::partyCode, QStringLiteral("999"));
    QCOMPARE(d.ed->value(F::address), QString());
    QVERIFY(d.prompter().messages.isEmpty());
}

void DocumentEditorTest::saleOfHandset() {
    Desk d(T::SaleInvoice);
    d.enter(F::itemName, QStringLiteral("111"));
    QCOMPARE(d.ed->value(F::deviceCode), QStringLiteral("H1"));
    // The sale price H1 was bought to sell at.
    QCOMPARE(d.ed->value(F::salePrice), QStringLiteral("150"));
    QCOMPARE(d.ed->value(F::quantity), QStringLiteral("1"));
    QVERIFY(!d.ed->isEditable(F::quantity));
    QCOMPARE(d.focus, F::salePrice);
    d.enter(F::salePrice, QStringLiteral("160"));
    QVERIFY(d.prompter().messages.isEmpty());
    QCOMPARE(d.pending(), 1);
    QCOMPARE(d.ed->totals().net, 160.0);
    // After the line is added, the next line is numbered 2.
    QCOMPARE(d.ed->value(F::lineNumber), QStringLiteral("2"));
    QCOMPARE(d.ed->value(F::itemName), QString());
    QCOMPARE(d.ed->state(), DocumentEditor::State::changed);
    QCOMPARE(d.focus, F::itemName);
}

// A search finding more devices than a page shows the first page, gives the rest as the
// list asks, and a pick far down takes the device of that row.
void DocumentEditorTest::longDeviceListGrowsAsAsked() {
    // With 450 covers, the first page and the next each hold kDevicePage rows and the last holds
    // 50, so a page is 200 here. An empty answer means the list is complete.
    Desk d(T::SaleInvoice);
    stockCovers(d.db(), 450);
    d.enter(F::itemName, QStringLiteral("cover"));
    QCOMPARE(d.ed->list(DocList::lookup).values.size(), size_t(kDevicePage));
    QCOMPARE(d.ed->moreListRows(DocList::lookup).size(), size_t(kDevicePage));
    QCOMPARE(d.ed->moreListRows(DocList::lookup).size(), size_t(50));
    QVERIFY(d.ed->moreListRows(DocList::lookup).empty());
    QCOMPARE(d.ed->list(DocList::lookup).values.size(), size_t(450));
    // Row index 419 is zero-based.
    d.ed->listKey(DocList::lookup, Qt::Key_Return, 419); // the 420th row
    QCOMPARE(d.ed->value(F::deviceCode), QStringLiteral("K420"));
    QCOMPARE(d.focus, F::quantity);
}

// The Purchase window's item name search reads its list a page at a time too, in name order.
void DocumentEditorTest::purchaseNameListGrowsAsAsked() {
    // The same paging as the sale's device search, reached after typedInItemName.
    Desk d(T::Purchase);
    stockCovers(d.db(), 450);
    d.ed->typedInItemName();
    d.enter(F::itemName, QStringLiteral("cover"));
    QCOMPARE(d.ed->list(DocList::lookup).values.size(), size_t(kDevicePage));
    QCOMPARE(d.ed->moreListRows(DocList::lookup).size(), size_t(kDevicePage));
    QCOMPARE(d.ed->moreListRows(DocList::lookup).size(), size_t(50));
    QVERIFY(d.ed->moreListRows(DocList::lookup).empty());
    const GridData& list = d.ed->list(DocList::lookup);
    QCOMPARE(list.values.size(), size_t(450));
    // Row r holds code K with r + 1 padded to three digits, so row 0 is K001 and row 419 is K420.
    for (size_t row = 0; row < list.values.size(); ++row)
        QCOMPARE(list.value(row, QStringLiteral("RNDT")).toString(),
                 QStringLiteral("K%1").arg(row + 1, 3, 10, QChar(u'0')));
    d.ed->listKey(DocList::lookup, Qt::Key_Return, 419); // the 420th row
    QCOMPARE(d.ed->value(F::deviceCode), QStringLiteral("K420"));
    QCOMPARE(d.ed->value(F::itemName), QStringLiteral("Cover 420"));
    QCOMPARE(d.focus, F::quantity);
}

// Each row gives the document type, the search text, a quantity (blank leaves the filled one), the
// price, the expected message and the field focus returns to.
void DocumentEditorTest::fromStockRefusals_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    QTest::newRow("sold handset") << int(T::SaleInvoice) << "222"
                                  << ""
                                  << ""
                                  << "This mobile device is not present is stock. Cannot receive again."
                                  << int(F::itemName);
    QTest::newRow("handset in stock returned")
        << int(T::SaleReturn) << "111"
        << ""
        << ""
        << "This mobile device is already present is stock. Cannot receive again." << int(F::itemName);
    QTest::newRow("more than in hand") << int(T::SaleInvoice) << "Charger"
                                       << "5"
                                       << "15"
                                       << "Inhand quantity is : 4" << int(F::quantity);
    QTest::newRow("no quantity") << int(T::SaleInvoice) << "Charger"
                                 << "0"
                                 << "15"
                                 << "Enter Quantity Please." << int(F::quantity);
    QTest::newRow("no price") << int(T::SaleInvoice) << "111"
                              << ""
                              << "0"
                              << "Enter Sale price, please." << int(F::salePrice);
    QTest::newRow("blank price") << int(T::SaleInvoice) << "111"
                                 << ""
                                 << ""
                                 << "Complete the entry please." << int(F::salePrice);
}

// When the search itself is refused, quantity and price are skipped. Either way, the last message
// must be the expected critical one, no line is added and the document stays untouched.
void DocumentEditorTest::fromStockRefusals() {
    QFETCH(int, type);
    QFETCH(QString, search);
    QFETCH(QString, qty);
    QFETCH(QString, price);
    QFETCH(QString, message);
    QFETCH(int, focus);
    Desk d{T(type)};
    d.enter(F::itemName, search);
    if (d.prompter().messages.isEmpty()) {
        if (!qty.isEmpty())
            d.ed->input(F::quantity, qty);
        d.enter(F::salePrice, price);
    }
    QCOMPARE(d.prompter().lastText(), message);
    QCOMPARE(d.prompter().messages.last().icon, Icon::Critical);
    QCOMPARE(d.focus, F(focus));
    QCOMPARE(d.pending(), 0);
    QCOMPARE(d.ed->state(), DocumentEditor::State::untouched);
}

// A No queued before the second search declines entering the charger again and leaves the item
// unloaded. The question defaults to No. A handset already on a line is refused without a
// question.
void DocumentEditorTest::enterAgainAsks() {
    Desk d(T::SaleInvoice);
    d.enter(F::itemName, QStringLiteral("Charger"));
    d.ed->input(F::quantity, QStringLiteral("2"));
    d.enter(F::salePrice, QStringLiteral("15"));
    QCOMPARE(d.pending(), 1);
    d.prompter().answerNo();
    d.enter(F::itemName, QStringLiteral("Charger"));
    QCOMPARE(d.prompter().lastText(), QStringLiteral("This Item is already entered. Do you want to enter again."));
    QCOMPARE(d.prompter().messages.last().defaultButton, Answer::No);
    QCOMPARE(d.ed->value(F::deviceCode), QString());
    // A handset on a line is refused outright.
    d.enter(F::itemName, QStringLiteral("111"));
    d.enter(F::salePrice, QStringLiteral("150"));
    d.enter(F::itemName, QStringLiteral("111"));
    QCOMPARE(d.prompter().lastText(), QStringLiteral("This Item is already entered. Cannot enter again."));
    // The charger line and the handset line.
    QCOMPARE(d.pending(), 2);
}

// Cost 100 and sale 90 make a loss of 10. The No keeps the line out; with a Yes queued, Enter on
// the same price adds it.
void DocumentEditorTest::lossAsks() {
    Desk d(T::SaleInvoice);
    d.enter(F::itemName, QStringLiteral("111"));
    d.prompter().answerNo();
    d.enter(F::salePrice, QStringLiteral("90"));
    QCOMPARE(d.prompter().lastText(), QStringLiteral("You have loss of Rs. 10. Do you want to proceed?"));
    QCOMPARE(d.pending(), 0);
    d.prompter().answerYes();
    d.ed->enter(F::salePrice);
    QCOMPARE(d.pending(), 1);
}

// A purchase opens on the handset path, with the item name set and a 20-character device code made
// for it. IMEI 111 is refused as in stock, then the same IMEI in both boxes is refused. With IMEI2
// emptied, "+" adds the line and focus goes back to cost.
void DocumentEditorTest::purchaseHandsetAndImeiTests() {
    Desk d(T::Purchase);
    QCOMPARE(d.ed->value(F::itemName), QStringLiteral("Mobile Device"));
    QCOMPARE(d.ed->value(F::deviceCode).size(), 20);
    d.enter(F::company, QStringLiteral("1"));
    QCOMPARE(d.ed->value(F::companyName), QStringLiteral("Nokia"));
    d.enter(F::model, QStringLiteral("1"));
    QCOMPARE(d.focus, F::costPrice);
    d.enter(F::costPrice, QStringLiteral("100"));
    d.enter(F::salePrice, QStringLiteral("120"));
    QCOMPARE(d.focus, F::imei1);
    d.enter(F::imei1, QStringLiteral("111")); // in stock
    QCOMPARE(d.prompter().lastText(),
             QStringLiteral("This mobile device IME is already present is stock. Cannot receive again."));
    QCOMPARE(d.focus, F::imei1);
    d.ed->input(F::imei1, QStringLiteral("555"));
    d.enter(F::imei2, QStringLiteral("555"));
    QCOMPARE(d.prompter().lastText(), QStringLiteral("IMEI already entered. Try another please."));
    d.ed->input(F::imei2, {});
    // Earlier messages are dropped, so the check below sees only what "+" says.
    d.prompter().clear();
    d.ed->plus(F::imei1);
    QVERIFY(d.prompter().messages.isEmpty());
    QCOMPARE(d.pending(), 1);
    QCOMPARE(d.ed->value(F::quantity), QStringLiteral("1"));
    QCOMPARE(d.focus, F::costPrice);
    // The one handset at cost 100.
    QCOMPARE(d.ed->totals().cost, 100.0);
}

// withLine adds the handset line first. The message is what Save says, and focus is where Save
// sends the user.
void DocumentEditorTest::saveChecks_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withLine");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    QTest::newRow("no lines") << "12"
                              << "" << false << "No record to save." << int(F::address);
    QTest::newRow("no code") << ""
                             << "" << true << "Enter Customer Code please." << int(F::partyCode);
    QTest::newRow("code not a number") << "x7"
                                       << "" << true << "Enter correc Code please." << int(F::partyCode);
    QTest::newRow("new customer without name") << "44"
                                               << "" << true << "Enter Customer Name, please." << int(F::partyName);
    QTest::newRow("new customer without address")
        << "44"
        << "Zia" << true << "Enter Customer Address, please." << int(F::address);
}

// A refused Save writes nothing. InvM keeps only the sale stock() posted, and Customer keeps its
// two rows.
void DocumentEditorTest::saveChecks() {
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(bool, withLine);
    QFETCH(QString, message);
    QFETCH(int, focus);
    Desk d(T::SaleInvoice);
    if (withLine) {
        d.enter(F::itemName, QStringLiteral("111"));
        d.enter(F::salePrice, QStringLiteral("150"));
    }
    d.ed->input(F::partyCode, code);
    d.ed->input(F::partyName, name);
    d.ed->save();
    QCOMPARE(d.prompter().lastText(), message);
    QCOMPARE(d.focus, F(focus));
    QCOMPARE(d.stored(QStringLiteral("SELECT COUNT(*) FROM InvM")), 1);
    QCOMPARE(d.stored(QStringLiteral("SELECT COUNT(*) FROM Customer")), 2);
}

// Clear and Save both ask while lines are unsaved, and a No to either leaves the document as it
// was. Once saved, customer 12 owes 150 + 150 = 300 and H1 leaves stock. Clear then asks nothing
// and opens number 3, which follows sale 1 from stock() and this sale 2.
void DocumentEditorTest::stateAcrossSaveAndClear() {
    Desk d(T::SaleInvoice);
    d.enter(F::partyCode, QStringLiteral("12"));
    d.enter(F::itemName, QStringLiteral("111"));
    d.enter(F::salePrice, QStringLiteral("150"));
    QVERIFY(d.ed->hasUnsavedLines());
    d.prompter().answerNo(); // Clear asks over unsaved lines
    // Declined, clearCommand reports false and the line stays.
    QVERIFY(!d.ed->clearCommand());
    QCOMPARE(d.pending(), 1);
    d.prompter().answerNo(); // the Save question
    d.ed->save();
    QCOMPARE(d.ed->state(), DocumentEditor::State::changed);
    d.prompter().answerYes();
    d.ed->save();
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(d.ed->state(), DocumentEditor::State::saved);
    QCOMPARE(d.ed->balanceCaption(), QStringLiteral("New Balance"));
    QCOMPARE(d.ed->balance(), QStringLiteral("300"));
    QVERIFY(!d.ed->clockRuns());
    QCOMPARE(d.stored(QStringLiteral("SELECT Qty FROM Devices WHERE RNDT = 'H1'")), 0);
    // A second Save only says the record is saved already.
    d.ed->save();
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Record already saved."));
    QVERIFY(d.ed->readyToPrint());
    d.prompter().clear();
    QVERIFY(d.ed->clearCommand()); // saved: no question
    QVERIFY(d.prompter().messages.isEmpty());
    QCOMPARE(d.ed->number(), 3);
    QCOMPARE(d.ed->balanceCaption(), QStringLiteral("Balance"));
    QCOMPARE(d.focus, F::partyCode);
}

void DocumentEditorTest::recallAndWriteBack() {
    Desk d(T::SaleInvoice);
    d.enter(F::itemName, QStringLiteral("Charger"));
    d.ed->input(F::quantity, QStringLiteral("2"));
    d.enter(F::salePrice, QStringLiteral("15"));
    d.ed->recallLine(0);
    QVERIFY(d.ed->isRecalled());
    QCOMPARE(d.ed->value(F::deviceCode), QStringLiteral("C1"));
    QCOMPARE(d.ed->value(F::quantity), QStringLiteral("2"));
    QCOMPARE(d.ed->value(F::amount), QStringLiteral("30"));
    QCOMPARE(d.focus, F::quantity);
    d.ed->input(F::quantity, QStringLiteral("3"));
    QCOMPARE(d.ed->value(F::amount), QStringLiteral("45"));
    d.ed->enter(F::salePrice);
    // Enter on the recalled line writes it back in place and ends the recall.
    QVERIFY(!d.ed->isRecalled());
    QCOMPARE(d.pending(), 1);
    QCOMPARE(d.ed->totals().net, 45.0);
    d.prompter().answerYes();
    d.ed->deleteLine(0);
    QCOMPARE(d.pending(), 0);
}

// A saved invoice reopened in a fresh editor comes back untouched, with its party, its line and
// its stored time, and the clock stopped. Saved again, it keeps its number, and its lines replace
// the old ones rather than add to them: one Invoice row.
void DocumentEditorTest::reopenAndRepost() {
    Desk d(T::SaleInvoice);
    d.enter(F::partyCode, QStringLiteral("12"));
    d.enter(F::itemName, QStringLiteral("111"));
    d.enter(F::salePrice, QStringLiteral("150"));
    d.prompter().answerYes();
    d.ed->save();
    const qint64 number = d.ed->number();
    d.open(T::SaleInvoice);
    d.ed->reopen(number);
    QVERIFY(d.ed->isEditing());
    QCOMPARE(d.ed->state(), DocumentEditor::State::untouched);
    QCOMPARE(d.ed->value(F::partyName), QStringLiteral("Ali Khan"));
    QCOMPARE(d.ed->value(F::lineNumber), QStringLiteral("2"));
    QCOMPARE(d.pending(), 1);
    QVERIFY(!d.ed->clockRuns());
    QVERIFY(d.ed->storedTime().isValid());
    QCOMPARE(d.focus, F::itemName);
    d.prompter().answerYes();
    d.ed->save();
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(d.ed->number(), number);
    QCOMPARE(d.stored(QStringLiteral("SELECT COUNT(*) FROM InvM")), 2);
    QCOMPARE(d.stored(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE InvNo = 2")), 1);
    d.ed->reopen(99); // no such document: cleared, nothing said
    QVERIFY(!d.ed->isEditing());
    QCOMPARE(d.pending(), 0);
}

// Every row must be refused with the one message for whole numbers from 0 to 999999999.
void DocumentEditorTest::partyCodeIsAWholeNumber_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("fraction") << "1.5";
    QTest::newRow("negative") << "-5";
    QTest::newRow("nan") << "nan";
    QTest::newRow("inf") << "inf";
    QTest::newRow("huge") << "1e308";
    QTest::newRow("20 digits") << "99999999999999999999";
    QTest::newRow("past the bound") << "1000000000";
}

// Every other party field is filled, so only the code can fail. Nothing is posted: no invoice, no
// new customer, and H1 still in stock.
void DocumentEditorTest::partyCodeIsAWholeNumber() {
    QFETCH(QString, code);
    Desk d(T::SaleInvoice);
    d.enter(F::itemName, QStringLiteral("111"));
    d.enter(F::salePrice, QStringLiteral("150"));
    for (DocField f : {F::partyName, F::address, F::cnic, F::contact})
        d.ed->input(f, QStringLiteral("x"));
    d.ed->input(F::partyCode, code);
    d.prompter().answerYes();
    d.ed->save();
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Customer Code must be a whole number from 0 to 999999999."));
    QCOMPARE(d.focus, F::partyCode);
    QCOMPARE(d.stored(QStringLiteral("SELECT COUNT(*) FROM InvM")), 1);
    QCOMPARE(d.stored(QStringLiteral("SELECT COUNT(*) FROM Customer")), 2);
    QCOMPARE(d.stored(QStringLiteral("SELECT Qty FROM Devices WHERE RNDT = 'H1'")), 1);
}

// All four chargers go on the first line, and a second line of 1 is refused with what is in hand
// and what is already entered. When the first line itself is recalled, its own 4 are not counted
// against it, so 3 is taken: 3 × 15 = 45.
void DocumentEditorTest::enterAgainNeverTakesMoreThanInHand() {
    Desk d(T::SaleInvoice);
    d.enter(F::itemName, QStringLiteral("Charger"));
    d.ed->input(F::quantity, QStringLiteral("4"));
    d.enter(F::salePrice, QStringLiteral("15"));
    d.prompter().answerYes();
    d.enter(F::itemName, QStringLiteral("Charger"));
    d.ed->input(F::quantity, QStringLiteral("1"));
    d.enter(F::salePrice, QStringLiteral("15"));
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Inhand quantity is : 4. Already entered : 4"));
    QCOMPARE(d.pending(), 1);
    // The line itself written back may change within what is in hand.
    d.ed->recallLine(0);
    d.ed->input(F::quantity, QStringLiteral("3"));
    d.ed->enter(F::salePrice);
    QCOMPARE(d.pending(), 1);
    QCOMPARE(d.ed->totals().net, 45.0);
}

// A sale price past the bound stops "+" and Enter alike and keeps focus there. The bound itself,
// 999999999, is stored as typed.
void DocumentEditorTest::purchaseRefusesAmountsPastTheRule() {
    Desk d(T::Purchase);
    d.enter(F::company, QStringLiteral("1"));
    d.enter(F::model, QStringLiteral("1"));
    d.enter(F::costPrice, QStringLiteral("100"));
    d.ed->input(F::salePrice, QStringLiteral("99999999999999999999"));
    d.ed->input(F::imei1, QStringLiteral("777"));
    d.ed->plus(F::imei1);
    QCOMPARE(d.prompter().lastText(), QStringLiteral("S.Price must be a whole number from 0 to 999999999."));
    QCOMPARE(d.focus, F::salePrice);
    QCOMPARE(d.pending(), 0);
    d.enter(F::salePrice, QStringLiteral("1000000000"));
    QCOMPARE(d.focus, F::salePrice); // Enter does not move on past the rule either
    d.ed->input(F::salePrice, QStringLiteral("999999999"));
    d.ed->plus(F::imei1);
    QCOMPARE(d.pending(), 1);
    QCOMPARE(d.stored(QStringLiteral("SELECT Sale FROM TempPurch WHERE IME1 = '777'")), 999999999);
}

// A code typed into the device code box that names handset H1 switches off the item path and fills
// its IMEI 111 with quantity 1. "+" then refuses it as in stock.
void DocumentEditorTest::existingHandsetCodeTakesTheHandsetPath() {
    Desk d(T::Purchase);
    d.ed->focusEntered(F::deviceCode);
    d.enter(F::deviceCode, QStringLiteral("H1"));
    QVERIFY(!d.ed->isItemMode());
    QCOMPARE(d.ed->value(F::imei1), QStringLiteral("111"));
    QCOMPARE(d.ed->value(F::quantity), QStringLiteral("1"));
    QCOMPARE(d.focus, F::imei1);
    d.ed->plus(F::imei1);
    QCOMPARE(d.prompter().lastText(),
             QStringLiteral("This mobile device IME is already present is stock. Cannot receive again."));
    QCOMPARE(d.pending(), 0);
}

// 222 was sold in stock(), so buying it back passes. The pending line takes H2's code, and after
// Save the one Devices row for 222 is back in stock at the new cost of 80.
void DocumentEditorTest::soldHandsetIsBoughtBackOnItsOwnRow() {
    Desk d(T::Purchase);
    d.enter(F::partyCode, QStringLiteral("3"));
    d.enter(F::company, QStringLiteral("1"));
    d.enter(F::model, QStringLiteral("1"));
    d.enter(F::costPrice, QStringLiteral("80"));
    d.enter(F::salePrice, QStringLiteral("140"));
    d.ed->input(F::imei1, QStringLiteral("222"));
    d.ed->plus(F::imei1);
    QVERIFY(d.prompter().messages.isEmpty());
    QCOMPARE(d.pending(), 1);
    QCOMPARE(d.db().scalar(QStringLiteral("SELECT RNDT FROM TempPurch WHERE IME1 = '222'")).toString(),
             QStringLiteral("H2"));
    d.prompter().answerYes();
    d.ed->save();
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(d.stored(QStringLiteral("SELECT COUNT(*) FROM Devices WHERE IME1 = '222'")), 1);
    QCOMPARE(d.stored(QStringLiteral("SELECT Qty FROM Devices WHERE RNDT = 'H2'")), 1);
    QCOMPARE(d.stored(QStringLiteral("SELECT Cost FROM Devices WHERE RNDT = 'H2'")), 80);
}

// The invoice sells H1 at 150 and all four chargers at 15. Reopened, the chargers it sold count as
// in hand for its own line, so 3 passes without a message. H1, sold by this same invoice, is sold
// again at 155 after its line is deleted. Once saved, one charger is back in stock, H1 is out, and
// net is 3 × 15 + 155 = 200.
void DocumentEditorTest::reopenedSaleCorrected() {
    Desk d(T::SaleInvoice);
    d.enter(F::partyCode, QStringLiteral("12"));
    d.enter(F::itemName, QStringLiteral("111"));
    d.enter(F::salePrice, QStringLiteral("150"));
    d.enter(F::itemName, QStringLiteral("Charger"));
    d.ed->input(F::quantity, QStringLiteral("4"));
    d.enter(F::salePrice, QStringLiteral("15"));
    d.prompter().answerYes();
    d.ed->save();
    const qint64 number = d.ed->number();
    QCOMPARE(d.stored(QStringLiteral("SELECT Qty FROM Devices WHERE RNDT = 'C1'")), 0);

    d.open(T::SaleInvoice);
    d.ed->reopen(number);
    d.prompter().clear();
    // The chargers this invoice sold count as in hand for its own line.
    const int charger = d.ed->lines().rows[0].value(1) == QLatin1String("C1") ? 0 : 1;
    d.ed->recallLine(charger);
    d.ed->input(F::quantity, QStringLiteral("3"));
    d.ed->enter(F::salePrice);
    QVERIFY(d.prompter().messages.isEmpty());
    // The handset's line removed and entered again.
    d.prompter().answerYes();
    d.ed->deleteLine(1 - charger);
    d.enter(F::itemName, QStringLiteral("111"));
    d.enter(F::salePrice, QStringLiteral("155"));
    QVERIFY(d.prompter().messages.size() == 1); // only the delete question
    QCOMPARE(d.pending(), 2);
    d.prompter().answerYes();
    d.ed->save();
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(d.stored(QStringLiteral("SELECT Qty FROM Devices WHERE RNDT = 'C1'")), 1);
    QCOMPARE(d.stored(QStringLiteral("SELECT Qty FROM Devices WHERE RNDT = 'H1'")), 0);
    QCOMPARE(d.stored(QStringLiteral("SELECT SUM(Net) FROM Invoice WHERE InvNo = %1").arg(number)), 200);
}

// The handset a reopened purchase brought in is its own line, not a second unit.
void DocumentEditorTest::reopenedPurchaseLineWrittenBack() {
    // Purchase 1, from stock(), has three lines. Recalling H1's line and changing its cost writes
    // the line back in place, still three lines, without the in-stock refusal its IMEI would get
    // as a new line.
    Desk d(T::Purchase);
    d.ed->reopen(1);
    QCOMPARE(d.pending(), 3);
    int handset = -1;
    for (int r = 0; r < 3; ++r)
        if (d.ed->lines().rows[size_t(r)].value(1) == QLatin1String("H1"))
            handset = r;
    d.ed->recallLine(handset);
    QCOMPARE(d.focus, F::costPrice);
    d.ed->input(F::costPrice, QStringLiteral("90"));
    d.ed->plus(F::imei1);
    QVERIFY(d.prompter().messages.isEmpty());
    QCOMPARE(d.pending(), 3);
    QCOMPARE(d.stored(QStringLiteral("SELECT Cost FROM TempPurch WHERE RNDT = 'H1'")), 90);
}

// Twenty handsets scanned out of one box, the first one too: two are in stock already, one is on
// another workstation's pending purchase, one is misread. The other sixteen are lines of their
// own at once, and the refusals are listed without a message box.
void DocumentEditorTest::boxOfHandsetsByScanner() {
    Desk d(T::Purchase);
    // S3 gets box IMEI 3 in IME1 and S9 box IMEI 9 in IME2. Another workstation's pending line
    // holds box IMEI 12, and scan 15 is misread. So 20 − 4 = 16 scans become lines.
    post(d.db(), T::Purchase, 3, {line(1, "S3", "Mobile Device", 1, "", 0), line(2, "S9", "Mobile Device", 1, "", 0)});
    d.db().exec(QStringLiteral("UPDATE Devices SET IME1 = ? WHERE RNDT = 'S3'"), {boxImei(3)});
    d.db().exec(QStringLiteral("UPDATE Devices SET IME2 = ? WHERE RNDT = 'S9'"), {boxImei(9)});
    const QString elsewhere = QStringLiteral("[ PC2 ]");
    startPendingSession(d.db(), T::Purchase, elsewhere);
    savePendingLine(d.db(), T::Purchase, elsewhere, line(1, "P2", "Mobile Device", 1, "", 0));
    d.db().exec(QStringLiteral("UPDATE TempPurch SET IME1 = ? WHERE RNDT = 'P2'"), {boxImei(12)});
    QStringList scans;
    for (int n = 0; n < 20; ++n)
        scans << (n == 15 ? mistyped(boxImei(n)) : boxImei(n));

    // After the first scan the editor stays scanning and keeps the prices for the next one.
    firstOfBox(d, scans[0]);
    QVERIFY(d.ed->isScanning());
    QCOMPARE(d.focus, F::imei1);
    QCOMPARE(d.ed->value(F::costPrice), QStringLiteral("100"));
    for (int n = 1; n < 20; ++n) {
        // Reset, so each check shows focus was asked for IMEI1 again after that scan.
        d.focus.reset();
        d.enter(F::imei1, scans[n]);
        QCOMPARE(d.focus, F::imei1);
        QCOMPARE(d.ed->value(F::imei1), QString());
    }

    QStringList taken;
    for (int n = 0; n < 20; ++n)
        if (n != 3 && n != 9 && n != 12 && n != 15)
            taken << scans[n];
    // Only this workstation's pending rows, in SNO order, which must follow scan order.
    const QList<QSqlRecord> rows = d.db().rows(
        QStringLiteral("SELECT IME1, IME2, CMP, CName, MDID, MDName, PName, Cost, Sale, Qty, Net, ITM, RNDT, SNO "
                       "FROM TempPurch WHERE CompN = ? ORDER BY SNO"),
        {d.ws->session.computerTag});
    QCOMPARE(rows.size(), 16);
    QSet<QString> codes;
    for (int i = 0; i < rows.size(); ++i) {
        const QSqlRecord& r = rows[i];
        QCOMPARE(r.value(0).toString(), taken[i]);
        QCOMPARE(r.value(1).toString(), QString());
        QCOMPARE(r.value(2).toLongLong(), 1);
        QCOMPARE(r.value(3).toString(), QStringLiteral("Nokia"));
        QCOMPARE(r.value(4).toLongLong(), 1);
        QCOMPARE(r.value(5).toString(), QStringLiteral("Lumia"));
        QCOMPARE(r.value(6).toString(), QStringLiteral("Mobile Device"));
        QCOMPARE(r.value(7).toDouble(), 100.0);
        QCOMPARE(r.value(8).toDouble(), 120.0);
        QCOMPARE(r.value(9).toDouble(), 1.0);
        QCOMPARE(r.value(10).toDouble(), 100.0);
        QCOMPARE(r.value(11).toLongLong(), 0);
        QCOMPARE(r.value(12).toString().size(), 20);
        codes.insert(r.value(12).toString());
    }
    QCOMPARE(codes.size(), 16); // a device code of its own each
    QCOMPARE(d.pending(), 16);
    // Sixteen lines at cost 100.
    QCOMPARE(d.ed->totals().net, 1600.0);
    // Sixteen lines after it take numbers 2 to 17, so the next is 18.
    QCOMPARE(d.ed->value(F::lineNumber), QStringLiteral("18")); // the other workstation holds number 1
    QCOMPARE(d.ed->state(), DocumentEditor::State::changed);

    // Nothing asked, not even the misread code; the refusals are listed, newest first, the one
    // held elsewhere naming the workstation that holds it.
    QVERIFY(d.prompter().messages.isEmpty());
    const QList<RefusedScan>& refused = d.ed->refusedScans();
    QCOMPARE(refused.size(), 4);
    // Pairs of scan index and reason, newest refusal first.
    const std::pair<int, const char*> expected[] = {{15, "fails its check digit"},
                                                    {12, "on a pending line of [ PC2 ]"},
                                                    {9, "already in stock"},
                                                    {3, "already in stock"}};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(refused[i].imei, scans[expected[i].first]);
        QCOMPARE(refused[i].reason, QString::fromLatin1(expected[i].second));
    }
    // A handset scanned twice is refused the second time.
    d.enter(F::imei1, scans[5]);
    // Scan 5 is already a line, so it is refused, and its reason now heads the list.
    QCOMPARE(d.pending(), 16);
    QCOMPARE(d.ed->refusedScans().first().reason, QStringLiteral("already entered"));
    // Clearing empties the list; the switch stays as the user set it.
    d.ed->clearDocument();
    QVERIFY(d.ed->refusedScans().isEmpty());
    QVERIFY(d.ed->isSameModel());
    QVERIFY(!d.ed->isScanning());
}

void DocumentEditorTest::checkDigitQuestion_data() {
    QTest::addColumn<QString>("how"); // "enter", "plus", "imei2"; a scan is never asked about
    QTest::addColumn<bool>("yes");
    // Each way of entering is tried once with Yes and once with No.
    for (const char* how : {"enter", "plus", "imei2"}) {
        QTest::addRow("%s, answered Yes", how) << QString::fromLatin1(how) << true;
        QTest::addRow("%s, answered No", how) << QString::fromLatin1(how) << false;
    }
}

// A mistyped IMEI is taken only when the user says so, and asked about once per line.
void DocumentEditorTest::checkDigitQuestion() {
    // The answer is queued before the bad code goes in; for "imei2", a good IMEI fills IMEI1
    // first. Exactly one question comes, and it defaults to No. Declined, the box empties and no
    // line is added. Taken, the line holds the code once, and no later "+" or write-back asks
    // again.
    QFETCH(QString, how);
    QFETCH(bool, yes);
    Desk d(T::Purchase);
    const QString bad = mistyped(boxImei(1));
    DocField field = F::imei1;
    d.enter(F::company, QStringLiteral("1"));
    d.enter(F::model, QStringLiteral("1"));
    d.enter(F::costPrice, QStringLiteral("100"));
    d.enter(F::salePrice, QStringLiteral("120"));
    if (how == QLatin1String("imei2")) {
        d.enter(F::imei1, boxImei(0));
        field = F::imei2;
    }
    const qint64 before = d.pending();
    d.prompter().answer(yes ? Answer::Yes : Answer::No);
    d.ed->input(field, bad);
    if (how == QLatin1String("plus"))
        d.ed->plus(field);
    else
        d.ed->enter(field);
    QCOMPARE(d.prompter().messages.size(), 1);
    const ScriptedPrompter::Message& m = d.prompter().messages.first();
    QCOMPARE(m.text,
             QStringLiteral("The IMEI %1 fails its check digit: probably a typing error. Take it anyway?").arg(bad));
    QCOMPARE(m.defaultButton, Answer::No);
    QCOMPARE(m.icon, Icon::Question);
    if (!yes) {
        QCOMPARE(d.ed->value(field), QString());
        QCOMPARE(d.focus, field);
        QCOMPARE(d.pending(), before);
        // Declined from Enter, IMEI2 is not opened.
        if (how == QLatin1String("enter"))
            QVERIFY(!d.ed->isEditable(F::imei2));
        return;
    }
    if (how == QLatin1String("enter") || how == QLatin1String("imei2"))
        d.ed->plus(field); // the tests run again: the code is not asked about twice
    QCOMPARE(d.prompter().messages.size(), 1);
    QCOMPARE(d.pending(), before + 1);
    QCOMPARE(d.stored(QStringLiteral("SELECT COUNT(*) FROM TempPurch WHERE IME1 = '%1' OR IME2 = '%1'").arg(bad)), 1);
    // A line brought back and written again keeps its code without a question.
    d.ed->recallLine(0);
    d.ed->plus(F::imei1);
    QCOMPARE(d.prompter().messages.size(), 1);
    QCOMPARE(d.pending(), before + 1);
}

// Two scans make two lines. Switched off, Enter in IMEI1 moves to IMEI2 without adding, and "+"
// adds the third line, clearing the prices but keeping the company. Switched on again with the
// prices typed back, the next scan adds the fourth line at once.
void DocumentEditorTest::sameModelSwitchedOff() {
    Desk d(T::Purchase);
    firstOfBox(d, boxImei(0));
    d.enter(F::imei1, boxImei(1));
    QCOMPARE(d.pending(), 2);
    d.ed->setSameModel(false);
    QVERIFY(!d.ed->isScanning());
    // Enter in IMEI1 moves on again, and "+" adds the line as usual.
    d.enter(F::imei1, boxImei(2));
    QCOMPARE(d.pending(), 2);
    QCOMPARE(d.focus, F::imei2);
    QVERIFY(d.ed->isEditable(F::imei2));
    d.ed->plus(F::imei2);
    QCOMPARE(d.pending(), 3);
    QCOMPARE(d.focus, F::costPrice);
    // The prices are cleared after "+", so they are typed again below.
    QCOMPARE(d.ed->value(F::costPrice), QString());
    QCOMPARE(d.ed->value(F::salePrice), QString());
    QCOMPARE(d.ed->value(F::companyName), QStringLiteral("Nokia"));
    // An IMEI in stock is refused with its message again.
    d.ed->input(F::costPrice, QStringLiteral("100"));
    d.ed->input(F::salePrice, QStringLiteral("120"));
    d.enter(F::imei1, QStringLiteral("111"));
    QCOMPARE(d.prompter().lastText(),
             QStringLiteral("This mobile device IME is already present is stock. Cannot receive again."));
    // Switched on again with company, model and prices there, the next scan is a line.
    d.ed->setSameModel(true);
    QVERIFY(d.ed->isScanning());
    d.enter(F::imei1, boxImei(3));
    QCOMPARE(d.focus, F::imei1);
    QCOMPARE(d.pending(), 4);
}

// A new shop, as made: its walk-in parties, and one company and model entered in the particulars.
void newShop(Database& db) {
    addCounterParties(db);
    db.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (1, 'Nokia')"));
    db.exec(QStringLiteral("INSERT INTO DevModels (MdID, MdName, Cmp) VALUES (1, 'Lumia', 1)"));
}

// Names the one-off buyer or seller of a walk-in document.
void nameWalkIn(Desk& d, const char* name) {
    // Code 1 must send focus to the name, which shows it is the walk-in party in this shop too.
    // The four fields are then typed.
    d.enter(F::partyCode, QStringLiteral("1"));
    QCOMPARE(d.focus, F::partyName);
    d.ed->input(F::partyName, QString::fromLatin1(name));
    d.ed->input(F::address, QStringLiteral("Mall Road"));
    d.ed->input(F::cnic, QStringLiteral("35202-1"));
    d.ed->input(F::contact, QStringLiteral("0300"));
}

// A handset is bought from one walk-in seller and sold to another. The sale posts to CID 1, adds
// no customer, empties stock, and leaves CID 1 owing nothing.
void DocumentEditorTest::newShopSellsToAWalkInBuyer() {
    const QString imei = imeiOf(QStringLiteral("35693803000001"));
    Desk d(T::Purchase, &newShop);
    nameWalkIn(d, "Imran");
    d.enter(F::company, QStringLiteral("1"));
    d.enter(F::model, QStringLiteral("1"));
    d.enter(F::costPrice, QStringLiteral("100"));
    d.enter(F::salePrice, QStringLiteral("120"));
    d.ed->input(F::imei1, imei);
    d.ed->plus(F::imei1);
    d.prompter().answerYes();
    d.ed->save();
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Record Saved"));

    d.open(T::SaleInvoice);
    nameWalkIn(d, "Sana");
    d.enter(F::itemName, imei);
    d.enter(F::salePrice, QStringLiteral("150"));
    QCOMPARE(d.pending(), 1);
    d.prompter().answerYes();
    d.ed->save();
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(d.stored(QStringLiteral("SELECT CID FROM InvM")), 1);
    QCOMPARE(d.stored(QStringLiteral("SELECT COUNT(*) FROM Customer")), 1);
    QCOMPARE(d.stored(QStringLiteral("SELECT SUM(Qty) FROM Devices")), 0);
    // A walk-in buyer pays at the counter: nothing stays on the account.
    QCOMPARE(d.stored(QStringLiteral("SELECT Balance FROM Customer WHERE CID = 1")), 0);
}

void DocumentEditorTest::emptyPartyBoxTakesNobody_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("   ");
}

// With one customer only, Enter in an empty code box offers her in the list; she is taken only
// when picked.
void DocumentEditorTest::emptyPartyBoxTakesNobody() {
    // All customers but 12 are removed. An empty or blank code shows a list with her alone but
    // takes nobody. Escape returns focus to the code, and Return on row 0 takes code 12.
    QFETCH(QString, typed);
    Desk d(T::SaleInvoice);
    d.db().exec(QStringLiteral("DELETE FROM Customer WHERE CID <> 12"));
    QSignalSpy shown(d.ed.get(), &DocumentEditor::listShown);
    d.enter(F::partyCode, typed);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(d.ed->list(DocList::lookup).values.size(), size_t(1));
    QCOMPARE(d.ed->value(F::partyCode), typed);
    QCOMPARE(d.ed->value(F::partyName), QString());
    // 0, not her 150, shows that nobody was taken.
    QCOMPARE(d.ed->balance(), QStringLiteral("0"));
    d.ed->listKey(DocList::lookup, Qt::Key_Escape, 0);
    QCOMPARE(d.focus, F::partyCode);
    QCOMPARE(d.ed->value(F::partyName), QString());
    // Picked from the list, she is taken.
    d.enter(F::partyCode, typed);
    d.ed->listKey(DocList::lookup, Qt::Key_Return, 0);
    QCOMPARE(d.ed->value(F::partyCode), QStringLiteral("12"));
    QCOMPARE(d.ed->value(F::partyName), QStringLiteral("Ali Khan"));
}

// Each list of the Purchase keeps its marker (and the device list its first IMEI) out of sight,
// and a row picked fills the fields from that row.
void DocumentEditorTest::purchaseListsHideTheirMarkersAndPickByRow() {
    // Three lists are each checked for their hidden marker column and for a pick at row 1 filling
    // the fields: supplier 3, company 2, then device C2 with its company, model and prices.
    Desk d(T::Purchase);
    d.db().exec(QStringLiteral("INSERT INTO Supplier (SID, SName, Address, CNIC, Contact, Balance, Typ) VALUES "
                               "(4, 'Hafeez Mobiles', 'Mall Road', '35203', '0301', 0, 0)"));
    d.db().exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (2, 'Nokia Asia')"));
    // A second charger, C2, so the item search finds more than one row.
    post(d.db(), T::Purchase, 3, {line(1, "C2", "Charger Fast", 2, "", 1)});

    d.enter(F::partyCode, QStringLiteral("Hafeez"));
    QCOMPARE(d.ed->hiddenColumns(DocList::lookup), std::vector<int>{7});
    // Row 1 of this list is supplier 3.
    d.ed->listKey(DocList::lookup, Qt::Key_Return, 1);
    QCOMPARE(d.ed->value(F::partyCode), QStringLiteral("3"));
    QCOMPARE(d.ed->value(F::partyName), QStringLiteral("Hafeez Traders"));
    QCOMPARE(d.ed->value(F::address), QStringLiteral("Hall Road"));
    QCOMPARE(d.ed->value(F::contact), QStringLiteral("0300"));
    QCOMPARE(d.ed->partyType(), QStringLiteral("0"));

    d.enter(F::company, QStringLiteral("Nokia"));
    QCOMPARE(d.ed->hiddenColumns(DocList::models), std::vector<int>{3});
    // Row 1 of this list is company 2.
    d.ed->listKey(DocList::models, Qt::Key_Return, 1);
    QCOMPARE(d.ed->value(F::company), QStringLiteral("2"));
    QCOMPARE(d.ed->value(F::companyName), QStringLiteral("Nokia Asia"));

    // A device code is typed first; the pick below replaces it with C2.
    d.enter(F::deviceCode, QStringLiteral("C1"));
    d.enter(F::itemName, QStringLiteral("Charger"));
    QCOMPARE(d.ed->hiddenColumns(DocList::lookup), (std::vector<int>{7, 8}));
    // The device list also marks columns 9 to 11 as IMEI columns.
    QCOMPARE(d.ed->imeiColumns(DocList::lookup), (std::vector<int>{9, 10, 11}));
    d.ed->listKey(DocList::lookup, Qt::Key_Return, 1);
    QCOMPARE(d.ed->value(F::deviceCode), QStringLiteral("C2"));
    QCOMPARE(d.ed->value(F::itemName), QStringLiteral("Charger Fast"));
    QCOMPARE(d.ed->value(F::companyName), QStringLiteral("Nokia"));
    QCOMPARE(d.ed->value(F::modelName), QStringLiteral("Lumia"));
    QCOMPARE(d.ed->value(F::costPrice), QStringLiteral("10"));
    QCOMPARE(d.ed->value(F::salePrice), QStringLiteral("15"));
    QCOMPARE(d.focus, F::quantity);
}

VELKOR_GUILESS_TEST_MAIN(DocumentEditorTest)
#include "tst_document_editor.moc"
