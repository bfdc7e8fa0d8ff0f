// The rules of the bank window, without any window.
#include "support/test_core.h"

#include "accounts/bank_editor.h"
#include "accounts/grid_rows.h"
#include "data/dialect.h"
#include "settings/books_check.h"

#include <QSignalSpy>
#include <QSqlRecord>

using namespace velkor;
using namespace velkor::test;

// The enums are declared as metatypes so they can be used as QTest columns and read back from
// QSignalSpy arguments with value<>().
Q_DECLARE_METATYPE(velkor::BankField)
Q_DECLARE_METATYPE(velkor::EntryKind)
Q_DECLARE_METATYPE(velkor::EntryField)

namespace {

constexpr EntryKind kDeposit = EntryKind::Deposit;
constexpr EntryKind kWithdrawal = EntryKind::Withdrawal;

// Each test makes its own fixture and so gets a fresh test database. Every right is granted, so no
// rights check interferes unless a test turns one off.
struct Fixture {
    Fixture() { session.grantAll(); }
    Database& db() { return tdb.db(); }
    // The editor as the window opens it.
    BankEditor& open() {
        // The editor is rebuilt and opened, replacing any earlier one.
        editor = std::make_unique<BankEditor>(db(), session, prompter);
        editor->open();
        return *editor;
    }
    // The code field is not filled; the editor's open() has already given it the next code, "1" in
    // a fresh database.
    void addBank(const QString& name = QStringLiteral("City Bank")) {
        editor->input(BankField::name, name);
        editor->input(BankField::accountNo, QStringLiteral("AC-1"));
        editor->input(BankField::accountTitle, QStringLiteral("Shop"));
        editor->input(BankField::contact, QStringLiteral("0300"));
        editor->saveBankCommand();
    }
    // Enters and saves an entry on its page.
    void enter(EntryKind k, const QString& amount, const QString& details = QStringLiteral("cash")) {
        // The serial number is left as the editor set it, so entries take consecutive numbers.
        editor->input(k, EntryField::details, details);
        editor->input(k, EntryField::amount, amount);
        editor->saveEntry(k);
    }
    // Stored running balances of bank 1 in statement order.
    QList<double> balances() {
        QList<double> out;
        // Deposits and withdrawals share one statement per bank, so these running balances
        // interleave both kinds in Nbr order.
        for (const QSqlRecord& r : db().rows(QStringLiteral("SELECT Bal FROM BStat WHERE BID = 1 ORDER BY Nbr")))
            out << r.value(QStringLiteral("Bal")).toDouble();
        return out;
    }
    // The row of the page's list holding that amount, 0-based.
    int rowOf(EntryKind k, const QString& amount) {
        const GridData& list = editor->entries(k);
        // The deposit column is named "Deposite" in the list data; rows are matched by text, and
        // -1 means no row holds that amount.
        const QString column = k == kDeposit ? QStringLiteral("Deposite") : QStringLiteral("Withdrawal");
        for (int r = 0; r < int(list.rows.size()); ++r)
            if (textAt(list, r, column) == amount)
                return r;
        return -1;
    }
    void booksAddUp() {
        // Every difference is collected before checking, so a failure prints all of them on
        // separate lines.
        QStringList found;
        for (const BookDifference& d : checkBooks(db()))
            found << d.line();
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    TestDatabase tdb;
    Session session;
    ScriptedPrompter prompter;
    std::unique_ptr<BankEditor> editor;
};

} // namespace

class BankEditorTest : public QObject {
    Q_OBJECT
private slots:
    // Traced through: deposits of 1000 and 500 give 1000 and 1500, and the withdrawal of 300 gives
    // 1500 − 300 = 1200. The balance field shows two decimals ("1200.00"), while the bank list
    // shows "1200".
    void entriesKeepTheRunningBalance() {
        Fixture f;
        BankEditor& e = f.open();
        QCOMPARE(e.value(BankField::code), QString("1"));
        QCOMPARE(e.currentBank(), qint64(1));
        QCOMPARE(e.balanceText(), QString("0"));
        f.addBank();
        QCOMPARE(textAt(e.bankList(), 0, "Name"), QString("City Bank"));
        e.pageChanged(int(BankPage::deposits));
        // The bank item is the code, five spaces, then the name.
        QCOMPARE(e.bankItems(kDeposit), QStringList{"1     City Bank"});
        QCOMPARE(e.heading(kDeposit), QString("1     City Bank"));
        QCOMPARE(e.value(kDeposit, EntryField::serial), QString("1"));
        QVERIFY(e.isSerialLocked(kDeposit));
        f.enter(kDeposit, "1000");
        f.enter(kDeposit, "500");
        // Each save moves on to a new entry under the next number.
        QCOMPARE(e.state(kDeposit), BankEditor::EntryState::newEntry);
        // Two saved deposits took serials 1 and 2, so the blank new entry waits under 3.
        QCOMPARE(e.value(kDeposit, EntryField::serial), QString("3"));
        QCOMPARE(e.value(kDeposit, EntryField::amount), QString());
        e.pageChanged(int(BankPage::withdrawals));
        f.enter(kWithdrawal, "300");
        QVERIFY(f.prompter.messages.isEmpty());
        QCOMPARE(f.balances(), (QList<double>{1000, 1500, 1200}));
        QCOMPARE(e.balanceText(), QString("1200.00"));
        QCOMPARE(textAt(e.bankList(), 0, "Bal"), QString("1200"));
        QCOMPARE(e.entries(kDeposit).rows.size(), size_t(2));
        QCOMPARE(e.entries(kWithdrawal).rows.size(), size_t(1));
        f.booksAddUp();
    }

