/*
 * Drives the customer and supplier account windows through their widgets, found by object name,
 * and checks both what the screen shows and the ledger rows stored in the database. Each test
 * builds a Fixture, whose constructor makes a test database and fills it with seed, then calls
 * open() to show the window; tests that change rights or add database triggers do so between the
 * two. Most tests are data-driven over PartySide, through addSides plus one row per side, so every
 * rule is checked for both sides. Messages go to the workstation's prompter, and the tests compare
 * its recorded texts, captions and icons.
 */
#include "support/test_support.h"

#include "accounts/ledger.h"
#include "accounts/party_account_window.h"
#include "data/dialect.h"
#include "reports/report_preview.h"
#include "ui/grid.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

using namespace velkor;
using namespace velkor::test;

// Registering PartySide as a metatype lets QTest::addColumn and QFETCH carry it in the data tables
// below.
Q_DECLARE_METATYPE(velkor::PartySide)

namespace {

// Both dates lie in the past, so an entry saved with today's date sorts after them.
const QDate kMarch1(2021, 3, 1);
const QDate kMarch15(2021, 3, 15);

// The same parties on both sides: 1 Ali Raza (a document of 1000 and 300 by hand on
// 15 March), 2 Kamran Ali, 3 Walk-in Ali (counter), 4 Bilal (a document of 1200).
void seed(Database& db, PartySide side) {
    // ledgerNames supplies the table and column names for one side, so the same rows go into
    // either the customer or the supplier tables and every expectation below holds for both sides.
    const LedgerNames& n = ledgerNames(side);
    // Party 3 has Typ 1, the counter party, and the other three have Typ 0; the tests show party 3
    // left out of the live search and refused as a code.
    db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, Address, Contact, CNIC, Balance, Typ) VALUES "
                           "(1, 'Ali Raza', 'Hall Road', '', '', 0, 0), (2, 'Kamran Ali', 'Mall Road', '', '', 0, 0), "
                           "(3, 'Walk-in Ali', '', '', '', 0, 1), (4, 'Bilal', 'Model Town', '', '', 0, 0)")
                .arg(n.party, n.code, n.name));
    // A document entry (loc 1) also stores its due amount as the bill total, and a hand entry (loc
    // 0) stores a bill total of 0. SNO and Balance start at 0 and the rebuild fills them: the
    // expected ledgers below show serials 1 and 2 and running balances.
    auto entry = [&](qint64 party, QDate dat, int loc, qint64 refNo, const QString& details, double due,
                     double lowering) {
        // The bound values follow the column order: party code, date, RefNo, LOC, details, bill
        // total, amount due, lowering.
        db.exec(QStringLiteral("INSERT INTO %1 (SNO, %2, Dat, RefNo, LOC, Details, BillTot, AmtDue, %3, Balance) "
                               "VALUES (0, ?, ?, ?, ?, ?, ?, ?, ?, 0)")
                    .arg(n.ledger, n.code, n.lowering),
                {party, dat, refNo, loc, details, loc ? due : 0.0, due, lowering});
    };
    // Party 1 owes 1000 from document 7 on 1 March and lowers it by 300 by hand on 15 March, which
    // gives a balance of 700; party 4 owes 1200 from document 9.
    entry(1, kMarch1, 1, 7, QStringLiteral("Document # :7"), 1000, 0);
    entry(1, kMarch15, 0, 0, QStringLiteral("Paid by hand"), 0, 300);
    entry(4, kMarch1, 1, 9, QStringLiteral("Document # :9"), 1200, 0);
    // Only parties 1 and 4 have entries; parties 2 and 3 keep the Balance of 0 they were inserted
    // with.
    rebuildLedger(db, side, 1);
    rebuildLedger(db, side, 4);
}

