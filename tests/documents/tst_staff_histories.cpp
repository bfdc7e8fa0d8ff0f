// Random days of a shop worked the way staff work: documents entered field by field in the
// editors of two workstations, reopened and corrected (lines deleted, recalled, added, the
// party changed, to and from the walk-in party), saved twice, hand entries that bring a balance
// to exactly zero, back-dated entries, bank corrections, a family of records emptied and work
// going on after it. After every step the check of the books finds nothing, no quantity is
// below zero and no handset is in stock twice.
//
// VELKOR_HISTORY_SEEDS (how many seeds, default 3) and VELKOR_HISTORY_STEPS (steps a seed,
// default 60) make the run longer; `scripts/test --long` sets them.
#include "support/test_core.h"

#include "accounts/bank_ledger.h"
#include "accounts/party_account_store.h"
#include "documents/document_editor.h"
#include "settings/books_check.h"
#include "settings/emptying.h"

#include <QRandomGenerator>
#include <QSqlRecord>

using namespace velkor;
using namespace velkor::test;

namespace {

using T = DocumentType;
using F = DocField;

// A Shop plays one seeded history against a test database through two Till workstations, one on
// the test's own connection and one on a second connection to the same database. setUp must run
// first: it enters the fixed companies, parties and banks, then buys forty accessories. Each later
// step draws a till and an action from one generator seeded per test row. Every action appends to
// a text log, and every newly saved document is remembered by type and number so that later steps
// can reopen it. After each step, verify runs the books check and a stock query and fails the test
// with the whole log.
const QDate kToday = QDate::currentDate();

// qEnvironmentVariableIntValue returns 0 for a missing or unparsable variable, so a missing,
// unparsable, zero or negative value all give the fallback.
int setting(const char* name, int fallback) {
    const int v = qEnvironmentVariableIntValue(name);
    return v > 0 ? v : fallback;
}

// Caption of the document type, used only in the log lines.
QString kindName(T t) {
    return documentKind(t).caption;
}

// One workstation: its own connection and computer tag.
struct Till {
    // Set only by the second constructor. It is declared before db, so *own already exists when db
    // binds to it.
    std::unique_ptr<Database> own;
    Database& db;
    CoreWorkstation ws;
    // Till A uses this constructor with the Shop's own Database, so its writes go through the
    // connection that the checks read.
    Till(Database& shared, const QString& tag) : db(shared), ws(tag) {}
    Till(std::unique_ptr<Database> connection, const QString& tag) : own(std::move(connection)), db(*own), ws(tag) {}
};

// Shares the random generator, the step log and the list of saved documents among all actions. The
// steps assume that the parties 1, 3, 4, 12 and 13, banks 1 and 2, company 1, model 1 and both
// accessories exist, so setUp must run once before the first step.
class Shop {
public:
    // Till B gets its own Database from connectAgain.
    Shop(TestDatabase& tdb, quint32 seed)
        : db_(tdb.db()), a_(tdb.db(), QStringLiteral("[ TILL-A ]")),
          b_(tdb.connectAgain(), QStringLiteral("[ TILL-B ]")), rng_(seed) {}

    void setUp() {
        db_.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (1, 'Nokia')"));
        db_.exec(QStringLiteral("INSERT INTO DevModels (MdID, MdName, Cmp) VALUES (1, 'Lumia', 1)"));
        // Customer 1 and supplier 1 have Typ 1 and serve as the walk-in parties. The named parties
        // have Typ 0, the only ones handEntry picks.
        db_.exec(QStringLiteral("INSERT INTO Customer (CID, CName, Address, CNIC, Contact, Balance, Typ) VALUES "
                                "(1, 'Counter Sale', '-', '-', '-', 0, 1), (12, 'Ali', 'Town', '1', '0333', 0, 0), "
                                "(13, 'Sara', 'Mall', '2', '0300', 0, 0)"));
        db_.exec(QStringLiteral("INSERT INTO Supplier (SID, SName, Address, CNIC, Contact, Balance, Typ) VALUES "
                                "(1, 'Counter Purchase', '-', '-', '-', 0, 1), (3, 'Hafeez', 'Hall Road', '3', "
                                "'0321', 0, 0), (4, 'Zain', 'Saddar', '4', '0345', 0, 0)"));
        for (qint64 bid : {1, 2})
            saveBank(db_, BankAccount{bid, QStringLiteral("Bank"), QStringLiteral("1"), QStringLiteral("2"),
                                      QStringLiteral("Shop")});
        // The accessories are first bought as a clerk enters a new item.
        auto ed = open(a_, T::Purchase);
        enterParty(*ed, T::Purchase);
        for (const auto& [code, name] : kAccessories)
            buyAccessory(*ed, code, name, 20);
        // On failure QVERIFY2 returns only from setUp, with every prompt text of the save as its
        // message, so the caller must check for failure itself.
        QVERIFY2(save(a_, *ed, T::Purchase), qPrintable(a_.ws.prompter.texts().join(u'\n')));
        // Two accessories at 20 each give 40.
        QCOMPARE(db_.scalar(QStringLiteral("SELECT SUM(Qty) FROM Devices")).toLongLong(), 40);
    }

