// The rules of the expenses window, without any window.
#include "support/test_core.h"

#include "accounts/expense_editor.h"
#include "accounts/expense_head_editor.h"
#include "accounts/grid_rows.h"
#include "data/dialect.h"

#include <QSignalSpy>
#include <QSqlRecord>

using namespace velkor;
using namespace velkor::test;

Q_DECLARE_METATYPE(velkor::ExpenseFocus)

namespace {

using F = ExpenseField;

struct Fixture {
    Fixture() {
        session.grantAll();
        addHead(db(), 3, QStringLiteral("Rent"));
        addHead(db(), 7, QStringLiteral("Tea"));
    }
    Database& db() { return tdb.db(); }
    // Replaces any earlier editor with a new one over the fixture's database, session and
    // prompter, then opens it. The returned reference lives until the next open() or until the
    // fixture ends, because the fixture owns the editor. Rights must be changed before this call,
    // as editNeedsTheRight does.
    ExpenseEditor& open() {
        editor = std::make_unique<ExpenseEditor>(db(), session, prompter);
        editor->open();
        return *editor;
    }
    // Fills the entry fields in the order head, details, amount, date. headIndex is a position in
    // headItems: here 0 is head 3 and 1 is head 7, and -1 leaves no head chosen, which the "no
    // head" refusal relies on. The date defaults to today, so entries fall inside the month that
    // listFrom starts.
    void enter(int headIndex, const QString& details, const QString& amount, const QDate& date = QDate::currentDate()) {
        editor->chooseHead(headIndex);
        editor->input(F::details, details);
        editor->input(F::amount, amount);
        editor->setDate(date);
    }
    // Stored expenses: "SNO|date|head|name|details|amount".
    QStringList stored() {
        QStringList out;
        // Dates pass through Dialect::readDate and come out as ISO text, so the expected strings
        // do not depend on how the database keeps dates. arg(double) prints a whole amount such as
        // 250 without decimals.
        for (const QSqlRecord& r : db().rows(QStringLiteral("SELECT * FROM Expenses ORDER BY SNO")))
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(r.value(QStringLiteral("SNO")).toLongLong())
                       .arg(Dialect::readDate(r.value(QStringLiteral("Dat"))).toString(Qt::ISODate))
                       .arg(r.value(QStringLiteral("EHead")).toLongLong())
                       .arg(r.value(QStringLiteral("HName")).toString(), r.value(QStringLiteral("Details")).toString())
                       .arg(r.value(QStringLiteral("Amount")).toDouble());
        return out;
    }

    // Members are destroyed in reverse order, so the editor goes first, before the prompter,
    // session and database it was built over.
    TestDatabase tdb;
    Session session;
    ScriptedPrompter prompter;
    std::unique_ptr<ExpenseEditor> editor;
};

// Formats dates the same way stored() does, so expected rows can be built from a QDate.
QString iso(const QDate& d) {
    return d.toString(Qt::ISODate);
}

} // namespace

