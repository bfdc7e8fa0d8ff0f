// The particulars rules without a window: what Save checks and in which order, what Edit
// loads, when Delete is refused, what the rights allow.
#include "support/test_core.h"

#include "data/number_rule.h"
#include "data/query_ops.h"
#include "masters/particulars_editor.h"

#include <QSignalSpy>

using namespace velkor;
using namespace velkor::test;

namespace {

using F = PartField;
using P = MasterPage;

// Company codes 1, 2 and 4 leave a gap at 3, which shows how the next code is picked. Ali Traders'
// balance of 4500 drives the Counter refusal. The second party of each kind is stored with Typ 1.
void seed(Database& db) {
    db.exec("INSERT INTO Company (CMP, CName) VALUES (1, 'Samsung'), (2, 'Nokia'), (4, 'Nothing')");
    db.exec("INSERT INTO DevModels (MdID, MdName, Cmp) VALUES (1, 'A10', 1), (2, 'N1', 2)");
    db.exec("INSERT INTO Supplier (SID, SName, Address, Contact, CNIC, Balance, Typ) VALUES "
            "(1, 'Ali Traders', 'Hall Road', '0321', '35202-1', 4500, 0), (2, 'Cash Buyer', 'Shop', '0', '0', 0, 1)");
    db.exec("INSERT INTO Customer (CID, CName, Address, Contact, CNIC, Balance, Typ) VALUES "
            "(1, 'Bilal Khan', 'Model Town', '0333', '35202-3', 7500, 0), (2, 'Counter', 'Shop', '0', '0', 0, 1)");
}

struct Shop {
    // Rights are granted before open so every command is enabled. Seeding also comes before open
    // so the lists open loads already hold the rows. The prompter is cleared last so each test
    // sees only the messages its own actions raise.
    explicit Shop(bool seeded = true) {
        session.grantAll();
        if (seeded)
            seed(tdb.db());
        editor.open();
        prompter.clear();
    }
    Database& db() { return tdb.db(); }
    // Runs a single-value query against the test database, for checking what a command actually
    // wrote.
    QVariant stored(const char* sql) { return db().scalar(QString::fromLatin1(sql)); }
    // The row of the page's list whose cell in the column reads so.
    int rowOf(P page, const QString& column, const QString& text) const {
        // A linear scan that returns the first matching row. When nothing matches it yields -1,
        // which edit and remove treat as no row.
        const GridData& l = editor.list(page);
        for (size_t r = 0; r < l.values.size(); ++r)
            if (l.text(r, column) == text)
                return int(r);
        return -1;
    }
    void fill(const std::initializer_list<std::pair<F, const char*>>& fields) {
        // Each text goes through input as if typed, in the order listed, so search and other input
        // handling still runs.
        for (const auto& [f, text] : fields)
            editor.input(f, QString::fromLatin1(text));
    }

    TestDatabase tdb;
    Session session;
    ScriptedPrompter prompter;
    // The editor takes references to the database, session and prompter, so these must stay
    // declared above it; members are built in declaration order, and moving the editor up would
    // hand it objects not yet constructed.
    ParticularsEditor editor{tdb.db(), session, prompter};
};

} // namespace

class ParticularsEditorTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithNextCodesEveryListAndRegularParties() {
        Shop s;
        // The next code is one past the highest stored code, not the count plus one: companies 1,
        // 2 and 4 give 5, and models 1 and 2 give 3.
        QCOMPARE(s.editor.value(F::companyCode), QStringLiteral("5"));
        QCOMPARE(s.editor.value(F::modelCode), QStringLiteral("3"));
        QCOMPARE(s.editor.value(F::supplierCode), QStringLiteral("3"));
        QCOMPARE(s.editor.value(F::customerCode), QStringLiteral("3"));
        QCOMPARE(s.editor.list(P::Company).values.size(), size_t(3));
        QCOMPARE(s.editor.list(P::Model).values.size(), size_t(2));
        // Companies by name, the first chosen.
        QCOMPARE(s.editor.choices(F::modelCompany),
                 (QStringList{QStringLiteral("2     Nokia"), QStringLiteral("4     Nothing"),
                              QStringLiteral("1     Samsung")}));
        QCOMPARE(s.editor.value(F::modelCompany), QStringLiteral("2     Nokia"));
        // A customer starts as Regular, type 0, until a row is loaded.
        QCOMPARE(s.editor.value(F::customerType), QStringLiteral("0        Regular"));
        for (P p : {P::Company, P::Model, P::Supplier, P::Customer})
            QCOMPARE(s.editor.state(p), ParticularsEditor::State::fresh);
        QVERIFY(s.prompter.messages.isEmpty());
    }

    void saveStoresUnderTheNextCodeThenRenames() {
        Shop s;
        // The blanks around the name are trimmed before storing.
        s.fill({{F::companyName, "  Oppo "}});
        s.editor.save();
        QCOMPARE(s.stored("SELECT CName FROM Company WHERE CMP = 5").toString(), QStringLiteral("Oppo"));
        QCOMPARE(s.editor.state(P::Company), ParticularsEditor::State::saved);
        QVERIFY(s.rowOf(P::Company, QStringLiteral("CName"), QStringLiteral("Oppo")) >= 0);
        // The model page offers the new company at once.
        QVERIFY(s.editor.choices(F::modelCompany).contains(QStringLiteral("5     Oppo")));

        s.fill({{F::companyName, "Oppo Mobile"}});
        s.editor.save();
        // Three seeded companies plus Oppo make 4. The second save therefore updated code 5 in
        // place; it did not insert another row.
        QCOMPARE(s.stored("SELECT COUNT(*) FROM Company").toInt(), 4);
        QCOMPARE(s.stored("SELECT CName FROM Company WHERE CMP = 5").toString(), QStringLiteral("Oppo Mobile"));
        QVERIFY(s.prompter.messages.isEmpty());
    }

    // Nothing refuses a name that is there already: the second row has a code of its own.
    void aDuplicateNameIsAnotherRow() {
        Shop s;
        s.editor.showPage(P::Customer);
        s.fill({{F::customerName, "Bilal Khan"},
                {F::customerAddress, "Gulberg"},
                {F::customerContact, "0300"},
                {F::customerCnic, "35202-9"}});
        s.editor.save();
        // Saving the same name again adds a second row.
        QCOMPARE(s.stored("SELECT COUNT(*) FROM Customer WHERE CName = 'Bilal Khan'").toInt(), 2);
        // The new row takes code 3, one past the seeded customers 1 and 2, and starts at balance
        // 0.
        QCOMPARE(s.stored("SELECT Address FROM Customer WHERE CID = 3").toString(), QStringLiteral("Gulberg"));
        QCOMPARE(s.stored("SELECT Balance FROM Customer WHERE CID = 3").toDouble(), 0.0);
    }

    // Each row gives the page, the fields filled with "x", and the first refusal expected.
    // Together they fix the order name, address, contact, CNIC. The supplier with an address but
    // no name is refused on the name. The supplier with a name and CNIC but no address is refused
    // on the address, before its empty contact. The customer with a name and address is refused on
    // the contact, before its empty CNIC.
    void emptyFieldsAreRefusedInOrder_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QList<int>>("filled");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("focus");
        QTest::newRow("company name") << int(P::Company) << QList<int>{} << "Enter Company Name please."
                                      << "Company" << int(F::companyName);
        QTest::newRow("model name") << int(P::Model) << QList<int>{} << "Enter Model Name please."
                                    << "Model" << int(F::modelName);
        QTest::newRow("supplier name") << int(P::Supplier) << QList<int>{int(F::supplierAddress)}
                                       << "Enter Name please."
                                       << "Name" << int(F::supplierName);
        QTest::newRow("supplier address")
            << int(P::Supplier) << QList<int>{int(F::supplierName), int(F::supplierCnic)} << "Enter Address please."
            << "Address" << int(F::supplierAddress);
        QTest::newRow("customer contact")
            << int(P::Customer) << QList<int>{int(F::customerName), int(F::customerAddress)} << "Enter Contact please."
            << "Contact" << int(F::customerContact);
        QTest::newRow("customer CNIC") << int(P::Customer)
                                       << QList<int>{int(F::customerName), int(F::customerAddress),
                                                     int(F::customerContact)}
                                       << "Enter CNIC please."
                                       << "CNIC" << int(F::customerCnic);
    }
    void emptyFieldsAreRefusedInOrder() {
        QFETCH(int, page);
        QFETCH(QList<int>, filled);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        QFETCH(int, focus);
        Shop s;
        s.editor.showPage(P(page));
        s.editor.input(F::modelName, QStringLiteral("   ")); // blanks alone are empty
        for (int f : filled)
            s.editor.input(F(f), QStringLiteral("x"));
        // The row counts of all four tables are joined into one string. Comparing it after the
        // save shows a refused save writes nothing to any table.
        const QString before = s.stored("SELECT COUNT(*) FROM Company").toString() +
                               s.stored("SELECT COUNT(*) FROM DevModels").toString() +
                               s.stored("SELECT COUNT(*) FROM Supplier").toString() +
                               s.stored("SELECT COUNT(*) FROM Customer").toString();
        // One focusRequested is expected per refusal; its first argument is the field to focus.
        QSignalSpy focused(&s.editor, &ParticularsEditor::focusRequested);
        s.editor.save();
        QCOMPARE(s.prompter.texts(), QStringList{message});
        QCOMPARE(s.prompter.messages[0].caption, caption);
        QCOMPARE(s.prompter.messages[0].icon, Icon::Exclamation);
        QCOMPARE(focused.size(), 1);
        QCOMPARE(focused[0][0].value<PartField>(), F(focus));
        const QString after = s.stored("SELECT COUNT(*) FROM Company").toString() +
                              s.stored("SELECT COUNT(*) FROM DevModels").toString() +
                              s.stored("SELECT COUNT(*) FROM Supplier").toString() +
                              s.stored("SELECT COUNT(*) FROM Customer").toString();
        QCOMPARE(after, before);
    }

    void aModelWithoutCompanyIsRefusedFirst() {
        // Without seeding there are no companies, so nothing is chosen (-1). The missing company
        // is reported before the empty model name, with the company page's wording but focus on
        // the model's company choice.
        Shop s(false);
        s.editor.showPage(P::Model);
        QCOMPARE(s.editor.chosen(F::modelCompany), -1);
        QSignalSpy focused(&s.editor, &ParticularsEditor::focusRequested);
        s.editor.save();
        QCOMPARE(s.prompter.texts(), QStringList{QStringLiteral("Enter Company Name please.")});
        QCOMPARE(focused[0][0].value<PartField>(), F::modelCompany);
    }

    // A stored code past the number rule is told, and nothing is written.
    void aCodeOutsideTheRuleIsTold() {
        Shop s;
        // This code is written straight into the table, bypassing the editor. Open is called again
        // so the list holds it, and the prompter is cleared so only the save's message is seen.
        s.db().exec("INSERT INTO Company (CMP, CName) VALUES (1234567890, 'Far')");
        s.editor.open();
        s.prompter.clear();
        s.editor.edit(s.rowOf(P::Company, QStringLiteral("CName"), QStringLiteral("Far")));
        s.fill({{F::companyName, "Farther"}});
        QSignalSpy focused(&s.editor, &ParticularsEditor::focusRequested);
        s.editor.save();
        QCOMPARE(s.prompter.texts(), QStringList{numberRuleMessage(QStringLiteral("Comp.ID"), NumberKind::Code)});
        QCOMPARE(s.prompter.messages[0].caption, QStringLiteral("Comp.ID"));
        QCOMPARE(focused[0][0].value<PartField>(), F::companyCode);
        // The signal's second argument is checked as true for this refusal.
        QCOMPARE(focused[0][1].toBool(), true);
        QCOMPARE(s.stored("SELECT CName FROM Company WHERE CMP = 1234567890").toString(), QStringLiteral("Far"));
    }

    void editLoadsTheRowByName() {
        Shop s;
        // A narrowed company choice still shows the model's company.
        s.editor.showPage(P::Model);
        // The search keeps names containing "no" regardless of case, so Nokia and Nothing stay and
        // Samsung drops out.
        s.editor.input(F::companySearch, QStringLiteral("no"));
        QCOMPARE(s.editor.choices(F::modelCompany),
                 (QStringList{QStringLiteral("2     Nokia"), QStringLiteral("4     Nothing")}));
        // A10 belongs to Samsung, which the search removed from the choices, yet edit still shows
        // it as the model's company.
        s.editor.edit(s.rowOf(P::Model, QStringLiteral("MdName"), QStringLiteral("A10")));
        QCOMPARE(s.editor.value(F::modelCode), QStringLiteral("1"));
        QCOMPARE(s.editor.value(F::modelName), QStringLiteral("A10"));
        QCOMPARE(s.editor.value(F::modelCompany), QStringLiteral("1     Samsung"));
        QCOMPARE(s.editor.state(P::Model), ParticularsEditor::State::chosen);

        s.editor.showPage(P::Supplier);
        s.editor.edit(s.rowOf(P::Supplier, QStringLiteral("SName"), QStringLiteral("Cash Buyer")));
        QCOMPARE(s.editor.value(F::supplierCode), QStringLiteral("2"));
        QCOMPARE(s.editor.value(F::supplierAddress), QStringLiteral("Shop"));
        // The supplier's type comes from its Typ of 1, shown as Counter.
        QCOMPARE(s.editor.value(F::supplierType), QStringLiteral("1        Counter"));

        // The customers' list has no type: it comes from the customer's row.
        s.editor.showPage(P::Customer);
        s.editor.edit(s.rowOf(P::Customer, QStringLiteral("CName"), QStringLiteral("Counter")));
        QCOMPARE(s.editor.value(F::customerType), QStringLiteral("1        Counter"));
        s.editor.edit(s.rowOf(P::Customer, QStringLiteral("CName"), QStringLiteral("Bilal Khan")));
        QCOMPARE(s.editor.value(F::customerName), QStringLiteral("Bilal Khan"));
        QCOMPARE(s.editor.value(F::customerCnic), QStringLiteral("35202-3"));
        QCOMPARE(s.editor.value(F::customerType), QStringLiteral("0        Regular"));

        // No row: nothing happens.
        s.editor.edit(-1);
        // One past the last row is ignored just like -1, so the fields keep Bilal Khan.
        s.editor.edit(int(s.editor.list(P::Customer).values.size()));
        QCOMPARE(s.editor.value(F::customerName), QStringLiteral("Bilal Khan"));
        QVERIFY(s.prompter.messages.isEmpty());
    }

    void aPartyWithABalanceStaysRegular() {
        Shop s;
        s.editor.showPage(P::Supplier);
        s.editor.edit(s.rowOf(P::Supplier, QStringLiteral("SName"), QStringLiteral("Ali Traders")));
        // Index 1 of the type choice is Counter. Ali Traders holds 4500, so the save must refuse
        // it, quote the balance, focus the type, and leave Typ at 0.
        s.editor.choose(F::supplierType, 1);
        QSignalSpy focused(&s.editor, &ParticularsEditor::focusRequested);
        s.editor.save();
        QCOMPARE(s.prompter.texts(),
                 QStringList{QStringLiteral(
                     "This supplier has a balance of 4500. A party with a balance cannot become Counter.")});
        QCOMPARE(s.prompter.messages[0].caption, QStringLiteral("Type"));
        QCOMPARE(focused[0][0].value<PartField>(), F::supplierType);
        QCOMPARE(s.stored("SELECT Typ FROM Supplier WHERE SID = 1").toInt(), 0);
    }

    void deleteIsRefusedSilentlyWhileThePartyHasDocuments() {
        Shop s;
        // An invoice header for customer 1 is enough to block deleting Bilal Khan. Remove then
        // neither asks nor tells, and the row stays.
        s.db().exec("INSERT INTO InvM (InvNo, CID) VALUES (1, 1)");
        s.editor.showPage(P::Customer);
        s.editor.remove(s.rowOf(P::Customer, QStringLiteral("CName"), QStringLiteral("Bilal Khan")));
        QVERIFY(s.prompter.messages.isEmpty());
        QCOMPARE(s.stored("SELECT COUNT(*) FROM Customer WHERE CID = 1").toInt(), 1);
    }

    void deleteAsksFirst_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void deleteAsksFirst() {
        QFETCH(bool, yes);
        Shop s;
        s.editor.showPage(P::Company);
        // The answer is queued before remove asks. Either way the question defaults to No. A Yes
        // drops Nothing from the table, from the company list and from the model page's company
        // choices.
        s.prompter.answer(yes ? Answer::Yes : Answer::No);
        s.editor.remove(s.rowOf(P::Company, QStringLiteral("CName"), QStringLiteral("Nothing")));
        QCOMPARE(s.prompter.texts(), QStringList{QStringLiteral("Do you want to delete this record?")});
        QCOMPARE(s.prompter.messages[0].caption, QStringLiteral("Delete"));
        QCOMPARE(s.prompter.messages[0].defaultButton, Answer::No);
        QCOMPARE(s.stored("SELECT COUNT(*) FROM Company WHERE CMP = 4").toInt(), yes ? 0 : 1);
        QCOMPARE(s.rowOf(P::Company, QStringLiteral("CName"), QStringLiteral("Nothing")) >= 0, !yes);
        QCOMPARE(s.editor.choices(F::modelCompany).contains(QStringLiteral("4     Nothing")), !yes);
    }

    void rightsDecideTheCommands_data() {
        QTest::addColumn<int>("right");
        QTest::newRow("without Save") << int(Right::Save);
        QTest::newRow("without Delete") << int(Right::Delete);
    }
    void rightsDecideTheCommands() {
        QFETCH(int, right);
        Shop s;
        // Each row withdraws a single right on the master tables. Save alone governs canSave,
        // while Delete governs both canEdit and canDelete. Report stays allowed in both rows.
        s.session.setRight(MasterTables, Right(right), false);
        QSignalSpy commands(&s.editor, &ParticularsEditor::commandsChanged);
        // Clearing reports the command state once through commandsChanged.
        s.editor.clear();
        QCOMPARE(commands.size(), 1);
        QCOMPARE(s.editor.canSave(), Right(right) != Right::Save);
        QCOMPARE(s.editor.canEdit(), Right(right) != Right::Delete);
        QCOMPARE(s.editor.canDelete(), Right(right) != Right::Delete);
        QVERIFY(s.editor.canReport());
        // A command the rights do not allow does nothing, whoever asks for it.
        s.fill({{F::companyName, "Oppo"}});
        s.editor.save();
        s.editor.remove(s.rowOf(P::Company, QStringLiteral("CName"), QStringLiteral("Nothing")));
        QCOMPARE(s.stored("SELECT COUNT(*) FROM Company WHERE CName = 'Oppo'").toInt(),
                 Right(right) == Right::Save ? 0 : 1);
        // Without Delete, the save of Oppo succeeds silently and remove does nothing, so no
        // message appears. Without Save, remove still asks its delete question, which is the one
        // message seen.
        QCOMPARE(s.prompter.messages.isEmpty(), Right(right) == Right::Delete);
    }

    void searchesNarrowWhatTheySearch() {
        Shop s;
        // The surrounding blanks are dropped and the match ignores case, so " ali " finds only Ali
        // Traders.
        s.editor.input(F::supplierSearch, QStringLiteral(" ali "));
        QCOMPARE(s.editor.list(P::Supplier).values.size(), size_t(1));
        QCOMPARE(s.editor.list(P::Supplier).text(0, QStringLiteral("SName")), QStringLiteral("Ali Traders"));
        // Clearing empties the search, and the list shows everything again.
        s.editor.clear();
        QCOMPARE(s.editor.value(F::supplierSearch), QString());
        QCOMPARE(s.editor.list(P::Supplier).values.size(), size_t(2));
    }
};

VELKOR_GUILESS_TEST_MAIN(ParticularsEditorTest)
#include "tst_particulars_editor.moc"