    void withdrawalToExactlyZero() {
        Fixture f;
        BankEditor& e = f.open();
        f.addBank();
        e.pageChanged(int(BankPage::deposits));
        f.enter(kDeposit, "750");
        // The withdrawal is entered without switching pages; a balance of exactly 0 is accepted
        // and shows as "0.00" and "0".
        f.enter(kWithdrawal, "750");
        QCOMPARE(f.balances(), (QList<double>{750, 0}));
        QCOMPARE(e.balanceText(), QString("0.00"));
        QCOMPARE(textAt(e.bankList(), 0, "Bal"), QString("0"));
        f.booksAddUp();
    }

    // Entry 2 is raised from 500 to 700 and its date moved back three days. Answered No, nothing
    // is stored. Answered Yes, the row is updated in place, with 3 rows still, and the later
    // balance moves by the same 200: 1700 − 300 = 1400. The stored date stays as it was.
    void correctedEntryMovesLaterBalances() {
        Fixture f;
        BankEditor& e = f.open();
        f.addBank();
        e.pageChanged(int(BankPage::deposits));
        f.enter(kDeposit, "1000");
        f.enter(kDeposit, "500");
        f.enter(kWithdrawal, "300");
        const QDate stored = Dialect::readDate(f.db().scalar("SELECT Dat FROM BStat WHERE Nbr = 2"));

        // Answered No, nothing changes.
        e.loadEntry(kDeposit, f.rowOf(kDeposit, "500"));
        QCOMPARE(e.state(kDeposit), BankEditor::EntryState::chosenEntry);
        QCOMPARE(e.value(kDeposit, EntryField::serial), QString("2"));
        QCOMPARE(e.value(kDeposit, EntryField::details), QString("cash"));
        e.setDate(kDeposit, stored.addDays(-3));
        e.input(kDeposit, EntryField::amount, "700");
        f.prompter.answerNo();
        e.saveEntry(kDeposit);
        QCOMPARE(f.prompter.texts(), QStringList{"Entry 2 is already saved. Do you want to change it?"});
        QCOMPARE(f.prompter.messages[0].caption, QString("Bank"));
        // The change question defaults to No, so pressing Enter keeps the saved entry.
        QCOMPARE(f.prompter.messages[0].defaultButton, Answer::No);
        QCOMPARE(f.balances(), (QList<double>{1000, 1500, 1200}));

        // Answered Yes, the entry keeps its date and the later balance follows.
        f.prompter.answerYes();
        e.saveEntry(kDeposit);
        QCOMPARE(f.balances(), (QList<double>{1000, 1700, 1400}));
        QCOMPARE(Dialect::readDate(f.db().scalar("SELECT Dat FROM BStat WHERE Nbr = 2")), stored);
        QCOMPARE(f.db().scalar("SELECT COUNT(*) FROM BStat").toInt(), 3);
        QCOMPARE(e.balanceText(), QString("1400.00"));
        f.booksAddUp();
    }

    // Removing the 500 deposit leaves 1000, and the withdrawal's balance is rebuilt as 1000 − 300
    // = 700. The first No keeps all three balances, and both answers see the same question,
    // captioned "Velkor".
    void deletedEntryRebuildsTheBalances() {
        Fixture f;
        BankEditor& e = f.open();
        f.addBank();
        e.pageChanged(int(BankPage::deposits));
        f.enter(kDeposit, "1000");
        f.enter(kDeposit, "500");
        f.enter(kWithdrawal, "300");
        e.loadEntry(kDeposit, f.rowOf(kDeposit, "500"));
        f.prompter.answerNo();
        e.deleteEntry(kDeposit);
        QCOMPARE(f.balances(), (QList<double>{1000, 1500, 1200}));
        f.prompter.answerYes();
        e.deleteEntry(kDeposit);
        QCOMPARE(f.prompter.texts(), QStringList(2, "Are you sure to delete the Entry?"));
        QCOMPARE(f.prompter.messages[0].caption, QString("Velkor"));
        QCOMPARE(f.balances(), (QList<double>{1000, 700}));
        QCOMPARE(e.balanceText(), QString("700.00"));
        QCOMPARE(textAt(e.bankList(), 0, "Bal"), QString("700"));
        f.booksAddUp();
    }