class ExpenseEditorTest : public QObject {
    Q_OBJECT
private slots:
    // The heads as the grid edits them: stored "code=name" in code order.
    void headsAreAddedChangedAndRefusedAsTyped() {
        Fixture f;
        // The head editor is built on its own, over the fixture's database and prompter, without
        // any ExpenseEditor.
        ExpenseHeadEditor heads(f.db(), f.prompter);
        // All three permission flags are on here; turning the middle one off later is what stops
        // changes to stored rows.
        heads.setPermissions(true, true, true);
        heads.load();
        // Reads ExpHead directly, so the checks see what was stored rather than the editor's own
        // rows.
        const auto stored = [&] {
            QStringList out;
            for (const QSqlRecord& r : f.db().rows(QStringLiteral("SELECT EHead, HName FROM ExpHead ORDER BY EHead")))
                out << QStringLiteral("%1=%2").arg(r.value(0).toLongLong()).arg(r.value(1).toString());
            return out;
        };
        using O = ExpenseHeadEditor::Outcome;
        // The two loaded heads take rows 0 and 1, so the blank row for a new head is index 2.
        QCOMPARE(heads.newRow(), 2);
        // A new head waits for both its code and its name.
        QCOMPARE(heads.edit(2, true, "9", ""), O::waiting);
        // "  Fuel " comes back from the table as "Fuel", so blanks around a name are trimmed
        // before storing.
        QCOMPARE(heads.edit(2, false, "9", "  Fuel "), O::stored);
        // Reloading puts Fuel in row 2, which makes row 3 the new blank row for the refusals
        // below.
        heads.load();
        QCOMPARE(stored(), (QStringList{"3=Rent", "7=Tea", "9=Fuel"}));
        // Refusals, in the words staff see; nothing stored.
        QCOMPARE(heads.edit(3, true, "x", "Post"), O::refused);
        // Code 7 is already taken by Tea.
        QCOMPARE(heads.edit(3, true, "7", "Post"), O::refused);
        // Row 0 (Rent, code 3) is typed as 9, which Fuel now owns, so it gets the same refusal as
        // a new row would.
        QCOMPARE(heads.edit(0, true, "9", "Rent"), O::refused);
        // texts() lists every prompt in order, one for each refusal above.
        QCOMPARE(f.prompter.texts(),
                 (QStringList{QStringLiteral("Head code must be a whole number from 1 to %1.").arg(kLargestHeadCode),
                              "Head code already exists.", "Head code already exists."}));
        QCOMPARE(f.prompter.messages.first().caption, QString("Expense Head"));
        // A head changes its name, and its own code may be typed again.
        QCOMPARE(heads.edit(0, true, "3", "Shop rent"), O::stored);
        QCOMPARE(stored(), (QStringList{"3=Shop rent", "7=Tea", "9=Fuel"}));
        // Without the right to change, a typed cell changes nothing.
        heads.setPermissions(true, false, true);
        // The result is waiting rather than refused, and Tea stays in the table: without the
        // change right, the edit is neither stored nor reported.
        QCOMPARE(heads.edit(1, false, "7", "Chai"), O::waiting);
        QCOMPARE(stored(), (QStringList{"3=Shop rent", "7=Tea", "9=Fuel"}));
    }

    void aHeadInUseKeepsItsCodeAndIsNotDeleted() {
        Fixture f;
        // The expense is saved straight to the table before the head editor loads, so head 7 (row
        // 1) is in use and head 3 (row 0) is not.
        saveExpense(f.db(), Expense{0, QDate::currentDate(), 7, QStringLiteral("Tea"), QStringLiteral("milk"), 250},
                    true);
        ExpenseHeadEditor heads(f.db(), f.prompter);
        heads.setPermissions(true, true, true);
        heads.load();
        using O = ExpenseHeadEditor::Outcome;
        // Moving the code of a head in use is refused, and the message names the code the expenses
        // are saved under.
        QCOMPARE(heads.edit(1, true, "8", "Tea"), O::refused);
        QCOMPARE(f.prompter.lastText(), QString("Expenses are saved under head 7. Its code cannot change."));
        // Its name may change.
        QCOMPARE(heads.edit(1, false, "7", "Chai"), O::stored);
        // Yes is answered here so that the refusal comes from the attached expense, not from the
        // question.
        f.prompter.answerYes();
        QVERIFY(!heads.deleteAt(1));
        QCOMPARE(f.prompter.lastText(),
                 QString("Some records are attached to this Head in Expenses. Cannot delete it."));
        // The question defaults to No; No keeps the head, Yes deletes one no expense uses.
        f.prompter.answerNo();
        QVERIFY(!heads.deleteAt(0));
        QCOMPARE(f.prompter.messages.last().defaultButton, Answer::No);
        f.prompter.answerYes();
        QVERIFY(heads.deleteAt(0));
        // Only the renamed Tea is left, showing that the name change made while the head was in
        // use was kept.
        QCOMPARE(heads.heads().size(), size_t(1));
        QCOMPARE(heads.heads().front().name, QString("Chai"));
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM ExpHead")).toInt(), 1);
    }
    void saveStoresTheHeadAndRewritesOnSavingAgain() {
        Fixture f;
        ExpenseEditor& e = f.open();
        const QDate today = QDate::currentDate();
        // The list starts on the first day of the current month.
        QCOMPARE(e.listFrom(), QDate(today.year(), today.month(), 1));
        // Each item is the code, five blanks, then the name, in code order; the first item is
        // chosen on open.
        QCOMPARE(e.headItems(), (QStringList{"3     Rent", "7     Tea"}));
        QCOMPARE(e.head(), QString("3     Rent"));
        // Number 1 is offered because Expenses is empty.
        QCOMPARE(e.value(F::serial), QString("1"));
        QCOMPARE(e.state(), ExpenseEditor::State::newExpense);
        // The spy is made before save so that it catches the focus request the save emits.
        QSignalSpy focused(&e, &ExpenseEditor::focusRequested);
        f.enter(1, "milk", "250");
        e.save();
        // No prompt at all means the entry passed every check.
        QVERIFY(f.prompter.messages.isEmpty());
        QCOMPARE(f.stored(), QStringList{"1|" + iso(today) + "|7|Tea|milk|250"});
        QCOMPARE(e.state(), ExpenseEditor::State::storedExpense);
        // A successful save asks for focus on the clear command.
        QCOMPARE(focused.last().at(0).value<ExpenseFocus>(), ExpenseFocus::clearCommand);
        QCOMPARE(e.entriesTotal(), QString("250.00"));
        QCOMPARE(e.entries().rows.size(), size_t(1));

        // The fields stay: saving again rewrites the same expense.
        e.input(F::amount, "300");
        // The editor is now in the stored state, so this save rewrites SNO 1 rather than adding a
        // row.
        e.save();
        QCOMPARE(f.stored(), QStringList{"1|" + iso(today) + "|7|Tea|milk|300"});
        QCOMPARE(e.entriesTotal(), QString("300.00"));

        // Clear prepares a new one.
        e.clearStep();
        // Clearing offers number 2, the one after the stored expense.
        QCOMPARE(e.value(F::serial), QString("2"));
        QCOMPARE(e.value(F::details), QString());
        f.enter(0, "March rent", "1000");
        e.save();
        QCOMPARE(f.stored().size(), 2);
        // Both expenses are in this month's list: 300 + 1000 = 1300.00.
        QCOMPARE(e.entriesTotal(), QString("1300.00"));
    }

