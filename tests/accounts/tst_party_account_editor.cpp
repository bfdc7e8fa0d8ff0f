// The rules of the customer and supplier account windows, without any window.
#include "support/test_core.h"

#include "accounts/party_account_editor.h"
#include "data/dialect.h"
#include "settings/books_check.h"

#include <QSignalSpy>
#include <QSqlRecord>

using namespace velkor;
using namespace velkor::test;

// Registering the three enums lets QTest data columns, QFETCH and QVariant::value on signal
// arguments carry them.
Q_DECLARE_METATYPE(velkor::PartySide)
Q_DECLARE_METATYPE(velkor::AccountField)
Q_DECLARE_METATYPE(velkor::AccountFocus)

namespace {

using F = AccountField;

// 1 Ali Raza: a document of 1000 on 1 March and 300 paid by hand on 15 March (balance 700).
// 2 Kamran Ali, 3 Walk-in Ali (counter), 4 Bilal: a document of 1200.
void seed(Database& db, PartySide side) {
    // Table and column names come from ledgerNames, so one seed serves both the customer and the
    // supplier tables.
    const LedgerNames& n = ledgerNames(side);
    // Party 3 has Typ 1, the counter party. Every stored balance starts at 0 and is rebuilt after
    // the ledger rows go in.
    db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, Address, Contact, CNIC, Balance, Typ) VALUES "
                           "(1, 'Ali Raza', 'Hall Road', '', '', 0, 0), (2, 'Kamran Ali', 'Mall Road', '', '', 0, 0), "
                           "(3, 'Walk-in Ali', '', '', '', 0, 1), (4, 'Bilal', 'Model Town', '', '', 0, 0)")
                .arg(n.party, n.code, n.name));
    // Adds one raw ledger row with SNO and Balance left at 0. BillTot gets due only for document
    // rows (loc non-zero), AmtDue always gets due, and the side's lowering column gets lowering.
    auto entry = [&](qint64 party, QDate dat, int loc, qint64 refNo, const QString& details, double due,
                     double lowering) {
        db.exec(QStringLiteral("INSERT INTO %1 (SNO, %2, Dat, RefNo, LOC, Details, BillTot, AmtDue, %3, Balance) "
                               "VALUES (0, ?, ?, ?, ?, ?, ?, ?, ?, 0)")
                    .arg(n.ledger, n.code, n.lowering),
                {party, dat, refNo, loc, details, loc ? due : 0.0, due, lowering});
    };
    entry(1, QDate(2021, 3, 1), 1, 7, QStringLiteral("Document # :7"), 1000, 0);
    entry(1, QDate(2021, 3, 15), 0, 0, QStringLiteral("Paid by hand"), 0, 300);
    entry(4, QDate(2021, 3, 1), 1, 9, QStringLiteral("Document # :9"), 1200, 0);
    // Rebuilding derives the balances from the raw rows: party 1 ends at 1000 - 300 = 700 and
    // party 4 at 1200, figures the later tests read back.
    rebuildLedger(db, side, 1);
    rebuildLedger(db, side, 4);
}

