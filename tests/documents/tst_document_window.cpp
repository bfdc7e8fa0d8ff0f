/*
 * Drives DocumentWindow through Qt Test the way a person would, for its four kinds (purchase,
 * purchase return, sale invoice and sale return), and checks both the widgets and the rows left in
 * the database. Each test builds a Desk, which is a seeded test database with one Workstation on
 * it. The test opens windows on that workstation, types into boxes through small helpers keyed by
 * DocField, and sets the answers of the workstation's ScriptedPrompter before the action that
 * asks. The prompter records every message (text, caption, icon, default button) for later
 * comparison. Unsaved lines sit in temporary tables tagged with the workstation's computer tag
 * until a save posts them into the master, line and ledger tables and into the Devices stock.
 */
#include "support/document_fields.h"
#include "support/test_support.h"

#include "data/query_ops.h"
#include "data/dialect.h"
#include "data/schema.h"
#include "documents/document_window.h"
#include "documents/pending_sessions.h"
#include "documents/posting.h"
#include "reports/report_preview.h"
#include "ui/grid.h"

#include <QCheckBox>
#include <QClipboard>
#include <array>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QTimer>

using namespace velkor;
using namespace velkor::test;

namespace {

// True when the window has that control: for controls only some kinds have (find<T> fails the
// test on a missing one).
template <typename T>
bool hasControl(QWidget* window, const QString& name) {
    // findChild searches all descendants by default, so a control nested inside a frame of the
    // window still counts as present.
    return window->findChild<T*>(name) != nullptr;
}

using T = DocumentType;
using F = DocField;

// Fills the reference tables that every Desk starts with: three companies, four models, two
// suppliers and three customers. Every balance starts at 0, so later ledger checks can compare
// balances against plain sums of the posted lines. Supplier 1 and customer 1 carry Typ 1; these
// are the counter parties whose name boxes the tests expect to open for typing.
void seed(Database& db) {
    // Both the code and the name are bound as parameters. The names are plain ASCII, so fromLatin1
    // keeps them unchanged. Company 15's name holds a "5", which is why a company search for "5"
    // lists two rows in companyModelList.
    for (auto [id, name] : {std::pair{1, "Nokia"}, {5, "Samsung"}, {15, "Infinix 5G"}})
        db.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (?, ?)"), {id, QString::fromLatin1(name)});
    // Models 1 and 2 belong to company 1, and models 3 and 4 to company 5. The purchase helpers
    // use model 1 for handsets and model 2 for quantity items. The search "gal" matches exactly
    // the two models of company 5.
    db.exec(QStringLiteral("INSERT INTO DevModels (MdID, MdName, Cmp) VALUES (1, 'Lumia', 1), (2, 'Asha', 1), "
                           "(3, 'Galaxy', 5), (4, 'Galaxy Note', 5)"));
    // Supplier 3 is the regular supplier that most tests post against. Its CNIC and contact values
    // reappear, as "cnic (contact)", in the printed return of printShowsTheStoredDocument.
    db.exec(
        QStringLiteral("INSERT INTO Supplier (SID, SName, Address, CNIC, Contact, Balance, Typ) VALUES "
                       "(3, 'Hafeez Traders', 'Hall Road', '35202', '0300', 0, 0), (1, 'Counter', '', '', '', 0, 1)"));
    // Customer 12 has an empty CNIC, which is why partyLookups finds that customer's CNIC box
    // still editable. Customer 20 is the party of most sales, and customer 1 is the counter
    // customer.
    db.exec(QStringLiteral(
        "INSERT INTO Customer (CID, CName, Address, CNIC, Contact, Balance, Typ) VALUES "
        "(12, 'Ali Khan', 'Model Town', '', '0333', 0, 0), (20, 'Alina Shah', 'Gulberg', '3520', '0345', 0, 0), "
        "(1, 'Counter Sale', 'x', 'x', 'x', 0, 1)"));
}

// The fixture of each test. tdb is declared before ws, so the database is built first and
// destroyed last, after the workstation that uses it.
struct Desk {
    TestDatabase tdb;
    std::unique_ptr<Workstation> ws;
    Desk() {
        // The reference rows are in place before the workstation is made on the database.
        seed(tdb.db());
        ws = std::make_unique<Workstation>(tdb.db());
    }
    // Windows go before the workstations and the database they work with.
    ~Desk() {
        // The destructor body runs before any member is destroyed. So every DocumentWindow still
        // alive, including the ones openWindow leaves unowned, is deleted while the workstation
        // and the database still exist.
        deleteTopLevels([](QWidget* w) { return qobject_cast<DocumentWindow*>(w) != nullptr; });
    }
    Database& db() { return tdb.db(); }
    // The prompter belongs to the workstation. A window opened on a second Workstation records its
    // messages in that workstation's prompter, not in this one.
    ScriptedPrompter& prompter() { return ws->prompter; }
};

// Makes a parentless window of the given kind on the workstation's context, shows it, and waits
// until it is the active window. Key clicks and focus checks both depend on the active window. The
// Desk destructor deletes the window later unless the test deletes it first.
DocumentWindow* openWindow(Workstation& ws, T type) {
    auto* w = new DocumentWindow(ws.ctx, type);
    w->show();
    QApplication::setActiveWindow(w);
    // A window that never becomes active only warns here. The test then fails at its first focus
    // or key check rather than at this point.
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
    return w;
}

QString text(QWidget* w, DocField f) {
    return box(w, f)->text();
}
QString label(QWidget* w, const QString& name) {
    return find<QLabel>(w, name)->text();
}
Grid* grid(QWidget* w, const char* name) {
    return find<Grid>(w, QString::fromLatin1(name));
}
// Returns an empty name when nothing has focus, so a comparison with controlName fails instead of
// dereferencing null.
QString focused() {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// Puts the focus in the box, replaces its text as a person would, and presses Enter.
void enter(QWidget* w, DocField f, const QString& typed) {
    QLineEdit* b = box(w, f);
    b->setFocus();
    // Selecting all first makes the typed text replace the old content instead of being appended
    // to it.
    b->selectAll();
    // With an empty string nothing is typed, so the box keeps its text and Enter acts on it as it
    // stands. For example, enter(w, F::imei1, {}) submits a quantity item whose IMEI1 box is
    // blank.
    if (!typed.isEmpty())
        QTest::keyClicks(b, typed);
    QTest::keyClick(b, Qt::Key_Return);
}

void click(QWidget* w, const char* button) {
    // QAbstractButton::click emits clicked at once. The window's handler, including any question
    // it asks the prompter, has therefore finished when this returns.
    find<QPushButton>(w, QString::fromLatin1(button))->click();
}

QVariant value(Database& db, const QString& sql, const QVariantList& binds = {}) {
    return db.scalar(sql, binds);
}
qint64 qtyOfImei(Database& db, const QString& imei) {
    // For a handset row, 1 means in stock and 0 means sold or sent back.
    return value(db, QStringLiteral("SELECT Qty FROM Devices WHERE IME1 = ?"), {imei}).toLongLong();
}
qint64 balance(Database& db, const QString& table, const QString& col, qint64 code) {
    // The table and column names are pasted into the SQL text with arg, and only the code is
    // bound. Callers pass fixed names only.
    return value(db, QStringLiteral("SELECT Balance FROM %1 WHERE %2 = ?").arg(table, col), {code}).toLongLong();
}

// A new handset on the Purchase window: company 1, model 1, the prices, IMEI1, then "+".
void buyHandset(QWidget* w, const QString& imei, int cost, int sale) {
    // Company 1 and model 1 are entered with Enter so their names are looked up, and the two
    // prices move the focus on to IMEI1.
    enter(w, F::company, QStringLiteral("1"));
    enter(w, F::model, QStringLiteral("1"));
    enter(w, F::costPrice, QString::number(cost));
    enter(w, F::salePrice, QString::number(sale));
    // No selectAll here: IMEI1 is expected to be empty, because adding the previous line clears
    // it. The "+" key adds the line, while Enter would move on to IMEI2 (see purchaseImeiChecks).
    QTest::keyClicks(box(w, F::imei1), imei);
    QTest::keyClick(box(w, F::imei1), Qt::Key_Plus);
}

// A quantity item on the Purchase window, typed under a new name.
void buyItem(QWidget* w, const QString& name, int qty, int cost, int sale) {
    // Typing a name turns the window into item mode. selectAll makes the typed name replace the
    // default name rather than extend it.
    box(w, F::itemName)->setFocus();
    box(w, F::itemName)->selectAll();
    QTest::keyClicks(box(w, F::itemName), name);
    QTest::keyClick(box(w, F::itemName), Qt::Key_Return);
    enter(w, F::company, QStringLiteral("1"));
    // Model 2 is used for items. In item mode, a model sends the focus to the quantity box, which
    // is editable only in this mode.
    enter(w, F::model, QStringLiteral("2"));
    enter(w, F::quantity, QString::number(qty));
    enter(w, F::costPrice, QString::number(cost));
    enter(w, F::salePrice, QString::number(sale));
    // Enter on a blank IMEI1 adds a quantity item, because an item carries no IMEI.
    enter(w, F::imei1, {});
}

void saveDocument(Desk& d, QWidget* w) {
    // Yes is set for the "save this ...?" question before the click, because the save handler asks
    // it from inside click(). Command111 is the save command.
    d.prompter().answerYes();
    click(w, "Command111");
}

// Sells, returns or sends back a device found by its search text, at the given price.
void takeFromStock(QWidget* w, const QString& search, const QString& qty, const QString& price) {
    // Enter in the name box searches the stock. A single match fills the line and moves the focus
    // on: to the sale price for a handset, whose quantity box is read-only. An empty qty therefore
    // skips the quantity box, and Enter in the sale price adds the line.
    enter(w, F::itemName, search);
    if (!qty.isEmpty())
        enter(w, F::quantity, qty);
    enter(w, F::salePrice, price);
}

qint64 pendingCount(QWidget* w) {
    // LbCount shows how many unsaved lines this workstation has for the window's kind.
    return label(w, QStringLiteral("LbCount")).toLongLong();
}

// Double-clicks the pending line shown in grid row `row` (1 = the newest).
void recallLine(QWidget* w, int row) {
    // Grid rows are numbered from 1, below a fixed header row; an empty grid reports rows() == 1.
    // Row 1 holds the newest line.
    Grid* lines = grid(w, "MSM");
    lines->setRow(row);
    // The model is numbered from 0, so grid row r is model row r - 1. Column 2 is a visible cell
    // to aim the double-click at, and a double-click recalls the line into the fields.
    QTest::mouseDClick(lines->viewport(), Qt::LeftButton, {},
                       lines->visualRect(lines->model()->index(row - 1, 2)).center());
}

// Replaces a box's text key by key, as a person corrects it.
void retype(QWidget* w, DocField f, const QString& typed) {
    // No Enter follows. Callers press "+" afterwards so that the recalled line is written back
    // with the corrected text.
    box(w, f)->setFocus();
    box(w, f)->selectAll();
    QTest::keyClicks(box(w, f), typed);
}

} // namespace

// QtTest runs each private slot as one test function. A slot named X_data supplies the rows that
// slot X then runs once per row.
class DocumentWindowTest : public QObject {
    Q_OBJECT
private slots:
    void windowModelPerKind_data();
    void windowModelPerKind();
    void openingDropsLeftLinesAndForecastsNumber();
    void clearAndCloseAskOnlyWhenChanged();
    void rightsEnableCommands_data();
    void rightsEnableCommands();
    void partyLookups();
    void purchasePartyFocus();
    void purchaseHandsetEntry();
    void purchaseRefusals_data();
    void purchaseRefusals();
    void purchaseImeiChecks();
    void purchaseItemEntry();
    void companyModelList();
    void pendingDeleteAndRecall();
    void saveChecksAndPosts();
    void saveFailureLeavesWindowAsItWas();
    void twoWorkstationsKeepTheirOwnLines();
    void longComputerNameAddsAndSaves();
    void fullTradeCycle();
    void stockRefusals();
    void soldHandsetIsBoughtBack();
    void purchaseReturnSearchAndListPaths();
    void longDeviceListGrowsAtItsEnd();
    void duplicatesFromStock();
    void reopenAndRepost_data();
    void reopenAndRepost();
    void viewButtonOpensTheView();
    void printShowsTheStoredDocument();
    void numberRuleInEveryWay_data();
    void numberRuleInEveryWay();
    void reopenAsksOverUnsavedLines();
    void leavingAsksOverUnsavedLines();
    void boxScannedIntoPurchase();
    void boxOfTwelveScannedFromTheFirst();
    void correctedImeiNeverRewritesAnotherHandset();
    void tabInItemNameOnlyMovesOn();
    void lineAfterSaveStartsTheNextDocument();
    void frameCloseBoxAsks();
};

// Gives, for each kind, the name the window is registered under, its title and the caption of its
// view button. The sale return title keeps its two spaces.
void DocumentWindowTest::windowModelPerKind_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("view");
    QTest::newRow("purchase") << int(T::Purchase) << "frmStockIn"
                              << "Purchase"
                              << "Purchase View";
    QTest::newRow("purchase return") << int(T::PurchaseReturn) << "frmStockRet"
                                     << "Stock Return"
                                     << "Stock Ret View";
    QTest::newRow("invoice") << int(T::SaleInvoice) << "frmInvoice"
                             << "Invoice"
                             << "Invoice View";
    QTest::newRow("sale return") << int(T::SaleReturn) << "frmSaleRet"
                                 << "Sale  Return"
                                 << "Sale Ret View";
}