    // One step; false when the books no longer agree (the failure says why).
    void step(int n) {
        // Till B is used one time in four.
        Till& till = pick(0, 3) == 0 ? b_ : a_;
        // Sixteen equally likely cases: three each for purchase, sale and correction, one each for
        // the rest. Case 15 empties a family one time in four, so emptying comes once in 64 steps;
        // otherwise it falls through to another hand entry.
        switch (pick(0, 15)) {
        case 0:
        case 1:
        case 2: newDocument(till, T::Purchase); break;
        case 3:
        case 4:
        case 5: newDocument(till, T::SaleInvoice); break;
        case 6: newDocument(till, T::SaleReturn); break;
        case 7: newDocument(till, T::PurchaseReturn); break;
        case 8:
        case 9:
        case 10: correctDocument(till); break;
        case 11: handEntry(); break;
        case 12: bank(); break;
        case 13: interleaved(); break;
        case 14: secondSave(till); break;
        case 15:
            if (pick(0, 3) == 0)
                empty();
            else
                handEntry();
            break;
        }
        // Runs after every action, including those that returned early.
        verify(n);
    }

    QString history() const { return log_.join(u'\n'); }

private:
    static inline const std::vector<std::pair<QString, QString>> kAccessories{
        {QStringLiteral("ACCCH"), QStringLiteral("Charger")}, {QStringLiteral("ACCHP"), QStringLiteral("Headphone")}};

    // QRandomGenerator::bounded excludes its upper end, hence the +1; pick(1, 3) gives 1, 2 or 3.
    qint64 pick(qint64 low, qint64 high) { return qint64(rng_.bounded(low, high + 1)); }
    void note(const QString& line) { log_ << line; }

    std::unique_ptr<DocumentEditor> open(Till& till, T type) {
        // Cleared first so that texts and lastText after a save report only this editor's prompts.
        till.ws.prompter.clear();
        auto ed = std::make_unique<DocumentEditor>(till.db, till.ws.session, till.ws.prompter, type);
        ed->clearDocument();
        return ed;
    }

    static void typeAndEnter(DocumentEditor& ed, F f, const QString& text) {
        ed.input(f, text);
        ed.enter(f);
    }

    // A regular party, the walk-in party, or one typed in for the first time.
    void enterParty(DocumentEditor& ed, T type, std::optional<qint64> code = std::nullopt) {
        // r == 0 gives the walk-in party 1 and r == 5 an unknown code from 20 to 23. Otherwise the
        // code is a named party of the document's side; for example, r == 3 on a purchase gives 3
        // or 4.
        const bool customer = documentKind(type).side == PartySide::Customer;
        if (!code) {
            const qint64 r = pick(0, 5);
            code = r == 0 ? 1 : r == 5 ? pick(20, 23) : customer ? pick(12, 13) : pick(3, 4);
        }
        typeAndEnter(ed, F::partyCode, QString::number(*code));
        // Any of these fields still empty after the code is entered, as for codes 20 to 23, is
        // given a made-up text.
        for (F f : {F::partyName, F::address, F::cnic, F::contact})
            if (ed.value(f).trimmed().isEmpty())
                ed.input(f, QStringLiteral("Walk-in %1").arg(pick(1, 99)));
        note(QStringLiteral("  party %1").arg(*code));
    }