struct Fixture {
    // The seed runs in the constructor body, after tdb is built. Every right is granted, so each
    // test removes only the rights it checks.
    explicit Fixture(PartySide side) : side(side), names(ledgerNames(side)) {
        seed(db(), side);
        session.grantAll();
    }
    Database& db() { return tdb.db(); }
    // The editor as the window makes it: after the clear step, the empty ledger shown.
    PartyAccountEditor& open() {
        // Each call replaces any earlier editor. The session and prompter are members declared
        // before editor, so they outlive it.
        editor = std::make_unique<PartyAccountEditor>(db(), session, prompter, side);
        editor->clearStep();
        editor->showNoLedger();
        return *editor;
    }
    void choose(const QString& code) {
        // The lookup runs on Enter in the code field; the tests that pick a party go through this
        // pair of calls.
        editor->input(F::code, code);
        editor->enterInCode();
    }
    // Counts every ledger row of the party, document and hand entries alike.
    int entries(qint64 party) {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(names.ledger, names.code), {party})
            .toInt();
    }
    // Reads the stored party balance from the party table, not a running balance from the ledger.
    qint64 balance(qint64 party) {
        return db()
            .scalar(QStringLiteral("SELECT Balance FROM %1 WHERE %2 = ?").arg(names.party, names.code), {party})
            .toLongLong();
    }
    // The party's hand entries in ledger order: "date|details|AmtDue|lowering".
    QStringList handEntries(qint64 party) {
        QStringList out;
        // Only LOC = 0 rows, the hand entries, are listed. The two-string arg fills %1 and %2 and
        // the two number args fill %3 and %4, so the seeded customer row reads 2021-03-15|Paid by
        // hand|0|300.
        for (const QSqlRecord& r : db().rows(QStringLiteral("SELECT Dat, Details, AmtDue, %1 AS Lowering FROM %2 "
                                                            "WHERE %3 = ? AND LOC = 0 ORDER BY SNO")
                                                 .arg(names.lowering, names.ledger, names.code),
                                             {party}))
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(Dialect::readDate(r.value(QStringLiteral("Dat"))).toString(Qt::ISODate),
                            r.value(QStringLiteral("Details")).toString())
                       .arg(r.value(QStringLiteral("AmtDue")).toDouble())
                       .arg(r.value(QStringLiteral("Lowering")).toDouble());
        return out;
    }
    // Every derived figure (serials, running balances, balances) is what the raw rows give.
    // The seed's document entries have no documents behind them: those links are not asked.
    void booksAddUp() {
        QStringList found;
        for (const BookDifference& d : checkBooks(db()))
            if (d.derived())
                found << d.line();
        // Failing lines are joined so that the failure message lists each one.
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    PartySide side;
    const LedgerNames& names;
    TestDatabase tdb;
    Session session;
    ScriptedPrompter prompter;
    std::unique_ptr<PartyAccountEditor> editor;
};

void addSides() {
    QTest::addColumn<PartySide>("side");
    QTest::newRow("customer") << PartySide::Customer;
    QTest::newRow("supplier") << PartySide::Supplier;
}

// The ISO form matches the dates handEntries prints, so entries saved today can be compared.
QString today() {
    return QDate::currentDate().toString(Qt::ISODate);
}

} // namespace

class PartyAccountEditorTest : public QObject {
    Q_OBJECT
private slots:
    void choosingAPartyFillsTheEntry_data() { addSides(); }
    void choosingAPartyFillsTheEntry() {
        QFETCH(PartySide, side);
        Fixture f(side);
        PartyAccountEditor& e = f.open();
        QSignalSpy focus(&e, &PartyAccountEditor::focusRequested);
        // Party 4 has one seeded document of 1200, so both balances show 1200 and the next serial
        // is 2.
        f.choose(QStringLiteral("4"));
        QCOMPARE(e.value(F::name), QString("Bilal"));
        QCOMPARE(e.value(F::address), QString("Model Town"));
        QCOMPARE(e.value(F::previousBalance), QString("1200"));
        QCOMPARE(e.value(F::newBalance), QString("1200"));
        QCOMPARE(e.value(F::recovery), QString("0"));
        QCOMPARE(e.value(F::serial), QString("2"));
        QCOMPARE(e.ledgerLines().size(), size_t(1));
        QCOMPARE(e.state(), PartyAccountEditor::State::newEntry);
        QCOMPARE(focus.last().at(0).value<AccountFocus>(), AccountFocus::details);

        // A counter party is not found: the entry empties, serial and code stay.
        f.choose(QStringLiteral("3"));
        QCOMPARE(e.value(F::name), QString());
        QCOMPARE(e.value(F::previousBalance), QString());
        QCOMPARE(e.value(F::serial), QString("2"));

        // Several names: the pick list, every party (counter ones too), the first row focused.
        QSignalSpy shown(&e, &PartyAccountEditor::pickListShown);
        // The text matches three names, Ali Raza, Kamran Ali and Walk-in Ali, so a pick list opens
        // instead of a direct fill.
        f.choose(QStringLiteral("ali"));
        QCOMPARE(shown.last().at(0).toBool(), true);
        QCOMPARE(e.pickList().rows.size(), size_t(3));
        e.pick(1); // Kamran Ali, by name
        QCOMPARE(e.value(F::code), QString("2"));
        QCOMPARE(e.value(F::name), QString("Kamran Ali"));
    }