void DocumentWindowTest::windowModelPerKind() {
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, view);
    Desk d;
    // The kinds are reached by their registered names through the host, which is the same path
    // leavingAsksOverUnsavedLines and frameCloseBoxAsks use.
    registerDocumentWindows(d.ws->host);
    QWidget* w = d.ws->host.open(name);
    QVERIFY(qobject_cast<DocumentWindow*>(w));
    QCOMPARE(int(static_cast<DocumentWindow*>(w)->kind().type), type);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(find<QPushButton>(w, QStringLiteral("WanButton1"))->text(), view);
    // The date label shows today's date in dd-MMM-yyyy format. Quantity and line number both start
    // at 1 for every kind.
    QCOMPARE(label(w, QStringLiteral("Label5")), QDate::currentDate().toString(QStringLiteral("dd-MMM-yyyy")));
    QCOMPARE(text(w, F::quantity), QStringLiteral("1"));
    QCOMPARE(text(w, F::lineNumber), QStringLiteral("1"));
    const bool purchase = type == int(T::Purchase);
    // Only the purchase window has the LbCost label. The other three kinds have Label14 in its
    // place, so each kind has exactly one of the two.
    QCOMPARE(hasControl<QLabel>(w, QStringLiteral("LbCost")), purchase);
    QCOMPARE(hasControl<QLabel>(w, QStringLiteral("Label14")), !purchase);
    if (purchase) {
        // A purchase opens in handset mode: a 20-character device code starting with an upper-case
        // letter, the default device name, and a read-only quantity.
        QCOMPARE(text(w, F::deviceCode).size(), 20);
        QVERIFY(text(w, F::deviceCode).at(0).isUpper());
        QCOMPARE(text(w, F::itemName), QStringLiteral("Mobile Device"));
        QVERIFY(box(w, F::quantity)->isReadOnly());
        QVERIFY(find<Grid>(w, QStringLiteral("MSSr")));
    } else {
        // The stock-taking kinds show -99 in Label14 before any party is entered, and they keep
        // company read-only because the company comes from the stock row.
        QCOMPARE(label(w, QStringLiteral("Label14")), QStringLiteral("-99"));
        QVERIFY(!label(w, QStringLiteral("Label13")).isEmpty());
        QVERIFY(box(w, F::company)->isReadOnly());
    }
}

void DocumentWindowTest::openingDropsLeftLinesAndForecastsNumber() {
    Desk d;
    // With invoices 1 to 41 posted, the forecast number is 42, one more than the highest. The
    // check below shows it in Label4.
    for (int i = 1; i <= 41; ++i)
        d.db().exec(QStringLiteral("INSERT INTO InvM (InvNo) VALUES (?)"), {i});
    // Two leftover lines of this workstation plus one of another tag. Opening drops only this
    // workstation's lines, so exactly one row remains in TempInv, and the grid shows its header
    // row alone.
    for (int i = 1; i <= 2; ++i)
        d.db().exec(QStringLiteral("INSERT INTO TempInv (SNO, RNDT, CompN) VALUES (?, 'X', ?)"),
                    {i, d.ws->session.computerTag});
    d.db().exec(QStringLiteral("INSERT INTO TempInv (SNO, RNDT, CompN) VALUES (3, 'X', '[ OTHER ]')"));
    DocumentWindow* w = openWindow(*d.ws, T::SaleInvoice);
    QCOMPARE(label(w, QStringLiteral("Label4")), QStringLiteral("42"));
    QCOMPARE(pendingCount(w), 0);
    QCOMPARE(grid(w, "MSM")->rows(), 1);
    QCOMPARE(rowCount(d.db(), QStringLiteral("TempInv"), QStringLiteral("1 = 1")), 1);
}

void DocumentWindowTest::clearAndCloseAskOnlyWhenChanged() {
    Desk d;
    d.db().exec(QStringLiteral("INSERT INTO Devices (RNDT, PName, CMP, MDID, Qty, ITM, Cost, Sale, IME1) "
                               "VALUES ('D1', 'Mobile Device', 1, 1, 1, 0, 100, 150, '111')"));
    DocumentWindow* w = openWindow(*d.ws, T::SaleInvoice);
    // Command444 clears the window and Command555 closes it. An untouched window does neither with
    // a question.
    click(w, "Command444"); // untouched: no question
    QVERIFY(d.prompter().messages.isEmpty());
    takeFromStock(w, QStringLiteral("111"), {}, QStringLiteral("150"));
    // Adding a line moves the editor from untouched to changed, and only a changed document is
    // asked about.
    QCOMPARE(w->editor().state(), DocumentState::changed);
    d.prompter().answerNo();
    click(w, "Command444");
    QCOMPARE(d.prompter().messages.last().text, QStringLiteral("This record is not saved. Do you want to clear it?"));
    QCOMPARE(d.prompter().messages.last().caption, QStringLiteral("Clear"));
    QCOMPARE(d.prompter().messages.last().icon, Icon::Critical);
    QCOMPARE(d.prompter().messages.last().defaultButton, Answer::No); // Yes throws the lines away
    // No kept the line: the count still shows it.
    QCOMPARE(pendingCount(w), 1);
    click(w, "Command555"); // unanswered: the default is No
    QCOMPARE(d.prompter().messages.last().text, QStringLiteral("This record is not saved. Do you want to close it?"));
    QCOMPARE(d.prompter().messages.last().defaultButton, Answer::No);
    // The close was refused, so the window is still shown.
    QVERIFY(w->isVisible());
    d.prompter().answerYes();
    click(w, "Command444");
    // The Yes clear removed the line and sent the focus back to the party code, where a new
    // document starts.
    QCOMPARE(pendingCount(w), 0);
    QCOMPARE(focused(), controlName(F::partyCode));
    // The QPointer becomes null once the window is destroyed. QTRY_VERIFY keeps processing events
    // until then, so a deferred delete has time to run.
    QPointer<DocumentWindow> guard(w);
    click(w, "Command555");
    QTRY_VERIFY(!guard);
}

void DocumentWindowTest::rightsEnableCommands_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("section");
    // Section 2 covers the purchase kinds and section 3 the sale kinds. For the other row, 5 -
    // section gives 3 or 2.
    QTest::newRow("purchase") << int(T::Purchase) << 2;
    QTest::newRow("purchase return") << int(T::PurchaseReturn) << 2;
    QTest::newRow("invoice") << int(T::SaleInvoice) << 3;
    QTest::newRow("sale return") << int(T::SaleReturn) << 3;
}

void DocumentWindowTest::rightsEnableCommands() {
    QFETCH(int, type);
    QFETCH(int, section);
    Desk d;
    // Without the reports right, the print command (Command333) and the view button are both
    // disabled, while save (Command111) stays enabled.
    d.ws->session.setRight(section, Right::Reports, false);
    d.ws->session.setRight(5 - section, Right::Save, false); // the other trade section does not matter
    DocumentWindow* w = openWindow(*d.ws, T(type));
    QVERIFY(find<QPushButton>(w, QStringLiteral("Command111"))->isEnabled());
    QVERIFY(!find<QPushButton>(w, QStringLiteral("Command333"))->isEnabled());
    QVERIFY(!find<QPushButton>(w, QStringLiteral("WanButton1"))->isEnabled());
    d.ws->session.setRight(section, Right::Save, false);
    d.ws->session.setRight(section, Right::Reports, true);
    // The rights are read again when the document is cleared. The second half therefore changes
    // them and clears before checking that save is now off and print is on.
    w->clearDocument();
    QVERIFY(!find<QPushButton>(w, QStringLiteral("Command111"))->isEnabled());
    QVERIFY(find<QPushButton>(w, QStringLiteral("Command333"))->isEnabled());
}

void DocumentWindowTest::partyLookups() {
    Desk d;
    // A ledger entry for customer 12 with a balance of 500. The lookup shows it in Label6.
    d.db().exec(QStringLiteral("INSERT INTO CustAcc (SNO, CID, Dat, RefNo, LOC, AmtDue, AmtRec, Balance) "
                               "VALUES (1, 12, ?, 0, 0, 500, 0, 500)"),
                {QDate::currentDate()});
    DocumentWindow* w = openWindow(*d.ws, T::SaleInvoice);
    enter(w, F::partyCode, QStringLiteral("12"));
    QCOMPARE(text(w, F::partyName), QStringLiteral("Ali Khan"));
    QCOMPARE(label(w, QStringLiteral("Label6")), QStringLiteral("500"));
    // A known customer's name is read-only. The CNIC stays editable because customer 12 has none
    // on file.
    QVERIFY(box(w, F::partyName)->isReadOnly());
    QVERIFY(!box(w, F::cnic)->isReadOnly()); // no CNIC yet
    QCOMPARE(focused(), controlName(F::itemName));

    // Text that is not a code opens the search list MSS. Its three rows are the header and the two
    // customers whose names contain "ali"; column 1 is hidden with zero width.
    enter(w, F::partyCode, QStringLiteral("ali"));
    Grid* list = grid(w, "MSS");
    QVERIFY(list->isVisible());
    QCOMPARE(list->rows(), 3);
    QCOMPARE(list->textMatrix(1, 3), QStringLiteral("Ali Khan"));
    QCOMPARE(list->colWidth(1), 0);
    // Row 2 with Return chooses customer 20, fills the code and name, and hides the list.
    list->setRow(2);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(text(w, F::partyCode), QStringLiteral("20"));
    QCOMPARE(text(w, F::partyName), QStringLiteral("Alina Shah"));
    QVERIFY(!list->isVisible());

    enter(w, F::partyCode, QStringLiteral("ali"));
    // Escape hides the list and puts the focus back in the party code box.
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(!list->isVisible());
    QCOMPARE(focused(), controlName(F::partyCode));

    // An unknown number finds no party. It clears the name, shows a balance of 0, opens no list
    // and leaves the focus on the code.
    enter(w, F::partyCode, QStringLiteral("999"));
    QCOMPARE(text(w, F::partyName), QString());
    QCOMPARE(label(w, QStringLiteral("Label6")), QStringLiteral("0"));
    QVERIFY(!list->isVisible());
    QCOMPARE(focused(), controlName(F::partyCode));

    enter(w, F::partyCode, QStringLiteral("1")); // the counter customer: "1" is in no other name
    QCOMPARE(text(w, F::partyName), QString());
    // The counter customer's name and contact boxes open for typing, and the focus goes to the
    // name. No message is shown on any of these paths.
    QVERIFY(!box(w, F::partyName)->isReadOnly() && !box(w, F::contact)->isReadOnly());
    QCOMPARE(label(w, QStringLiteral("Label14")), QStringLiteral("1"));
    QCOMPARE(focused(), controlName(F::partyName));
    QVERIFY(d.prompter().messages.isEmpty());
}

void DocumentWindowTest::purchasePartyFocus() {
    Desk d;
    DocumentWindow* w = openWindow(*d.ws, T::Purchase);
    enter(w, F::partyCode, QStringLiteral("3"));
    QCOMPARE(text(w, F::partyName), QStringLiteral("Hafeez Traders"));
    // For a purchase, a regular supplier sends the focus to the company box, since the lines come
    // next.
    QCOMPARE(focused(), controlName(F::company));
    enter(w, F::partyCode, QStringLiteral("1"));
    // Counter supplier 1 sends the focus to its name box instead. The purchase shows 1 in Label13,
    // where the sale kinds use Label14.
    QCOMPARE(focused(), controlName(F::partyName));
    QCOMPARE(label(w, QStringLiteral("Label13")), QStringLiteral("1"));
}

void DocumentWindowTest::purchaseHandsetEntry() {
    Desk d;
    DocumentWindow* w = openWindow(*d.ws, T::Purchase);
    // The device code generated at opening is kept so the test can check that the pending row
    // carries it.
    const QString firstCode = text(w, F::deviceCode);
    enter(w, F::company, QStringLiteral("1"));
    QCOMPARE(text(w, F::companyName), QStringLiteral("Nokia"));
    QCOMPARE(focused(), controlName(F::model));
    enter(w, F::model, QStringLiteral("1"));
    QCOMPARE(text(w, F::modelName), QStringLiteral("Lumia"));
    QCOMPARE(focused(), controlName(F::costPrice));
    enter(w, F::costPrice, QStringLiteral("1000"));
    QCOMPARE(focused(), controlName(F::salePrice));
    // The cost alone fills the amount, since a handset has quantity 1: 1 × 1000 = 1000.
    QCOMPARE(text(w, F::amount), QStringLiteral("1000"));
    enter(w, F::salePrice, QStringLiteral("1200"));
    QCOMPARE(focused(), controlName(F::imei1));
    QTest::keyClicks(box(w, F::imei1), QStringLiteral("35ab"));
    // IMEI text is upper-cased while it is typed.
    QCOMPARE(text(w, F::imei1), QStringLiteral("35AB"));
    QTest::keyClick(box(w, F::imei1), Qt::Key_Plus);
    QVERIFY(d.prompter().messages.isEmpty());
    // The "+" key wrote a single row to TempPurch: ITM 0 for a handset, Qty 1, Net 1 × 1000,
    // tagged with this workstation's computer tag.
    const QSqlRecord r = d.db().rows(QStringLiteral("SELECT * FROM TempPurch")).first();
    QCOMPARE(r.value(QStringLiteral("RNDT")).toString(), firstCode);
    QCOMPARE(r.value(QStringLiteral("IME1")).toString(), QStringLiteral("35AB"));
    QCOMPARE(r.value(QStringLiteral("ITM")).toInt(), 0);
    QCOMPARE(r.value(QStringLiteral("Qty")).toInt(), 1);
    QCOMPARE(r.value(QStringLiteral("Net")).toDouble(), 1000.0);
    QCOMPARE(r.value(QStringLiteral("CompN")).toString(), d.ws->session.computerTag);
    // Company and model stay for the next handset, with a new code and the focus on the cost.
    QCOMPARE(text(w, F::companyName), QStringLiteral("Nokia"));
    QCOMPARE(text(w, F::modelName), QStringLiteral("Lumia"));
    // Each new handset gets a new device code, and the line number moves on to 2.
    QVERIFY(text(w, F::deviceCode) != firstCode);
    QCOMPARE(text(w, F::lineNumber), QStringLiteral("2"));
    QCOMPARE(focused(), controlName(F::costPrice));
    QCOMPARE(w->editor().state(), DocumentState::changed);
    QCOMPARE(pendingCount(w), 1);
    // LbCost and LbSale total the pending lines' cost and sale prices, here one line of 1000 and
    // 1200. Column 4 of the lines grid is hidden on the purchase.
    QCOMPARE(label(w, QStringLiteral("LbCost")), QStringLiteral("1000"));
    QCOMPARE(label(w, QStringLiteral("LbSale")), QStringLiteral("1200"));
    QCOMPARE(grid(w, "MSM")->colWidth(4), 0);
}

