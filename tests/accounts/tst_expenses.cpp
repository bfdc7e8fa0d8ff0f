/*
 * Drives the expenses window through its named controls, each test over a fresh test database, and
 * checks both the rows in Expenses and ExpHead and what the window shows. ExpenseDesk pairs a
 * Workstation, which carries the session and a scripted prompter, with one ExpenseWindow. Its
 * helpers find controls by object name, click buttons, switch tab pages, choose heads by their
 * text prefix and type into head-grid cells as a keyboard user would. The prompter records every
 * message with its caption, icon and default button, and gives the Yes or No answer a test sets.
 * Report previews are closed after each test so the next one cannot see them.
 */
#include "support/test_support.h"

#include "accounts/expense_book.h"
#include "accounts/expense_heads.h"
#include "accounts/expense_window.h"
#include "data/dialect.h"
#include "data/query_ops.h"
#include "reports/report_preview.h"
#include "ui/grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>

using namespace velkor;
using namespace velkor::test;

namespace {

// Writes an expense straight to the table, bypassing the window. The default details "paid" is the
// text the search report check looks for.
void addExpense(Database& db, QDate date, qint64 head, const QString& name, double amount,
                const QString& details = QStringLiteral("paid")) {
    saveExpense(db, Expense{0, date, head, name, details, amount}, true);
}

// One open expenses window on a workstation, driven through its controls.
struct ExpenseDesk {
    // The tag tells workstations apart; the two-workstation test gives each desk its own.
    explicit ExpenseDesk(Database& db, const QString& tag = QStringLiteral("[ TESTPC ]")) : ws(db, tag) {}
    // The window is made active and the test waits for it, so mouse clicks, key clicks and
    // focusWidget checks act on this window.
    void open() {
        window = std::make_unique<ExpenseWindow>(ws.ctx);
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    template <typename T>
    T* get(const char* name) {
        // A missing control stops the whole run with its name, instead of failing later on a null
        // pointer.
        T* w = find<T>(window.get(), QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    void click(const char* name) { QTest::mouseClick(get<QPushButton>(name), Qt::LeftButton); }
    void page(int index) { get<QTabWidget>("SST")->setCurrentIndex(index); }
    // The loop does not stop at the first match, so the last item starting with the prefix wins.
    // Callers end the prefix with a blank, so "1234 " does not match "12345 Fuel".
    void chooseHead(const char* combo, const QString& startsWith) {
        QComboBox* c = get<QComboBox>(combo);
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).startsWith(startsWith))
                c->setCurrentIndex(i);
    }
    // Rows count from 1, as in textMatrix, so the model row is row - 1. The click lands in the
    // centre of column 1.
    void doubleClickRow(Grid* g, int row) {
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row - 1, 1)).center());
    }
    // Types into a cell of the head grid as a person would: F2, the text, Enter.
    void typeInHeadCell(int row, int column, const QString& text) {
        auto* heads = get<ExpenseHeadGrid>("DGEx");
        heads->setFocus();
        heads->setCurrentCell(row, column);
        QTest::keyClick(heads, Qt::Key_F2);
        // F2 opens an in-place line editor, which takes focus and is found as the focus widget.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        // Selecting everything first makes the typed text replace the cell rather than extend it.
        editor->selectAll();
        type(editor, text);
        pressEnter(editor);
        // Lets the events posted by the commit run before the caller checks the grid or the
        // tables.
        QCoreApplication::processEvents();
    }
    QWidget* focused() const { return QApplication::focusWidget(); }

    Workstation ws;
    std::unique_ptr<ExpenseWindow> window;
};

// Finds the preview among the top-level widgets by its object name.
ReportPreview* lastPreview() {
    return qobject_cast<ReportPreview*>(topLevel(QStringLiteral("ReportPreview")));
}

void closePreviews() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("ReportPreview"))
            w->close();
    // Flushing deferred deletes now destroys any preview that deletes itself on close, so
    // lastPreview in the next test cannot find a stale one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Computed from the current date on every call.
QDate firstOfMonth() {
    return QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
}

} // namespace

class ExpensesTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { closePreviews(); }
    void listShowsTheMonthWithItsTotal();
    void saveStoresTheHeadAndRewritesOnSavingAgain();
    void saveRefusals_data();
    void saveRefusals();
    void twoWorkstationsNeverShareAnExpenseNumber();
    void editAndDelete();
    void searchByHeadAndPeriod();
    void reportCaptions();
    void headsAreAddedAndChangedInPlace();
    void headInUseIsNotDeleted();
    void headInUseKeepsItsCode();
    void fiveDigitHeadCodes();
    void headCodeRefusals_data();
    void headCodeRefusals();
    void rights();
};

void ExpensesTest::listShowsTheMonthWithItsTotal() {
    TestDatabase t;
    Database& db = t.db();
    addHead(db, 3, QStringLiteral("Rent"));
    // Three expenses: 999 on the last day of the previous month, 250 on the first of this month,
    // and 1000.5 today.
    addExpense(db, firstOfMonth().addDays(-1), 3, QStringLiteral("Rent"), 999);
    addExpense(db, firstOfMonth(), 3, QStringLiteral("Rent"), 250);
    addExpense(db, QDate::currentDate(), 3, QStringLiteral("Rent"), 1000.5);
    ExpenseDesk d(db);
    d.open();
    QCOMPARE(d.window->windowTitle(), QStringLiteral("Expenses Details"));
    QCOMPARE(d.get<QDateEdit>("DTS")->date(), firstOfMonth());
    Grid* list = d.get<Grid>("AsGrd");
    // Three rows, of which the first is the header: the two expenses of this month. SNO 2 comes
    // first.
    QCOMPARE(list->rows(), 3);
    QCOMPARE(list->textMatrix(1, 1), QStringLiteral("2"));
    QCOMPARE(list->textMatrix(1, 2), firstOfMonth().toString(QStringLiteral("dd-MMM-yyyy")));
    QCOMPARE(list->textMatrix(1, 3), QStringLiteral("3"));
    QCOMPARE(list->textMatrix(1, 4), QStringLiteral("Rent"));
    // 250 + 1000.5 = 1250.50. Number 4 is offered next, after the three stored expenses.
    QCOMPARE(d.get<QLabel>("Label3")->text(), QStringLiteral("1250.50"));
    QCOMPARE(d.get<QLineEdit>("Text1")->text(), QStringLiteral("4"));

    // Moving the start back a month refreshes the list without any click: 999 + 250 + 1000.5 =
    // 2249.50.
    d.get<QDateEdit>("DTS")->setDate(firstOfMonth().addMonths(-1));
    QCOMPARE(list->rows(), 4);
    QCOMPARE(d.get<QLabel>("Label3")->text(), QStringLiteral("2249.50"));
}