    // Each row holds exactly one fault. Details " \n" counts as missing because it is only
    // whitespace. "1000000000" is one more than the largest amount allowed.
    void saveRefusals_data() {
        QTest::addColumn<int>("head");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("focus"); // an ExpenseFocus, or -1: the head page instead
        QTest::newRow("no head") << -1 << "milk"
                                 << "5"
                                 << "Enter expense head Please" << -1;
        QTest::newRow("no details") << 0 << " \n"
                                    << "5"
                                    << "Enter Details Please" << int(ExpenseFocus::details);
        QTest::newRow("no amount") << 0 << "milk"
                                   << " "
                                   << "Enter Amount Please" << int(ExpenseFocus::amount);
        QTest::newRow("amount too large")
            << 0 << "milk"
            << "1000000000"
            << "Amount must be a whole number from 0 to 999999999." << int(ExpenseFocus::amount);
    }
    void saveRefusals() {
        QFETCH(int, head);
        QFETCH(QString, details);
        QFETCH(QString, amount);
        QFETCH(QString, text);
        QFETCH(int, focus);
        Fixture f;
        ExpenseEditor& e = f.open();
        QSignalSpy focused(&e, &ExpenseEditor::focusRequested);
        QSignalSpy pages(&e, &ExpenseEditor::pageRequested);
        f.enter(head, details, amount);
        e.save();
        QCOMPARE(f.prompter.texts(), QStringList{text});
        QCOMPARE(f.prompter.messages[0].caption, QString("Expenses"));
        QCOMPARE(f.prompter.messages[0].icon, Icon::Critical);
        // A missing head sends the window to the heads page instead of asking for focus on a
        // field.
        if (focus < 0) {
            QCOMPARE(pages.size(), 1);
            QCOMPARE(pages[0].at(0).value<ExpensePage>(), ExpensePage::heads);
        } else {
            QCOMPARE(focused.size(), 1);
            QCOMPARE(focused[0].at(0).value<ExpenseFocus>(), ExpenseFocus(focus));
        }
        // No refusal leaves anything stored.
        QVERIFY(f.stored().isEmpty());
    }