void DocumentWindowTest::purchaseRefusals_data() {
    // Each row leaves one part of the line missing or wrong while the others are valid. The row
    // names the message, caption and focus that the "+" key must produce.
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("sale");
    QTest::addColumn<QString>("imei");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("item"); // a quantity item: "code|name" as left in the fields
    // In this row everything else is valid: company and model 1, cost 10, sale 20, and no IMEI.
    QTest::newRow("imei") << "1"
                          << "10"
                          << "20"
                          << ""
                          << "Enter IMEI1 code please."
                          << "IMEI1" << controlName(F::imei1) << "";
    QTest::newRow("item code") << "1"
                               << "10"
                               << "20"
                               << ""
                               << "Enter Itemcode Please."
                               << "Code" << controlName(F::deviceCode) << "|Cable";
    QTest::newRow("item name") << "1"
                               << "10"
                               << "20"
                               << ""
                               << "Enter Item Name Please."
                               << "Name" << controlName(F::itemName) << "C1|";
    // The "company" row leaves both company and model blank, and "cost blank" leaves only the cost
    // blank. Both give the same "Incomplete" message, with the focus on the empty box.
    QTest::newRow("company") << ""
                             << "10"
                             << "20"
                             << "9"
                             << "Complete the entry please."
                             << "Incomplete" << controlName(F::company) << "";
    QTest::newRow("cost blank") << "1"
                                << ""
                                << "20"
                                << "9"
                                << "Complete the entry please."
                                << "Incomplete" << controlName(F::costPrice) << "";
    QTest::newRow("cost zero") << "1"
                               << "0"
                               << "20"
                               << "9"
                               << "Enter cost price, please."
                               << "Cost" << controlName(F::costPrice) << "";
    QTest::newRow("sale zero") << "1"
                               << "10"
                               << "0"
                               << "9"
                               << "Enter Sale price, please."
                               << "Sale" << controlName(F::salePrice) << "";
    // A cost of 1000 against a sale price of 900 is refused, and the focus goes to the cost box.
    QTest::newRow("below cost") << "1"
                                << "1000"
                                << "900"
                                << "9"
                                << "Cost price should not be greater than sale price, please."
                                << "Invalid Price" << controlName(F::costPrice) << "";
}

void DocumentWindowTest::purchaseRefusals() {
    QFETCH(QString, company);
    QFETCH(QString, cost);
    QFETCH(QString, sale);
    QFETCH(QString, imei);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    QFETCH(QString, focus);
    QFETCH(QString, item);
    Desk d;
    DocumentWindow* w = openWindow(*d.ws, T::Purchase);
    if (!item.isEmpty()) {
        // Typing into the name box switches the window to item mode. setText then replaces the
        // code and the name with the row's "code|name" halves; "|Cable", for example, leaves the
        // code empty.
        QTest::keyClicks(box(w, F::itemName), QStringLiteral("x")); // typing a name turns item mode on
        QVERIFY(w->isItemMode());
        box(w, F::deviceCode)->setText(item.section(u'|', 0, 0));
        box(w, F::itemName)->setText(item.section(u'|', 1, 1));
    }
    if (!company.isEmpty()) {
        // Company and model are entered with Enter so their names get filled. The "company" row
        // skips this and leaves them blank.
        enter(w, F::company, company);
        enter(w, F::model, QStringLiteral("1"));
    }
    // setText runs no Enter handler, so only the check behind the "+" key sees these values.
    box(w, F::costPrice)->setText(cost);
    box(w, F::salePrice)->setText(sale);
    box(w, F::imei1)->setText(imei);
    box(w, F::imei1)->setFocus();
    QTest::keyClick(box(w, F::imei1), Qt::Key_Plus);
    // Exactly one message is shown and no line is written, whatever was wrong.
    QCOMPARE(d.prompter().messages.size(), 1);
    QCOMPARE(d.prompter().lastText(), message);
    QCOMPARE(d.prompter().messages.last().caption, caption);
    QCOMPARE(d.prompter().messages.last().icon, Icon::Critical);
    QCOMPARE(focused(), focus);
    QCOMPARE(rowCount(d.db(), QStringLiteral("TempPurch"), QStringLiteral("1 = 1")), 0);
}

void DocumentWindowTest::purchaseImeiChecks() {
    Desk d;
    // The device is in stock through its IME3 column only, yet entering "instock" as IMEI1 is
    // refused. So the stock check reads that column too, after upper-casing the typed text.
    d.db().exec(QStringLiteral("INSERT INTO Devices (RNDT, PName, Qty, ITM, IME1, IME3) VALUES ('OLD', 'Mobile "
                               "Device', 1, 0, '1', 'INSTOCK')"));
    Workstation other(d.db(), QStringLiteral("[ PC2 ]"));
    // Workstation PC2 gets a pending purchase session and one pending line whose IMEI2 column
    // holds ELSEWHERE.
    startPendingSession(d.db(), T::Purchase, QStringLiteral("[ PC2 ]"));
    d.db().exec(
        QStringLiteral("INSERT INTO TempPurch (SNO, RNDT, IME2, CompN) VALUES (1, 'Z', 'ELSEWHERE', '[ PC2 ]')"));
    DocumentWindow* w = openWindow(*d.ws, T::Purchase);
    enter(w, F::imei1, QStringLiteral("instock"));
    QCOMPARE(d.prompter().lastText(),
             QStringLiteral("This mobile device IME is already present is stock. Cannot receive again."));
    QCOMPARE(d.prompter().messages.last().caption, QStringLiteral("Present"));
    QCOMPARE(focused(), controlName(F::imei1));
    // Another workstation's pending IMEI2 value counts as already entered, even when it is typed
    // here as IMEI1.
    enter(w, F::imei1, QStringLiteral("ELSEWHERE"));
    QCOMPARE(d.prompter().lastText(), QStringLiteral("IMEI already entered. Try another please."));
    QCOMPARE(d.prompter().messages.last().caption, QStringLiteral("Double"));
    enter(w, F::imei1, QStringLiteral("AAA"));
    QCOMPARE(focused(), controlName(F::imei2));
    d.prompter().clear();
    // The same value in IMEI1 and IMEI2 of one line is refused, and the focus stays on IMEI2.
    enter(w, F::imei2, QStringLiteral("AAA"));
    QCOMPARE(d.prompter().lastText(), QStringLiteral("IMEI already entered. Try another please."));
    QCOMPARE(focused(), controlName(F::imei2));
    // With a name of its own the stock check is skipped.
    d.prompter().clear();
    box(w, F::itemName)->setText(QStringLiteral("Tablet"));
    enter(w, F::imei1, QStringLiteral("INSTOCK"));
    QVERIFY(d.prompter().messages.isEmpty());
    // "+" does not skip the tests: a handset in stock is not received twice.
    w->clearDocument();
    // The names are set directly so that no lookup runs. Only the check behind the "+" key can
    // refuse this line.
    const QList<std::pair<DocField, QString>> fields{{F::company, "1"},    {F::companyName, "Nokia"},
                                                     {F::model, "1"},      {F::modelName, "Lumia"},
                                                     {F::costPrice, "10"}, {F::salePrice, "20"}};
    for (const auto& [f, t] : fields)
        box(w, f)->setText(t);
    box(w, F::imei1)->setText(QStringLiteral("INSTOCK"));
    box(w, F::imei1)->setFocus();
    QTest::keyClick(box(w, F::imei1), Qt::Key_Plus);
    QCOMPARE(d.prompter().lastText(),
             QStringLiteral("This mobile device IME is already present is stock. Cannot receive again."));
    QCOMPARE(rowCount(d.db(), QStringLiteral("TempPurch"), QStringLiteral("CompN = ?"), {d.ws->session.computerTag}),
             0);
    // Nor does its own device code get it in: one handset, one unit.
    d.prompter().clear();
    // Even with the in-stock device's own code in the code box, "+" refuses its IMEI, and no line
    // is written.
    box(w, F::deviceCode)->setText(QStringLiteral("OLD"));
    box(w, F::imei1)->setFocus();
    QTest::keyClick(box(w, F::imei1), Qt::Key_Plus);
    QCOMPARE(d.prompter().lastText(),
             QStringLiteral("This mobile device IME is already present is stock. Cannot receive again."));
    QCOMPARE(rowCount(d.db(), QStringLiteral("TempPurch"), QStringLiteral("CompN = ?"), {d.ws->session.computerTag}),
             0);
}

void DocumentWindowTest::purchaseItemEntry() {
    Desk d;
    DocumentWindow* w = openWindow(*d.ws, T::Purchase);
    box(w, F::itemName)->setFocus();
    box(w, F::itemName)->selectAll();
    // Typing the name is enough to switch to item mode; Enter then sends the focus to the company
    // box.
    QTest::keyClicks(box(w, F::itemName), QStringLiteral("Charger"));
    QVERIFY(w->isItemMode());
    QTest::keyClick(box(w, F::itemName), Qt::Key_Return);
    QCOMPARE(focused(), controlName(F::company));
    enter(w, F::company, QStringLiteral("1"));
    enter(w, F::model, QStringLiteral("2"));
    QCOMPARE(focused(), controlName(F::quantity));
    QVERIFY(!box(w, F::quantity)->isReadOnly());
    enter(w, F::quantity, QStringLiteral("5"));
    enter(w, F::costPrice, QStringLiteral("300"));
    enter(w, F::salePrice, QStringLiteral("450"));
    // The item's code is kept to insert a matching Devices row further down.
    const QString code = text(w, F::deviceCode);
    enter(w, F::imei1, {});
    QVERIFY(d.prompter().messages.isEmpty());
    QCOMPARE(value(d.db(), QStringLiteral("SELECT Qty FROM TempPurch")).toInt(), 5);
    QCOMPARE(value(d.db(), QStringLiteral("SELECT ITM FROM TempPurch")).toInt(), 1);
    // Five at 300 gives a Net of 5 × 300 = 1500. ITM is 1 for an item.
    QCOMPARE(value(d.db(), QStringLiteral("SELECT Net FROM TempPurch")).toDouble(), 1500.0);
    // After the line is added, the code is cleared and the quantity shows 0, with the focus on the
    // code. The window stays in item mode for the next item.
    QCOMPARE(text(w, F::deviceCode), QString());
    QCOMPARE(text(w, F::quantity), QStringLiteral("0"));
    QCOMPARE(focused(), controlName(F::deviceCode));
    QVERIFY(w->isItemMode());

    // The same code again replaces the pending line; an existing device fills with quantity 0.
    d.db().exec(QStringLiteral("INSERT INTO Devices (RNDT, PName, CMP, MDID, Cost, Sale, Qty, ITM) VALUES (?, "
                               "'Charger', 1, 2, 300, 450, 0, 1)"),
                {code});
    // A known code fills the name, company and model from the Devices row. The quantity is filled
    // with 0, so a quantity must be typed before the line can be added.
    enter(w, F::deviceCode, code);
    QCOMPARE(text(w, F::itemName), QStringLiteral("Charger"));
    QCOMPARE(text(w, F::companyName), QStringLiteral("Nokia"));
    QCOMPARE(text(w, F::modelName), QStringLiteral("Asha"));
    QCOMPARE(text(w, F::quantity), QStringLiteral("0"));
    QCOMPARE(focused(), controlName(F::quantity));
    enter(w, F::imei1, {});
    // A quantity of 0 is refused and the focus goes back to the quantity box.
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Enter Quantity Please."));
    QCOMPARE(focused(), controlName(F::quantity));
    enter(w, F::quantity, QStringLiteral("7"));
    enter(w, F::imei1, {});
    QCOMPARE(rowCount(d.db(), QStringLiteral("TempPurch"), QStringLiteral("1 = 1")), 1);
    // Still one pending row, now with Qty 7: the same code rewrote its line instead of adding a
    // second one.
    QCOMPARE(value(d.db(), QStringLiteral("SELECT Qty FROM TempPurch")).toInt(), 7);

    // An empty code field starts a new handset.
    enter(w, F::deviceCode, {});
    QVERIFY(!w->isItemMode());
    // The new handset gets a fresh 20-character code, and the focus goes to the company box.
    QCOMPARE(text(w, F::deviceCode).size(), 20);
    QCOMPARE(focused(), controlName(F::company));
}

void DocumentWindowTest::companyModelList() {
    Desk d;
    DocumentWindow* w = openWindow(*d.ws, T::Purchase);
    enter(w, F::company, QStringLiteral("5"));
    Grid* list = grid(w, "MSSr");
    QVERIFY(list->isVisible());
    // Column 3 is hidden. Row 1 is company 15, whose name holds a 5, and row 2 is company 5.
    QCOMPARE(list->rows(), 3); // code 5, and a name holding 5
    QCOMPARE(list->colWidth(3), 0);
    QCOMPARE(list->textMatrix(1, 2), QStringLiteral("Infinix 5G"));
    list->setRow(2);
    QTest::keyClick(list, Qt::Key_Return);
    // Return on row 2 fills company 5 with its name and sends the focus to the model box.
    QCOMPARE(text(w, F::company), QStringLiteral("5"));
    QCOMPARE(text(w, F::companyName), QStringLiteral("Samsung"));
    QCOMPARE(focused(), controlName(F::model));
    QVERIFY(!list->isVisible());
    // "gal" lists the header and company 5's two models. Return with the default row picks the
    // first of them.
    enter(w, F::model, QStringLiteral("gal"));
    QVERIFY(list->isVisible());
    QCOMPARE(list->rows(), 3);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(text(w, F::modelName), QStringLiteral("Galaxy"));
    QCOMPARE(focused(), controlName(F::costPrice));
    // A handset model keeps the quantity read-only; only item mode opens it.
    QVERIFY(box(w, F::quantity)->isReadOnly());
    enter(w, F::model, QStringLiteral("gal"));
    QTest::keyClick(list, Qt::Key_Escape);
    // Escape returns the focus to the model box, the box the search started from.
    QCOMPARE(focused(), controlName(F::model));
    QVERIFY(!list->isVisible());
}