// Holds one window under test together with its own database and workstation, plus helpers that
// reach widgets by object name and read the stored ledger back.
class Fixture {
public:
    // tdb is declared before ws, so it is built first and tdb.db() is ready when ws is constructed
    // from it; seeding happens before any window exists.
    explicit Fixture(PartySide side) : side(side), names(ledgerNames(side)), ws(tdb.db()) { seed(tdb.db(), side); }
    // Kept apart from the constructor so that a test can change rights or the schema first;
    // calling it again replaces the window, and the new window reads the rights anew.
    void open() {
        window = std::make_unique<PartyAccountWindow>(ws.ctx, side);
        window->show();
        window->activateWindow();
        // The window must be active for the focus checks and simulated keys to reach its boxes.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    Database& db() { return tdb.db(); }
    template <typename T = QWidget>
    T* w(const char* name) {
        return find<T>(window.get(), QString::fromLatin1(name));
    }
    QLineEdit* box(const char* name) { return w<QLineEdit>(name); }
    QString label(const char* name) { return w<QLabel>(name)->text(); }
    // Empty when no widget of the application has focus.
    QString focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
    void typeInto(const char* name, const QString& text) {
        box(name)->setFocus();
        // Letting the focus event run first makes the typed text replace what the box held, as
        // when 250 is typed over 300 in the hand-entry edit.
        QCoreApplication::processEvents(); // the box selects its text on focus
        type(box(name), text);
    }
    // Enter in Text7 runs the lookup for the typed code; clearing the box first keeps the code
    // from joining earlier text.
    void choose(const QString& code) {
        box("Text7")->clear();
        typeInto("Text7", code);
        pressEnter(box("Text7"));
    }
    void click(const char* name) { QTest::mouseClick(w<QPushButton>(name), Qt::LeftButton); }
    QStringList gridColumn(const char* grid, int column) {
        auto* g = w<Grid>(grid);
        QStringList cells;
        // Row 0 holds the headings, so the data starts at row 1, and a grid with only headings
        // gives an empty list.
        for (int r = 1; r < g->rows(); ++r)
            cells << g->textMatrix(r, column);
        return cells;
    }
    void doubleClickLedgerRow(int row) {
        auto* g = w<Grid>("MSCD");
        // The row is made current before the double click, which lands at the centre of its column
        // 3 cell, so the window acts on that row.
        g->setRow(row);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(row, 3).center());
    }
    int entries(qint64 party) {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(names.ledger, names.code), {party})
            .toInt();
    }
    qint64 partyBalance(qint64 party) {
        return db()
            .scalar(QStringLiteral("SELECT Balance FROM %1 WHERE %2 = ?").arg(names.party, names.code), {party})
            .toLongLong();
    }
    // The party's stored ledger in ledger order: "date|details|due|lowering|balance|serial|origin".
    QStringList ledger(qint64 party) {
        QStringList out;
        for (const QSqlRecord& r :
             db().rows(QStringLiteral("SELECT Dat, Details, AmtDue, %1, Balance, SNO, LOC FROM %2 WHERE %3 = ? "
                                      "ORDER BY SNO")
                           .arg(names.lowering, names.ledger, names.code),
                       {party}))
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                       .arg(Dialect::readDate(r.value(0)).toString(Qt::ISODate), r.value(1).toString())
                       .arg(r.value(2).toDouble())
                       .arg(r.value(3).toDouble())
                       .arg(r.value(4).toLongLong())
                       .arg(r.value(5).toLongLong())
                       .arg(r.value(6).toInt());
        return out;
    }

    PartySide side;
    const LedgerNames& names;
    TestDatabase tdb;
    Workstation ws;
    // Empty until open() runs, and replaced each time it runs again.
    std::unique_ptr<PartyAccountWindow> window;
};

// Adds only the side column; each _data method adds its own further columns and rows after it.
void addSides() {
    QTest::addColumn<PartySide>("side");
}

} // namespace

class PartyAccountsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        // The report test opens a top-level ReportPreview; deleting it after every test leaves
        // none behind for the next run's check that no preview is open.
        deleteTopLevels([](QWidget* w) { return w->objectName() == QLatin1String("ReportPreview"); });
    }

    void opensEmptyWithLedgerHeadings_data() {
        addSides();
        QTest::newRow("customer") << PartySide::Customer;
        QTest::newRow("supplier") << PartySide::Supplier;
    }
    void opensEmptyWithLedgerHeadings() {
        QFETCH(PartySide, side);
        Fixture f(side);
        f.open();
        // Each side has its own object name and title; these are the names
        // registerPartyAccountWindows opens them by, as windowsAreRegistered shows.
        QCOMPARE(f.window->objectName(), side == PartySide::Customer ? QString("frmCustAcc") : QString("frmSuppAcc"));
        QCOMPARE(f.window->windowTitle(),
                 side == PartySide::Customer ? QString("Customer Accounts") : QString("Supplier Accounts"));
        // Before a party is chosen the grid has only its heading row across ten columns, and the
        // pick list Frame6 is hidden.
        QCOMPARE(f.w<Grid>("MSCD")->rows(), 1);
        QCOMPARE(f.w<Grid>("MSCD")->cols(), 10);
        QVERIFY(!f.w<QGroupBox>("Frame6")->isVisible());
    }

    void liveSearchListsRegularParties_data() {
        addSides();
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        for (auto [name, side] : {std::pair{"customer", PartySide::Customer}, {"supplier", PartySide::Supplier}}) {
            // Typing "ali" lists Ali Raza and Kamran Ali but not Walk-in Ali, whose Typ is 1.
            // Typing digits lists nothing, even though party 4 exists.
            QTest::addRow("%s ali", name) << side << "ali" << QStringList{"Ali Raza", "Kamran Ali"};
            QTest::addRow("%s digits", name) << side << "4" << QStringList{};
        }
    }
    void liveSearchListsRegularParties() {
        QFETCH(PartySide, side);
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        Fixture f(side);
        f.open();
        f.typeInto("Text7", typed);
        // The list frame shows exactly when something is listed.
        QCOMPARE(f.w<QGroupBox>("Frame6")->isVisible(), !listed.isEmpty());
        QCOMPARE(f.gridColumn("MSH", 2), listed);
        if (!listed.isEmpty()) {
            // Escape hides the list again.
            QTest::keyClick(f.box("Text7"), Qt::Key_Escape);
            QVERIFY(!f.w<QGroupBox>("Frame6")->isVisible());
        }
    }

    void enterWithOneRowChoosesTheParty_data() {
        addSides();
        QTest::newRow("customer") << PartySide::Customer;
        QTest::newRow("supplier") << PartySide::Supplier;
    }
    void enterWithOneRowChoosesTheParty() {
        QFETCH(PartySide, side);
        Fixture f(side);
        f.open();
        // A code that finds one party chooses it at once. Label6 shows its balance, 1000 - 300 =
        // 700; Text12 shows the same 700 while both amounts are 0; Label7 shows the next serial,
        // 3, after entries 1 and 2.
        f.choose("1");
        QCOMPARE(f.box("Text7")->text(), QString("1"));
        QCOMPARE(f.label("Label4"), QString("Ali Raza"));
        QCOMPARE(f.label("Label5"), QString("Hall Road"));
        QCOMPARE(f.label("Label6"), QString("700"));
        QCOMPARE(f.box("Text9")->text(), QString("0"));
        QCOMPARE(f.box("Text11")->text(), QString("0"));
        QCOMPARE(f.box("Text12")->text(), QString("700"));
        QCOMPARE(f.label("Label7"), QString("3"));
        // The focus moves on to the details box.
        QCOMPARE(f.focused(), QString("Text10"));
        // Newest serial first, dates as day-month-year.
        QCOMPARE(f.gridColumn("MSCD", 1), (QStringList{"2", "1"}));
        // Column 6 holds the balance after each entry: 700 after the hand entry and 1000 after the
        // document.
        QCOMPARE(f.gridColumn("MSCD", 2), (QStringList{"15-Mar-2021", "01-Mar-2021"}));
        QCOMPARE(f.gridColumn("MSCD", 6), (QStringList{"700", "1000"}));
    }

    void enterWithSeveralRowsOpensThePickList_data() {
        addSides();
        QTest::newRow("customer") << PartySide::Customer;
        QTest::newRow("supplier") << PartySide::Supplier;
    }
    void enterWithSeveralRowsOpensThePickList() {
        QFETCH(PartySide, side);
        Fixture f(side);
        f.open();
        // Unlike the live search, Enter on a name also lists the counter party Walk-in Ali.
        // Nothing is chosen while the list is open, so Label4 stays empty.
        f.choose("ali");
        QVERIFY(f.w<QGroupBox>("Frame6")->isVisible());
        QCOMPARE(f.focused(), QString("MSH"));
        QCOMPARE(f.gridColumn("MSH", 2), (QStringList{"Ali Raza", "Kamran Ali", "Walk-in Ali"}));
        QVERIFY(f.label("Label4").isEmpty());

        // Enter takes the row the arrows moved to; the digits of its code need not be unique.
        auto* pick = f.w<Grid>("MSH");
        // Down, Down, Up ends on the second row, Kamran Ali, whose code is 2.
        pressKey(pick, Qt::Key_Down);
        pressKey(pick, Qt::Key_Down);
        pressKey(pick, Qt::Key_Up);
        pressEnter(pick);
        QVERIFY(!f.w<QGroupBox>("Frame6")->isVisible());
        QCOMPARE(f.box("Text7")->text(), QString("2"));
        QCOMPARE(f.label("Label4"), QString("Kamran Ali"));
        // Kamran Ali has no entries, so the next serial is 1.
        QCOMPARE(f.label("Label7"), QString("1"));
        QCOMPARE(f.focused(), QString("Text10"));
    }

    void enterWithNoRowEmptiesTheEntry_data() {
        addSides();
        QTest::addColumn<QString>("typed");
        // Code 3 belongs to the counter party and 77 belongs to no one, so neither finds a regular
        // party.
        QTest::newRow("customer counter code") << PartySide::Customer << "3";
        QTest::newRow("supplier counter code") << PartySide::Supplier << "3";
        QTest::newRow("customer unknown code") << PartySide::Customer << "77";
    }
    void enterWithNoRowEmptiesTheEntry() {
        QFETCH(PartySide, side);
        QFETCH(QString, typed);
        Fixture f(side);
        f.open();
        // Choosing Bilal and typing a note first gives the form something to empty.
        f.choose("4");
        f.typeInto("Text10", "note");
        f.choose(typed);
        for (const char* name : {"Label4", "Label5", "Label6"})
            QVERIFY2(f.label(name).isEmpty(), name);
        for (const char* name : {"Text9", "Text11", "Text12", "Text10"})
            QVERIFY2(f.box(name)->text().isEmpty(), name);
        // The typed code stays in Text7, while Label7 and the grid keep Bilal's next serial 2 and
        // his ledger.
        QCOMPARE(f.box("Text7")->text(), typed);
        QCOMPARE(f.label("Label7"), QString("2"));
        QCOMPARE(f.gridColumn("MSCD", 2), QStringList{"01-Mar-2021"}); // Bilal's ledger stays
    }

    void recoveryOnBalance_data() {
        addSides();
        QTest::addColumn<QString>("newBalance");
        QTest::addColumn<QString>("storedEntry");
        // Text9 lowers a customer's balance but raises a supplier's: 1200 - 500 = 700 against 1200
        // + 500 = 1700. The stored row puts the 500 in the lowering column for a customer and in
        // the due column for a supplier.
        QTest::newRow("customer") << PartySide::Customer << "700"
                                  << "Cash|0|500|700|2|0";
        QTest::newRow("supplier") << PartySide::Supplier << "1700"
                                  << "Cash|500|0|1700|2|0";
    }
    void recoveryOnBalance() {
        QFETCH(PartySide, side);
        QFETCH(QString, newBalance);
        QFETCH(QString, storedEntry);
        Fixture f(side);
        f.open();
        f.choose("4");
        QCOMPARE(f.label("Label6"), QString("1200"));
        // The spaces around Cash are trimmed before storing, as the stored entry shows; Enter in
        // the details box moves the focus to the amount.
        f.typeInto("Text10", "  Cash ");
        pressEnter(f.box("Text10"));
        QCOMPARE(f.focused(), QString("Text9"));
        type(f.box("Text9"), "500");
        QCOMPARE(f.box("Text12")->text(), newBalance);

        f.click("C1");
        // A save reports once, with the caption Save and the information icon, and then leaves the
        // focus on C2.
        QCOMPARE(f.ws.prompter.texts(), QStringList{"Record Saved."});
        QCOMPARE(f.ws.prompter.messages[0].caption, QString("Save"));
        QCOMPARE(f.ws.prompter.messages[0].icon, Icon::Information);
        QCOMPARE(f.focused(), QString("C2"));
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // The new hand entry gets today's date, serial 2 and origin 0; the document row stays as
        // it was.
        QCOMPARE(f.ledger(4), (QStringList{"2021-03-01|Document # :9|1200|0|1200|1|1", today + "|" + storedEntry}));
        QCOMPARE(f.partyBalance(4), newBalance.toLongLong());
        // The grid lists the newest entry first, so the new balance leads.
        QCOMPARE(f.gridColumn("MSCD", 6), (QStringList{newBalance, "1200"}));

        // Saving again rewrites the same entry.
        f.typeInto("Text9", "200");
        // The 200 replaces the 500 of the same entry rather than adding a third one. A customer's
        // balance becomes 1200 - 200 = 1000, a supplier's 1200 + 200 = 1400.
        f.click("C1");
        QCOMPARE(f.entries(4), 2);
        QCOMPARE(f.partyBalance(4), side == PartySide::Customer ? 1000 : 1400);
    }

    void saveIsUndoneWhenTheRebuildFails_data() {
        addSides();
        QTest::newRow("customer") << PartySide::Customer;
        QTest::newRow("supplier") << PartySide::Supplier;
    }
    void saveIsUndoneWhenTheRebuildFails() {
        QFETCH(PartySide, side);
        Fixture f(side);
        // The rebuild's update of the party's balance is refused by the database.
        if (f.tdb.engine() == Engine::SQLite) {
            // The trigger is made before the window opens. On SQLite, RAISE(ABORT) fails the
            // update of Balance; on PostgreSQL, a plpgsql trigger function raises on any update of
            // the party table.
            f.db().exec(QStringLiteral("CREATE TRIGGER no_balance BEFORE UPDATE OF Balance ON %1 "
                                       "BEGIN SELECT RAISE(ABORT, 'balance locked'); END")
                            .arg(f.names.party));
        } else {
            f.db().exec("CREATE FUNCTION refuse_balance() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                        "'balance locked'; END $$ LANGUAGE plpgsql");
            f.db().exec(QStringLiteral("CREATE TRIGGER no_balance BEFORE UPDATE ON %1 FOR EACH ROW "
                                       "EXECUTE FUNCTION refuse_balance()")
                            .arg(f.names.party));
        }
        f.open();
        f.choose("4");
        // Taken after choosing the party but before the save, so it can be compared with the
        // ledger after the failed save.
        const QStringList before = f.ledger(4);
        f.typeInto("Text10", "Cash");
        f.typeInto("Text9", "500");
        f.click("C1");
        // One critical message carries the database's own error text. The ledger is as before, so
        // the inserted entry did not stay, and the typed amount and details remain in their boxes.
        QCOMPARE(f.ws.prompter.messages.size(), 1);
        QVERIFY(f.ws.prompter.messages[0].text.contains("balance locked"));
        QCOMPARE(f.ws.prompter.messages[0].icon, Icon::Critical);
        QCOMPARE(f.ledger(4), before);
        QCOMPARE(f.box("Text9")->text(), QString("500"));
        QCOMPARE(f.box("Text10")->text(), QString("Cash"));
    }

    void windowsAreRegistered() {
        TestDatabase tdb;
        Workstation ws(tdb.db());
        // Registration makes both window names openable through the host, each window with its own
        // side.
        registerPartyAccountWindows(ws.host);
        auto* customer = ws.host.open<PartyAccountWindow>("frmCustAcc");
        auto* supplier = ws.host.open<PartyAccountWindow>("frmSuppAcc");
        QVERIFY(customer && supplier);
        QCOMPARE(customer->side(), PartySide::Customer);
        QCOMPARE(supplier->side(), PartySide::Supplier);
        ws.host.closeAll();
    }

    void eitherAmountClearsTheOther_data() {
        addSides();
        QTest::addColumn<QString>("afterRecovery");
        QTest::addColumn<QString>("afterPayments");
        // Customer: the recovery of 500 gives 1200 - 500 = 700; then 300 in Text11 with Text9
        // zeroed gives 1200 + 300 = 1500. Supplier: 1200 + 500 = 1700, then 1200 - 300 = 900.
        QTest::newRow("customer") << PartySide::Customer << "700"
                                  << "1500";
        QTest::newRow("supplier") << PartySide::Supplier << "1700"
                                  << "900";
    }
    void eitherAmountClearsTheOther() {
        QFETCH(PartySide, side);
        QFETCH(QString, afterRecovery);
        QFETCH(QString, afterPayments);
        Fixture f(side);
        f.open();
        f.choose("4");
        f.typeInto("Text9", "5x00"); // only digits reach the box
        QCOMPARE(f.box("Text9")->text(), QString("500"));
        QCOMPARE(f.box("Text12")->text(), afterRecovery);
        // Enter moves the focus to Text11, which shows 0, while Text9 still holds 500; Text9 is
        // cleared only once an amount is entered in Text11.
        pressEnter(f.box("Text9"));
        QCOMPARE(f.focused(), QString("Text11"));
        QCOMPARE(f.box("Text11")->text(), QString("0"));
        QCOMPARE(f.box("Text9")->text(), QString("500"));
        f.typeInto("Text11", "300");
        pressEnter(f.box("Text11"));
        // After Enter in Text11 the focus goes to the save button C1, Text9 reads 0, and the new
        // balance counts Text11 alone.
        QCOMPARE(f.focused(), QString("C1"));
        QCOMPARE(f.box("Text9")->text(), QString("0"));
        QCOMPARE(f.box("Text12")->text(), afterPayments);
    }

    void saveRefusesIncompleteEntries_data() {
        addSides();
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("focus");
        for (auto [name, side] : {std::pair{"customer", PartySide::Customer}, {"supplier", PartySide::Supplier}}) {
            const QString word = side == PartySide::Customer ? "customer" : "supplier";
            // A code of one space counts as no code.
            QTest::addRow("%s no code", name) << side << " "
                                              << "Cash"
                                              << "5"
                                              << "Enter Code Please."
                                              << "Code"
                                              << "Text7";
            // Details made only of spaces count as no details.
            QTest::addRow("%s no details", name) << side << "4"
                                                 << "  "
                                                 << "5"
                                                 << "Enter Details"
                                                 << "Details"
                                                 << "Text10";
            // An empty amount is refused before any range check.
            QTest::addRow("%s no amount", name) << side << "4"
                                                << "Cash"
                                                << ""
                                                << "Enter Amount please."
                                                << "Amount"
                                                << "Text9";
            // Twenty digits pass the box's digit filter, so this row reaches the save's range
            // check of 0 to 999999999.
            QTest::addRow("%s amount beyond the rule", name) << side << "4"
                                                             << "Cash"
                                                             << "99999999999999999999"
                                                             << "Recovery must be a whole number from 0 to 999999999."
                                                             << "Amount"
                                                             << "Text9";
            // The counter party's code is refused at save as well as at lookup, with a message
            // that names the side.
            QTest::addRow("%s counter party", name) << side << "3"
                                                    << "Cash"
                                                    << "5"
                                                    << "There is no regular " + word + " with the code 3."
                                                    << "Code"
                                                    << "Text7";
            // A code that matches no party gets the same message as the counter party.
            QTest::addRow("%s unknown code", name) << side << "abc"
                                                   << "Cash"
                                                   << "5"
                                                   << "There is no regular " + word + " with the code abc."
                                                   << "Code"
                                                   << "Text7";
        }
    }
    void saveRefusesIncompleteEntries() {
        QFETCH(PartySide, side);
        QFETCH(QString, code);
        QFETCH(QString, details);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        QFETCH(QString, focus);
        Fixture f(side);
        f.open();
        // Counts the entries of all parties, so a row written for any party would show.
        const int before = f.db().scalar("SELECT COUNT(*) FROM " + f.names.ledger).toInt();
        // Typed without Enter, so no party is chosen through the lookup; the save checks the code
        // in Text7 on its own.
        f.typeInto("Text7", code);
        f.typeInto("Text10", details);
        f.typeInto("Text9", amount);
        f.click("C1");
        QCOMPARE(f.ws.prompter.texts(), QStringList{message});
        QCOMPARE(f.ws.prompter.messages[0].caption, caption);
        QCOMPARE(f.ws.prompter.messages[0].icon, Icon::Critical);
        // The focus lands on the box at fault, and no entry has been written.
        QCOMPARE(f.focused(), focus);
        QCOMPARE(f.db().scalar("SELECT COUNT(*) FROM " + f.names.ledger).toInt(), before);
    }

    void editingAHandEntryKeepsItsDate_data() {
        addSides();
        QTest::addColumn<QString>("loweringBox");
        // The box that holds an entry's lowering amount differs by side: Text9 for customers and
        // Text11 for suppliers.
        QTest::newRow("customer") << PartySide::Customer << "Text9";
        QTest::newRow("supplier") << PartySide::Supplier << "Text11";
    }
    void editingAHandEntryKeepsItsDate() {
        QFETCH(PartySide, side);
        QFETCH(QString, loweringBox);
        Fixture f(side);
        f.open();
        f.choose("1");
        // Grid row 1 is the newest entry: the hand entry of 300 with serial 2. The form takes its
        // serial, details and amount; Label6 takes the 1000 balance before it, and Text12 the 700
        // after it.
        f.doubleClickLedgerRow(1);
        QVERIFY(f.ws.prompter.messages.isEmpty());
        QCOMPARE(f.label("Label7"), QString("2"));
        QCOMPARE(f.box("Text10")->text(), QString("Paid by hand"));
        QCOMPARE(f.box(qPrintable(loweringBox))->text(), QString("300"));
        QCOMPARE(f.label("Label6"), QString("1000"));
        QCOMPARE(f.box("Text12")->text(), QString("700"));
        QCOMPARE(f.label("Label4"), QString("Ali Raza"));
        QCOMPARE(f.label("Label5"), QString("Hall Road"));

        f.typeInto("Text10", "Corrected");
        f.typeInto(qPrintable(loweringBox), "250");
        // The new balance is 1000 - 250 = 750.
        QCOMPARE(f.box("Text12")->text(), QString("750"));
        f.click("C1");
        QCOMPARE(f.ws.prompter.texts(), QStringList{"Record Saved."});
        // The rewritten entry keeps 15 March and serial 2; only its details, lowering and balance
        // change.
        QCOMPARE(f.ledger(1),
                 (QStringList{"2021-03-01|Document # :7|1000|0|1000|1|1", "2021-03-15|Corrected|0|250|750|2|0"}));
        QCOMPARE(f.partyBalance(1), 750);
        QCOMPARE(f.gridColumn("MSCD", 2), (QStringList{"15-Mar-2021", "01-Mar-2021"}));
    }

    void documentEntriesAreNotEditedHere_data() {
        addSides();
        QTest::newRow("customer") << PartySide::Customer;
        QTest::newRow("supplier") << PartySide::Supplier;
    }
    void documentEntriesAreNotEditedHere() {
        QFETCH(PartySide, side);
        Fixture f(side);
        f.open();
        f.choose("1");
        // Row 2 is document 7 (LOC 1), which this window refuses to load. The focus goes back to
        // the grid, and the form keeps its empty state with next serial 3.
        f.doubleClickLedgerRow(2);
        QCOMPARE(f.ws.prompter.texts(), QStringList{"Invoice Record cannot be updated here."});
        QCOMPARE(f.ws.prompter.messages[0].caption, QString("Invoice Record"));
        QCOMPARE(f.ws.prompter.messages[0].icon, Icon::Critical);
        QCOMPARE(f.focused(), QString("MSCD"));
        QCOMPARE(f.label("Label7"), QString("3"));
        QVERIFY(f.box("Text10")->text().isEmpty());
        QCOMPARE(f.box("Text9")->text(), QString("0"));
    }

    void editRightIsNeededForCustomersOnly_data() {
        addSides();
        QTest::addColumn<bool>("refused");
        QTest::newRow("customer") << PartySide::Customer << true;
        QTest::newRow("supplier") << PartySide::Supplier << false;
    }
    void editRightIsNeededForCustomersOnly() {
        QFETCH(PartySide, side);
        QFETCH(bool, refused);
        Fixture f(side);
        // Both sections lose the edit right, yet only the customer window refuses; the supplier
        // window loads the hand entry as usual.
        f.ws.session.setRight(CustomerAccounts, Right::Edit, false);
        f.ws.session.setRight(SupplierAccounts, Right::Edit, false);
        f.open();
        f.choose("1");
        f.doubleClickLedgerRow(1);
        if (refused) {
            QCOMPARE(f.ws.prompter.texts(), QStringList{"User rights restrictions."});
            QCOMPARE(f.ws.prompter.messages[0].caption, QString("User Rights"));
            QCOMPARE(f.ws.prompter.messages[0].icon, Icon::Critical);
            QCOMPARE(f.label("Label7"), QString("3"));
        } else {
            QVERIFY(f.ws.prompter.messages.isEmpty());
            QCOMPARE(f.label("Label7"), QString("2"));
        }
    }

    void saveAndReportFollowTheirRights_data() {
        addSides();
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("button");
        QTest::newRow("customer save") << PartySide::Customer << int(CustomerAccounts) << int(Right::Save) << "C1";
        QTest::newRow("customer report") << PartySide::Customer << int(CustomerAccounts) << int(Right::Reports)
                                         << "Command2";
        QTest::newRow("supplier save") << PartySide::Supplier << int(SupplierAccounts) << int(Right::Save) << "C1";
        QTest::newRow("supplier report") << PartySide::Supplier << int(SupplierAccounts) << int(Right::Reports)
                                         << "Command2";
    }
    void saveAndReportFollowTheirRights() {
        QFETCH(PartySide, side);
        QFETCH(int, section);
        QFETCH(int, right);
        QFETCH(QString, button);
        Fixture f(side);
        // The other side's section leaves this window alone.
        f.ws.session.setRight(section == CustomerAccounts ? SupplierAccounts : CustomerAccounts, Right(right), false);
        // Removing the right from the other section first leaves this window's button enabled; the
        // second open() reads the rights again after this section's own right is removed.
        f.open();
        QVERIFY(f.w<QPushButton>(qPrintable(button))->isEnabled());
        f.ws.session.setRight(section, Right(right), false);
        f.open();
        QVERIFY(!f.w<QPushButton>(qPrintable(button))->isEnabled());
        // Only the button whose right was removed is disabled; the other three stay enabled.
        for (const char* other : {"C1", "C2", "Command2", "Command1"})
            if (button != QLatin1String(other))
                QVERIFY(f.w<QPushButton>(other)->isEnabled());
    }

    void clearKeepsTheCodeAndTheLedger_data() {
        addSides();
        QTest::addColumn<QString>("focus");
        // Clear leaves the focus on C2 for customers but on Text7 for suppliers.
        QTest::newRow("customer") << PartySide::Customer << "C2";
        QTest::newRow("supplier") << PartySide::Supplier << "Text7";
    }
    void clearKeepsTheCodeAndTheLedger() {
        QFETCH(PartySide, side);
        QFETCH(QString, focus);
        Fixture f(side);
        f.open();
        f.choose("1");
        f.typeInto("Text10", "Cash");
        f.click("C2");
        // Clear empties the serial, name, address, balance and all four boxes. It keeps the code
        // in Text7 and the grid's heading row plus two entries.
        for (const char* name : {"Label7", "Label4", "Label5", "Label6"})
            QVERIFY2(f.label(name).isEmpty(), name);
        for (const char* name : {"Text9", "Text11", "Text12", "Text10"})
            QVERIFY2(f.box(name)->text().isEmpty(), name);
        QCOMPARE(f.box("Text7")->text(), QString("1"));
        QCOMPARE(f.w<Grid>("MSCD")->rows(), 3);
        QCOMPARE(f.focused(), focus);

        // A save after Clear gets serial 0 and today's date: it sorts by date, after March.
        f.typeInto("Text10", "Later");
        // No party is chosen again, yet the save still stores the entry for party 1, from the code
        // kept in Text7.
        f.typeInto("Text9", "100");
        f.click("C1");
        QCOMPARE(f.entries(1), 3);
        // ledger() orders by SNO, so last() is the new entry only because the rebuild put it after
        // both March entries; Label7 reads 3 afterwards.
        QCOMPARE(f.ledger(1).last().section('|', 0, 1), QDate::currentDate().toString(Qt::ISODate) + "|Later");
        QCOMPARE(f.label("Label7"), QString("3"));
    }

    void reportPrintsTheLedgerOldestFirst_data() {
        addSides();
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("customer") << PartySide::Customer
                                  << QStringList{"Customer Acconts Details",
                                                 "Customer Name : Ali Raza",
                                                 "Address : Hall Road",
                                                 "Opening Bal =  0.00",
                                                 "Date",
                                                 "Entry #",
                                                 "Detail",
                                                 "Invoice Total",
                                                 "Due",
                                                 "Rec",
                                                 "Balance"};
        QTest::newRow("supplier") << PartySide::Supplier
                                  << QStringList{"Supplier Acconts Details",
                                                 "Supplier Name : Ali Raza",
                                                 "Address : Hall Road",
                                                 "Opening Bal =  0.00",
                                                 "Date",
                                                 "Entry #",
                                                 "Detail",
                                                 "Invoice Total",
                                                 "Amt Due",
                                                 "Amt Paid",
                                                 "Balance"};
    }
    void reportPrintsTheLedgerOldestFirst() {
        QFETCH(PartySide, side);
        QFETCH(QStringList, lines);
        Fixture f(side);
        f.db().exec("UPDATE Info SET Vallu = 'Velkor Mobiles' WHERE nbr = 1");
        f.db().exec("UPDATE Info SET Vallu2 = '0' WHERE nbr = ?", {side == PartySide::Customer ? 5 : 4});
        f.open();
        f.click("Command2"); // no code: nothing
        QVERIFY(!topLevel("ReportPreview"));
        f.choose("1");
        f.click("Command2");
        auto* preview = qobject_cast<ReportPreview*>(topLevel("ReportPreview"));
        QVERIFY(preview);
        // Each side prints with its own layout and without a heading.
        QCOMPARE(preview->request().layout,
                 side == PartySide::Customer ? QString("rptCustAcc") : QString("rptSuppAcc"));
        QVERIFY(!preview->request().heading);
        QStringList printed;
        // Blank lines are dropped, so the comparison holds only printed text.
        for (const QString& line : preview->plainText().split('\n'))
            if (!line.trimmed().isEmpty())
                printed << line;
        // The printing date changes from day to day, so it is taken out before comparing; it comes
        // right after the title.
        printed.removeAt(1); // the printing date
        // The rows come oldest first, one cell per line: date, entry number (the RefNo, 0 for the
        // hand entry), details, invoice total, due, recovery or payment, and balance. The hand
        // entry's invoice total and due are 0.00, and the closing balance of 700 matches Label6.
        const QStringList rows{"01-Mar-2021", "7",       "Document # :7", "1000.00", "1000.00",
                               "0.00",        "1000.00", "15-Mar-2021",   "0",       "Paid by hand",
                               "0.00",        "0.00",    "300.00",        "700.00",  "Closing Balance 700"};
        QCOMPARE(printed, lines + rows);
    }
};

VELKOR_TEST_MAIN(PartyAccountsTest)
#include "tst_party_accounts.moc"