    void editAndDelete() {
        Fixture f;
        ExpenseEditor& e = f.open();
        const QDate day = QDate::currentDate();
        f.enter(0, "rent", "1000", day);
        e.save();
        // The head is renamed after the save: the expense keeps the name it was saved with.
        f.db().exec("UPDATE ExpHead SET HName = 'Shop rent' WHERE EHead = 3");
        // Reloading the head list puts the new name into the choices, so loading the row below
        // shows that the head text comes from the expense and not from the list.
        e.fillHeadSelections();
        e.clearStep();
        // Row 0 is the only entry in this month's list, the expense saved above.
        e.loadRow(0);
        QCOMPARE(e.state(), ExpenseEditor::State::storedExpense);
        QCOMPARE(e.value(F::serial), QString("1"));
        QCOMPARE(e.value(F::details), QString("rent"));
        QCOMPARE(e.value(F::amount), QString("1000"));
        QCOMPARE(e.date(), day);
        QCOMPARE(e.head(), QString("3    Rent")); // the stored head, four blanks
        e.input(F::amount, "1100");
        e.save();
        // The rewrite keeps the name "Rent" stored with the expense even though the head is now
        // called "Shop rent".
        QCOMPARE(f.stored(), QStringList{"1|" + iso(day) + "|3|Rent|rent|1100"});

        // Answering No leaves the expense in place.
        f.prompter.answerNo();
        e.deleteCommand();
        QCOMPARE(f.stored().size(), 1);
        f.prompter.answerYes();
        e.deleteCommand();
        QCOMPARE(f.prompter.texts(), QStringList(2, "Are you sure to delete this record?"));
        QCOMPARE(f.prompter.messages[0].defaultButton, Answer::No);
        QVERIFY(f.stored().isEmpty());
        // The table is empty after the delete, so the offered number falls back to 1 and the month
        // total to 0.00.
        QCOMPARE(e.value(F::serial), QString("1"));
        QCOMPARE(e.entriesTotal(), QString("0.00"));

        // A number with no expense: nothing is asked.
        e.deleteCommand();
        // Still two messages: the third delete found no stored expense for number 1 and asked
        // nothing.
        QCOMPARE(f.prompter.messages.size(), 2);
    }

    void editNeedsTheRight() {
        Fixture f;
        // The edit right is taken away before open(), so the editor is built without it.
        f.session.setRight(ExpensesSection, Right::Edit, false);
        ExpenseEditor& e = f.open();
        QVERIFY(!e.canEdit());
        f.enter(0, "rent", "1000");
        e.save();
        e.clearStep();
        // loadRow is ignored: the editor stays new, offers number 2 after the saved 1, and its
        // details stay empty.
        e.loadRow(0);
        QCOMPARE(e.state(), ExpenseEditor::State::newExpense);
        QCOMPARE(e.value(F::serial), QString("2"));
        QCOMPARE(e.value(F::details), QString());
    }

    void searchByHeadAndPeriod() {
        Fixture f;
        ExpenseEditor& e = f.open();
        // The dates are fixed, so the search below does not depend on today.
        f.enter(0, "a", "250", QDate(2026, 3, 5));
        e.save();
        e.clearStep();
        f.enter(0, "b", "1000", QDate(2026, 3, 9));
        e.save();
        e.clearStep();
        f.enter(1, "c", "40", QDate(2026, 3, 9));
        e.save();
        e.clearStep();
        f.enter(0, "d", "7", QDate(2026, 4, 1));
        e.save();

        e.showList(); // no condition: every expense
        QCOMPARE(e.results().rows.size(), size_t(4));
        // The four amounts add up: 250 + 1000 + 40 + 7 = 1297.00.
        QCOMPARE(e.resultsTotal(), QString("1297.00"));

        ExpenseSearch s;
        s.byDate = true;
        s.from = QDate(2026, 3, 1);
        s.to = QDate(2026, 3, 31);
        s.byHead = true;
        e.setSearch(s);
        // Index 0 of the search heads is head 3, Rent.
        e.chooseSearchHead(0); // 3 Rent
        e.showList();
        // Only a (5 March, 250) and b (9 March, 1000) match; c is under head 7 and d falls in
        // April.
        QCOMPARE(e.results().rows.size(), size_t(2));
        QCOMPARE(textAt(e.results(), 1, "Dated"), QString("09-Mar-2026"));
        // 250 + 1000 = 1250.00.
        QCOMPARE(e.resultsTotal(), QString("1250.00"));

        ReportRequest shown;
        // report hands its request to the callback, so the layout and labels can be checked
        // without a preview.
        e.report([&](const ReportRequest& r) { shown = r; });
        QCOMPARE(shown.layout, QString("rptExp"));
        // Label1 writes the period as dd/MM/yyyy, and Label2 writes the chosen head as it appears
        // in the list.
        QCOMPARE(shown.labels.value("Label1"), QString("From : 01/03/2026   To : 31/03/2026"));
        QCOMPARE(shown.labels.value("Label2"), QString("3     Rent"));
        // An empty search makes both labels read All.
        e.setSearch(ExpenseSearch{});
        e.report([&](const ReportRequest& r) { shown = r; });
        QCOMPARE(shown.labels.value("Label1"), QString("Date  : All"));
        QCOMPARE(shown.labels.value("Label2"), QString("Exp. Head  : All"));
        QVERIFY(f.prompter.messages.isEmpty());
    }
};

VELKOR_GUILESS_TEST_MAIN(ExpenseEditorTest)
#include "tst_expense_editor.moc"