void DocumentWindowTest::pendingDeleteAndRecall() {
    Desk d;
    Workstation other(d.db(), QStringLiteral("[ PC2 ]"));
    DocumentWindow* w = openWindow(*d.ws, T::Purchase);
    buyHandset(w, QStringLiteral("A1"), 100, 120);
    d.db().exec(
        QStringLiteral("INSERT INTO TempPurch (SNO, RNDT, CompN) VALUES (2, 'Z', '[ PC2 ]'), (5, 'Z2', '[ PC2 ]')"));
    buyHandset(w, QStringLiteral("A2"), 200, 220);
    buyHandset(w, QStringLiteral("A3"), 300, 330);
    Grid* lines = grid(w, "MSM");
    // Newest first; a number another workstation holds is skipped.
    QCOMPARE(lines->textMatrix(1, 1), QStringLiteral("7"));
    QCOMPARE(lines->textMatrix(2, 1), QStringLiteral("6"));
    QCOMPARE(lines->textMatrix(3, 1), QStringLiteral("1"));
    QCOMPARE(pendingCount(w), 3);
    // LbNet sums this workstation's lines only: 100 + 200 + 300 = 600.
    QCOMPARE(label(w, QStringLiteral("LbNet")), QStringLiteral("600"));
    const QString shownNext = text(w, F::lineNumber);

    lines->setFocus();
    lines->setRow(2); // line 6 (A2)
    d.prompter().answerYes();
    QTest::keyClick(lines, Qt::Key_Delete);
    QCOMPARE(d.prompter().messages.last().text, QStringLiteral("Do you want to delete the selected record?"));
    QCOMPARE(d.prompter().messages.last().defaultButton, Answer::No);
    QCOMPARE(pendingCount(w), 2);
    QCOMPARE(lines->textMatrix(1, 1), QStringLiteral("6"));
    QCOMPARE(lines->textMatrix(1, 11), QStringLiteral("A3"));
    QCOMPARE(value(d.db(), QStringLiteral("SELECT COUNT(*) FROM TempPurch WHERE CompN = '[ PC2 ]' AND SNO IN (2, 5)"))
                 .toInt(),
             2);
    // The number shown for the next line does not change when a line is deleted.
    QCOMPARE(text(w, F::lineNumber), shownNext);
    QCOMPARE(w->editor().state(), DocumentState::changed);

    // Recall the newest line, change its cost and write it back in place.
    lines->setRow(1);
    QTest::mouseDClick(lines->viewport(), Qt::LeftButton, {}, lines->visualRect(lines->model()->index(0, 2)).center());
    // A recalled line is marked by a yellow cost box, and the focus goes to the cost.
    QVERIFY(w->isRecalled());
    QCOMPARE(box(w, F::costPrice)->palette().color(QPalette::Base), QColor(255, 255, 0));
    QCOMPARE(text(w, F::imei1), QStringLiteral("A3"));
    QCOMPARE(focused(), controlName(F::costPrice));
    box(w, F::costPrice)->selectAll();
    QTest::keyClicks(box(w, F::costPrice), QStringLiteral("310"));
    // "+" writes the recalled line back in place: the count stays 2, and A3's cost becomes 310.
    QTest::keyClick(box(w, F::imei1), Qt::Key_Plus);
    QCOMPARE(pendingCount(w), 2);
    QCOMPARE(value(d.db(), QStringLiteral("SELECT Cost FROM TempPurch WHERE IME1 = 'A3'")).toDouble(), 310.0);
    QVERIFY(!w->isRecalled());
    // Writing the line back ends the recall, and the cost box turns white again.
    QCOMPARE(box(w, F::costPrice)->palette().color(QPalette::Base), QColor(Qt::white));

    // Nothing happens on an empty grid.
    d.prompter().clear();
    w->clearDocument();
    lines->setFocus();
    // Delete on an empty grid asks nothing and removes nothing.
    QTest::keyClick(lines, Qt::Key_Delete);
    QVERIFY(d.prompter().messages.isEmpty());
}

void DocumentWindowTest::saveChecksAndPosts() {
    Desk d;
    DocumentWindow* w = openWindow(*d.ws, T::Purchase);
    click(w, "Command111");
    QCOMPARE(d.prompter().lastText(), QStringLiteral("No record to save."));
    QCOMPARE(d.prompter().messages.last().caption, QStringLiteral("No Record"));
    // With no lines, save refuses, and the focus goes to the address box.
    QCOMPARE(focused(), controlName(F::address));
    buyHandset(w, QStringLiteral("S1"), 1000, 1200);
    click(w, "Command111");
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Enter Supplier Code please."));
    QCOMPARE(d.prompter().messages.last().caption, QStringLiteral("Supplier"));
    // A code that is not a number is refused with its own message.
    box(w, F::partyCode)->setText(QStringLiteral("x7"));
    click(w, "Command111");
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Enter correc Code please."));
    // A new supplier: the blank fields open up and are asked for one by one.
    enter(w, F::partyCode, QStringLiteral("8"));
    click(w, "Command111");
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Enter Supplier Name, please."));
    QCOMPARE(focused(), controlName(F::partyName));
    QVERIFY(!box(w, F::partyName)->isReadOnly());
    QTest::keyClicks(box(w, F::partyName), QStringLiteral("Naveed's Mobiles"));
    click(w, "Command111");
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Enter Supplier Address, please."));
    box(w, F::address)->setText(QStringLiteral("Mall Road"));
    box(w, F::cnic)->setText(QStringLiteral("35201"));
    box(w, F::contact)->setText(QStringLiteral("0301"));
    // No to the final question leaves nothing posted: PurchM stays empty.
    d.prompter().answerNo();
    click(w, "Command111");
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Do you want to save this purchase?"));
    QCOMPARE(d.prompter().messages.last().defaultButton, Answer::No);
    QCOMPARE(rowCount(d.db(), QStringLiteral("PurchM"), QStringLiteral("1 = 1")), 0);

    saveDocument(d, w);
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(d.prompter().messages.last().caption, QStringLiteral("Saved"));
    QCOMPARE(w->editor().state(), DocumentState::saved);
    // The new balance is the old 0 plus the single line's cost of 1000. The caption changes to
    // "New Balance".
    QCOMPARE(label(w, QStringLiteral("Label6")), QStringLiteral("1000"));
    QCOMPARE(label(w, QStringLiteral("Label10_4")), QStringLiteral("New Balance"));
    QCOMPARE(value(d.db(), QStringLiteral("SELECT SName FROM Supplier WHERE SID = 8")).toString(),
             QStringLiteral("Naveed's Mobiles"));
    QCOMPARE(qtyOfImei(d.db(), QStringLiteral("S1")), 1);
    // The posted line stays in the grid so the saved document can be printed.
    QCOMPARE(pendingCount(w), 1); // kept for printing
    click(w, "Command111");
    // A second save of the same document is refused with an information icon, not a critical one.
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Record already saved."));
    QCOMPARE(d.prompter().messages.last().icon, Icon::Information);
    click(w, "Command333"); // a saved document prints
    QWidget* preview = topLevel(QStringLiteral("ReportPreview"));
    QVERIFY(preview);
    // The preview is a top-level widget that this test owns, so it deletes it.
    delete preview;

    // One more line starts the next document (below); until it is saved, it does not print.
    d.prompter().answerYes();
    buyHandset(w, QStringLiteral("S2"), 500, 600);
    click(w, "Command333");
    // An unsaved document does not print.
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Save the invoice and then try print."));
    // The Purchase keeps "New Balance" after clearing; the invoice goes back to "Balance".
    click(w, "Command444");
    QCOMPARE(label(w, QStringLiteral("Label10_4")), QStringLiteral("New Balance"));
}

void DocumentWindowTest::saveFailureLeavesWindowAsItWas() {
    Desk d;
    d.db().exec(QStringLiteral("INSERT INTO Devices (RNDT, PName, CMP, MDID, Qty, ITM, Cost, Sale, IME1) "
                               "VALUES ('D1', 'Mobile Device', 1, 1, 1, 0, 100, 150, '111')"));
    d.db().exec(QStringLiteral("INSERT INTO Purchase (SNO, Crd, Rndt, Qty) VALUES (1, 1, 'D1', 1)"));
    DocumentWindow* w = openWindow(*d.ws, T::SaleInvoice);
    enter(w, F::partyCode, QStringLiteral("20"));
    takeFromStock(w, QStringLiteral("111"), {}, QStringLiteral("150"));
    d.db().exec(QStringLiteral("ALTER TABLE CustAcc RENAME TO CustAccAway"));
    saveDocument(d, w);
    // Renaming CustAcc makes the posting fail part way through. The message carries the caption
    // "Database" and names the table.
    QCOMPARE(d.prompter().messages.last().caption, QStringLiteral("Database"));
    QVERIFY(d.prompter().lastText().contains(QStringLiteral("CustAcc"), Qt::CaseInsensitive));
    // Nothing of the failed save remains. The window is still changed, the forecast number is
    // still 1, no InvM row exists and the device is still in stock, so the posting was undone as a
    // whole.
    QCOMPARE(w->editor().state(), DocumentState::changed);
    QCOMPARE(label(w, QStringLiteral("Label4")), QStringLiteral("1"));
    QCOMPARE(label(w, QStringLiteral("Label10_6")), QStringLiteral("Balance"));
    QCOMPARE(rowCount(d.db(), QStringLiteral("InvM"), QStringLiteral("1 = 1")), 0);
    QCOMPARE(qtyOfImei(d.db(), QStringLiteral("111")), 1);
    d.db().exec(QStringLiteral("ALTER TABLE CustAccAway RENAME TO CustAcc"));
    // With the table back, the same window saves, and the device leaves the stock.
    saveDocument(d, w);
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(qtyOfImei(d.db(), QStringLiteral("111")), 0);
}

void DocumentWindowTest::twoWorkstationsKeepTheirOwnLines() {
    Desk d;
    // A second connection to the same database for workstation PC2, as another computer in the
    // shop would have.
    std::unique_ptr<Database> second = d.tdb.connectAgain();
    Workstation other(*second, QStringLiteral("[ PC2 ]"));
    DocumentWindow* a = openWindow(*d.ws, T::Purchase);
    DocumentWindow* b = openWindow(other, T::Purchase);
    // Keys go to the active window, so each window is made active before typing into it.
    QApplication::setActiveWindow(a);
    QVERIFY(QTest::qWaitForWindowActive(a));
    buyHandset(a, QStringLiteral("WA1"), 100, 120);
    QApplication::setActiveWindow(b);
    QVERIFY(QTest::qWaitForWindowActive(b));
    buyHandset(b, QStringLiteral("WB1"), 700, 720);
    // The other workstation's pending IMEI counts as entered.
    enter(b, F::imei1, QStringLiteral("WA1"));
    QCOMPARE(other.prompter.lastText(), QStringLiteral("IMEI already entered. Try another please."));
    box(b, F::imei1)->clear();
    QApplication::setActiveWindow(a);
    QVERIFY(QTest::qWaitForWindowActive(a));
    buyHandset(a, QStringLiteral("WA2"), 100, 120);
    QCOMPARE(pendingCount(a), 2);
    QCOMPARE(pendingCount(b), 1);
    QCOMPARE(label(b, QStringLiteral("LbNet")), QStringLiteral("700"));
    QCOMPARE(label(a, QStringLiteral("LbNet")), QStringLiteral("200"));
    // Three lines on three distinct numbers: WA1, WB1 and WA2 each took a number of their own.
    QCOMPARE(value(d.db(), QStringLiteral("SELECT COUNT(DISTINCT SNO) FROM TempPurch")).toInt(), 3);
    enter(a, F::partyCode, QStringLiteral("3"));
    saveDocument(d, a);
    // Saving A posts only A's two lines, and B's line stays pending under its own tag.
    QCOMPARE(rowCount(d.db(), QStringLiteral("Purchase"), QStringLiteral("1 = 1")), 2);
    QCOMPARE(rowCount(d.db(), QStringLiteral("TempPurch"), QStringLiteral("CompN = '[ PC2 ]'")), 1);
}