    void recoveryAndPaymentMoveTheBalance_data() {
        QTest::addColumn<PartySide>("side");
        QTest::addColumn<AccountField>("field");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("newBalance");
        QTest::addColumn<qint64>("stored");
        // stored is the party balance after saving and entry is the AmtDue|lowering pair of the
        // new hand row. For a customer a recovery lowers what is owed (1200 - 500 = 700) and a
        // payment adds to it (1700); the supplier rows are the mirror image.
        QTest::addColumn<QString>("entry");
        // Bilal owes 1200 (customer) or is owed 1200 (supplier).
        QTest::newRow("customer recovery") << PartySide::Customer << F::recovery << "500"
                                           << "700" << qint64(700) << "0|500";
        QTest::newRow("customer payment") << PartySide::Customer << F::payments << "500"
                                          << "1700" << qint64(1700) << "500|0";
        QTest::newRow("supplier recovery") << PartySide::Supplier << F::recovery << "500"
                                           << "1700" << qint64(1700) << "500|0";
        QTest::newRow("supplier payment") << PartySide::Supplier << F::payments << "500"
                                          << "700" << qint64(700) << "0|500";
        // Settling the whole 1200 leaves 0, both shown and stored.
        QTest::newRow("customer settles to zero") << PartySide::Customer << F::recovery << "1200"
                                                  << "0" << qint64(0) << "0|1200";
        QTest::newRow("supplier settles to zero") << PartySide::Supplier << F::payments << "1200"
                                                  << "0" << qint64(0) << "0|1200";
    }
    void recoveryAndPaymentMoveTheBalance() {
        QFETCH(PartySide, side);
        QFETCH(AccountField, field);
        QFETCH(QString, amount);
        QFETCH(QString, newBalance);
        QFETCH(qint64, stored);
        QFETCH(QString, entry);
        Fixture f(side);
        PartyAccountEditor& e = f.open();
        QSignalSpy saved(&e, &PartyAccountEditor::saved);
        f.choose(QStringLiteral("4"));
        // The surrounding spaces must not be saved: handEntries later reads the details back as
        // Cash.
        e.input(F::details, QStringLiteral("  Cash  "));
        e.input(field, amount);
        // Leaving the amount field recalculates the new balance.
        e.focusLeft(field);
        QCOMPARE(e.value(F::newBalance), newBalance);
        e.save();
        QCOMPARE(f.prompter.texts(), QStringList{"Record Saved."});
        QCOMPARE(f.prompter.messages[0].caption, QString("Save"));
        QCOMPARE(f.prompter.messages[0].icon, Icon::Information);
        QCOMPARE(saved.size(), 1);
        // The new hand row is dated today and holds the trimmed details.
        QCOMPARE(f.handEntries(4), QStringList{today() + "|Cash|" + entry});
        QCOMPARE(f.balance(4), stored);
        // After a save the editor stays on the saved entry, so a second save edits it rather than
        // adding a row.
        QCOMPARE(e.state(), PartyAccountEditor::State::editingEntry);
        QCOMPARE(e.ledgerLines().size(), size_t(2));
        f.booksAddUp();

        // Saving again rewrites the same entry.
        e.save();
        // Still one document row plus one hand row, with the same balance, so the second save
        // updated the row in place.
        QCOMPARE(f.entries(4), 2);
        QCOMPARE(f.balance(4), stored);
    }

    void eitherAmountClearsTheOther() {
        Fixture f(PartySide::Customer);
        PartyAccountEditor& e = f.open();
        f.choose(QStringLiteral("4"));
        // Both amounts are typed first; leaving a field is what decides which one stays.
        e.input(F::recovery, QStringLiteral("500"));
        e.input(F::payments, QStringLiteral("300"));
        e.focusLeft(F::payments);
        // Leaving payments zeroes recovery, and the balance becomes 1200 + 300 = 1500.
        QCOMPARE(e.value(F::recovery), QString("0"));
        QCOMPARE(e.value(F::newBalance), QString("1500"));
        e.focusLeft(F::recovery); // zero: the payment stays
        QCOMPARE(e.value(F::payments), QString("300"));
    }