void ExpensesTest::saveStoresTheHeadAndRewritesOnSavingAgain() {
    TestDatabase t;
    Database& db = t.db();
    addHead(db, 3, QStringLiteral("Rent"));
    // A name containing apostrophes checks that such text is stored exactly as typed.
    addHead(db, 12, QStringLiteral("Tea 'n' Snacks"));
    ExpenseDesk d(db);
    d.open();
    d.get<QDateEdit>("DTP")->setDate(QDate::currentDate());
    // The trailing blank in "12 " picks head 12 and no other.
    d.chooseHead("Combo3", QStringLiteral("12 "));
    type(d.get<QPlainTextEdit>("Text4"), QStringLiteral("guests"));
    type(d.get<QLineEdit>("Text5"), QStringLiteral("12a5"));
    // The amount field drops the typed letter, so "12a5" becomes 125.
    QCOMPARE(d.get<QLineEdit>("Text5")->text(), QStringLiteral("125"));
    d.click("Command111");
    QVERIFY(d.ws.prompter.messages.isEmpty());
    // After a save, focus moves to the button that clears the form.
    QCOMPARE(d.focused()->objectName(), QStringLiteral("Command444"));
    const QSqlRecord row =
        db.rows(QStringLiteral("SELECT SNO, Dat, EHead, HName, Details, Amount FROM Expenses")).first();
    QCOMPARE(row.value(0).toLongLong(), 1);
    QCOMPARE(Dialect::readDate(row.value(1)), QDate::currentDate());
    QCOMPARE(row.value(2).toLongLong(), 12);
    QCOMPARE(row.value(3).toString(), QStringLiteral("Tea 'n' Snacks"));
    QCOMPARE(row.value(4).toString(), QStringLiteral("guests"));
    QCOMPARE(row.value(5).toDouble(), 125.0);
    QCOMPARE(d.get<Grid>("AsGrd")->rows(), 2);
    QCOMPARE(d.get<QLabel>("Label3")->text(), QStringLiteral("125.00"));

    // Setting the text directly is enough; the save below rewrites SNO 1 instead of adding a
    // second row.
    d.get<QLineEdit>("Text5")->setText(QStringLiteral("130"));
    d.click("Command111");
    QCOMPARE(rowCount(db, QStringLiteral("Expenses"), QStringLiteral("1 = 1")), 1);
    QCOMPARE(d.get<QLabel>("Label3")->text(), QStringLiteral("130.00"));

    d.click("Command444");
    // Clearing offers number 2 and empties the amount.
    QCOMPARE(d.get<QLineEdit>("Text1")->text(), QStringLiteral("2"));
    QCOMPARE(d.get<QLineEdit>("Text5")->text(), QString());
}

void ExpensesTest::saveRefusals_data() {
    QTest::addColumn<bool>("withHead");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focus");
    // The focus column names the control that should get focus; it is empty when the heads page
    // should open instead. In the "no head" row the database has no head at all.
    QTest::newRow("no head") << false << "x"
                             << "5"
                             << "Enter expense head Please"
                             << "";
    QTest::newRow("no details") << true << "  "
                                << "5"
                                << "Enter Details Please"
                                << "Text4";
    QTest::newRow("no amount") << true << "x"
                               << ""
                               << "Enter Amount Please"
                               << "Text5";
    // A twenty-digit amount is refused with the same range message as any amount past the largest
    // allowed.
    QTest::newRow("amount beyond the rule") << true << "x"
                                            << "99999999999999999999"
                                            << "Amount must be a whole number from 0 to 999999999."
                                            << "Text5";
}

void ExpensesTest::saveRefusals() {
    QFETCH(bool, withHead);
    QFETCH(QString, details);
    QFETCH(QString, amount);
    QFETCH(QString, text);
    QFETCH(QString, focus);
    TestDatabase t;
    if (withHead)
        addHead(t.db(), 3, QStringLiteral("Rent"));
    ExpenseDesk d(t.db());
    d.open();
    type(d.get<QPlainTextEdit>("Text4"), details);
    type(d.get<QLineEdit>("Text5"), amount);
    d.click("Command111");
    QCOMPARE(d.ws.prompter.texts(), QStringList{text});
    QCOMPARE(d.ws.prompter.messages[0].caption, QStringLiteral("Expenses"));
    QCOMPARE(d.ws.prompter.messages[0].icon, Icon::Critical);
    // Index 2 of SST is the heads page.
    if (focus.isEmpty())
        QCOMPARE(d.get<QTabWidget>("SST")->currentIndex(), 2);
    else
        QCOMPARE(d.focused()->objectName(), focus);
    QCOMPARE(rowCount(t.db(), QStringLiteral("Expenses"), QStringLiteral("1 = 1")), 0);
}