void DocumentWindowTest::longComputerNameAddsAndSaves() {
    Desk d;
    // On PostgreSQL, the tag columns are narrowed back to 50 characters and the schema version is
    // reset. upgradeSchema then runs again, and the save below succeeds only if it leaves room for
    // the 64-character tag.
    if (d.tdb.engine() == Engine::PostgreSQL) {
        // A shop made when the tag columns took 50 characters, upgraded.
        for (const char* table : {"TempPurch", "TempPR", "TempInv", "TempSR", "PendSession"})
            d.db().exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN CompN TYPE VARCHAR(50)").arg(table));
        d.db().exec(QStringLiteral("UPDATE SchemaVersion SET Version = 0"));
        upgradeSchema(d.db());
    }
    const QString name = QStringLiteral("front-counter-workstation-%1.lahore-branch.shop.example").arg(1234567);
    // 60 characters: the tag adds "[ " and " ]", making 64.
    QCOMPARE(name.size(), 60);
    qputenv("VELKOR_COMPUTER_NAME", name.toUtf8());
    d.ws->session.computerTag = Session::defaultComputerTag();
    // The variable is removed right after it is read, so later tests get the usual computer tag.
    qunsetenv("VELKOR_COMPUTER_NAME");
    QCOMPARE(d.ws->session.computerTag, "[ " + name + " ]");

    DocumentWindow* w = openWindow(*d.ws, T::Purchase);
    enter(w, F::partyCode, QStringLiteral("3"));
    buyHandset(w, QStringLiteral("LONGTAG1"), 100, 120);
    QCOMPARE(pendingCount(w), 1);
    QCOMPARE(rowCount(d.db(), QStringLiteral("TempPurch"), QStringLiteral("CompN = ?"), {d.ws->session.computerTag}),
             1);
    saveDocument(d, w);
    for (const auto& m : d.prompter().messages)
        QVERIFY2(m.icon != Icon::Critical, qPrintable(m.text));
    QCOMPARE(rowCount(d.db(), QStringLiteral("Purchase"), QStringLiteral("1 = 1")), 1);
    QCOMPARE(qtyOfImei(d.db(), QStringLiteral("LONGTAG1")), 1);
}

void DocumentWindowTest::fullTradeCycle() {
    Desk d;
    Database& db = d.db();
    DocumentWindow* buy = openWindow(*d.ws, T::Purchase);
    enter(buy, F::partyCode, QStringLiteral("3"));
    buyHandset(buy, QStringLiteral("H1"), 10000, 12000);
    buyHandset(buy, QStringLiteral("H2"), 8000, 9000);
    // Supplier 3 is owed 10000 + 8000 + 4 × 100 = 18400.
    buyItem(buy, QStringLiteral("Cover"), 4, 100, 150);
    saveDocument(d, buy);
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(qtyOfImei(db, QStringLiteral("H1")), 1);
    QCOMPARE(value(db, QStringLiteral("SELECT Qty FROM Devices WHERE PName = 'Cover'")).toInt(), 4);
    QCOMPARE(balance(db, QStringLiteral("Supplier"), QStringLiteral("SID"), 3), 18400);

    // Sale of H1 below cost: No keeps the fields, Yes writes the line.
    DocumentWindow* sell = openWindow(*d.ws, T::SaleInvoice);
    enter(sell, F::partyCode, QStringLiteral("20"));
    enter(sell, F::itemName, QStringLiteral("H1"));
    // The handset's stored sale price is offered, and the quantity stays read-only.
    QCOMPARE(text(sell, F::salePrice), QStringLiteral("12000"));
    QVERIFY(box(sell, F::quantity)->isReadOnly());
    QCOMPARE(focused(), controlName(F::salePrice));
    d.prompter().answerNo();
    // 9500 is below the cost of 10000, so the window asks about a loss of 10000 − 9500 = 500. No
    // keeps the fields and adds nothing.
    enter(sell, F::salePrice, QStringLiteral("9500"));
    QCOMPARE(d.prompter().lastText(), QStringLiteral("You have loss of Rs. 500. Do you want to proceed?"));
    QCOMPARE(d.prompter().messages.last().caption, QStringLiteral("Loss in Item"));
    QCOMPARE(focused(), controlName(F::salePrice));
    QCOMPARE(pendingCount(sell), 0);
    d.prompter().answerYes();
    enter(sell, F::salePrice, QStringLiteral("9500"));
    QCOMPARE(pendingCount(sell), 1);
    QCOMPARE(focused(), controlName(F::itemName));
    QCOMPARE(text(sell, F::quantity), QStringLiteral("0"));
    // An item over the stock in hand is refused; within it is taken.
    takeFromStock(sell, QStringLiteral("Cover"), QStringLiteral("5"), QStringLiteral("150"));
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Inhand quantity is : 4"));
    QCOMPARE(d.prompter().messages.last().caption, QStringLiteral("Qty??"));
    QCOMPARE(focused(), controlName(F::quantity));
    enter(sell, F::quantity, QStringLiteral("3"));
    enter(sell, F::salePrice, QStringLiteral("150"));
    QCOMPARE(pendingCount(sell), 2);
    // 9500 + 3 × 150 = 9950.
    QCOMPARE(label(sell, QStringLiteral("LbNet")), QStringLiteral("9950"));
    saveDocument(d, sell);
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(qtyOfImei(db, QStringLiteral("H1")), 0);
    QCOMPARE(value(db, QStringLiteral("SELECT Qty FROM Devices WHERE PName = 'Cover'")).toInt(), 1);
    // The invoice line records the profit of the handset sold at a loss: 9500 − 10000 = −500.
    QCOMPARE(value(db, QStringLiteral("SELECT Profit FROM Invoice WHERE SNO = 1")).toDouble(), -500.0);
    QCOMPARE(balance(db, QStringLiteral("Customer"), QStringLiteral("CID"), 20), 9950);
    QCOMPARE(label(sell, QStringLiteral("Label6")), QStringLiteral("9950"));
    QCOMPARE(label(sell, QStringLiteral("Label10_6")), QStringLiteral("New Balance"));
    // The timer is stopped after the save, so the time shown is the time of the sale.
    QVERIFY(!find<QTimer>(sell, QStringLiteral("Timer1"))->isActive()); // the time of the sale stays

    // The customer brings H1 back.
    DocumentWindow* back = openWindow(*d.ws, T::SaleReturn);
    enter(back, F::partyCode, QStringLiteral("20"));
    takeFromStock(back, QStringLiteral("H1"), {}, QStringLiteral("9500"));
    saveDocument(d, back);
    QCOMPARE(qtyOfImei(db, QStringLiteral("H1")), 1);
    // The return credits 9500, so the customer's balance goes from 9950 to 450.
    QCOMPARE(balance(db, QStringLiteral("Customer"), QStringLiteral("CID"), 20), 450);
    // Clearing gives the invoice its "Balance" caption back; the return keeps "New Balance".
    click(sell, "Command444");
    click(back, "Command444");
    QCOMPARE(label(sell, QStringLiteral("Label10_6")), QStringLiteral("Balance"));
    QCOMPARE(label(back, QStringLiteral("Label10_6")), QStringLiteral("New Balance"));
    // Clearing the invoice starts its timer again.
    QVERIFY(find<QTimer>(sell, QStringLiteral("Timer1"))->isActive());

    // H2 goes back to the supplier at its cost.
    DocumentWindow* ret = openWindow(*d.ws, T::PurchaseReturn);
    enter(ret, F::partyCode, QStringLiteral("3"));
    enter(ret, F::itemName, QStringLiteral("H2"));
    // The return offers the handset's cost, 8000, in the price box and its sale price, 9000, in
    // the cost box. The pending TempPR row stores them the same way round.
    QCOMPARE(text(ret, F::salePrice), QStringLiteral("8000"));
    QCOMPARE(text(ret, F::costPrice), QStringLiteral("9000"));
    enter(ret, F::salePrice, QStringLiteral("8000"));
    QCOMPARE(value(db, QStringLiteral("SELECT Sale FROM TempPR")).toDouble(), 8000.0);
    QCOMPARE(value(db, QStringLiteral("SELECT Cost FROM TempPR")).toDouble(), 9000.0);
    saveDocument(d, ret);
    QCOMPARE(qtyOfImei(db, QStringLiteral("H2")), 0);
    // Posting leaves the device's own prices unchanged and takes it out of stock.
    QCOMPARE(value(db, QStringLiteral("SELECT Cost FROM Devices WHERE IME1 = 'H2'")).toDouble(), 8000.0);
    QCOMPARE(value(db, QStringLiteral("SELECT Sale FROM Devices WHERE IME1 = 'H2'")).toDouble(), 9000.0);
    // 18400 − 8000 = 10400, shown in Label6 as well.
    QCOMPARE(balance(db, QStringLiteral("Supplier"), QStringLiteral("SID"), 3), 10400);
    QCOMPARE(label(ret, QStringLiteral("Label6")), QStringLiteral("10400"));
}

void DocumentWindowTest::soldHandsetIsBoughtBack() {
    Desk d;
    // Each trade saves its document and deletes its window, so the next trade opens with no window
    // of the same kind still alive.
    auto trade = [&](T type, const QString& party) {
        DocumentWindow* w = openWindow(*d.ws, type);
        enter(w, F::partyCode, party);
        if (type == T::Purchase)
            buyHandset(w, QStringLiteral("BACK1"), 1000, 1200);
        else
            takeFromStock(w, QStringLiteral("BACK1"), {}, QStringLiteral("1300"));
        saveDocument(d, w);
        QCOMPARE(d.prompter().lastText(), QStringLiteral("Record Saved"));
        delete w;
    };
    // Bought, sold, bought back by its IMEI, sold again: one device row all along.
    trade(T::Purchase, QStringLiteral("3"));
    trade(T::SaleInvoice, QStringLiteral("20"));
    trade(T::Purchase, QStringLiteral("3"));
    // Buying back an IMEI whose device row has Qty 0 reuses that row, so exactly one Devices row
    // carries BACK1.
    QCOMPARE(rowCount(d.db(), QStringLiteral("Devices"), QStringLiteral("IME1 = 'BACK1'")), 1);
    QCOMPARE(qtyOfImei(d.db(), QStringLiteral("BACK1")), 1);
    trade(T::SaleInvoice, QStringLiteral("20"));
    QCOMPARE(qtyOfImei(d.db(), QStringLiteral("BACK1")), 0);
    QCOMPARE(rowCount(d.db(), QStringLiteral("Purchase"), QStringLiteral("1 = 1")), 2);
    QCOMPARE(rowCount(d.db(), QStringLiteral("Invoice"), QStringLiteral("1 = 1")), 2);
}

void DocumentWindowTest::stockRefusals() {
    Desk d;
    d.db().exec(QStringLiteral("INSERT INTO Devices (RNDT, PName, CMP, MDID, Qty, ITM, Cost, Sale, IME1) VALUES "
                               "('IN', 'Mobile Device', 1, 1, 1, 0, 100, 150, 'INSTOCK'), "
                               "('OUT', 'Mobile Device', 1, 1, 0, 0, 100, 150, 'SOLD')"));
    DocumentWindow* sell = openWindow(*d.ws, T::SaleInvoice);
    // A handset with Qty 0 cannot be sold. The device code stays empty and the focus stays in the
    // name box.
    enter(sell, F::itemName, QStringLiteral("SOLD"));
    QCOMPARE(d.prompter().lastText(),
             QStringLiteral("This mobile device is not present is stock. Cannot receive again."));
    QCOMPARE(d.prompter().messages.last().caption, QStringLiteral("Present"));
    QCOMPARE(focused(), controlName(F::itemName));
    QCOMPARE(text(sell, F::deviceCode), QString());
    DocumentWindow* back = openWindow(*d.ws, T::SaleReturn);
    // A sale return refuses a handset that is still in stock.
    enter(back, F::itemName, QStringLiteral("INSTOCK"));
    QCOMPARE(d.prompter().lastText(),
             QStringLiteral("This mobile device is already present is stock. Cannot receive again."));
    // The search matches "sold" without regard to case and fills the out-of-stock device's code.
    enter(back, F::itemName, QStringLiteral("sold"));
    QCOMPARE(text(back, F::deviceCode), QStringLiteral("OUT"));
    QCOMPARE(focused(), controlName(F::salePrice));
    // AddLineFromStock checks in order.
    box(back, F::salePrice)->clear();
    // A blank price is refused as incomplete; a price of 0 is refused with the sale-price message.
    enter(back, F::salePrice, {});
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Complete the entry please."));
    QCOMPARE(focused(), controlName(F::salePrice));
    box(back, F::salePrice)->setText(QStringLiteral("0"));
    enter(back, F::salePrice, QStringLiteral("0"));
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Enter Sale price, please."));
    // A search that finds nothing only moves the focus.
    d.prompter().clear();
    // A search with no match shows no message and moves the focus to the company box.
    enter(back, F::itemName, QStringLiteral("nothing like it"));
    QVERIFY(d.prompter().messages.isEmpty());
    QCOMPARE(focused(), controlName(F::company));
}

// Scrolling to the end of a long device list brings its next rows, Ctrl+End all of them.
void DocumentWindowTest::longDeviceListGrowsAtItsEnd() {
    Desk d;
    // 450 cover items in stock. The list loads them in pages of 200 rows below its header: 201,
    // then 401, then 451 rows.
    stockCovers(d.db(), 450);
    DocumentWindow* w = openWindow(*d.ws, T::SaleInvoice);
    enter(w, F::itemName, QStringLiteral("cover"));
    Grid* list = grid(w, "MSS");
    QVERIFY(list->isVisible());
    QCOMPARE(list->rows(), 201);
    QScrollBar* bar = list->verticalScrollBar();
    // Scrolling to the bottom loads the next page.
    bar->setValue(bar->maximum());
    QCOMPARE(list->rows(), 401);
    // Ctrl+End goes to the last row shown and brings the rest; again, to the very last.
    QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(list->rows(), 451);
    QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier);
    // The first Ctrl+End loads the last 50 rows. The second moves to row 450, and Return chooses
    // it with no message.
    QCOMPARE(list->row(), 450);
    QCOMPARE(list->textMatrix(450, 2), QStringLiteral("K450"));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(text(w, F::deviceCode), QStringLiteral("K450"));
    QVERIFY(d.prompter().messages.isEmpty());
}