    // An accessory by its code; one the shop does not know yet is entered as a new item.
    void buyAccessory(DocumentEditor& ed, const QString& code, const QString& name, qint64 qty) {
        typeAndEnter(ed, F::deviceCode, code);
        // An empty item name after the code is entered takes the new-item path, with company 1,
        // model 1, quantity, cost 100 and sale price 150. A known code gets only the quantity.
        if (ed.value(F::itemName).isEmpty()) {
            ed.input(F::itemName, name);
            ed.typedInItemName();
            ed.enter(F::itemName);
            typeAndEnter(ed, F::company, QStringLiteral("1"));
            typeAndEnter(ed, F::model, QStringLiteral("1"));
            typeAndEnter(ed, F::quantity, QString::number(qty));
            typeAndEnter(ed, F::costPrice, QStringLiteral("100"));
            typeAndEnter(ed, F::salePrice, QStringLiteral("150"));
        } else {
            typeAndEnter(ed, F::quantity, QString::number(qty));
        }
        ed.enter(F::imei1);
    }

    // Pre-incremented and padded to five digits, so the first IMEI is 88000001 and the tenth is
    // 88000010.
    QString newImei() { return QStringLiteral("880%1").arg(++imeis_, 5, 10, QLatin1Char('0')); }

    QString knownImei() {
        // Rows with ITM = 0 are the ones verify allows at most one of in stock. One of them, sold
        // or not, is drawn; with none, a fresh IMEI is used.
        const QList<QSqlRecord> rows = db_.rows(QStringLiteral("SELECT IME1 FROM Devices WHERE ITM = 0"));
        return rows.isEmpty() ? newImei() : rows[int(pick(0, rows.size() - 1))].value(0).toString();
    }

    // A line as a clerk enters it; the editor may refuse it (out of stock, in stock already).
    void addLine(DocumentEditor& ed, T type) {
        const qsizetype before = ed.lines().rows.size();
        // One line in three is an accessory. The pair below is drawn in every case, even when it
        // goes unused.
        const bool accessory = pick(0, 2) == 0;
        const auto& [code, name] = kAccessories[size_t(pick(0, 1))];
        if (type == T::Purchase) {
            if (accessory) {
                buyAccessory(ed, code, name, pick(1, 5));
            } else {
                // A new handset, or a known one bought back (refused while it is in stock).
                const QString imei = pick(0, 3) == 0 ? knownImei() : newImei();
                ed.enter(F::deviceCode);
                typeAndEnter(ed, F::company, QStringLiteral("1"));
                typeAndEnter(ed, F::model, QStringLiteral("1"));
                // Cost runs from 500 to 900 in hundreds. The sale price adds 0 to 150 in steps of
                // 50; for example, cost 700 and a draw of 2 give 800.
                const qint64 cost = pick(5, 9) * 100;
                typeAndEnter(ed, F::costPrice, QString::number(cost));
                typeAndEnter(ed, F::salePrice, QString::number(cost + pick(0, 3) * 50));
                ed.input(F::imei1, imei);
                // Plus on IMEI 1 writes the handset line. A known IMEI may be refused, which the
                // row count below reports.
                ed.plus(F::imei1);
            }
        } else {
            // Sales and returns look the item up by name, either an accessory name or a handset
            // IMEI. An empty device code afterwards means nothing was found, and no line is
            // written.
            typeAndEnter(ed, F::itemName, accessory ? name : knownImei());
            if (ed.value(F::deviceCode).isEmpty())
                return note(QStringLiteral("  line refused: %1").arg(ed.value(F::itemName)));
            if (accessory)
                ed.input(F::quantity, QString::number(pick(1, 3)));
            // At the price the device shows or a little above, never at a loss.
            const double shown = ed.value(F::salePrice).toDouble();
            // The shown price is truncated to a whole number and raised by 0, 10 or 20; for
            // example, 850 shown and a draw of 2 give 870.
            typeAndEnter(ed, F::salePrice, QString::number(qint64(shown) + pick(0, 2) * 10));
        }
        // Compares the row count with the count taken before to log whether the line went in.
        note(QStringLiteral("  line %1 (%2 lines)")
                 .arg(ed.lines().rows.size() > size_t(before) ? QStringLiteral("added") : QStringLiteral("refused"))
                 .arg(ed.lines().rows.size()));
    }

    bool save(Till& till, DocumentEditor& ed, T type) {
        // Answers yes ahead of time, so any confirmation the save asks for is accepted. Success is
        // then read from the editor state.
        till.ws.prompter.answerYes();
        ed.save();
        const bool saved = ed.state() == DocumentEditor::State::saved;
        note(QStringLiteral("  save: %1").arg(till.ws.prompter.lastText()));
        // A save while isEditing is true is not added again, so a reopened document stays once in
        // documents_.
        if (saved && !ed.isEditing())
            documents_.push_back({type, ed.number()});
        return saved;
    }