    // Each row breaks exactly one rule of an entry. `focus` names the EntryField expected in the
    // focus request, or -1 for none. `unlocked` tells whether the serial box is expected to be
    // left editable.
    void entryRefusals_data() {
        QTest::addColumn<EntryKind>("kind");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("bankStored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("focus"); // an EntryField, or -1 for none
        QTest::addColumn<bool>("unlocked");
        QTest::newRow("deposit without number") << kDeposit << ""
                                                << "cash"
                                                << "5" << true << "Fill the box Please"
                                                << "SNO" << int(EntryField::serial) << true;
        // A withdrawal without a number is refused under caption "BID" and requests no focus,
        // unlike the deposit case.
        QTest::newRow("withdrawal without number") << kWithdrawal << ""
                                                   << "cash"
                                                   << "5" << true << "Fill the box Please"
                                                   << "BID" << -1 << true;
        // Details of a single space count as empty.
        QTest::newRow("no details") << kDeposit << "9"
                                    << " "
                                    << "5" << true << "Fill the box Please"
                                    << "Details" << int(EntryField::details) << false;
        QTest::newRow("amount 0") << kWithdrawal << "9"
                                  << "cash"
                                  << "0" << true << "Enter the Amount, please"
                                  << "Null Value" << int(EntryField::amount) << false;
        // 1000000000 is one above the largest allowed amount, 999999999.
        QTest::newRow("amount too large")
            << kDeposit << "9"
            << "cash"
            << "1000000000" << true << "Amount must be a whole number from 0 to 999999999."
            << "Amount" << int(EntryField::amount) << false;
        QTest::newRow("deposit to no bank") << kDeposit << "9"
                                            << "cash"
                                            << "5" << false << "Bank does not exist. Enter the Bank Name, please"
                                            << "Bank ?" << -1 << false;
    }
    // Every case must end with one critical message and no BStat row stored. A requested page
    // switch must appear only for a deposit when no bank exists.
    void entryRefusals() {
        QFETCH(EntryKind, kind);
        QFETCH(QString, serial);
        QFETCH(QString, details);
        QFETCH(QString, amount);
        QFETCH(bool, bankStored);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(int, focus);
        QFETCH(bool, unlocked);
        Fixture f;
        BankEditor& e = f.open();
        if (bankStored)
            f.addBank();
        QSignalSpy focused(&e, &BankEditor::entryFocusRequested);
        QSignalSpy pages(&e, &BankEditor::pageRequested);
        e.input(kind, EntryField::serial, serial);
        e.input(kind, EntryField::details, details);
        e.input(kind, EntryField::amount, amount);
        e.saveEntry(kind);
        QCOMPARE(f.prompter.texts(), QStringList{text});
        QCOMPARE(f.prompter.messages[0].caption, caption);
        QCOMPARE(f.prompter.messages[0].icon, Icon::Critical);
        QCOMPARE(focused.size(), focus < 0 ? 0 : 1);
        if (focus >= 0)
            QCOMPARE(focused[0].at(1).value<EntryField>(), EntryField(focus));
        QCOMPARE(e.isSerialLocked(kind), !unlocked);
        // Only the deposit page sends the user to the bank page.
        QCOMPARE(pages.size(), !bankStored && kind == kDeposit ? 1 : 0);
        QCOMPARE(f.db().scalar("SELECT COUNT(*) FROM BStat").toInt(), 0);
    }

    void bankSaveRefusals_data() {
        QTest::addColumn<BankField>("empty");
        QTest::addColumn<QString>("caption");
        QTest::newRow("code") << BankField::code << "SNO";
        QTest::newRow("name") << BankField::name << "Name";
        QTest::newRow("account") << BankField::accountNo << "Ac/No";
        QTest::newRow("title") << BankField::accountTitle << "Title";
        QTest::newRow("contact") << BankField::contact << "Contact";
    }
    // The four text fields are filled with "x" and then the one under test is set to two spaces;
    // the code keeps "1" from open() unless it is the one emptied. A blank field must produce one
    // message, a focus request for that field (first signal argument), and no Bank row.
    void bankSaveRefusals() {
        QFETCH(BankField, empty);
        QFETCH(QString, caption);
        Fixture f;
        BankEditor& e = f.open();
        for (BankField b : {BankField::name, BankField::accountNo, BankField::accountTitle, BankField::contact})
            e.input(b, QStringLiteral("x"));
        e.input(empty, QStringLiteral("  "));
        QSignalSpy focused(&e, &BankEditor::bankFocusRequested);
        e.saveBankCommand();
        QCOMPARE(f.prompter.texts(), QStringList{"Enter the Box please"});
        QCOMPARE(f.prompter.messages[0].caption, caption);
        QCOMPARE(focused.size(), 1);
        QCOMPARE(focused[0].at(0).value<BankField>(), empty);
        QCOMPARE(f.db().scalar("SELECT COUNT(*) FROM Bank").toInt(), 0);
    }

    void bankDeletion() {
        Fixture f;
        BankEditor& e = f.open();
        // Code 5 names no stored bank, so deletion is refused and focus goes to the name box. The
        // message has two spaces before "please".
        e.input(BankField::code, "5");
        QSignalSpy focused(&e, &BankEditor::bankFocusRequested);
        e.deleteBankCommand();
        QCOMPARE(f.prompter.lastText(), QString("Enter a valid Bank  please"));
        QCOMPARE(focused[0].at(0).value<BankField>(), BankField::name);
        // clearStep resets the form between the three cases.
        e.clearStep();
        f.addBank();
        e.pageChanged(int(BankPage::deposits));
        f.enter(kDeposit, "100");
        e.input(BankField::code, "1");
        e.deleteBankCommand();
        // A bank with a statement entry is kept.
        QCOMPARE(f.prompter.lastText(), QString("Bank Can not be deleted. Some records are attached to the Bank."));
        e.clearStep();
        f.addBank(QStringLiteral("Second Bank")); // code 2, no entries
        QCOMPARE(e.bankList().rows.size(), size_t(2));
        e.deleteBankCommand(); // the bank in the code field
        // The count is still the two earlier refusals, so deleting an unused bank shows no message
        // at all.
        QCOMPARE(f.prompter.messages.size(), 2);
        QCOMPARE(e.bankList().rows.size(), size_t(1));
        QCOMPARE(f.db().scalar("SELECT COUNT(*) FROM Bank WHERE BID = 2").toInt(), 0);
    }

    void rights() {
        Fixture f;
        BankEditor& e = f.open();
        f.addBank();
        e.pageChanged(int(BankPage::deposits));
        f.enter(kDeposit, "100");
        // Edit and Delete are turned off after an entry exists; Save and Reports stay granted.
        f.session.setRight(BankSection, Right::Edit, false);
        f.session.setRight(BankSection, Right::Delete, false);
        e.clearStep();
        QVERIFY(e.canSave());
        QVERIFY(!e.canDelete());
        QVERIFY(e.canReport());
        // Without the Edit right, double-clicks load nothing.
        e.loadEntry(kDeposit, 0);
        QCOMPARE(e.state(kDeposit), BankEditor::EntryState::newEntry);
        QCOMPARE(e.value(kDeposit, EntryField::amount), QString());
        e.loadBank(0);
        QCOMPARE(e.value(BankField::name), QString());
        // The right is read again on each load: turning Edit back on makes the same loadBank(0)
        // fill the fields, with no clearStep.
        f.session.setRight(BankSection, Right::Edit, true);
        e.loadBank(0);
        QCOMPARE(e.value(BankField::name), QString("City Bank"));
        QCOMPARE(e.value(BankField::accountTitle), QString("Shop"));
        QCOMPARE(e.value(BankField::contact), QString("0300"));
    }

    void statementOfTheMonth() {
        Fixture f;
        BankEditor& e = f.open();
        f.addBank();
        e.pageChanged(int(BankPage::deposits));
        f.enter(kDeposit, "1000");
        f.enter(kWithdrawal, "300");
        e.pageChanged(int(BankPage::statement));
        const QDate today = QDate::currentDate();
        // Opening the statement page sets the range from the first of the current month to today,
        // so both of today's entries fall in it.
        QCOMPARE(e.statementFrom(), QDate(today.year(), today.month(), 1));
        QCOMPARE(e.statementTo(), today);
        QCOMPARE(e.statement().rows.size(), size_t(2));
        QVERIFY(e.statementTitle().startsWith("Bank : 1     City Bank   From : "));
        // The type change takes effect only through showList(). The withdrawal row carries the
        // balance after it, 1000 − 300 = 700.
        e.setStatementType(StatementType::Withdrawals);
        e.showList();
        QCOMPARE(e.statement().rows.size(), size_t(1));
        QCOMPARE(textAt(e.statement(), 0, "Balance"), QString("700"));
        const ReportRequest r = e.statementReport();
        QCOMPARE(r.layout, QString("rptBankStat"));
        QCOMPARE(r.labels.value("Label11"), QString("Bank : 1     City Bank"));
        // Both entries are dated this month, so nothing comes before the range and the opening
        // balance is 0.
        QCOMPARE(r.labels.value("Label6"), QString("Opening Balance :  0"));
    }
};

VELKOR_GUILESS_TEST_MAIN(BankEditorTest)
#include "tst_bank_editor.moc"