void DocumentWindowTest::purchaseReturnSearchAndListPaths() {
    Desk d;
    d.db().exec(QStringLiteral("INSERT INTO Devices (RNDT, PName, CMP, MDID, Qty, ITM, Cost, Sale, IME1) VALUES "
                               "('G1', 'Gone phone', 1, 1, 0, 0, 100, 150, 'G1'), "
                               "('G2', 'Gone phone two', 1, 1, 1, 0, 100, 150, 'G2')"));
    DocumentWindow* w = openWindow(*d.ws, T::PurchaseReturn);
    // A device typed straight in with Qty 0 cannot be returned.
    enter(w, F::itemName, QStringLiteral("G1"));
    QCOMPARE(d.prompter().lastText(), QStringLiteral("This mobile device is not present is stock. Cannot recturn."));
    QCOMPARE(d.prompter().messages.last().caption, QStringLiteral("Present"));
    enter(w, F::itemName, QStringLiteral("gone"));
    Grid* list = grid(w, "MSS");
    QVERIFY(list->isVisible());
    // The search lists both devices, the out-of-stock one included. Column 13 (cost) is shown and
    // column 14 is hidden.
    QCOMPARE(list->rows(), 3);
    QVERIFY(list->colWidth(13) > 0); // the cost is the price of a return
    QCOMPARE(list->colWidth(14), 0);
    QCOMPARE(list->textMatrix(1, 2), QStringLiteral("G1"));
    QTest::keyClick(list, Qt::Key_Return);
    // Choosing the out-of-stock row from the list is refused with a different message and the
    // caption "Not Present", and the focus stays on the list.
    QCOMPARE(d.prompter().lastText(), QStringLiteral("This mobile device is not present is stock. Cannot return."));
    QCOMPARE(d.prompter().messages.last().caption, QStringLiteral("Not Present"));
    QCOMPARE(focused(), QStringLiteral("MSS"));
    list->setRow(2);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(text(w, F::deviceCode), QStringLiteral("G2"));
    // The in-stock device fills its cost of 100 as the price and 1 as the quantity.
    QCOMPARE(text(w, F::salePrice), QStringLiteral("100"));
    QCOMPARE(text(w, F::quantity), QStringLiteral("1"));
    QCOMPARE(focused(), controlName(F::salePrice));
    QVERIFY(!list->isVisible());
    enter(w, F::itemName, QStringLiteral("gone"));
    QTest::keyClick(list, Qt::Key_Escape);
    // Escape from this list sends the focus to the party code box, not back to the name box.
    QCOMPARE(focused(), controlName(F::partyCode));
}

void DocumentWindowTest::duplicatesFromStock() {
    Desk d;
    d.db().exec(
        QStringLiteral("INSERT INTO Devices (RNDT, PName, CMP, MDID, Qty, ITM, Cost, Sale, IME1) VALUES "
                       "('H', 'Mobile Device', 1, 1, 1, 0, 100, 150, 'HH'), ('C', 'Cable', 1, 2, 9, 1, 10, 20, '')"));
    DocumentWindow* w = openWindow(*d.ws, T::SaleInvoice);
    takeFromStock(w, QStringLiteral("HH"), {}, QStringLiteral("150"));
    // The same handset a second time is refused without a question.
    enter(w, F::itemName, QStringLiteral("HH"));
    QCOMPARE(d.prompter().lastText(), QStringLiteral("This Item is already entered. Cannot enter again."));
    QCOMPARE(d.prompter().messages.last().caption, QStringLiteral("Double"));
    takeFromStock(w, QStringLiteral("Cable"), QStringLiteral("2"), QStringLiteral("20"));
    d.prompter().answerNo();
    // The same item a second time asks, with No as the default button. No leaves the focus in the
    // name box and adds nothing.
    enter(w, F::itemName, QStringLiteral("Cable"));
    QCOMPARE(d.prompter().lastText(), QStringLiteral("This Item is already entered. Do you want to enter again."));
    QCOMPARE(d.prompter().messages.last().defaultButton, Answer::No);
    QCOMPARE(focused(), controlName(F::itemName));
    d.prompter().answerYes();
    // With Yes, the cable gets a second line. The pending lines are 1 (handset), 2 (two cables)
    // and 3 (three cables).
    takeFromStock(w, QStringLiteral("Cable"), QStringLiteral("3"), QStringLiteral("20"));
    QCOMPARE(pendingCount(w), 3);
    QCOMPARE(value(d.db(), QStringLiteral("SELECT MAX(SNO) FROM TempInv WHERE RNDT = 'C'")).toInt(), 3);
    // Recalling the second cable line and writing it back changes that line only.
    Grid* lines = grid(w, "MSM");
    lines->setRow(1);
    QTest::mouseDClick(lines->viewport(), Qt::LeftButton, {}, lines->visualRect(lines->model()->index(0, 2)).center());
    // Row 1 is the newest line, 3. An item recall marks the name box yellow and sends the focus to
    // the quantity.
    QCOMPARE(text(w, F::lineNumber), QStringLiteral("3"));
    QCOMPARE(text(w, F::quantity), QStringLiteral("3"));
    QCOMPARE(focused(), controlName(F::quantity));
    QCOMPARE(box(w, F::itemName)->palette().color(QPalette::Base), QColor(255, 255, 0));
    enter(w, F::quantity, QStringLiteral("4"));
    enter(w, F::salePrice, QStringLiteral("20"));
    QCOMPARE(pendingCount(w), 3);
    QCOMPARE(value(d.db(), QStringLiteral("SELECT Qty FROM TempInv WHERE SNO = 3")).toInt(), 4);
    QCOMPARE(value(d.db(), QStringLiteral("SELECT Qty FROM TempInv WHERE SNO = 2")).toInt(), 2);
    QCOMPARE(label(w, QStringLiteral("LbNet")), QStringLiteral("270"));
    // Another workstation's pending line counts as entered.
    Workstation other(d.db(), QStringLiteral("[ PC2 ]"));
    DocumentWindow* w2 = openWindow(other, T::SaleInvoice);
    // This workstation's pending handset counts as entered in PC2's window too.
    enter(w2, F::itemName, QStringLiteral("HH"));
    QCOMPARE(other.prompter.lastText(), QStringLiteral("This Item is already entered. Cannot enter again."));
}

void DocumentWindowTest::reopenAndRepost_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("purchase") << int(T::Purchase);
    QTest::newRow("purchase return") << int(T::PurchaseReturn);
    QTest::newRow("invoice") << int(T::SaleInvoice);
    QTest::newRow("sale return") << int(T::SaleReturn);
}

void DocumentWindowTest::reopenAndRepost() {
    QFETCH(int, type);
    const DocumentKind& k = documentKind(T(type));
    Desk d;
    Database& db = d.db();
    // Two posted lines of document 4, made through the window's own operations.
    db.exec(
        QStringLiteral("INSERT INTO Devices (RNDT, PName, CMP, MDID, Qty, ITM, Cost, Sale, IME1) VALUES "
                       "('R1', 'Mobile Device', 1, 1, 0, 0, 100, 150, 'R1'), ('R2', 'Cable', 1, 2, 0, 1, 10, 20, '')"));
    // The handset is in stock only where the document takes it out.
    const int r1 = k.stockSign < 0 ? 1 : 0;
    db.exec(QStringLiteral("INSERT INTO Purchase (SNO, Crd, Rndt, Qty) VALUES (1, 99, 'R1', ?), (2, 99, 'R2', 5)"),
            {r1});
    // Documents 1 to 3 exist, so the posting below takes number 4.
    for (int n = 1; n <= 3; ++n)
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(k.masterTable, k.numberColumn), {n});
    DocumentWindow* w = openWindow(*d.ws, T(type));
    box(w, F::partyCode)->setText(QStringLiteral("3"));
    w->clearDocument();
    for (auto [sno, code, price] : {std::tuple{1, "R1", 150}, {2, "R2", 20}})
        db.exec(
            QStringLiteral(
                "INSERT INTO %1 (CompN, SNO, RNDT, PName, CMP, CName, MDID, MDName, Qty, Cost, Sale, Net, ITM, IME1) "
                "VALUES (?, ?, ?, 'x', 1, 'Nokia', 1, 'Lumia', 1, 100, ?, ?, ?, ?)")
                .arg(k.pendingTable),
            {d.ws->session.computerTag, sno, QString::fromLatin1(code), price, price, sno - 1,
             QString::fromLatin1(code)});
    PostingInput in;
    in.type = T(type);
    in.tag = d.ws->session.computerTag;
    in.partyCode = 3;
    in.name = QStringLiteral("Party"), in.address = QStringLiteral("a"), in.cnic = QStringLiteral("c"),
    in.contact = QStringLiteral("t");
    QCOMPARE(postDocument(db, in).number, 4);
    // A fixed past date and time replace the posting's own, so the reopened labels can be checked
    // against known values.
    db.exec(QStringLiteral("UPDATE %1 SET Dat = ?, STime = ? WHERE %2 = 4").arg(k.masterTable, k.numberColumn),
            {QDate(2024, 3, 5), QTime(10, 20, 30)});
    // Reposting must not add ledger entries; this count is checked again at the end.
    const qint64 entries = rowCount(db, k.ledgerTable, QStringLiteral("1 = 1"));

    // The views reach the window through its reopening interface.
    QVERIFY(static_cast<DocumentReopener*>(w)->reopenDocument(4));
    QCOMPARE(w->editor().state(), DocumentState::untouched);
    QVERIFY(w->isEditing());
    QCOMPARE(label(w, QStringLiteral("Label4")), QStringLiteral("4"));
    QCOMPARE(label(w, QStringLiteral("Label5")), QStringLiteral("05-Mar-2024"));
    QCOMPARE(text(w, F::partyName), QStringLiteral("Party"));
    if (k.hasClock)
        QCOMPARE(label(w, QStringLiteral("Label13")), QTime(10, 20, 30).toString());
    QCOMPARE(pendingCount(w), 2);
    QCOMPARE(text(w, F::lineNumber), QStringLiteral("3"));
    // The focus goes to the device code on a purchase and to the name box on the other kinds.
    QCOMPARE(focused(), controlName(type == int(T::Purchase) ? F::deviceCode : F::itemName));

    // Save at once re-posts unchanged; reopened again, a line is removed and the rest posted.
    saveDocument(d, w);
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Record Saved"));
    // Saving at once reposts both lines under number 4.
    QCOMPARE(rowCount(db, k.lineTable, k.numberColumn + QStringLiteral(" = 4")), 2);
    w->reopenDocument(4);
    Grid* lines = grid(w, "MSM");
    lines->setFocus();
    // Row 2 is the older line, R1.
    lines->setRow(2); // line 1 (R1)
    d.prompter().answerYes();
    QTest::keyClick(lines, Qt::Key_Delete);
    QCOMPARE(pendingCount(w), 1);
    saveDocument(d, w);
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(label(w, QStringLiteral("Label4")), QStringLiteral("4"));
    QCOMPARE(rowCount(db, k.lineTable, k.numberColumn + QStringLiteral(" = 4")), 1);
    QCOMPARE(rowCount(db, k.masterTable, k.numberColumn + QStringLiteral(" = 4")), 1);
    // The document keeps number 4, one master row, one line, its date and the same ledger count.
    // Its bill total is now R2's 20 alone.
    QCOMPARE(rowCount(db, k.ledgerTable, QStringLiteral("1 = 1")), entries);
    QCOMPARE(Dialect::readDate(
                 value(db, QStringLiteral("SELECT Dat FROM %1 WHERE %2 = 4").arg(k.masterTable, k.numberColumn))),
             QDate(2024, 3, 5));
    QCOMPARE(value(db, QStringLiteral("SELECT BillTot FROM %1 WHERE RefNo = 4").arg(k.ledgerTable)).toDouble(), 20.0);
    // R1 now follows the first purchase alone; R2 that and this document.
    QCOMPARE(value(db, QStringLiteral("SELECT Qty FROM Devices WHERE RNDT = 'R1'")).toInt(), r1);
    const int sign = T(type) == T::Purchase || T(type) == T::SaleReturn ? 1 : -1;
    QCOMPARE(value(db, QStringLiteral("SELECT Qty FROM Devices WHERE RNDT = 'R2'")).toInt(), 5 + sign);

    // A number with no lines leaves the window cleared, without a message.
    d.prompter().clear();
    // A number with no lines clears the window silently and leaves editing off.
    w->reopenDocument(77);
    QVERIFY(!w->isEditing());
    QCOMPARE(pendingCount(w), 0);
    QVERIFY(d.prompter().messages.isEmpty());
}

void DocumentWindowTest::viewButtonOpensTheView() {
    Desk d;
    QString opened;
    // Owned here: this desk has no window area to take it.
    std::unique_ptr<QWidget> view;
    d.ws->host.registerWindow(QStringLiteral("frmPRView"), [&](AppContext&) {
        opened = QStringLiteral("frmPRView");
        view = std::make_unique<QWidget>();
        return view.get();
    });
    DocumentWindow* w = openWindow(*d.ws, T::PurchaseReturn);
    click(w, "WanButton1");
    QCOMPARE(opened, QStringLiteral("frmPRView"));
}

void DocumentWindowTest::printShowsTheStoredDocument() {
    Desk d;
    d.db().exec(QStringLiteral("INSERT INTO Devices (RNDT, PName, CMP, MDID, Qty, ITM, Cost, Sale, IME1) "
                               "VALUES ('P1', 'Mobile Device', 1, 1, 1, 0, 1000, 900, 'PRINTME')"));
    d.db().exec(QStringLiteral("INSERT INTO Purchase (SNO, Crd, Rndt, Qty) VALUES (1, 1, 'P1', 1)"));
    DocumentWindow* w = openWindow(*d.ws, T::PurchaseReturn);
    // With nothing pending, print neither opens a preview nor shows a message.
    click(w, "Command333"); // nothing to print yet
    QVERIFY(!topLevel(QStringLiteral("ReportPreview")));
    QVERIFY(d.prompter().messages.isEmpty());
    enter(w, F::partyCode, QStringLiteral("3"));
    takeFromStock(w, QStringLiteral("PRINTME"), {}, QStringLiteral("900"));
    click(w, "Command333");
    // An unsaved return is refused with the caption "Print".
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Save the Return and then try print."));
    QCOMPARE(d.prompter().messages.last().caption, QStringLiteral("Print"));
    saveDocument(d, w);
    click(w, "Command333");
    auto* preview = qobject_cast<ReportPreview*>(topLevel(QStringLiteral("ReportPreview")));
    QVERIFY(preview);
    // The preview uses the purchase-return layout. It shows the supplier's name and its CNIC with
    // the contact in brackets, and its text holds the IMEI and the price.
    QCOMPARE(preview->request().layout, QStringLiteral("rptPReturn"));
    QCOMPARE(preview->request().labels.value(QStringLiteral("Label12")), QStringLiteral("Hafeez Traders"));
    QCOMPARE(preview->request().labels.value(QStringLiteral("Label14")), QStringLiteral("35202 (0300)"));
    QVERIFY(preview->plainText().contains(QStringLiteral("PRINTME")));
    QVERIFY(preview->plainText().contains(QStringLiteral("900")));
    delete preview;
}