    void newDocument(Till& till, T type) {
        note(QStringLiteral("%1 new %2").arg(till.ws.session.computerTag, kindName(type)));
        auto ed = open(till, type);
        enterParty(*ed, type);
        // One to three lines. If every line was refused, the document is dropped with the editor
        // and never saved.
        for (qint64 i = pick(1, 3); i > 0; --i)
            addLine(*ed, type);
        if (!ed->lines().rows.empty())
            save(till, *ed, type);
    }

    // A saved document reopened and corrected as staff do.
    void correctDocument(Till& till) {
        if (documents_.empty())
            return;
        // Any remembered document, drawn uniformly.
        const auto [type, number] = documents_[size_t(pick(0, qint64(documents_.size()) - 1))];
        note(QStringLiteral("%1 reopen %2 %3").arg(till.ws.session.computerTag, kindName(type)).arg(number));
        auto ed = open(till, type);
        ed->reopen(number);
        // When reopen leaves the editor not editing, only "gone" is logged.
        if (!ed->isEditing())
            return note(QStringLiteral("  gone"));
        for (qint64 edits = pick(1, 3); edits > 0; --edits) {
            const int rows = int(ed->lines().rows.size());
            // Draw 0 deletes, 1 recalls, 2 adds, and 3 or 4 change the party, so party changes are
            // twice as likely as each other edit.
            switch (pick(0, 4)) {
            case 0:
                // Needs at least two lines, so a deletion never removes the last one.
                if (rows > 1) {
                    till.ws.prompter.answerYes();
                    ed->deleteLine(int(pick(1, rows)) - 1); // the same draw as a grid row
                    note(QStringLiteral("  line deleted"));
                }
                break;
            case 1:
                if (rows > 0) {
                    ed->recallLine(int(pick(1, rows)) - 1);
                    // The quantity is changed only where the editor allows it.
                    if (ed->isEditable(F::quantity))
                        ed->input(F::quantity, QString::number(pick(1, 4)));
                    // A recalled purchase line is written back with plus on IMEI 1; a sale or
                    // return line with Enter on the sale price.
                    if (type == T::Purchase)
                        ed->plus(F::imei1);
                    else
                        ed->enter(F::salePrice);
                    note(QStringLiteral("  line recalled and written back"));
                }
                break;
            case 2: addLine(*ed, type); break;
            default: enterParty(*ed, type); break;
            }
        }
        // A correction that leaves no lines is not saved.
        if (!ed->lines().rows.empty())
            save(till, *ed, type);
    }

    // Saved, then Save pressed again, and a line added after the save.
    void secondSave(Till& till) {
        // A coin chooses between a sale and a purchase.
        const T type = pick(0, 1) ? T::SaleInvoice : T::Purchase;
        note(QStringLiteral("%1 save twice %2").arg(till.ws.session.computerTag, kindName(type)));
        auto ed = open(till, type);
        enterParty(*ed, type);
        addLine(*ed, type);
        if (ed->lines().rows.empty() || !save(till, *ed, type))
            return;
        // A second Save right after a successful one. Its prompt text is logged whatever it says.
        till.ws.prompter.answerYes();
        ed->save();
        note(QStringLiteral("  again: %1").arg(till.ws.prompter.lastText()));
        addLine(*ed, type);
        // The line added after the save is saved only if the editor went to changed and still has
        // lines.
        if (ed->state() == DocumentEditor::State::changed && !ed->lines().rows.empty())
            save(till, *ed, type);
    }

    // Both tills enter a sale at once; the second saves first.
    void interleaved() {
        // Both editors are filled before either saves, so both can pick the same handset, and till
        // A saves after till B's sale is written.
        note(QStringLiteral("two tills at once"));
        auto first = open(a_, T::SaleInvoice);
        auto second = open(b_, T::SaleInvoice);
        enterParty(*first, T::SaleInvoice);
        enterParty(*second, T::SaleInvoice);
        addLine(*first, T::SaleInvoice);
        addLine(*second, T::SaleInvoice);
        if (!second->lines().rows.empty())
            save(b_, *second, T::SaleInvoice);
        if (!first->lines().rows.empty())
            save(a_, *first, T::SaleInvoice);
    }