void ExpensesTest::twoWorkstationsNeverShareAnExpenseNumber() {
    TestDatabase t;
    addHead(t.db(), 3, QStringLiteral("Rent"));
    // A second connection to the same database, so the two desks stand for two machines sharing
    // one Expenses table.
    auto second = t.connectAgain();
    ExpenseDesk a(t.db(), QStringLiteral("[ PC1 ]"));
    ExpenseDesk b(*second, QStringLiteral("[ PC2 ]"));
    a.open();
    b.open();
    QCOMPARE(a.get<QLineEdit>("Text1")->text(), QStringLiteral("1"));
    // Before either desk saves, both offer number 1.
    QCOMPARE(b.get<QLineEdit>("Text1")->text(), QStringLiteral("1"));
    for (ExpenseDesk* d : {&a, &b}) {
        // Activating each window in turn sends the typed keys to that desk.
        QApplication::setActiveWindow(d->window.get());
        type(d->get<QPlainTextEdit>("Text4"), d == &a ? QStringLiteral("first") : QStringLiteral("second"));
        type(d->get<QLineEdit>("Text5"), QStringLiteral("10"));
        d->click("Command111");
    }
    // B's shown number moved from 1 to 2, and the stored rows show A's expense first and B's
    // second.
    QCOMPARE(b.get<QLineEdit>("Text1")->text(), QStringLiteral("2"));
    QStringList stored;
    for (const QSqlRecord& r : t.db().rows(QStringLiteral("SELECT Details FROM Expenses ORDER BY SNO")))
        stored << r.value(0).toString();
    QCOMPARE(stored, (QStringList{"first", "second"}));
}

void ExpensesTest::editAndDelete() {
    TestDatabase t;
    Database& db = t.db();
    addHead(db, 3, QStringLiteral("Rent"));
    addExpense(db, QDate::currentDate(), 3, QStringLiteral("Rent"), 250, QStringLiteral("shop rent"));
    addExpense(db, QDate::currentDate(), 3, QStringLiteral("Rent"), 40, QStringLiteral("stall"));
    ExpenseDesk d(db);
    d.open();
    // Delete with a number that has no expense does nothing and asks nothing.
    d.click("Command666");
    QVERIFY(d.ws.prompter.messages.isEmpty());

    // Row 1 is SNO 1, "shop rent".
    d.doubleClickRow(d.get<Grid>("AsGrd"), 1);
    QCOMPARE(d.get<QLineEdit>("Text1")->text(), QStringLiteral("1"));
    QCOMPARE(d.get<QPlainTextEdit>("Text4")->toPlainText(), QStringLiteral("shop rent"));
    QCOMPARE(d.get<QLineEdit>("Text5")->text(), QStringLiteral("250"));
    QCOMPARE(d.get<QComboBox>("Combo3")->currentText().left(1), QStringLiteral("3"));

    // The prompter has not been told to answer Yes, so this delete gets No and both rows remain.
    d.click("Command666"); // No is the default
    QCOMPARE(d.ws.prompter.texts(), QStringList{"Are you sure to delete this record?"});
    QCOMPARE(d.ws.prompter.messages[0].caption, QStringLiteral("Expenses"));
    QCOMPARE(d.ws.prompter.messages[0].defaultButton, Answer::No);
    QCOMPARE(rowCount(db, QStringLiteral("Expenses"), QStringLiteral("1 = 1")), 2);

    d.ws.prompter.answerYes();
    d.click("Command666");
    // Only "stall" remains: the list shows a header plus one row, the total is 40.00, and the form
    // is cleared to offer number 3.
    QCOMPARE(rowCount(db, QStringLiteral("Expenses"), QStringLiteral("SNO = 1")), 0);
    QCOMPARE(d.get<Grid>("AsGrd")->rows(), 2);
    QCOMPARE(d.get<QLabel>("Label3")->text(), QStringLiteral("40.00"));
    QCOMPARE(d.get<QLineEdit>("Text1")->text(), QStringLiteral("3"));
    QCOMPARE(d.get<QPlainTextEdit>("Text4")->toPlainText(), QString());
}