namespace {

// Puts text into a box as a person would: typed key by key, pasted with Ctrl+V, or dropped.
void putText(QLineEdit* b, const QString& how, const QString& text) {
    // The box is cleared first, so every way starts from an empty box.
    b->setFocus();
    b->clear();
    if (how == QLatin1String("typed")) {
        QTest::keyClicks(b, text);
    } else if (how == QLatin1String("pasted")) {
        // Paste goes through the system clipboard and Ctrl+V, so the box sees the whole text at
        // once rather than key by key.
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
    } else {
        // The mime data lives on the stack; the events only use it during sendEvent. A drag-enter
        // precedes the drop, as a real drag would.
        QMimeData mime;
        mime.setText(text);
        const QPoint at = b->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(b, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(b, &drop);
    }
}

} // namespace

void DocumentWindowTest::numberRuleInEveryWay_data() {
    QTest::addColumn<int>("fieldNumber"); // the quantity or the sale price, as int(DocField)
    QTest::addColumn<QString>("how");     // typed, pasted, dropped
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("stored"); // the value of the pending line, empty: no line
    // Each case gives the input and what reaches the pending line when it is typed, or when it is
    // pasted or dropped; an empty result means no line.
    struct Case {
        const char* input;
        const char* typed; // what a typed entry stores
        const char* other; // what a pasted or dropped one stores
    };
    // The same for a quantity and an amount, but for the bounds.
    // A "," groups thousands and is dropped; a "." ends the whole number, whatever follows.
    const Case common[] = {
        {"-3", "3", ""},   {"1,000", "1000", "1000"}, {"1,250.50", "1250", "1250"}, {"12abc", "12", ""},
        {"1.5", "1", "1"}, {"nan", "", ""},           {"1e308", "1308", ""},        {"99999999999999999999", "", ""},
        {"", "", ""},
    };
    // The bounds per field: a quantity of up to 99999 is accepted and 100000 is not; a price of up
    // to 999999999 is accepted and 1000000000 is not.
    const std::pair<DocField, std::array<Case, 2>> bounds[] = {
        {F::quantity, {Case{"99999", "99999", "99999"}, Case{"100000", "", ""}}},
        {F::salePrice, {Case{"999999999", "999999999", "999999999"}, Case{"1000000000", "", ""}}},
    };
    // 3 ways × 2 fields × (9 common + 2 bound) cases give 66 rows. For example, "-3" typed keeps
    // "3", while pasted or dropped it stores nothing.
    for (const char* how : {"typed", "pasted", "dropped"}) {
        const bool typed = QLatin1String(how) == QLatin1String("typed");
        for (const auto& [field, edge] : bounds) {
            std::vector<Case> cases(std::begin(common), std::end(common));
            cases.insert(cases.end(), edge.begin(), edge.end());
            for (const Case& c : cases)
                QTest::addRow("%s %s %s", field == F::quantity ? "qty" : "price", how, c.input)
                    << int(field) << how << c.input << (typed ? c.typed : c.other);
        }
    }
}

// A quantity item on the Purchase: the value under test goes into its box as a person
// would put it there; what reaches the pending line is checked, not only the message.
void DocumentWindowTest::numberRuleInEveryWay() {
    QFETCH(int, fieldNumber);
    const auto field = DocField(fieldNumber);
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, stored);
    Desk d;
    DocumentWindow* w = openWindow(*d.ws, T::Purchase);
    box(w, F::itemName)->setFocus();
    QTest::keyClicks(box(w, F::itemName), QStringLiteral("Cable"));
    QTest::keyClick(box(w, F::itemName), Qt::Key_Return);
    enter(w, F::company, QStringLiteral("1"));
    enter(w, F::model, QStringLiteral("2"));
    // The other values are valid: quantity 2, cost 1 and sale 20. The cost of 1 keeps any accepted
    // sale price at or above the cost.
    box(w, F::quantity)->setText(QStringLiteral("2"));
    box(w, F::costPrice)->setText(QStringLiteral("1"));
    box(w, F::salePrice)->setText(QStringLiteral("20"));
    // Only the field under test is replaced, in the chosen way.
    putText(box(w, field), how, input);
    d.prompter().clear();
    enter(w, F::imei1, {});
    const QString column = field == F::quantity ? QStringLiteral("Qty") : QStringLiteral("Sale");
    const QVariant v = value(d.db(), QStringLiteral("SELECT %1 FROM TempPurch").arg(column));
    // With no expected value there must be no pending row, and at least one message explaining the
    // refusal.
    if (stored.isEmpty()) {
        QVERIFY(!v.isValid() || v.isNull());
        QVERIFY(!d.prompter().messages.isEmpty()); // never refused without a word
    } else {
        // Compared as whole numbers, since the column may come back as a floating-point value.
        QCOMPARE(qint64(v.toDouble()), stored.toLongLong());
    }
}

void DocumentWindowTest::reopenAsksOverUnsavedLines() {
    Desk d;
    d.db().exec(QStringLiteral("INSERT INTO Devices (RNDT, PName, CMP, MDID, Qty, ITM, Cost, Sale, IME1) "
                               "VALUES ('D1', 'Mobile Device', 1, 1, 1, 0, 100, 150, '111'), "
                               "('D2', 'Mobile Device', 1, 1, 1, 0, 100, 150, '222')"));
    // Bought, so that the stock follows from posted lines.
    d.db().exec(QStringLiteral("INSERT INTO Purchase (Crd, SNO, Rndt, Qty) VALUES (1, 1, 'D1', 1), (1, 2, 'D2', 1)"));
    DocumentWindow* w = openWindow(*d.ws, T::SaleInvoice);
    enter(w, F::partyCode, QStringLiteral("20"));
    takeFromStock(w, QStringLiteral("111"), {}, QStringLiteral("150"));
    saveDocument(d, w);
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Record Saved"));
    // This Yes answers the question asked when a line follows the saved invoice.
    d.prompter().answerYes(); // the next invoice starts with it
    takeFromStock(w, QStringLiteral("222"), {}, QStringLiteral("150"));
    QCOMPARE(pendingCount(w), 1);
    d.prompter().clear();
    d.prompter().answerNo();
    QVERIFY(!w->reopenDocument(1));
    QCOMPARE(d.prompter().lastText(), QStringLiteral("This record is not saved. Do you want to clear it?"));
    QCOMPARE(d.prompter().messages.last().defaultButton, Answer::No);
    QCOMPARE(pendingCount(w), 1);
    QCOMPARE(grid(w, "MSM")->textMatrix(1, 11), QStringLiteral("222"));
    QVERIFY(!w->isEditing());
    d.prompter().answerYes();
    // Yes drops the unsaved line and reopens invoice 1, whose single line (D1) then fills the
    // grid.
    QVERIFY(w->reopenDocument(1));
    QVERIFY(w->isEditing());
    QCOMPARE(pendingCount(w), 1);
}

void DocumentWindowTest::leavingAsksOverUnsavedLines() {
    Desk d;
    d.db().exec(QStringLiteral("INSERT INTO Devices (RNDT, PName, CMP, MDID, Qty, ITM, Cost, Sale, IME1) "
                               "VALUES ('D1', 'Mobile Device', 1, 1, 1, 0, 100, 150, '111')"));
    registerDocumentWindows(d.ws->host);
    auto* w = d.ws->host.open<DocumentWindow>(QStringLiteral("frmInvoice"));
    d.ws->host.open(QStringLiteral("frmStockIn")); // untouched: nothing to ask
    // Untouched windows let the host close everything without asking.
    QVERIFY(d.ws->host.mayCloseAll());
    QVERIFY(d.prompter().messages.isEmpty());
    takeFromStock(w, QStringLiteral("111"), {}, QStringLiteral("150"));
    d.prompter().answerNo();
    // No to the invoice's question stops the host closing, and the line stays.
    QVERIFY(!d.ws->host.mayCloseAll());
    QCOMPARE(d.prompter().lastText(), QStringLiteral("This record is not saved. Do you want to close it?"));
    QCOMPARE(pendingCount(w), 1);
    d.prompter().answerYes();
    QVERIFY(d.ws->host.mayCloseAll());
}