    // Money by hand, sometimes exactly what brings the balance to zero, sometimes back-dated;
    // sometimes an earlier hand entry corrected.
    void handEntry() {
        const PartySide side = pick(0, 1) ? PartySide::Customer : PartySide::Supplier;
        const LedgerNames& n = ledgerNames(side);
        // Only Typ 0 parties, so the walk-in parties never get hand entries.
        const QList<QSqlRecord> parties =
            db_.rows(QStringLiteral("SELECT %1, Balance FROM %2 WHERE Typ = 0").arg(n.code, n.party));
        if (parties.isEmpty())
            return;
        const QSqlRecord party = parties[int(pick(0, parties.size() - 1))];
        HandEntry e;
        e.party = party.value(0).toLongLong();
        e.details = QStringLiteral("cash");
        // Ledger rows with LOC = 0 are the hand entries. When the party has some, one in three
        // times an existing one is rewritten by its entry id and serial; otherwise a new serial is
        // taken.
        const QList<QSqlRecord> byHand = db_.rows(
            QStringLiteral("SELECT EntryID, SNO FROM %1 WHERE LOC = 0 AND %2 = ?").arg(n.ledger, n.code), {e.party});
        if (!byHand.isEmpty() && pick(0, 2) == 0) {
            const QSqlRecord r = byHand[int(pick(0, byHand.size() - 1))];
            e.entryId = r.value(0).toLongLong();
            e.serial = r.value(1).toLongLong();
        } else {
            e.serial = nextEntrySerial(db_, side, e.party);
        }
        const double balance = party.value(1).toDouble();
        // Half the time, when the balance is not zero, the amount equals its absolute value.
        // Otherwise it is 100 to 3000 in hundreds.
        const double amount = pick(0, 1) && balance != 0 ? std::abs(balance) : double(pick(1, 30) * 100);
        // A positive balance is always lowered; otherwise a coin decides.
        const bool lowers = balance > 0 || pick(0, 1);
        // The customer's recovery and the supplier's payment lower the balance.
        (lowers == (side == PartySide::Customer) ? e.recovery : e.payments) = amount;
        // Dated today or up to ten days back.
        const QDate day = kToday.addDays(-pick(0, 10));
        saveHandEntry(db_, side, e, day);
        note(QStringLiteral("hand entry %1 %2: %3 %4 on %5")
                 .arg(n.party)
                 .arg(e.party)
                 .arg(e.recovery ? QStringLiteral("in") : QStringLiteral("out"))
                 .arg(amount)
                 .arg(day.toString(Qt::ISODate)));
    }

    void bank() {
        const QList<QSqlRecord> rows = db_.rows(QStringLiteral("SELECT Nbr, BID, Deposite FROM BStat"));
        const qint64 r = pick(0, 3);
        // r of 0 or 1, or an empty BStat, adds a new entry: a withdrawal for 0 and a deposit
        // otherwise. r of 2 deletes and r of 3 corrects a random existing row.
        if (rows.isEmpty() || r < 2) {
            const EntryKind kind = r == 0 ? EntryKind::Withdrawal : EntryKind::Deposit;
            saveBankEntry(db_, kind,
                          BankEntry{0, pick(1, 2), kToday.addDays(-pick(0, 10)), QStringLiteral("cash"),
                                    double(pick(1, 999) * 100)},
                          true);
            return note(QStringLiteral("bank entry"));
        }
        const QSqlRecord row = rows[int(pick(0, rows.size() - 1))];
        if (r == 2) {
            deleteBankEntry(db_, row.value(1).toLongLong(), row.value(0).toLongLong());
            return note(QStringLiteral("bank entry deleted"));
        }
        // The kind is kept from the row: a positive Deposite means a deposit.
        const EntryKind kind = row.value(2).toDouble() > 0 ? EntryKind::Deposit : EntryKind::Withdrawal;
        // Rewrites the row by its number and bank, with a null date, false as the last argument
        // and 10 to 9990.
        saveBankEntry(db_, kind,
                      BankEntry{row.value(0).toLongLong(), row.value(1).toLongLong(), QDate(),
                                QStringLiteral("corrected"), double(pick(1, 999) * 10)},
                      false);
        note(QStringLiteral("bank entry corrected"));
    }