void ExpensesTest::searchByHeadAndPeriod() {
    TestDatabase t;
    Database& db = t.db();
    addHead(db, 3, QStringLiteral("Rent"));
    addHead(db, 4, QStringLiteral("Fuel"));
    addExpense(db, QDate(2026, 3, 5), 3, QStringLiteral("Rent"), 250);
    addExpense(db, QDate(2026, 3, 9), 3, QStringLiteral("Rent"), 1000);
    addExpense(db, QDate(2026, 3, 10), 4, QStringLiteral("Fuel"), 700);
    addExpense(db, QDate(2026, 4, 1), 3, QStringLiteral("Rent"), 99);
    addExpense(db, QDate(2026, 2, 28), 3, QStringLiteral("Rent"), 1);
    ExpenseDesk d(db);
    d.open();
    // Page 1 is the search page; its head and date choices stay disabled until their boxes are
    // checked.
    d.page(1);
    QVERIFY(!d.get<QComboBox>("Combo1")->isEnabled());
    QVERIFY(!d.get<QDateEdit>("DT1")->isEnabled());

    d.click("Command777"); // no condition: everything
    Grid* list = d.get<Grid>("MSS");
    // With no condition, all five expenses appear under the header: 250 + 1000 + 700 + 99 + 1 =
    // 2050.00.
    QCOMPARE(list->rows(), 6);
    QCOMPARE(d.get<QLabel>("Label4")->text(), QStringLiteral("2050.00"));

    d.get<QCheckBox>("ChkDate")->setChecked(true);
    d.get<QCheckBox>("ChkHead")->setChecked(true);
    QVERIFY(d.get<QComboBox>("Combo1")->isEnabled());
    QVERIFY(d.get<QDateEdit>("DT1")->isEnabled());
    d.get<QDateEdit>("DT1")->setDate(QDate(2026, 3, 1));
    d.get<QDateEdit>("DT2")->setDate(QDate(2026, 3, 31));
    d.chooseHead("Combo1", QStringLiteral("3 "));
    d.click("Command777");
    // March and head 3 leave the 5 March and 9 March rent. Fuel is another head, and the April and
    // February rows fall outside the period.
    QCOMPARE(list->rows(), 3);
    QCOMPARE(list->textMatrix(1, 2), QStringLiteral("05-Mar-2026"));
    QCOMPARE(list->textMatrix(2, 2), QStringLiteral("09-Mar-2026"));
    QCOMPARE(list->textMatrix(2, 6), QStringLiteral("1000"));
    QCOMPARE(d.get<QLabel>("Label4")->text(), QStringLiteral("1250.00"));

    d.click("Command888");
    ReportPreview* preview = lastPreview();
    QVERIFY(preview);
    QCOMPARE(preview->request().layout, QStringLiteral("rptExp"));
    const QString text = preview->plainText();
    QVERIFY2(text.contains(QStringLiteral("From : 01/03/2026   To : 31/03/2026")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("3     Rent")), qPrintable(text));
    // simplified() collapses the report's spacing, so one row reads date, code, name and details.
    QVERIFY2(text.simplified().contains(QStringLiteral("05-Mar-2026 3 Rent paid")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Fuel")), qPrintable(text));
}

void ExpensesTest::reportCaptions() {
    TestDatabase t;
    addHead(t.db(), 3, QStringLiteral("Rent"));
    addExpense(t.db(), QDate(2026, 3, 5), 3, QStringLiteral("Rent"), 250);
    ExpenseDesk d(t.db());
    d.open();
    // Print does not print; it switches to the search page, index 1.
    d.click("Command333"); // Print shows the search page
    QCOMPARE(d.get<QTabWidget>("SST")->currentIndex(), 1);
    d.click("Command888");
    ReportPreview* preview = lastPreview();
    QVERIFY(preview);
    const QString text = preview->plainText();
    QVERIFY2(text.contains(QStringLiteral("Date  : All")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Exp. Head  : All")), qPrintable(text));
    // With no condition checked, both captions read All.
    QVERIFY2(text.contains(QStringLiteral("Expense Report")), qPrintable(text));
}

void ExpensesTest::headsAreAddedAndChangedInPlace() {
    TestDatabase t;
    Database& db = t.db();
    addHead(db, 3, QStringLiteral("Rent"));
    ExpenseDesk d(db);
    d.open();
    d.page(2);
    auto* heads = d.get<ExpenseHeadGrid>("DGEx");
    // The grid shows the stored head plus one blank row for a new head.
    QCOMPARE(heads->rowCount(), 2); // the head and the blank new row
    d.typeInHeadCell(1, 0, QStringLiteral("7"));
    // A code alone stores nothing; the new head waits for its name.
    QCOMPARE(rowCount(db, QStringLiteral("ExpHead"), QStringLiteral("1 = 1")), 1); // waits for its name
    d.typeInHeadCell(1, 1, QStringLiteral("Fuel"));
    // QTRY_COMPARE keeps running the event loop until the grid shows the new head and a fresh
    // blank row.
    QTRY_COMPARE(heads->rowCount(), 3);
    QCOMPARE(
        lookupValue(db, QStringLiteral("ExpHead"), QStringLiteral("HName"), QStringLiteral("EHead = 7")).toString(),
        QStringLiteral("Fuel"));

    // Heads added here can be chosen on the entry page.
    d.page(0);
    // The head added on the grid is offered on the entry page without reopening the window.
    d.chooseHead("Combo3", QStringLiteral("7 "));
    type(d.get<QPlainTextEdit>("Text4"), QStringLiteral("petrol"));
    type(d.get<QLineEdit>("Text5"), QStringLiteral("300"));
    d.click("Command111");
    QCOMPARE(
        lookupValue(db, QStringLiteral("Expenses"), QStringLiteral("HName"), QStringLiteral("EHead = 7")).toString(),
        QStringLiteral("Fuel"));

    // A renamed head leaves the saved expense's name as it was.
    d.page(2);
    // Row 1 is head 7, since rows follow code order: 3, then 7.
    d.typeInHeadCell(1, 1, QStringLiteral("Diesel"));
    QTRY_COMPARE(heads->item(1, 1)->text(), QStringLiteral("Diesel"));
    QCOMPARE(
        lookupValue(db, QStringLiteral("ExpHead"), QStringLiteral("HName"), QStringLiteral("EHead = 7")).toString(),
        QStringLiteral("Diesel"));
    QCOMPARE(
        lookupValue(db, QStringLiteral("Expenses"), QStringLiteral("HName"), QStringLiteral("EHead = 7")).toString(),
        QStringLiteral("Fuel"));
    d.page(0);
    QCOMPARE(d.get<Grid>("AsGrd")->textMatrix(1, 4), QStringLiteral("Fuel"));
    // Correcting that expense keeps the name it was saved with.
    d.doubleClickRow(d.get<Grid>("AsGrd"), 1);
    d.get<QLineEdit>("Text5")->setText(QStringLiteral("310"));
    d.click("Command111");
    QCOMPARE(
        lookupValue(db, QStringLiteral("Expenses"), QStringLiteral("HName"), QStringLiteral("EHead = 7")).toString(),
        QStringLiteral("Fuel"));
    QCOMPARE(rowCount(db, QStringLiteral("Expenses"), QStringLiteral("1 = 1")), 1);
}

void ExpensesTest::headInUseIsNotDeleted() {
    TestDatabase t;
    Database& db = t.db();
    addHead(db, 3, QStringLiteral("Rent"));
    addHead(db, 4, QStringLiteral("Fuel"));
    addExpense(db, QDate(2026, 3, 5), 3, QStringLiteral("Rent"), 250);
    ExpenseDesk d(db);
    d.open();
    d.page(2);
    auto* heads = d.get<ExpenseHeadGrid>("DGEx");
    heads->setFocus();
    heads->setCurrentCell(0, 0);
    d.ws.prompter.answerYes();
    // Yes is answered, yet the head in use is kept: first comes the question, then the refusal,
    // both captioned Delete.
    QTest::keyClick(heads, Qt::Key_Delete);
    QCOMPARE(d.ws.prompter.texts(),
             (QStringList{"Do you want to delete?",
                          "Some records are attached to this Head in Expenses. Cannot delete it."}));
    QCOMPARE(d.ws.prompter.messages[0].caption, QStringLiteral("Delete"));
    QCOMPARE(d.ws.prompter.messages[0].defaultButton, Answer::No);
    QCOMPARE(d.ws.prompter.messages[1].caption, QStringLiteral("Delete"));
    QCOMPARE(d.ws.prompter.messages[1].icon, Icon::Critical);
    QVERIFY(headExists(db, 3));

    // After clear() the prompter answers No again, as the next delete shows.
    d.ws.prompter.clear();
    heads->setCurrentCell(1, 0);
    QTest::keyClick(heads, Qt::Key_Delete); // No
    QVERIFY(headExists(db, 4));
    d.ws.prompter.answerYes();
    QTest::keyClick(heads, Qt::Key_Delete);
    QVERIFY(!headExists(db, 4));
    // Head 3 and the blank row remain.
    QCOMPARE(heads->rowCount(), 2);
}

void ExpensesTest::headInUseKeepsItsCode() {
    TestDatabase t;
    Database& db = t.db();
    addHead(db, 5, QStringLiteral("Rent"));
    addExpense(db, QDate(2026, 3, 5), 5, QStringLiteral("Rent"), 250);
    addExpense(db, QDate(2026, 3, 6), 5, QStringLiteral("Rent"), 300);
    ExpenseDesk d(db);
    d.open();
    d.page(2);
    // Head 5 has two expenses, so changing its code is refused, the cell goes back to 5 and no
    // head 6 appears.
    d.typeInHeadCell(0, 0, QStringLiteral("6"));
    QCOMPARE(d.ws.prompter.texts(), QStringList{"Expenses are saved under head 5. Its code cannot change."});
    QCOMPARE(d.ws.prompter.messages[0].caption, QStringLiteral("Expense Head"));
    QCOMPARE(d.get<ExpenseHeadGrid>("DGEx")->item(0, 0)->text(), QStringLiteral("5"));
    QVERIFY(headExists(db, 5));
    QVERIFY(!headExists(db, 6));
    QCOMPARE(rowCount(db, QStringLiteral("Expenses"), QStringLiteral("EHead = 5")), 2);
    // The search by that head still finds them.
    d.page(1);
    d.get<QCheckBox>("ChkHead")->setChecked(true);
    d.chooseHead("Combo1", QStringLiteral("5 "));
    d.click("Command777");
    // The header plus the two expenses saved under head 5.
    QCOMPARE(d.get<Grid>("MSS")->rows(), 3);
}

void ExpensesTest::fiveDigitHeadCodes() {
    TestDatabase t;
    Database& db = t.db();
    addHead(db, 1234, QStringLiteral("Rent"));
    addHead(db, 12345, QStringLiteral("Fuel"));
    addExpense(db, QDate(2026, 3, 5), 1234, QStringLiteral("Rent"), 250);
    ExpenseDesk d(db);
    d.open();
    // Codes 1234 and 12345 share a prefix; the trailing blank keeps them apart in both combos.
    d.chooseHead("Combo3", QStringLiteral("12345 "));
    type(d.get<QPlainTextEdit>("Text4"), QStringLiteral("petrol"));
    type(d.get<QLineEdit>("Text5"), QStringLiteral("700"));
    d.click("Command111");
    const QSqlRecord saved = db.rows(QStringLiteral("SELECT EHead, HName FROM Expenses WHERE Amount = 700")).first();
    QCOMPARE(saved.value(0).toLongLong(), 12345);
    QCOMPARE(saved.value(1).toString(), QStringLiteral("Fuel"));
    d.page(1);
    d.get<QCheckBox>("ChkHead")->setChecked(true);
    d.chooseHead("Combo1", QStringLiteral("12345 "));
    d.click("Command777");
    // Each search finds only its own head's expense under the header.
    QCOMPARE(d.get<Grid>("MSS")->rows(), 2);
    QCOMPARE(d.get<Grid>("MSS")->textMatrix(1, 6), QStringLiteral("700"));
    d.chooseHead("Combo1", QStringLiteral("1234 "));
    d.click("Command777");
    QCOMPARE(d.get<Grid>("MSS")->rows(), 2);
    QCOMPARE(d.get<Grid>("MSS")->textMatrix(1, 6), QStringLiteral("250"));
}

void ExpensesTest::headCodeRefusals_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    // Heads 3 and 4 exist. "3" is taken, 1000000000 is one past the largest code, 0 is below 1,
    // and "x1" is not a number.
    QTest::newRow("taken") << "3"
                           << "Head code already exists.";
    QTest::newRow("past the code rule") << "1000000000"
                                        << "Head code must be a whole number from 1 to 999999999.";
    QTest::newRow("zero") << "0"
                          << "Head code must be a whole number from 1 to 999999999.";
    QTest::newRow("not a number") << "x1"
                                  << "Head code must be a whole number from 1 to 999999999.";
}

void ExpensesTest::headCodeRefusals() {
    QFETCH(QString, code);
    QFETCH(QString, text);
    TestDatabase t;
    addHead(t.db(), 3, QStringLiteral("Rent"));
    addHead(t.db(), 4, QStringLiteral("Fuel"));
    ExpenseDesk d(t.db());
    d.open();
    d.page(2);
    // The name is typed first, so the code typed next completes the new row and is the value that
    // gets checked.
    d.typeInHeadCell(2, 1, QStringLiteral("Tea"));
    d.typeInHeadCell(2, 0, code);
    QCOMPARE(d.ws.prompter.texts(), QStringList{text});
    QCOMPARE(rowCount(t.db(), QStringLiteral("ExpHead"), QStringLiteral("1 = 1")), 2);
    // Changing a stored head's code is checked the same way and undone.
    d.ws.prompter.clear();
    // Row 1 is head 4. Changing it gets the same message, and the cell goes back to 4. In the
    // "taken" row this means a move from 4 to 3.
    d.typeInHeadCell(1, 0, code);
    QCOMPARE(d.ws.prompter.texts(), QStringList{text});
    QCOMPARE(d.get<ExpenseHeadGrid>("DGEx")->item(1, 0)->text(), QStringLiteral("4"));
    QVERIFY(headExists(t.db(), 4));
}

void ExpensesTest::rights() {
    TestDatabase t;
    addHead(t.db(), 3, QStringLiteral("Rent"));
    addExpense(t.db(), QDate::currentDate(), 3, QStringLiteral("Rent"), 250);
    ExpenseDesk d(t.db());
    // The four rights are withdrawn before open(), so the window is built without them.
    for (Right r : {Right::Save, Right::Edit, Right::Delete, Right::Reports})
        d.ws.session.setRight(ExpensesSection, r, false);
    d.open();
    for (const char* b : {"Command111", "Command222", "Command666", "Command333", "Command777", "Command888"})
        QVERIFY2(!d.get<QPushButton>(b)->isEnabled(), b);
    // Only the clear button stays enabled; a double click then loads nothing into the form.
    QVERIFY(d.get<QPushButton>("Command444")->isEnabled());
    d.doubleClickRow(d.get<Grid>("AsGrd"), 1);
    QCOMPARE(d.get<QLineEdit>("Text5")->text(), QString());

    d.page(2);
    auto* heads = d.get<ExpenseHeadGrid>("DGEx");
    // Without the rights there is no blank row for a new head, the name is read-only, and Delete
    // neither asks nor removes the head.
    QCOMPARE(heads->rowCount(), 1); // no blank row for a new head
    QVERIFY(!(heads->item(0, 1)->flags() & Qt::ItemIsEditable));
    heads->setFocus();
    heads->setCurrentCell(0, 0);
    QTest::keyClick(heads, Qt::Key_Delete);
    QVERIFY(d.ws.prompter.messages.isEmpty());
    QVERIFY(headExists(t.db(), 3));

    // A second desk over the same database, with its own fresh workstation, has every button
    // enabled, a blank row and editable names.
    ExpenseDesk full(t.db());
    full.open();
    for (const char* b : {"Command111", "Command222", "Command666", "Command888"})
        QVERIFY2(full.get<QPushButton>(b)->isEnabled(), b);
    auto* fullHeads = full.get<ExpenseHeadGrid>("DGEx");
    QCOMPARE(fullHeads->rowCount(), 2);
    QVERIFY(fullHeads->item(0, 1)->flags() & Qt::ItemIsEditable);
}

VELKOR_TEST_MAIN(ExpensesTest)
#include "tst_expenses.moc"