// The same-model path as staff use it: Ctrl+B, one handset entered as usual, then IMEIs read
// by a scanner, each followed by Enter; a refused one is listed, not shown in a box.
void DocumentWindowTest::boxScannedIntoPurchase() {
    Desk d;
    d.db().exec(
        QStringLiteral("INSERT INTO Devices (RNDT, PName, Qty, ITM, IME1) VALUES ('OLD', 'Mobile Device', 1, 0, "
                       "'356938035643809')"));
    DocumentWindow* w = openWindow(*d.ws, T::Purchase);
    auto* sameModel = find<QCheckBox>(w, QStringLiteral("Check1"));
    auto* refused = find<QListWidget>(w, QStringLiteral("List1"));
    QVERIFY(!sameModel->isChecked());
    QVERIFY(!refused->isVisible());
    box(w, F::company)->setFocus();
    // Ctrl+B turns same-model mode on and shows the list of refused scans; the focus stays where
    // it was.
    QTest::keyClick(box(w, F::company), Qt::Key_B, Qt::ControlModifier);
    QVERIFY(sameModel->isChecked());
    QVERIFY(refused->isVisible());
    QCOMPARE(focused(), controlName(F::company));

    // The first handset is entered as usual. Afterwards the focus returns to IMEI1 with the prices
    // kept for the next scan.
    buyHandset(w, QStringLiteral("490154203237518"), 100, 120);
    QCOMPARE(pendingCount(w), 1);
    QCOMPARE(focused(), controlName(F::imei1));
    QCOMPARE(text(w, F::costPrice), QStringLiteral("100"));
    QCOMPARE(text(w, F::salePrice), QStringLiteral("120"));
    // Each scan ends with Enter, which adds a line in this mode and clears the box. The second
    // scan is the in-stock IMEI and is refused into the list without a message.
    for (const char* scan : {"352099001761481", "356938035643809", "012345678901237"}) {
        QTest::keyClicks(box(w, F::imei1), QString::fromLatin1(scan));
        QTest::keyClick(box(w, F::imei1), Qt::Key_Return);
        QCOMPARE(text(w, F::imei1), QString());
        QCOMPARE(focused(), controlName(F::imei1));
    }
    // 1 entered + 3 scans − 1 refused = 3 lines, all with the first handset's company and prices.
    QCOMPARE(pendingCount(w), 3);
    QVERIFY(d.prompter().messages.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(refused->count(), 1);
    QVERIFY(refused->item(0)->text().contains(QStringLiteral("356938035643809")));
    QVERIFY(refused->item(0)->text().contains(QStringLiteral("already in stock")));
    QCOMPARE(value(d.db(), QStringLiteral("SELECT COUNT(*) FROM TempPurch WHERE CName = 'Nokia' AND Cost = 100 AND "
                                          "Sale = 120 AND Qty = 1"))
                 .toInt(),
             3);

    // Off again: Enter in IMEI1 moves on to IMEI2 as before.
    QTest::keyClick(box(w, F::imei1), Qt::Key_B, Qt::ControlModifier);
    QVERIFY(!sameModel->isChecked());
    QVERIFY(!refused->isVisible());
    QTest::keyClicks(box(w, F::imei1), QStringLiteral("353918050122403"));
    QTest::keyClick(box(w, F::imei1), Qt::Key_Return);
    QCOMPARE(focused(), controlName(F::imei2));
    QCOMPARE(pendingCount(w), 3);
}

// A box of twelve read by the scanner from its first handset on, as the keys reach the window:
// one code misread (its check digit fails) and one handset read twice. Ten lines, two refusals
// listed, and no box ever stops the scanner.
void DocumentWindowTest::boxOfTwelveScannedFromTheFirst() {
    Desk d;
    DocumentWindow* w = openWindow(*d.ws, T::Purchase);
    auto* refused = find<QListWidget>(w, QStringLiteral("List1"));
    box(w, F::company)->setFocus();
    // Same-model mode is on before the first handset, so every scan goes through the scanner path.
    QTest::keyClick(box(w, F::company), Qt::Key_B, Qt::ControlModifier);
    enter(w, F::company, QStringLiteral("1"));
    enter(w, F::model, QStringLiteral("1"));
    enter(w, F::costPrice, QStringLiteral("100"));
    enter(w, F::salePrice, QStringLiteral("120"));
    QCOMPARE(focused(), controlName(F::imei1));
    QStringList scans;
    for (int n = 0; n < 11; ++n)
        scans << imeiOf(QStringLiteral("35209900%1").arg(n, 6, 10, QLatin1Char('0')));
    const QString good = scans[4];
    // The fifth scan's last digit is shifted by 3 modulo 10, so its check digit fails. The third
    // scan is inserted again as the eighth, making 12 scans.
    scans[4] = good.left(14) + QString::number((good.at(14).digitValue() + 3) % 10); // misread
    scans.insert(7, scans[2]);                                                       // read twice
    QCOMPARE(scans.size(), 12);
    for (const QString& scan : scans) {
        // Keys go to whichever widget has focus, as a scanner's would, and the check after each
        // scan proves the focus never left IMEI1.
        QTest::keyClicks(QApplication::focusWidget(), scan);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(focused(), controlName(F::imei1));
        QCOMPARE(text(w, F::imei1), QString());
    }
    // 12 scans − 2 refused = 10 lines. The list puts the newest refusal first: the repeat scan,
    // read after the misread one, is item 0.
    QCOMPARE(pendingCount(w), 10);
    QVERIFY(d.prompter().messages.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(refused->count(), 2);
    QCOMPARE(refused->item(0)->text(), QStringLiteral("%1   already entered").arg(scans[2]));
    QCOMPARE(refused->item(1)->text(), QStringLiteral("%1   fails its check digit").arg(scans[4]));
    QCOMPARE(value(d.db(), QStringLiteral("SELECT COUNT(DISTINCT IME1) FROM TempPurch WHERE CName = 'Nokia' AND "
                                          "MDName = 'Lumia' AND Cost = 100 AND Sale = 120 AND Qty = 1 AND ITM = 0"))
                 .toInt(),
             10);
}

// A sold handset's IMEI typed by mistake, then corrected on the recalled line: the sold handset
// keeps its IMEI and its history; the line becomes a handset of its own. The other way round,
// a line corrected to a sold handset's IMEI takes that handset's row, in place of the line.
void DocumentWindowTest::correctedImeiNeverRewritesAnotherHandset() {
    Desk d;
    Database& db = d.db();
    DocumentWindow* w = openWindow(*d.ws, T::Purchase);
    enter(w, F::partyCode, QStringLiteral("3"));
    buyHandset(w, QStringLiteral("SOLDX"), 900, 1000);
    saveDocument(d, w);
    DocumentWindow* sell = openWindow(*d.ws, T::SaleInvoice);
    enter(sell, F::partyCode, QStringLiteral("20"));
    takeFromStock(sell, QStringLiteral("SOLDX"), {}, QStringLiteral("1000"));
    saveDocument(d, sell);
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Record Saved"));
    // The device code of the handset that is now sold.
    const QString sold = value(db, QStringLiteral("SELECT RNDT FROM Devices WHERE IME1 = 'SOLDX'")).toString();
    // The sale window took the activation, so the purchase window is made active again before
    // typing into it.
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));

    click(w, "Command444");
    enter(w, F::partyCode, QStringLiteral("3"));
    buyHandset(w, QStringLiteral("SOLDX"), 700, 800);
    // Buying back the sold IMEI puts the sold handset's device code on the pending line.
    QCOMPARE(value(db, QStringLiteral("SELECT RNDT FROM TempPurch")).toString(), sold);
    recallLine(w, 1);
    QVERIFY(w->isRecalled());
    retype(w, F::imei1, QStringLiteral("NEWY"));
    QTest::keyClick(box(w, F::imei1), Qt::Key_Plus);
    QCOMPARE(pendingCount(w), 1);
    const QString bought = value(db, QStringLiteral("SELECT RNDT FROM TempPurch")).toString();
    // Corrected to a new IMEI, the line gets a fresh device code instead of rewriting the sold
    // handset's row.
    QVERIFY(bought != sold);
    QCOMPARE(value(db, QStringLiteral("SELECT IME1 FROM TempPurch")).toString(), QStringLiteral("NEWY"));
    saveDocument(d, w);
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(value(db, QStringLiteral("SELECT IME1 FROM Devices WHERE RNDT = ?"), {sold}).toString(),
             QStringLiteral("SOLDX"));
    // After the save, the sold handset keeps its IMEI, its Qty 0 and its invoice line; the new
    // code is the one on purchase 2.
    QCOMPARE(value(db, QStringLiteral("SELECT Qty FROM Devices WHERE RNDT = ?"), {sold}).toInt(), 0);
    QCOMPARE(qtyOfImei(db, QStringLiteral("NEWY")), 1);
    QCOMPARE(value(db, QStringLiteral("SELECT Rndt FROM Invoice WHERE InvNo = 1")).toString(), sold);
    QCOMPARE(value(db, QStringLiteral("SELECT Rndt FROM Purchase WHERE Crd = 2")).toString(), bought);

    click(w, "Command444");
    enter(w, F::partyCode, QStringLiteral("3"));
    buyHandset(w, QStringLiteral("FRESHA"), 700, 800);
    const qint64 sno = value(db, QStringLiteral("SELECT SNO FROM TempPurch")).toLongLong();
    recallLine(w, 1);
    retype(w, F::imei1, QStringLiteral("SOLDX"));
    QTest::keyClick(box(w, F::imei1), Qt::Key_Plus);
    QCOMPARE(pendingCount(w), 1);
    // Corrected the other way, to the sold IMEI, the line takes the sold handset's code but keeps
    // its own line number.
    QCOMPARE(value(db, QStringLiteral("SELECT RNDT FROM TempPurch")).toString(), sold);
    QCOMPARE(value(db, QStringLiteral("SELECT SNO FROM TempPurch")).toLongLong(), sno);
    saveDocument(d, w);
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(qtyOfImei(db, QStringLiteral("SOLDX")), 1);
    // The save puts the sold handset back in stock and makes no device row for FRESHA. Purchase 3
    // has one line.
    QCOMPARE(rowCount(db, QStringLiteral("Devices"), QStringLiteral("IME1 = 'FRESHA'")), 0);
    QCOMPARE(rowCount(db, QStringLiteral("Purchase"), QStringLiteral("Crd = 3")), 1);
}

// Tab leaves the name box for the next one; it does not make the line a quantity item, so a
// handset in stock is still refused.
void DocumentWindowTest::tabInItemNameOnlyMovesOn() {
    Desk d;
    DocumentWindow* w = openWindow(*d.ws, T::Purchase);
    enter(w, F::partyCode, QStringLiteral("3"));
    buyHandset(w, QStringLiteral("HELD1"), 900, 1000);
    saveDocument(d, w);
    click(w, "Command444");
    d.prompter().clear();
    box(w, F::itemName)->setFocus();
    // Tab moves the focus on but leaves the default name and handset mode as they were.
    QTest::keyClick(box(w, F::itemName), Qt::Key_Tab);
    QVERIFY(!w->isItemMode());
    QCOMPARE(text(w, F::itemName), QStringLiteral("Mobile Device"));
    QVERIFY(focused() != controlName(F::itemName));
    buyHandset(w, QStringLiteral("HELD1"), 900, 1000);
    // Because the window is still in handset mode, the in-stock handset is refused again.
    QCOMPARE(d.prompter().lastText(),
             QStringLiteral("This mobile device IME is already present is stock. Cannot receive again."));
    QCOMPARE(pendingCount(w), 0);
    // A name typed still means a quantity item.
    box(w, F::itemName)->setFocus();
    QTest::keyClicks(box(w, F::itemName), QStringLiteral("C"));
    QVERIFY(w->isItemMode());
}

// A saved document is done: a line added after it asks to start the next document. No adds
// nothing; Yes clears the window for the same party with the line as the next document's first.
void DocumentWindowTest::lineAfterSaveStartsTheNextDocument() {
    Desk d;
    Database& db = d.db();
    // The spy counts the host's posted signal, which is emitted once per save.
    QSignalSpy posted(&d.ws->host, &WindowHost::posted);
    DocumentWindow* w = openWindow(*d.ws, T::Purchase);
    enter(w, F::partyCode, QStringLiteral("3"));
    buyItem(w, QStringLiteral("Cover"), 10, 100, 150);
    saveDocument(d, w);
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(posted.count(), 1); // the board's day at a glance reads the figures again

    d.prompter().clear();
    d.prompter().answerNo();
    // Enter on an empty code gives the next item a new code.
    enter(w, F::deviceCode, {}); // a new code for the next item
    buyItem(w, QStringLiteral("Screen Guard"), 5, 40, 60);
    // One question, with No as the default. No adds nothing: the window stays saved under number
    // 1, and the count still shows only the saved document's line.
    QCOMPARE(d.prompter().texts(),
             QStringList{QStringLiteral("This document is already saved. Start the next document with this line?")});
    QCOMPARE(d.prompter().messages.last().caption, QStringLiteral("Saved"));
    QCOMPARE(d.prompter().messages.last().icon, Icon::Question);
    QCOMPARE(d.prompter().messages.last().defaultButton, Answer::No);
    QCOMPARE(pendingCount(w), 1);
    QCOMPARE(w->editor().state(), DocumentState::saved);
    QCOMPARE(label(w, QStringLiteral("Label4")), QStringLiteral("1"));

    d.prompter().answerYes();
    // Yes with the fields still filled starts document 2 for the same party, with this line
    // numbered 1.
    enter(w, F::imei1, {}); // the guard line is still in the fields
    QCOMPARE(w->editor().state(), DocumentState::changed);
    QCOMPARE(label(w, QStringLiteral("Label4")), QStringLiteral("2"));
    QCOMPARE(pendingCount(w), 1);
    QCOMPARE(grid(w, "MSM")->textMatrix(1, 3), QStringLiteral("Screen Guard"));
    QCOMPARE(grid(w, "MSM")->textMatrix(1, 1), QStringLiteral("1"));
    QCOMPARE(text(w, F::partyCode), QStringLiteral("3"));
    QCOMPARE(text(w, F::partyName), QStringLiteral("Hafeez Traders"));
    saveDocument(d, w);
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(posted.count(), 2);
    QCOMPARE(rowCount(db, QStringLiteral("Purchase"), QStringLiteral("Crd = 2")), 1);
    QCOMPARE(value(db, QStringLiteral("SELECT Qty FROM Devices WHERE PName = 'Cover'")).toInt(), 10);
    QCOMPARE(value(db, QStringLiteral("SELECT Qty FROM Devices WHERE PName = 'Screen Guard'")).toInt(), 5);
    // 10 × 100 + 5 × 40 = 1200.
    QCOMPARE(balance(db, QStringLiteral("Supplier"), QStringLiteral("SID"), 3), 10 * 100 + 5 * 40);

    // From stock: the saved invoice's lines no longer wait to take anything, so the last four
    // covers may go on the next invoice.
    DocumentWindow* sell = openWindow(*d.ws, T::SaleInvoice);
    enter(sell, F::partyCode, QStringLiteral("20"));
    takeFromStock(sell, QStringLiteral("Cover"), QStringLiteral("6"), QStringLiteral("150"));
    saveDocument(d, sell);
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Record Saved"));
    d.prompter().clear();
    d.prompter().answerYes();
    // The saved invoice's six covers no longer hold any stock, so all four left can go on invoice
    // 2.
    takeFromStock(sell, QStringLiteral("Cover"), QStringLiteral("4"), QStringLiteral("150"));
    QCOMPARE(d.prompter().texts(),
             QStringList{QStringLiteral("This document is already saved. Start the next document with this line?")});
    QCOMPARE(pendingCount(sell), 1);
    saveDocument(d, sell);
    QCOMPARE(d.prompter().lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(value(db, QStringLiteral("SELECT SUM(Qty) FROM Invoice WHERE InvNo = 2")).toInt(), 4);
    QCOMPARE(value(db, QStringLiteral("SELECT Qty FROM Devices WHERE PName = 'Cover'")).toInt(), 0);
    // 10 × 150 = 1500 for the ten covers over two invoices.
    QCOMPARE(balance(db, QStringLiteral("Customer"), QStringLiteral("CID"), 20), 10 * 150);
}

// The frame's own close box asks as the Close command does; leaving the program asks once.
void DocumentWindowTest::frameCloseBoxAsks() {
    Desk d;
    d.db().exec(QStringLiteral("INSERT INTO Devices (RNDT, PName, CMP, MDID, Qty, ITM, Cost, Sale, IME1) "
                               "VALUES ('D1', 'Mobile Device', 1, 1, 1, 0, 100, 150, '111')"));
    d.db().exec(QStringLiteral("INSERT INTO Purchase (Crd, SNO, Rndt, Qty) VALUES (1, 1, 'D1', 1)"));
    QMdiArea area;
    area.show();
    QApplication::setActiveWindow(&area);
    // With a window area set, the host opens each window inside a QMdiSubWindow frame.
    d.ws->host.setMdiArea(&area);
    registerDocumentWindows(d.ws->host);
    QPointer<DocumentWindow> w = d.ws->host.open<DocumentWindow>(QStringLiteral("frmInvoice"));
    QVERIFY(QTest::qWaitForWindowActive(&area));
    takeFromStock(w, QStringLiteral("111"), {}, QStringLiteral("150"));
    QCOMPARE(pendingCount(w), 1);
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QVERIFY(frame);
    d.prompter().clear();
    d.prompter().answerNo();
    // Closing the frame asks the same question as the Close command. No keeps the window and its
    // line.
    frame->close();
    QCOMPARE(d.prompter().texts(), QStringList{QStringLiteral("This record is not saved. Do you want to close it?")});
    QCOMPARE(d.prompter().messages.last().caption, QStringLiteral("Close"));
    QCOMPARE(d.prompter().messages.last().defaultButton, Answer::No);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(pendingCount(w), 1);

    d.prompter().clear();
    d.prompter().answerYes();
    // mayCloseAll asks once, and Yes lets closeAll go ahead without asking again, so exactly one
    // message is recorded.
    QVERIFY(d.ws->host.mayCloseAll());
    d.ws->host.closeAll();
    QCOMPARE(d.prompter().messages.size(), 1);
    QTRY_VERIFY(!w);
    // Detaches the area from the host before the stack-owned area is destroyed when the test
    // returns.
    d.ws->host.setMdiArea(nullptr);
}

// The moc output is included at the end because DocumentWindowTest is declared with Q_OBJECT in
// this source file.
VELKOR_TEST_MAIN(DocumentWindowTest)
#include "tst_document_window.moc"