    // One family of records emptied, as at the start of a new year; work goes on after it,
    // with the company, model and banks entered again where the family took them.
    void empty() {
        using Flag = bool EmptyingChoice::*;
        // Each caption names the EmptyingChoice flag it sets; exactly one flag is set per
        // emptying.
        static const std::vector<std::pair<QString, Flag>> families{
            {QStringLiteral("Sale Record"), &EmptyingChoice::saleRecord},
            {QStringLiteral("Purchase Record"), &EmptyingChoice::purchaseRecord},
            {QStringLiteral("Customer Accounts"), &EmptyingChoice::customerAccounts},
            {QStringLiteral("Supplier Accounts"), &EmptyingChoice::supplierAccounts},
            {QStringLiteral("Bank Record"), &EmptyingChoice::bankRecord},
            {QStringLiteral("Customer"), &EmptyingChoice::customer},
            {QStringLiteral("Supplier"), &EmptyingChoice::supplier},
            {QStringLiteral("Devices"), &EmptyingChoice::devices},
            {QStringLiteral("Other Tables"), &EmptyingChoice::otherTables}};
        const auto& [what, flag] = families[size_t(pick(0, qint64(families.size()) - 1))];
        EmptyingChoice c;
        c.*flag = true;
        try {
            emptyDatabase(db_, c);
            note(QStringLiteral("emptied %1").arg(what));
        } catch (const DbError& e) {
            return note(QStringLiteral("emptying %1 refused: %2").arg(what, e.text()));
        }
        // Drops every remembered document whose number is gone from its master table, so
        // correctDocument reopens only survivors.
        std::erase_if(documents_, [&](const std::pair<T, qint64>& d) {
            const DocumentKind& k = documentKind(d.first);
            return db_.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(k.masterTable, k.numberColumn),
                              {d.second})
                       .toLongLong() == 0;
        });
        // Company 1, model 1 and banks 1 and 2 are inserted again if the family took them, because
        // later purchases and bank entries use those ids.
        if (!db_.scalar(QStringLiteral("SELECT 1 FROM Company WHERE CMP = 1")).isValid())
            db_.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (1, 'Nokia')"));
        if (!db_.scalar(QStringLiteral("SELECT 1 FROM DevModels WHERE MdID = 1")).isValid())
            db_.exec(QStringLiteral("INSERT INTO DevModels (MdID, MdName, Cmp) VALUES (1, 'Lumia', 1)"));
        for (qint64 bid : {1, 2})
            if (!bankExists(db_, bid))
                saveBank(db_, BankAccount{bid, QStringLiteral("Bank"), QStringLiteral("1"), QStringLiteral("2"),
                                          QStringLiteral("Shop")});
    }

    void verify(int n) {
        QStringList wrong;
        for (const BookDifference& d : checkBooks(db_))
            wrong << d.line();
        // A device below zero, or a handset row (ITM = 0) above one, is reported together with the
        // check's differences.
        for (const QSqlRecord& r : db_.rows(QStringLiteral("SELECT RNDT, Qty, ITM FROM Devices WHERE Qty < 0 OR "
                                                           "(ITM = 0 AND Qty > 1)")))
            wrong << QStringLiteral("device %1 (ITM %2) has %3 in stock")
                         .arg(r.value(0).toString(), r.value(2).toString(), r.value(1).toString());
        // One failure carries every finding and the full history, so a seed can be followed step
        // by step.
        if (!wrong.isEmpty())
            QFAIL(qPrintable(
                QStringLiteral("After step %1:\n%2\n\nHistory:\n%3").arg(n).arg(wrong.join(u'\n'), history())));
    }

    Database& db_;
    Till a_;
    Till b_;
    QRandomGenerator rng_;
    QStringList log_;
    // Counter behind newImei; it is never reset within a seed, so each fresh IMEI is distinct.
    int imeis_ = 0;
    // Type and number of each new document saved, pruned only after an emptying.
    std::vector<std::pair<T, qint64>> documents_;
};

} // namespace

class StaffHistoriesTest : public QObject {
    Q_OBJECT

private slots:
    void booksAgreeAfterEveryStep_data() {
        QTest::addColumn<quint32>("seed");
        const int seeds = setting("VELKOR_HISTORY_SEEDS", 3);
        for (int s = 1; s <= seeds; ++s)
            QTest::addRow("seed %d", s) << quint32(s * 7919);
    }

    void booksAgreeAfterEveryStep() {
        QFETCH(quint32, seed);
        TestDatabase tdb;
        Shop shop(tdb, seed);
        shop.setUp();
        // A failed QVERIFY2 in setUp returns only from setUp, so the failure is caught here.
        if (QTest::currentTestFailed())
            return;
        const int steps = setting("VELKOR_HISTORY_STEPS", 60);
        // QFAIL in verify returns only from verify, so the loop checks for failure itself and
        // stops at the first bad step.
        for (int n = 1; n <= steps && !QTest::currentTestFailed(); ++n)
            shop.step(n);
    }
};

VELKOR_GUILESS_TEST_MAIN(StaffHistoriesTest)
#include "tst_staff_histories.moc"
