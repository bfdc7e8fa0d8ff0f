/*
 * Drives BankWindow through its named controls, as a user on one workstation would, and checks
 * both what the window shows and the Bank and BStat rows that result. BankDesk wraps a Workstation
 * built over the test database, opens the window, finds controls by object name and clicks, types
 * or double-clicks grid rows. The workstation's prompter records each message shown and gives the
 * answer a test sets beforehand. The tabs of SST are used as 0 for banks, 1 for deposits, 2 for
 * withdrawals and 3 for statements. cleanup closes report previews after every test, so
 * lastPreview finds the one the current test opened.
 */
#include "support/test_support.h"

#include "accounts/bank_expenses_windows.h"
#include "accounts/bank_ledger.h"
#include "accounts/bank_window.h"
#include "data/dialect.h"
#include "data/query_ops.h"
#include "reports/report_preview.h"
#include "ui/grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTabWidget>

using namespace velkor;
using namespace velkor::test;

namespace {

QList<double> balances(Database& db, qint64 bid) {
    QList<double> out;
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT Bal FROM BStat WHERE BID = ? ORDER BY Nbr"), {bid}))
        out << r.value(0).toDouble();
    return out;
}

// The account number is built from the code, so bank 1 gets "AC-1" and bank 12345 gets "AC-12345".
void addBank(Database& db, qint64 bid, const QString& name) {
    saveBank(db, BankAccount{bid, name, QStringLiteral("AC-") + QString::number(bid), QStringLiteral("0300"),
                             QStringLiteral("Shop")});
}

// One open bank window on a workstation, driven through its controls.
struct BankDesk {
    explicit BankDesk(Database& db) : ws(db) {}
    // The window is shown and made active before any test step, since clicks and the focus checks
    // below need an active window.
    void open() {
        window = std::make_unique<BankWindow>(ws.ctx);
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // Fails the whole run with qFatal when no control has that name, so a renamed control stops
    // the tests at once instead of handing back a null pointer.
    template <typename T>
    T* get(const char* name) {
        T* w = find<T>(window.get(), QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    void click(const char* name) { QTest::mouseClick(get<QPushButton>(name), Qt::LeftButton); }
    // Switches the tab by index rather than by clicking its tab.
    void page(int index) { get<QTabWidget>("SST")->setCurrentIndex(index); }
    void doubleClickRow(const char* gridName, int row) {
        Grid* g = get<Grid>(gridName);
        // Rows are counted as textMatrix counts them, where 1 is the first listed entry, so the
        // model index is one lower; column 1 keeps the double-click inside a cell.
        const QPoint at = g->visualRect(g->model()->index(row - 1, 1)).center();
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    }
    // Types an entry on page 1 (deposit) or 2 (withdrawal) and saves it.
    void enter(int pageIndex, const QString& details, const QString& amount) {
        // Page 1 uses the deposit controls Text6, Text7 and CmdSaveD; any other page uses the
        // withdrawal controls Text9, Text8 and CmdSaveW.
        const bool deposit = pageIndex == 1;
        page(pageIndex);
        type(get<QPlainTextEdit>(deposit ? "Text6" : "Text9"), details);
        type(get<QLineEdit>(deposit ? "Text7" : "Text8"), amount);
        click(deposit ? "CmdSaveD" : "CmdSaveW");
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    // Clicks into a box (which selects its text) and types over it.
    void retype(const char* name, const QString& text) {
        auto* box = get<QLineEdit>(name);
        QTest::mouseClick(box, Qt::LeftButton);
        // Waits until the click has selected all the text, so typing replaces it: "500" retyped as
        // "800" gives 800, not 500800.
        QTRY_COMPARE(box->selectedText(), box->text());
        type(box, text);
    }

    // Declared before window, so the window is destroyed before the workstation whose context it
    // was built on.
    Workstation ws;
    std::unique_ptr<BankWindow> window;
};

// Returns null when no preview is open, so tests check the pointer before using it.
ReportPreview* lastPreview() {
    return qobject_cast<ReportPreview*>(topLevel(QStringLiteral("ReportPreview")));
}

// Flushes deferred deletions so any closed preview removed through deleteLater is gone before the
// next lookup.
void closePreviews() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("ReportPreview"))
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class BankWindowTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this after every test function, including ones that fail part way.
    void cleanup() { closePreviews(); }
    void bankIsSavedAndListed();
    void bankSaveRefusals_data();
    void bankSaveRefusals();
    void depositsAndWithdrawalKeepTheRunningBalance();
    void correctionKeepsTheDate();
    void entryRefusals_data();
    void entryRefusals();
    void entryWithoutAStoredBankIsRefused();
    void secondSaveAddsAnEntry();
    void correctionAnsweredNoChangesNothing();
    void backDatedEntryKeepsStatementsAddingUp();
    void fiveDigitBankCodes();
    void deleteActsOnTheBankInTheCodeField();
    void deleteRefusals();
    void statementByPeriodAndType();
    void statementPageStartsAtTheMonth();
    void rights();
    void openedByName();
};

void BankWindowTest::bankIsSavedAndListed() {
    TestDatabase t;
    BankDesk d(t.db());
    d.open();
    QCOMPARE(d.window->windowTitle(), QStringLiteral("Bank Ledger"));
    // In an empty database the code box offers 1 and cannot be edited.
    QCOMPARE(d.get<QLineEdit>("Text1")->text(), QStringLiteral("1"));
    QVERIFY(d.get<QLineEdit>("Text1")->isReadOnly());
    type(d.get<QLineEdit>("Text2"), QStringLiteral("Meezan 'Main'"));
    type(d.get<QLineEdit>("Text3"), QStringLiteral("0012-44"));
    type(d.get<QLineEdit>("Text11"), QStringLiteral("Velkor Mobiles"));
    type(d.get<QLineEdit>("Text4"), QStringLiteral("042-111"));
    d.click("CmdSave");
    // No message recorded means every check before saving passed.
    QVERIFY(d.ws.prompter.messages.isEmpty());
    Grid* list = d.get<Grid>("GRDS");
    // A grid reports one more row than the entries it lists, so 2 here is the single bank.
    QCOMPARE(list->rows(), 2);
    QCOMPARE(list->textMatrix(1, 2), QStringLiteral("Meezan 'Main'"));
    QCOMPARE(list->textMatrix(1, 3), QStringLiteral("0012-44"));
    QCOMPARE(list->textMatrix(1, 4), QStringLiteral("Velkor Mobiles"));
    QCOMPARE(list->textMatrix(1, 5), QStringLiteral("042-111"));
    QCOMPARE(list->textMatrix(1, 6), QStringLiteral("0"));

    // Saving again rewrites the same bank.
    d.get<QLineEdit>("Text4")->setText(QStringLiteral("042-222"));
    d.click("CmdSave");
    // Saving again with the same code keeps a single bank row and updates its contact.
    QCOMPARE(rowCount(t.db(), QStringLiteral("Bank"), QStringLiteral("1 = 1")), 1);
    QCOMPARE(list->textMatrix(1, 5), QStringLiteral("042-222"));
}

void BankWindowTest::bankSaveRefusals_data() {
    QTest::addColumn<QString>("empty");
    QTest::addColumn<QString>("caption");
    QTest::newRow("name") << "Text2"
                          << "Name";
    QTest::newRow("account") << "Text3"
                             << "Ac/No";
    QTest::newRow("title") << "Text11"
                           << "Title";
    QTest::newRow("contact") << "Text4"
                             << "Contact";
}

void BankWindowTest::bankSaveRefusals() {
    QFETCH(QString, empty);
    QFETCH(QString, caption);
    TestDatabase t;
    BankDesk d(t.db());
    d.open();
    // Fills every box except the one under test, so the refusal can only come from that box.
    for (const char* box : {"Text2", "Text3", "Text11", "Text4"})
        if (empty != QLatin1String(box))
            type(d.get<QLineEdit>(box), QStringLiteral("x"));
    // Spaces alone count as empty.
    type(d.get<QLineEdit>(empty.toLatin1().constData()), QStringLiteral("   "));
    d.click("CmdSave");
    QCOMPARE(d.ws.prompter.texts(), QStringList{"Enter the Box please"});
    QCOMPARE(d.ws.prompter.messages[0].caption, caption);
    QCOMPARE(d.ws.prompter.messages[0].icon, Icon::Critical);
    // Focus moves to the box that was left empty.
    QCOMPARE(d.focused()->objectName(), empty);
    QCOMPARE(rowCount(t.db(), QStringLiteral("Bank"), QStringLiteral("1 = 1")), 0);
}

void BankWindowTest::depositsAndWithdrawalKeepTheRunningBalance() {
    TestDatabase t;
    addBank(t.db(), 1, QStringLiteral("City Bank"));
    BankDesk d(t.db());
    d.open();
    d.enter(1, QStringLiteral("opening cash"), QStringLiteral("1000"));
    // Labels show the balance with two decimals, and the bank label joins code and name with five
    // spaces.
    QCOMPARE(d.get<QLabel>("LbBalD")->text(), QStringLiteral("1000.00"));
    QCOMPARE(d.get<QLabel>("LbBankD")->text(), QStringLiteral("1     City Bank"));
    // Clears the deposit page and types straight into its boxes, so the second deposit goes
    // through the same Save as the first.
    d.click("CmdClearD");
    type(d.get<QPlainTextEdit>("Text6"), QStringLiteral("sales"));
    type(d.get<QLineEdit>("Text7"), QStringLiteral("500"));
    d.click("CmdSaveD");
    d.enter(2, QStringLiteral("rent"), QStringLiteral("300"));
    QVERIFY(d.ws.prompter.messages.isEmpty());
    // 1000, 1000+500 = 1500, then the 300 withdrawal gives 1200.
    QCOMPARE(balances(t.db(), 1), (QList<double>{1000, 1500, 1200}));
    QCOMPARE(d.get<QLabel>("LbBalW")->text(), QStringLiteral("1200.00"));
    // One more than its two listed entries, as with GRDS.
    QCOMPARE(d.get<Grid>("MSD")->rows(), 3);
    QCOMPARE(d.get<Grid>("MSW")->textMatrix(1, 4), QStringLiteral("300"));
    QCOMPARE(d.get<Grid>("MSW")->textMatrix(1, 5), QStringLiteral("1200"));

    d.page(0);
    QCOMPARE(d.get<Grid>("GRDS")->textMatrix(1, 6), QStringLiteral("1200"));
    d.click("CmdReport");
    ReportPreview* preview = lastPreview();
    QVERIFY(preview);
    QCOMPARE(preview->request().layout, QStringLiteral("rptBank"));
    // Printed in its binding order: code, name, account, title, contact, balance.
    QVERIFY2(preview->plainText().simplified().contains(QStringLiteral("1 City Bank AC-1 Shop 0300 1,200")),
             qPrintable(preview->plainText()));

    // Deleting the deposit of 500 moves the withdrawal's balance.
    d.page(1);
    // Row 2 is the 500 deposit; double-clicking loads it back into the deposit boxes.
    d.doubleClickRow("MSD", 2);
    QCOMPARE(d.get<QPlainTextEdit>("Text6")->toPlainText(), QStringLiteral("sales"));
    QCOMPARE(d.get<QLineEdit>("Text7")->text(), QStringLiteral("500"));
    // The answer is set before the click because the prompter answers while the click is being
    // handled.
    d.ws.prompter.answerYes();
    d.click("CmdDeleteD");
    QCOMPARE(d.ws.prompter.texts(), QStringList{"Are you sure to delete the Entry?"});
    // The delete question offers No as its default.
    QCOMPARE(d.ws.prompter.messages[0].defaultButton, Answer::No);
    QCOMPARE(d.ws.prompter.messages[0].icon, Icon::Question);
    // Removing the 500 recomputes the withdrawal's balance: 1000 - 300 = 700.
    QCOMPARE(balances(t.db(), 1), (QList<double>{1000, 700}));
    QCOMPARE(d.get<QLabel>("LbBalD")->text(), QStringLiteral("700.00"));

    // No keeps the entry.
    d.doubleClickRow("MSD", 1);
    d.click("CmdDeleteD");
    QCOMPARE(balances(t.db(), 1), (QList<double>{1000, 700}));
}

void BankWindowTest::correctionKeepsTheDate() {
    TestDatabase t;
    addBank(t.db(), 1, QStringLiteral("City Bank"));
    BankDesk d(t.db());
    d.open();
    d.page(1);
    // Both entries are dated 5 March; the date box is moved to 9 April before the correction is
    // loaded.
    d.get<QDateEdit>("DTD")->setDate(QDate(2026, 3, 5));
    d.enter(1, QStringLiteral("first"), QStringLiteral("1000"));
    d.click("CmdClearD");
    d.enter(1, QStringLiteral("second"), QStringLiteral("500"));
    d.click("CmdClearD");
    d.get<QDateEdit>("DTD")->setDate(QDate(2026, 4, 9));
    d.doubleClickRow("MSD", 1);
    d.retype("Text7", QStringLiteral("800"));
    d.ws.prompter.answerYes();
    d.click("CmdSaveD");
    // The question names the number of the entry being changed.
    QCOMPARE(d.ws.prompter.texts(), QStringList{"Entry 1 is already saved. Do you want to change it?"});
    QCOMPARE(d.ws.prompter.messages[0].defaultButton, Answer::No);
    // The first deposit becomes 800 and the later one moves with it to 800 + 500 = 1300.
    QCOMPARE(balances(t.db(), 1), (QList<double>{800, 1300}));
    const QSqlRecord first = t.db().rows(QStringLiteral("SELECT Dat, Deposite FROM BStat ORDER BY Nbr")).first();
    // The stored date stays 5 March even though the date box held 9 April before the entry was
    // loaded.
    QCOMPARE(Dialect::readDate(first.value(0)), QDate(2026, 3, 5));
    QCOMPARE(first.value(1).toDouble(), 800.0);
    QCOMPARE(d.get<QLabel>("LbBalD")->text(), QStringLiteral("1300.00"));
}

void BankWindowTest::entryRefusals_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    // The rows below cover, on each page, an empty serial, blank details, and amounts that are
    // empty, zero, far past the limit or one past 999999999.
    QTest::addColumn<QString>("focus"); // empty: the focus stays
    QTest::newRow("deposit serial") << 1 << ""
                                    << "x"
                                    << "5"
                                    << "Fill the box Please"
                                    << "SNO"
                                    << "Text5";
    QTest::newRow("withdrawal serial") << 2 << ""
                                       << "x"
                                       << "5"
                                       << "Fill the box Please"
                                       << "BID"
                                       << "";
    QTest::newRow("deposit details") << 1 << "1"
                                     << "  "
                                     << "5"
                                     << "Fill the box Please"
                                     << "Details"
                                     << "Text6";
    QTest::newRow("withdrawal details") << 2 << "1"
                                        << ""
                                        << "5"
                                        << "Fill the box Please"
                                        << "Details"
                                        << "Text9";
    QTest::newRow("deposit amount") << 1 << "1"
                                    << "x"
                                    << ""
                                    << "Enter the Amount, please"
                                    << "Null Value"
                                    << "Text7";
    QTest::newRow("withdrawal amount") << 2 << "1"
                                       << "x"
                                       << "0"
                                       << "Enter the Amount, please"
                                       << "Null Value"
                                       << "Text8";
    QTest::newRow("deposit beyond the amount rule") << 1 << "1"
                                                    << "x"
                                                    << "99999999999999999999"
                                                    << "Amount must be a whole number from 0 to 999999999."
                                                    << "Amount"
                                                    << "Text7";
    QTest::newRow("withdrawal one past the limit") << 2 << "1"
                                                   << "x"
                                                   << "1000000000"
                                                   << "Amount must be a whole number from 0 to 999999999."
                                                   << "Amount"
                                                   << "Text8";
}

void BankWindowTest::entryRefusals() {
    QFETCH(int, page);
    QFETCH(QString, serial);
    QFETCH(QString, details);
    QFETCH(QString, amount);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(QString, focus);
    TestDatabase t;
    addBank(t.db(), 1, QStringLiteral("City Bank"));
    BankDesk d(t.db());
    d.open();
    const bool deposit = page == 1;
    d.page(page);
    auto* serialBox = d.get<QLineEdit>(deposit ? "Text5" : "Text10");
    serialBox->setText(serial);
    type(d.get<QPlainTextEdit>(deposit ? "Text6" : "Text9"), details);
    type(d.get<QLineEdit>(deposit ? "Text7" : "Text8"), amount);
    QPushButton* save = d.get<QPushButton>(deposit ? "CmdSaveD" : "CmdSaveW");
    save->setFocus();
    // Focus is put on Save first, so rows with an empty focus column can check that it stays
    // there.
    d.click(deposit ? "CmdSaveD" : "CmdSaveW");
    QCOMPARE(d.ws.prompter.texts(), QStringList{text});
    QCOMPARE(d.ws.prompter.messages[0].caption, caption);
    QCOMPARE(d.ws.prompter.messages[0].icon, Icon::Critical);
    // The focus moves to the named box, or stays on Save when that column is empty.
    QCOMPARE(d.focused()->objectName(), focus.isEmpty() ? save->objectName() : focus);
    // The serial box is expected to be read-only exactly when a serial was set.
    QCOMPARE(serialBox->isReadOnly(), !serial.isEmpty());
    // Every refusal leaves BStat empty.
    QCOMPARE(rowCount(t.db(), QStringLiteral("BStat"), QStringLiteral("1 = 1")), 0);
}

void BankWindowTest::secondSaveAddsAnEntry() {
    TestDatabase t;
    addBank(t.db(), 1, QStringLiteral("City Bank"));
    BankDesk d(t.db());
    d.open();
    d.enter(1, QStringLiteral("first"), QStringLiteral("1000"));
    // The page has moved on to a new entry: a second Save cannot reach the first one.
    QCOMPARE(d.get<QLineEdit>("Text5")->text(), QStringLiteral("2"));
    QCOMPARE(d.get<QLineEdit>("Text7")->text(), QString());
    d.click("CmdSaveD");
    // Saving the cleared page is refused for its empty details, so it cannot touch entry 1.
    QCOMPARE(d.ws.prompter.texts(), QStringList{"Fill the box Please"});
    type(d.get<QPlainTextEdit>("Text6"), QStringLiteral("second"));
    type(d.get<QLineEdit>("Text7"), QStringLiteral("500"));
    d.click("CmdSaveD");
    QCOMPARE(balances(t.db(), 1), (QList<double>{1000, 1500}));
    // Entry 1 keeps its details after the second entry is saved.
    QCOMPARE(t.db().scalar(QStringLiteral("SELECT Detail FROM BStat WHERE Nbr = 1")).toString(),
             QStringLiteral("first"));
}

void BankWindowTest::correctionAnsweredNoChangesNothing() {
    TestDatabase t;
    addBank(t.db(), 1, QStringLiteral("City Bank"));
    BankDesk d(t.db());
    d.open();
    d.enter(2, QStringLiteral("rent"), QStringLiteral("300"));
    d.doubleClickRow("MSW", 1);
    d.retype("Text8", QStringLiteral("900"));
    d.ws.prompter.answerNo();
    d.click("CmdSaveW");
    QCOMPARE(d.ws.prompter.texts(), QStringList{"Entry 1 is already saved. Do you want to change it?"});
    // A lone withdrawal of 300 gives -300, and answering No leaves it unchanged with no extra row.
    QCOMPARE(balances(t.db(), 1), (QList<double>{-300}));
    QCOMPARE(rowCount(t.db(), QStringLiteral("BStat"), QStringLiteral("1 = 1")), 1);
}

void BankWindowTest::backDatedEntryKeepsStatementsAddingUp() {
    TestDatabase t;
    addBank(t.db(), 1, QStringLiteral("City Bank"));
    BankDesk d(t.db());
    d.open();
    // Entries are typed for the 1st, 10th and 5th of December, in that order.
    for (const auto& [day, amount] : {std::pair{1, "1000"}, std::pair{10, "500"}, std::pair{5, "200"}}) {
        d.page(1);
        d.get<QDateEdit>("DTD")->setDate(QDate(2026, 12, day));
        d.enter(1, QStringLiteral("cash"), QString::fromLatin1(amount));
    }
    // Running balances follow the dates, whatever order the entries were typed in.
    QCOMPARE(d.get<Grid>("MSD")->textMatrix(2, 2), QStringLiteral("05-Dec-2026"));
    QCOMPARE(d.get<Grid>("MSD")->textMatrix(3, 5), QStringLiteral("1700"));
    QCOMPARE(d.get<QLabel>("LbBalD")->text(), QStringLiteral("1700.00"));
    d.page(3);
    // A period from 6 December holds only the 500 of 10 December, so the list shows one entry.
    d.get<QDateEdit>("DT1")->setDate(QDate(2026, 12, 6));
    d.get<QDateEdit>("DT2")->setDate(QDate(2026, 12, 31));
    d.click("CmdShowList");
    Grid* list = d.get<Grid>("MSR");
    QCOMPARE(list->rows(), 2);
    QCOMPARE(list->textMatrix(1, 4), QStringLiteral("500"));
    QCOMPARE(list->textMatrix(1, 6), QStringLiteral("1700"));
    d.click("CmdReportS");
    const QString text = lastPreview()->plainText();
    // The opening balance sums the entries dated before 6 December: 1000 + 200 = 1200.
    QVERIFY2(text.contains(QStringLiteral("Opening Balance : 1200\n")), qPrintable(text));
}

void BankWindowTest::fiveDigitBankCodes() {
    TestDatabase t;
    addBank(t.db(), 1234, QStringLiteral("Short Bank"));
    addBank(t.db(), 12345, QStringLiteral("Long Bank"));
    // Dated today, so both entries fall inside the statement page's default period.
    saveBankEntry(t.db(), EntryKind::Deposit, BankEntry{0, 1234, QDate::currentDate(), QStringLiteral("short"), 5},
                  true);
    saveBankEntry(t.db(), EntryKind::Deposit, BankEntry{0, 12345, QDate::currentDate(), QStringLiteral("long"), 7},
                  true);
    BankDesk d(t.db());
    d.open();
    d.page(3);
    d.get<QComboBox>("Combo3")->setCurrentIndex(1);
    // The second combo entry is 12345, shown with its full five digits.
    QCOMPARE(d.get<QComboBox>("Combo3")->currentText(), QStringLiteral("12345     Long Bank"));
    // Selecting bank 12345 reloads the statement list with that bank's single entry.
    QCOMPARE(d.get<Grid>("MSR")->rows(), 2);
    QCOMPARE(d.get<Grid>("MSR")->textMatrix(1, 3), QStringLiteral("long"));
    d.page(1);
    d.get<QComboBox>("Combo1")->setCurrentIndex(1);
    // Selecting on the deposit page makes 12345 the current bank, and its balance of 7 is shown.
    QCOMPARE(d.window->currentBank(), 12345);
    QCOMPARE(d.get<QLabel>("LbBalD")->text(), QStringLiteral("7.00"));
}

void BankWindowTest::entryWithoutAStoredBankIsRefused() {
    TestDatabase t;
    BankDesk d(t.db());
    d.open();
    // With no bank stored the window still takes 1 as its current bank.
    QCOMPARE(d.window->currentBank(), qint64(1));
    d.enter(1, QStringLiteral("cash"), QStringLiteral("100"));
    QCOMPARE(d.ws.prompter.texts(), QStringList{"Bank does not exist. Enter the Bank Name, please"});
    QCOMPARE(d.ws.prompter.messages[0].caption, QStringLiteral("Bank ?"));
    // The refusal switches back to the bank page and puts the cursor in the name box.
    QCOMPARE(d.get<QTabWidget>("SST")->currentIndex(), 0);
    QCOMPARE(d.focused()->objectName(), QStringLiteral("Text2"));
    QCOMPARE(rowCount(t.db(), QStringLiteral("BStat"), QStringLiteral("1 = 1")), 0);
}

void BankWindowTest::deleteActsOnTheBankInTheCodeField() {
    TestDatabase t;
    addBank(t.db(), 1, QStringLiteral("Busy Bank"));
    addBank(t.db(), 2, QStringLiteral("Idle Bank"));
    saveBankEntry(t.db(), EntryKind::Deposit, BankEntry{0, 1, QDate(2026, 3, 5), QStringLiteral("x"), 10}, true);
    BankDesk d(t.db());
    d.open();
    d.page(1); // bank 1 is now the current bank
    QCOMPARE(d.window->currentBank(), qint64(1));
    d.page(0);
    // Loads bank 2 into the bank boxes while bank 1 stays the current bank.
    d.doubleClickRow("GRDS", 2);
    QCOMPARE(d.get<QLineEdit>("Text1")->text(), QStringLiteral("2"));
    QCOMPARE(d.get<QLineEdit>("Text2")->text(), QStringLiteral("Idle Bank"));
    d.click("CmdDelete");
    QVERIFY(d.ws.prompter.messages.isEmpty());
    // Bank 2, the one in the code box, is deleted, and bank 1 with its entry is kept.
    QVERIFY(!bankExists(t.db(), 2));
    QVERIFY(bankExists(t.db(), 1));
    // One bank left, counted as the entry plus one.
    QCOMPARE(d.get<Grid>("GRDS")->rows(), 2);
}

void BankWindowTest::deleteRefusals() {
    TestDatabase t;
    addBank(t.db(), 1, QStringLiteral("Busy Bank"));
    saveBankEntry(t.db(), EntryKind::Deposit, BankEntry{0, 1, QDate(2026, 3, 5), QStringLiteral("x"), 10}, true);
    BankDesk d(t.db());
    d.open();
    // The Code field shows the next code: no such bank.
    QCOMPARE(d.get<QLineEdit>("Text1")->text(), QStringLiteral("2"));
    d.click("CmdDelete");
    QCOMPARE(d.ws.prompter.texts(), QStringList{"Enter a valid Bank  please"});
    QCOMPARE(d.ws.prompter.messages[0].caption, QStringLiteral("Bank"));
    QCOMPARE(d.focused()->objectName(), QStringLiteral("Text2"));
    // Clears the recorded messages so the next check sees only the second refusal.
    d.ws.prompter.clear();
    d.doubleClickRow("GRDS", 1);
    d.click("CmdDelete");
    // Bank 1 has an entry, so its delete is refused and the bank remains.
    QCOMPARE(d.ws.prompter.texts(), QStringList{"Bank Can not be deleted. Some records are attached to the Bank."});
    QCOMPARE(d.ws.prompter.messages[0].icon, Icon::Critical);
    QVERIFY(bankExists(t.db(), 1));
}

void BankWindowTest::statementByPeriodAndType() {
    TestDatabase t;
    Database& db = t.db();
    addBank(db, 1, QStringLiteral("City Bank"));
    addBank(db, 2, QStringLiteral("Other Bank"));
    auto add = [&](qint64 bid, EntryKind kind, QDate date, double amount) {
        saveBankEntry(db, kind, BankEntry{0, bid, date, QStringLiteral("e"), amount}, true);
    };
    // Entries are numbered 1 to 6 in the order they are added.
    add(1, EntryKind::Deposit, QDate(2026, 2, 20), 1000); // 1: before the period
    add(1, EntryKind::Deposit, QDate(2026, 3, 1), 200);   // 2
    add(1, EntryKind::Withdrawal, QDate(2026, 3, 9), 50); // 3
    add(2, EntryKind::Deposit, QDate(2026, 3, 10), 70);   // 4: other bank
    add(1, EntryKind::Deposit, QDate(2026, 3, 31), 30);   // 5
    add(1, EntryKind::Deposit, QDate(2026, 4, 1), 5);     // 6: after
    BankDesk d(db);
    d.open();
    d.page(3);
    d.get<QDateEdit>("DT1")->setDate(QDate(2026, 3, 1));
    d.get<QDateEdit>("DT2")->setDate(QDate(2026, 3, 31));
    d.get<QRadioButton>("OptDeposite")->setChecked(true);
    d.click("CmdShowList");
    Grid* list = d.get<Grid>("MSR");
    // Only deposits 2 and 5 of bank 1 fall within the period with the Deposite type chosen.
    QCOMPARE(list->rows(), 3);
    QCOMPARE(list->textMatrix(1, 1), QStringLiteral("2"));
    QCOMPARE(list->textMatrix(1, 2), QStringLiteral("01-Mar-2026"));
    QCOMPARE(list->textMatrix(2, 1), QStringLiteral("5"));
    // The balance follows every entry of the bank, withdrawals included: 1000 + 200 - 50 + 30 =
    // 1180.
    QCOMPARE(list->textMatrix(2, 6), QStringLiteral("1180"));

    d.click("CmdReportS");
    ReportPreview* preview = lastPreview();
    QVERIFY(preview);
    QCOMPARE(preview->request().layout, QStringLiteral("rptBankStat"));
    const QString text = preview->plainText();
    for (const char* line : {"Bank : 1     City Bank", "From : 01/03/2026   To :31/03/2026,   Type : Deposite",
                             "Opening Balance : 1000\n"})
        QVERIFY2(text.contains(QString::fromLatin1(line)), qPrintable(text));
    // The printed rows show amounts and balances with two decimals, in date order.
    QVERIFY2(text.simplified().contains(
                 QStringLiteral("2 01-Mar-2026 e 200.00 0.00 1200.00 5 31-Mar-2026 e 30.00 0.00 1180.00")),
             qPrintable(text));

    // Another bank, from before its first entry: no opening balance.
    closePreviews();
    // Choosing bank 2 reloads the list with its single entry of 10 March.
    d.get<QComboBox>("Combo3")->setCurrentIndex(1);
    QCOMPARE(list->rows(), 2);
    d.get<QRadioButton>("OptAll")->setChecked(true);
    d.click("CmdReportS");
    const QString other = lastPreview()->plainText();
    // Bank 2 has nothing before 1 March, so its opening balance is 0.
    QVERIFY2(other.contains(QStringLiteral("Opening Balance :  0\n")), qPrintable(other));
    QVERIFY2(other.contains(QStringLiteral("From : 01/03/2026   To :31/03/2026,   Type : All Type Transactions")),
             qPrintable(other));
    QVERIFY2(other.contains(QStringLiteral("Bank : 2     Other Bank")), qPrintable(other));
}

void BankWindowTest::statementPageStartsAtTheMonth() {
    TestDatabase t;
    addBank(t.db(), 1, QStringLiteral("City Bank"));
    const QDate today = QDate::currentDate();
    // The older entry lies a month back, before the start of the current month.
    saveBankEntry(t.db(), EntryKind::Deposit, BankEntry{0, 1, today.addMonths(-1), QStringLiteral("old"), 5}, true);
    saveBankEntry(t.db(), EntryKind::Deposit, BankEntry{0, 1, today, QStringLiteral("new"), 7}, true);
    BankDesk d(t.db());
    d.open();
    d.page(3);
    // The statement page opens on the first of the current month through today, so only the entry
    // dated today is listed.
    QCOMPARE(d.get<QDateEdit>("DT1")->date(), QDate(today.year(), today.month(), 1));
    QCOMPARE(d.get<QDateEdit>("DT2")->date(), today);
    QCOMPARE(d.get<Grid>("MSR")->rows(), 2);
    QCOMPARE(d.get<Grid>("MSR")->textMatrix(1, 3), QStringLiteral("new"));
}

void BankWindowTest::rights() {
    TestDatabase t;
    addBank(t.db(), 1, QStringLiteral("City Bank"));
    saveBankEntry(t.db(), EntryKind::Deposit, BankEntry{0, 1, QDate(2026, 3, 5), QStringLiteral("x"), 10}, true);
    BankDesk d(t.db());
    // Clears saving, editing, deleting and reports for the bank section, and grants editing in the
    // expenses section.
    for (Right r : {Right::Save, Right::Edit, Right::Delete, Right::Reports})
        d.ws.session.setRight(BankSection, r, false);
    d.ws.session.setRight(ExpensesSection, Right::Edit, true);
    d.open();
    for (const char* b : {"CmdSave", "CmdSaveD", "CmdSaveW", "CmdDelete", "CmdDeleteD", "CmdDeleteW", "CmdReport",
                          "CmdShowList", "CmdReportS"})
        QVERIFY2(!d.get<QPushButton>(b)->isEnabled(), b);
    // CmdExcel stays enabled with the bank rights cleared.
    QVERIFY(d.get<QPushButton>("CmdExcel")->isEnabled());
    // Without the edit right a double-click loads nothing into the boxes.
    d.doubleClickRow("GRDS", 1);
    QCOMPARE(d.get<QLineEdit>("Text2")->text(), QString());
    d.page(1);
    d.doubleClickRow("MSD", 1);
    QCOMPARE(d.get<QLineEdit>("Text7")->text(), QString());

    // A second desk builds its own Workstation, so its session keeps the rights the first one
    // cleared and its buttons stay enabled.
    BankDesk full(t.db());
    full.open();
    for (const char* b : {"CmdSave", "CmdDeleteW", "CmdReportS"})
        QVERIFY2(full.get<QPushButton>(b)->isEnabled(), b);
}

void BankWindowTest::openedByName() {
    TestDatabase t;
    Workstation ws(t.db());
    // After registration the host opens bank and expenses windows by their names.
    registerBankWindows(ws.host);
    QWidget* bank = ws.host.open(QStringLiteral("frmBank"));
    QVERIFY(qobject_cast<BankWindow*>(bank));
    QCOMPARE(bank->objectName(), QStringLiteral("frmBank"));
    QWidget* expenses = ws.host.open(QStringLiteral("frmExpenses"));
    QVERIFY(expenses);
    QCOMPARE(expenses->windowTitle(), QStringLiteral("Expenses Details"));
    // Opening a name that is already open returns the same window.
    QCOMPARE(ws.host.open(QStringLiteral("frmBank")), bank);
    // Closes the opened windows before the workstation goes out of scope.
    ws.host.closeAll();
}

VELKOR_TEST_MAIN(BankWindowTest)
#include "tst_bank_window.moc"