    void saveRefusals_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("recovery");
        QTest::addColumn<QString>("payments");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<AccountFocus>("focus");
        // A blank or whitespace-only code or detail counts as missing.
        QTest::newRow("no code") << " "
                                 << "Cash"
                                 << "5"
                                 << "0"
                                 << "Enter Code Please."
                                 << "Code" << AccountFocus::code;
        QTest::newRow("no details") << "4"
                                    << "  "
                                    << "5"
                                    << "0"
                                    << "Enter Details"
                                    << "Details" << AccountFocus::details;
        // A zero recovery with an empty payment counts as no amount, and focus goes to recovery.
        QTest::newRow("no amount") << "4"
                                   << "Cash"
                                   << "0"
                                   << ""
                                   << "Enter Amount please."
                                   << "Amount" << AccountFocus::recovery;
        // One above the largest allowed value, 999999999.
        QTest::newRow("payment too large") << "4"
                                           << "Cash"
                                           << "0"
                                           << "1000000000"
                                           << "Payments must be a whole number from 0 to 999999999."
                                           << "Amount" << AccountFocus::payments;
        QTest::newRow("no such party") << "77"
                                       << "Cash"
                                       << "5"
                                       << "0"
                                       << "There is no regular customer with the code 77."
                                       << "Code" << AccountFocus::code;
        // The counter party 3 exists but is refused with the same message as an unknown code.
        QTest::newRow("counter party") << "3"
                                       << "Cash"
                                       << "5"
                                       << "0"
                                       << "There is no regular customer with the code 3."
                                       << "Code" << AccountFocus::code;
    }
    void saveRefusals() {
        QFETCH(QString, code);
        QFETCH(QString, details);
        QFETCH(QString, recovery);
        QFETCH(QString, payments);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(AccountFocus, focus);
        Fixture f(PartySide::Customer);
        PartyAccountEditor& e = f.open();
        // Values are typed without Enter and no party is looked up, so save must run its own
        // checks on the raw fields.
        e.input(F::code, code);
        e.input(F::details, details);
        e.input(F::recovery, recovery);
        e.input(F::payments, payments);
        QSignalSpy focused(&e, &PartyAccountEditor::focusRequested);
        e.save();
        QCOMPARE(f.prompter.texts(), QStringList{text});
        QCOMPARE(f.prompter.messages[0].caption, caption);
        QCOMPARE(f.prompter.messages[0].icon, Icon::Critical);
        // Each refusal asks for focus exactly once, on the field named in the data.
        QCOMPARE(focused.size(), 1);
        QCOMPARE(focused[0].at(0).value<AccountFocus>(), focus);
        // Party 4 has its single seeded document and the other codes have none, so a total of 1
        // shows nothing was written.
        QCOMPARE(f.entries(4) + f.entries(3) + f.entries(77), 1);
    }

    void correctedEntryKeepsItsDate_data() {
        QTest::addColumn<PartySide>("side");
        QTest::addColumn<AccountField>("field"); // where the hand payment of 300 shows
        QTest::newRow("customer") << PartySide::Customer << F::recovery;
        QTest::newRow("supplier") << PartySide::Supplier << F::payments;
    }
    void correctedEntryKeepsItsDate() {
        QFETCH(PartySide, side);
        QFETCH(AccountField, field);
        Fixture f(side);
        PartyAccountEditor& e = f.open();
        f.choose(QStringLiteral("1"));
        e.editEntry(0); // newest first: the entry by hand
        QCOMPARE(e.state(), PartyAccountEditor::State::editingEntry);
        // Party 1 has two rows, so the hand entry at index 0 is serial 2.
        QCOMPARE(e.value(F::serial), QString("2"));
        QCOMPARE(e.value(F::details), QString("Paid by hand"));
        QCOMPARE(e.value(field), QString("300"));
        // The previous balance is the one before this entry, 1000, and the new one subtracts the
        // 300 to give 700.
        QCOMPARE(e.value(F::previousBalance), QString("1000"));
        QCOMPARE(e.value(F::newBalance), QString("700"));
        QCOMPARE(e.value(F::name), QString("Ali Raza"));
        // Changing the amount recalculates at once, 1000 - 400 = 600, without a focusLeft call.
        e.input(field, QStringLiteral("400"));
        QCOMPARE(e.value(F::newBalance), QString("600"));
        e.save();
        // The corrected row keeps its original date instead of taking today's, and no row is
        // added.
        QCOMPARE(f.handEntries(1), QStringList{"2021-03-15|Paid by hand|0|400"});
        QCOMPARE(f.entries(1), 2);
        QCOMPARE(f.balance(1), qint64(600));
        f.booksAddUp();
    }

    void documentEntriesAreNotEditedHere() {
        Fixture f(PartySide::Supplier);
        PartyAccountEditor& e = f.open();
        f.choose(QStringLiteral("1"));
        QSignalSpy focused(&e, &PartyAccountEditor::focusRequested);
        // Index 1 is the older document row, which must be refused.
        e.editEntry(1);
        QCOMPARE(f.prompter.texts(), QStringList{"Invoice Record cannot be updated here."});
        QCOMPARE(f.prompter.messages[0].caption, QString("Invoice Record"));
        QCOMPARE(focused[0].at(0).value<AccountFocus>(), AccountFocus::ledger);
        // The editor stays on a new entry whose serial, 3, follows both existing rows.
        QCOMPARE(e.state(), PartyAccountEditor::State::newEntry);
        QCOMPARE(e.value(F::serial), QString("3"));
    }

    void rights_data() { addSides(); }
    void rights() {
        QFETCH(PartySide, side);
        Fixture f(side);
        // Edit, Save and Reports are withdrawn only for the section that matches the side.
        const int section = side == PartySide::Customer ? CustomerAccounts : SupplierAccounts;
        f.session.setRight(section, Right::Edit, false);
        f.session.setRight(section, Right::Save, false);
        f.session.setRight(section, Right::Reports, false);
        PartyAccountEditor& e = f.open();
        QVERIFY(!e.canSave());
        QVERIFY(!e.canReport());
        f.choose(QStringLiteral("1"));
        // The customer side refuses to open the hand entry for correction, while the supplier side
        // opens it.
        e.editEntry(0);
        if (side == PartySide::Customer) {
            QCOMPARE(f.prompter.texts(), QStringList{"User rights restrictions."});
            QCOMPARE(f.prompter.messages[0].caption, QString("User Rights"));
            QCOMPARE(e.state(), PartyAccountEditor::State::newEntry);
        } else {
            // The supplier window asks no right to correct an entry.
            QVERIFY(f.prompter.messages.isEmpty());
            QCOMPARE(e.state(), PartyAccountEditor::State::editingEntry);
        }
        f.prompter.clear();
        e.input(F::details, QStringLiteral("Cash"));
        e.input(F::recovery, QStringLiteral("5"));
        // Saving without the Save right shows no message and writes nothing: party 1 keeps its two
        // rows.
        e.save();
        QVERIFY(f.prompter.messages.isEmpty());
        QCOMPARE(f.entries(1), 2);
        // Without the Reports right no request is made.
        QVERIFY(!e.report());
    }

    void reportNamesTheParty() {
        Fixture f(PartySide::Supplier);
        PartyAccountEditor& e = f.open();
        QVERIFY(!e.report()); // no code
        // The code is only typed, not entered, yet the request still names the party from the
        // stored data and carries its balance of 700.
        e.input(F::code, QStringLiteral("1"));
        const std::optional<ReportRequest> r = e.report();
        QVERIFY(r);
        QCOMPARE(r->layout, QString("rptSuppAcc"));
        QCOMPARE(r->labels.value("Label11"), QString("Supplier Name : Ali Raza"));
        QCOMPARE(r->labels.value("Label15"), QString("Address : Hall Road"));
        QCOMPARE(r->labels.value("Label12"), QString("700"));
    }
};

VELKOR_GUILESS_TEST_MAIN(PartyAccountEditorTest)
#include "tst_party_account_editor.moc"
