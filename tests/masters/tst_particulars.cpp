/*
 * Qt Test cases for ParticularsWindow, a tabbed window for four master tables: companies, device
 * models, suppliers and customers. A Fixture seeds a test database, opens and activates the
 * window, and offers helpers to type into boxes, click buttons by object name, read table counts
 * and values, and pick rows in a page's Grid. Most test slots show a page, drive the buttons, then
 * check the database, the prompter's recorded messages, the focused widget and the list contents.
 * Data-driven slots take their rows from the matching _data function, and the page number indexes
 * kPages to find that page's table and widgets. cleanup deletes report previews that the report
 * tests leave open.
 */
#include "support/test_support.h"

#include "data/query_ops.h"
#include "masters/masters_windows.h"
#include "masters/particulars_window.h"
#include "reports/report_preview.h"
#include "ui/grid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QLocale>

using namespace velkor;
using namespace velkor::test;

namespace {

// Each page's table, key column, name column and the boxes that hold them.
struct PageNames {
    // SQL table the page edits; it is also spliced into the count and value queries.
    const char* table;
    // Primary key column used in WHERE clauses by value().
    const char* key;
    const char* nameColumn;
    // Object name of the line edit that shows the page's code.
    const char* codeBox;
    const char* nameBox;
    // Object name of the page's Grid list.
    const char* list;
};

// Indexed by page number 0 to 3, the same number passed to showPage and compared with the SST tab
// index.
const PageNames kPages[] = {
    {"Company", "CMP", "CName", "Text1", "Text2", "MSCt"},
    {"DevModels", "MdID", "MdName", "Text3", "Text4", "MSDT"},
    {"Supplier", "SID", "SName", "Text7", "Text6", "MSSp"},
    {"Customer", "CID", "CName", "Text9", "Text8", "MSCs"},
};

// A small shop: two companies, models, parties of both types.
void seed(Database& db) {
    // Five companies make the next company code 6; two rows in each other table make their next
    // codes 3. Sorted by name, Lenovo (code 3) comes first, which the model save test relies on.
    db.exec("INSERT INTO Company (CMP, CName) VALUES (1, 'Samsung'), (2, 'Nokia'), (3, 'Lenovo'), (4, 'Nothing'), "
            "(5, 'Sony')");
    // Model N1 belongs to Nokia, so Nokia is already referenced and its delete is refused without
    // any extra row.
    db.exec("INSERT INTO DevModels (MdID, MdName, Cmp) VALUES (1, 'A10', 1), (2, 'N1', 2)");
    // Supplier 1 is Regular (Typ 0) with a balance of 4500; supplier 2 is Counter (Typ 1) with
    // none. The customers follow the same pattern with 7500.
    db.exec("INSERT INTO Supplier (SID, SName, Address, Contact, CNIC, Balance, Typ) VALUES "
            "(1, 'Ali Traders', 'Hall Road', '0321', '35202-1', 4500, 0), (2, 'Cash Buyer', 'Shop', '0', '0', 0, 1)");
    db.exec("INSERT INTO Customer (CID, CName, Address, Contact, CNIC, Balance, Typ) VALUES "
            "(1, 'Bilal Khan', 'Model Town', '0333', '35202-3', 7500, 0), (2, 'Counter', 'Shop', '0', '0', 0, 1)");
}

class Fixture {
public:
    // Seeding and the optional extra SQL both run before the window is built, so the window sees
    // the final data when it first loads. The SQL can therefore empty a seeded table, as in
    // "DELETE FROM DevModels".
    explicit Fixture(const char* beforeOpening = nullptr) : ws(tdb.db()) {
        seed(tdb.db());
        if (beforeOpening)
            tdb.db().exec(QString::fromLatin1(beforeOpening));
        window = std::make_unique<ParticularsWindow>(ws.ctx);
        window->show();
        window->activateWindow();
        // The window must be active because several tests compare QApplication::focusWidget with
        // an expected box. On failure QVERIFY returns from this constructor early.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    Database& db() { return tdb.db(); }
    template <typename T = QWidget>
    T* w(const QString& name) {
        return find<T>(window.get(), name);
    }
    // Shorthand for finding a QLineEdit by a Latin-1 object name.
    QLineEdit* box(const char* name) { return w<QLineEdit>(QString::fromLatin1(name)); }
    void click(const char* button) { QTest::mouseClick(w<QPushButton>(QString::fromLatin1(button)), Qt::LeftButton); }
    // Focusing and selecting all makes the typed text replace what is already there. Empty text is
    // sent as a Delete key, since typing nothing would leave the old selection. Real key events
    // let the window's edit handlers react, as the Text5 company search does.
    void setText(const char* name, const QString& text) {
        box(name)->setFocus();
        box(name)->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box(name), Qt::Key_Delete);
        else
            type(box(name), text);
    }
    // Fills every field the page needs, with `name` as its name.
    void fillPage(int page, const QString& name) {
        // Company and model pages need only a name; a model also takes whichever company Combo1
        // has selected. Party pages also need address, contact and CNIC. Any other page number
        // fills nothing.
        switch (page) {
        case 0: setText("Text2", name); break;
        case 1: setText("Text4", name); break;
        case 2:
            // The first std::pair fixes the element type as pair<const char*, QString>, so the
            // later entries wrap their literals in QString to match.
            for (auto [box, text] : {std::pair{"Text6", name},
                                     {"Text10", QString("Hall Road")},
                                     {"Text11", QString("0321")},
                                     {"Text12", QString("35202-9")}})
                setText(box, text);
            break;
        case 3:
            for (auto [box, text] : {std::pair{"Text8", name},
                                     {"Text13", QString("Model Town")},
                                     {"Text14", QString("0333")},
                                     {"Text15", QString("35202-8")}})
                setText(box, text);
            break;
        }
    }
    // The table name is concatenated into the SQL, so callers pass only names from kPages or
    // literals.
    int count(const QString& table) { return db().scalar("SELECT COUNT(*) FROM " + table).toInt(); }
    // Column, table and key are spliced in with arg, and the code is bound as a parameter. The
    // delete test reads an invalid result as no matching row.
    QVariant value(const QString& table, const QString& column, const QString& key, qint64 code) {
        return db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, key), {code});
    }
    // Row 0 is skipped; data rows start at 1 here and in every list scan in this file. Column 2
    // holds the name by default. QFAIL records a failure and returns only from this helper, so the
    // caller keeps running.
    void chooseRow(Grid* list, const QString& text, int column = 2) {
        for (int r = 1; r < list->rows(); ++r)
            if (list->textMatrix(r, column) == text) {
                list->setRow(r);
                return;
            }
        QFAIL(qPrintable("no row " + text));
    }
    void doubleClickRow(Grid* list, const QString& text) {
        chooseRow(list, text);
        // The double-click goes to the viewport at the centre of the chosen row's column-2 cell.
        const QRect cell = list->cellRect(list->row(), 2);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Declaration order matters: tdb is built before ws, which takes tdb.db() in the initialiser
    // list. They are destroyed in reverse, so the window goes first and the database last.
    TestDatabase tdb;
    Workstation ws;
    std::unique_ptr<ParticularsWindow> window;
};

} // namespace

class ParticularsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls cleanup after every test function; report tests open ReportPreview top-level
    // windows, and deleting them keeps later topLevel lookups from finding a stale preview.
    void cleanup() {
        deleteTopLevels([](QWidget* w) { return w->objectName() == QLatin1String("ReportPreview"); });
    }

    void opensOnChosenPageWithNextCodes_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("firstField");
        QTest::newRow("company") << 0 << "Text2";
        QTest::newRow("model") << 1 << "Text5";
        QTest::newRow("supplier") << 2 << "Text6";
        QTest::newRow("customer") << 3 << "Text8";
    }
    // Every page's code box shows its next code, whichever page is shown: five companies give 6,
    // two rows give 3. Focus goes to the first field, and on the model page that is the Text5
    // search box rather than the name. The supplier type starts at Regular.
    void opensOnChosenPageWithNextCodes() {
        QFETCH(int, page);
        QFETCH(QString, firstField);
        Fixture f;
        f.window->showPage(page);
        QCOMPARE(f.w<QTabWidget>("SST")->currentIndex(), page);
        QCOMPARE(QApplication::focusWidget()->objectName(), firstField);
        QCOMPARE(f.box("Text1")->text(), QString("6"));
        QCOMPARE(f.box("Text3")->text(), QString("3"));
        QCOMPARE(f.box("Text7")->text(), QString("3"));
        QCOMPARE(f.box("Text9")->text(), QString("3"));
        QCOMPARE(f.w<QComboBox>("Combo2")->currentText(), QString("0        Regular"));
    }

    // Uses its own unseeded database and no Fixture; the window is created through the host
    // registry under the name "frmAdd" and must come up as its own top-level window. closeAll
    // disposes of it.
    void opensStandaloneByName() {
        TestDatabase tdb;
        Workstation ws(tdb.db());
        registerMasterWindows(ws.host);
        QWidget* w = ws.host.open("frmAdd");
        auto* particulars = qobject_cast<ParticularsWindow*>(w);
        QVERIFY(particulars);
        QVERIFY(w->isWindow());
        QCOMPARE(w->windowTitle(), QString("Add Particulars"));
        particulars->showPage(3);
        QCOMPARE(find<QTabWidget>(w, "SST")->currentIndex(), 3);
        ws.host.closeAll();
    }

    void saveNewThenSaveAgainRenames_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<qint64>("newCode");
        QTest::newRow("company") << 0 << qint64(6);
        QTest::newRow("model") << 1 << qint64(3);
        QTest::newRow("supplier") << 2 << qint64(3);
        QTest::newRow("customer") << 3 << qint64(3);
    }
    // Saves a new row under the next code, then saves again without clearing. The row count stays
    // at before + 1, which shows the second save updates the same code instead of inserting.
    void saveNewThenSaveAgainRenames() {
        QFETCH(int, page);
        QFETCH(qint64, newCode);
        const PageNames& p = kPages[page];
        Fixture f;
        f.window->showPage(page);
        const int before = f.count(p.table);
        // A quote and a percent sign check that the name is stored verbatim.
        f.fillPage(page, "O'Brien 100%");
        f.click("WanButton1");
        // An empty prompter message list means the save went through without any warning.
        QVERIFY(f.ws.prompter.messages.isEmpty());
        QCOMPARE(f.count(p.table), before + 1);
        QCOMPARE(f.value(p.table, p.nameColumn, p.key, newCode).toString(), QString("O'Brien 100%"));
        // The list shows the new row at once.
        auto* list = f.w<Grid>(p.list);
        bool listed = false;
        for (int r = 1; r < list->rows(); ++r)
            listed |= list->textMatrix(r, 2) == QLatin1String("O'Brien 100%");
        QVERIFY(listed);

        // Surrounding spaces are dropped: "  Renamed  " is stored as "Renamed".
        f.setText(p.nameBox, "  Renamed  ");
        f.click("WanButton1");
        QCOMPARE(f.count(p.table), before + 1);
        QCOMPARE(f.value(p.table, p.nameColumn, p.key, newCode).toString(), QString("Renamed"));
        // Party pages store a new party with a zero balance.
        if (page >= 2)
            QCOMPARE(f.value(p.table, "Balance", p.key, newCode).toInt(), 0);
        if (page == 1)
            QCOMPARE(f.value(p.table, "Cmp", p.key, newCode).toInt(), 3); // first by name: Lenovo
    }

    void partySaveKeepsBalanceAndStoresType_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("supplier") << 2;
        QTest::newRow("customer") << 3;
    }
    // Loads a seeded regular party with Edit (WanButton6), switches its type to Counter (index 1)
    // and saves. The save is refused with a message quoting the balance, and both Typ and Balance
    // stay unchanged. Then the whole table's balances are zeroed by SQL, and a second save stores
    // Typ 1 without a new message, so the count stays at one.
    void partySaveKeepsBalanceAndStoresType() {
        QFETCH(int, page);
        const PageNames& p = kPages[page];
        Fixture f;
        f.window->showPage(page);
        auto* list = f.w<Grid>(p.list);
        f.chooseRow(list, page == 2 ? "Ali Traders" : "Bilal Khan");
        f.click("WanButton6");
        // Suppliers use Combo2 and customers use Combo3 for the type.
        auto* type = f.w<QComboBox>(page == 2 ? "Combo2" : "Combo3");
        type->setCurrentIndex(1);
        // A counter party's balance is settled at the next rebuild: one with a balance stays regular.
        f.click("WanButton1");
        QCOMPARE(
            f.ws.prompter.texts(),
            QStringList{QStringLiteral("This %1 has a balance of %2. A party with a balance cannot become Counter.")
                            .arg(page == 2 ? "supplier" : "customer", page == 2 ? "4500" : "7500")});
        QCOMPARE(f.ws.prompter.messages[0].caption, QStringLiteral("Type"));
        QCOMPARE(f.value(p.table, "Typ", p.key, 1).toInt(), 0);
        QCOMPARE(f.value(p.table, "Balance", p.key, 1).toInt(), page == 2 ? 4500 : 7500);
        // Settled, it may become a counter party; its other texts are saved as usual.
        f.db().exec(QStringLiteral("UPDATE %1 SET Balance = 0").arg(QString::fromLatin1(p.table)));
        f.click("WanButton1");
        QCOMPARE(f.value(p.table, "Typ", p.key, 1).toInt(), 1);
        QCOMPARE(f.ws.prompter.messages.size(), 1);
    }

    void editLoadsTheChosenRow_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<QString>("row");
        // Each entry reads "box=text"; the text is compared with a line edit's text or a combo's
        // current text.
        QTest::addColumn<QStringList>("expected"); // box=text pairs
        QTest::addColumn<QString>("focus");
        QTest::newRow("company button") << 0 << false << "Nokia" << QStringList{"Text1=2", "Text2=Nokia"} << "Text2";
        QTest::newRow("company double-click")
            << 0 << true << "Nokia" << QStringList{"Text1=2", "Text2=Nokia"} << "Text2";
        // After an edit the model page focuses Combo1 instead of the name box, and shows the
        // company as code, five spaces, name.
        QTest::newRow("model button") << 1 << false << "N1" << QStringList{"Text3=2", "Text4=N1", "Combo1=2     Nokia"}
                                      << "Combo1";
        QTest::newRow("supplier counter by double-click")
            << 2 << true << "Cash Buyer" << QStringList{"Text7=2",  "Text6=Cash Buyer", "Text10=Shop",
                                                        "Text11=0", "Text12=0",         "Combo2=1        Counter"}
            << "Text6";
        QTest::newRow("supplier regular")
            << 2 << false << "Ali Traders" << QStringList{"Text7=1",     "Text6=Ali Traders", "Text10=Hall Road",
                                                          "Text11=0321", "Text12=35202-1",    "Combo2=0        Regular"}
            << "Text6";
        QTest::newRow("customer counter takes stored type")
            << 3 << false << "Counter"
            << QStringList{"Text9=2", "Text8=Counter", "Text13=Shop", "Combo3=1        Counter"} << "Text8";
        QTest::newRow("customer regular by double-click")
            << 3 << true << "Bilal Khan" << QStringList{"Text9=1",     "Text8=Bilal Khan", "Text13=Model Town",
                                                        "Text14=0333", "Text15=35202-3",   "Combo3=0        Regular"}
            << "Text8";
    }
    // Loads a row either with Edit (WanButton6) or by double-clicking it, then checks each listed
    // box and the focused widget.
    void editLoadsTheChosenRow() {
        QFETCH(int, page);
        QFETCH(bool, doubleClick);
        QFETCH(QString, row);
        QFETCH(QStringList, expected);
        QFETCH(QString, focus);
        Fixture f;
        f.window->showPage(page);
        auto* list = f.w<Grid>(kPages[page].list);
        // A counter type left over from an earlier row must not stick.
        f.w<QComboBox>("Combo2")->setCurrentIndex(1 - f.w<QComboBox>("Combo2")->currentIndex());
        if (doubleClick) {
            f.doubleClickRow(list, row);
        } else {
            f.chooseRow(list, row);
            f.click("WanButton6");
        }
        for (const QString& pair : expected) {
            // section('=', 1) keeps everything after the first '=', so a text containing '=' stays
            // whole.
            const QString name = pair.section('=', 0, 0);
            const QString text = pair.section('=', 1);
            // findChild returns null when no combo has that name, and the check then falls back to
            // a line edit.
            if (auto* combo = f.window->findChild<QComboBox*>(name)) // a list or a box
                QCOMPARE(combo->currentText(), text);
            else
                QCOMPARE(f.w<QLineEdit>(name)->text(), text);
        }
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    // With the model table emptied before opening, Edit and Delete (with Yes answered in advance)
    // record no prompt at all. The code box shows 1, the next code for an empty table, and the
    // name stays empty.
    void editWithEmptyListDoesNothing() {
        Fixture f("DELETE FROM DevModels");
        f.window->showPage(1);
        f.click("WanButton6");
        f.ws.prompter.answerYes();
        f.click("WanButton3");
        QVERIFY(f.ws.prompter.messages.isEmpty());
        QCOMPARE(f.box("Text3")->text(), QString("1"));
        QVERIFY(f.box("Text4")->text().isEmpty());
    }

    void emptyFieldsAreRefusedInOrder_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("emptyBox");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("focus");
        QTest::newRow("company name") << 0 << "Text2"
                                      << "Enter Company Name please."
                                      << "Company"
                                      << "Text2";
        QTest::newRow("model company") << 1 << "Combo1"
                                       << "Enter Company Name please."
                                       << "Company"
                                       << "Combo1";
        QTest::newRow("model name") << 1 << "Text4"
                                    << "Enter Model Name please."
                                    << "Model"
                                    << "Text4";
        // Each entry holds the supplier box, the customer box, and "message|caption" split on '|';
        // the order follows the party fields on the form.
        const char* party[][3] = {{"Text6", "Text8", "Enter Name please.|Name"},
                                  {"Text10", "Text13", "Enter Address please.|Address"},
                                  {"Text11", "Text14", "Enter Contact please.|Contact"},
                                  {"Text12", "Text15", "Enter CNIC please.|CNIC"}};
        for (const auto& row : party) {
            const QString msg = QString::fromLatin1(row[2]);
            QTest::newRow(qPrintable("supplier " + msg.section('|', 1)))
                << 2 << row[0] << msg.section('|', 0, 0) << msg.section('|', 1) << row[0];
            QTest::newRow(qPrintable("customer " + msg.section('|', 1)))
                << 3 << row[1] << msg.section('|', 0, 0) << msg.section('|', 1) << row[1];
        }
    }
    // Each row fills the whole page and then blanks a single field, so exactly that field's
    // message is expected. The save must add no row and must move focus to the blank field.
    void emptyFieldsAreRefusedInOrder() {
        QFETCH(int, page);
        QFETCH(QString, emptyBox);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        QFETCH(QString, focus);
        const PageNames& p = kPages[page];
        Fixture f;
        f.window->showPage(page);
        f.fillPage(page, "Name");
        // Searching Text5 for a name no company has empties Combo1, which leaves no company
        // selected.
        if (emptyBox == QLatin1String("Combo1")) {
            f.setText("Text5", "no such company"); // the selection is left empty
            QCOMPARE(f.w<QComboBox>("Combo1")->count(), 0);
        } else {
            // Three spaces count as empty, so whitespace is trimmed before the check.
            f.setText(qPrintable(emptyBox), "   ");
        }
        const int before = f.count(p.table);
        f.click("WanButton1");
        QCOMPARE(f.ws.prompter.messages.size(), 1);
        QCOMPARE(f.ws.prompter.messages[0].text, message);
        QCOMPARE(f.ws.prompter.messages[0].caption, caption);
        QCOMPARE(f.ws.prompter.messages[0].icon, Icon::Exclamation);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(f.count(p.table), before);
    }

    void deleteIsRefusedSilentlyWhileReferenced_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("reference");
        // An empty reference is allowed because seeded model N1 already refers to Nokia.
        QTest::newRow("company with a model") << 0 << "Nokia"
                                              << "";
        // Sony is company 5; the device names it with model 0, so only the company link counts.
        QTest::newRow("company with a device")
            << 0 << "Sony"
            << "INSERT INTO Devices (RNDT, PName, CMP, MDID) VALUES ('D1', 'X', 5, 0)";
        QTest::newRow("model with a device") << 1 << "A10"
                                             << "INSERT INTO Devices (RNDT, PName, CMP, MDID) VALUES ('D1', 'X', 1, 1)";
        QTest::newRow("supplier with a purchase") << 2 << "Ali Traders"
                                                  << "INSERT INTO PurchM (Crd, SID) VALUES (1, 1)";
        QTest::newRow("supplier with a purchase return") << 2 << "Ali Traders"
                                                         << "INSERT INTO PRetM (Crd, SID) VALUES (1, 1)";
        QTest::newRow("supplier with a ledger entry") << 2 << "Ali Traders"
                                                      << "INSERT INTO SuppAcc (SNO, SID) VALUES (1, 1)";
        QTest::newRow("customer with an invoice") << 3 << "Bilal Khan"
                                                  << "INSERT INTO InvM (InvNo, CID) VALUES (1, 1)";
        QTest::newRow("customer with a sale return") << 3 << "Bilal Khan"
                                                     << "INSERT INTO InvR (InvNo, CID) VALUES (1, 1)";
        QTest::newRow("customer with a ledger entry") << 3 << "Bilal Khan"
                                                      << "INSERT INTO CustAcc (SNO, CID) VALUES (1, 1)";
    }
    // The reference row is inserted before the page is shown. Yes is answered in advance, yet no
    // message is recorded at all, so a referenced row is neither confirmed nor deleted, and the
    // count stays the same.
    void deleteIsRefusedSilentlyWhileReferenced() {
        QFETCH(int, page);
        QFETCH(QString, row);
        QFETCH(QString, reference);
        const PageNames& p = kPages[page];
        Fixture f;
        if (!reference.isEmpty())
            f.db().exec(reference);
        f.window->showPage(page);
        f.chooseRow(f.w<Grid>(p.list), row);
        const int before = f.count(p.table);
        f.ws.prompter.answerYes();
        f.click("WanButton3");
        QVERIFY(f.ws.prompter.messages.isEmpty());
        QCOMPARE(f.count(p.table), before);
    }

    void deleteAsksFirst_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("row");
        QTest::addColumn<qint64>("code");
        QTest::newRow("company") << 0 << "Lenovo" << qint64(3);
        QTest::newRow("model") << 1 << "N1" << qint64(2);
        QTest::newRow("supplier") << 2 << "Cash Buyer" << qint64(2);
        QTest::newRow("customer") << 3 << "Counter" << qint64(2);
    }
    // The rows chosen have no references. A No answer keeps the row, and the question must be a
    // Yes/No one that defaults to No. A later Yes deletes the row from the table and from the
    // list.
    void deleteAsksFirst() {
        QFETCH(int, page);
        QFETCH(QString, row);
        QFETCH(qint64, code);
        const PageNames& p = kPages[page];
        Fixture f;
        f.window->showPage(page);
        auto* list = f.w<Grid>(p.list);
        f.chooseRow(list, row);
        f.ws.prompter.answerNo();
        f.click("WanButton3");
        QCOMPARE(f.ws.prompter.messages.size(), 1);
        const auto& asked = f.ws.prompter.messages[0];
        QCOMPARE(asked.text, QString("Do you want to delete this record?"));
        QCOMPARE(asked.caption, QString("Delete"));
        QCOMPARE(asked.icon, Icon::Question);
        QCOMPARE(asked.buttons, Buttons::YesNo);
        QCOMPARE(asked.defaultButton, Answer::No);
        QVERIFY(f.value(p.table, p.key, p.key, code).isValid());

        f.ws.prompter.answerYes();
        f.click("WanButton3");
        QVERIFY(!f.value(p.table, p.key, p.key, code).isValid());
        for (int r = 1; r < list->rows(); ++r)
            QVERIFY(list->textMatrix(r, 2) != row);
    }

    // The search "NO" matches regardless of case and anywhere in the name: Lenovo, Nokia and
    // Nothing remain, sorted by name. The first match is then selected.
    void modelPageSearchNarrowsCompanies() {
        Fixture f;
        f.window->showPage(1);
        auto* combo = f.w<QComboBox>("Combo1");
        QCOMPARE(combo->count(), 5);
        type(f.box("Text5"), "NO");
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, (QStringList{"3     Lenovo", "2     Nokia", "4     Nothing"}));
        QCOMPARE(combo->currentIndex(), 0);
        // Typed characters never change the selection.
        combo->setFocus();
        type(combo, "N");
        QCOMPARE(combo->currentIndex(), 0);
    }

    void savedCompanyIsOfferedForModelsAtOnce() {
        Fixture f;
        f.window->showPage(1);
        auto* combo = f.w<QComboBox>("Combo1");
        // Keeps only the text after the last space, which is the whole name for the one-word
        // companies used here.
        const auto items = [combo] {
            QStringList all;
            for (int i = 0; i < combo->count(); ++i)
                all << combo->itemText(i).section(QLatin1Char(' '), -1);
            return all;
        };
        // Nokia is selected first so the test can check that adding or deleting another company
        // does not move the selection.
        combo->setCurrentIndex(int(items().indexOf("Nokia")));
        f.window->showPage(0);
        f.fillPage(0, "Xiaomi");
        // Xiaomi is saved under code 6 and has no models, so the later delete goes through.
        f.click("WanButton1");
        QVERIFY(items().contains("Xiaomi"));
        QCOMPARE(combo->currentText().section(QLatin1Char(' '), -1), QString("Nokia"));

        f.ws.prompter.answerYes();
        f.chooseRow(f.w<Grid>("MSCt"), "Xiaomi");
        f.click("WanButton3");
        QVERIFY(!items().contains("Xiaomi"));
        QCOMPARE(combo->currentText().section(QLatin1Char(' '), -1), QString("Nokia"));
    }

    // A company inserted after the window opened appears only after the clear step (WanButton2).
    // The saved model, code 3, must store all five digits of 12345.
    void companyCodeIsReadWhole() {
        Fixture f;
        f.db().exec("INSERT INTO Company (CMP, CName) VALUES (12345, 'Big Co')");
        f.click("WanButton2");
        f.window->showPage(1);
        type(f.box("Text5"), "Big");
        QCOMPARE(f.w<QComboBox>("Combo1")->currentText(), QString("12345     Big Co"));
        f.setText("Text4", "Z1");
        f.click("WanButton1");
        QCOMPARE(f.value("DevModels", "Cmp", "MdID", 3).toInt(), 12345);
    }

    void rightsEnableTheCommands_data() {
        QTest::addColumn<int>("missing");
        QTest::addColumn<QStringList>("disabled");
        // A missing Edit right disables nothing, while a missing Delete right disables both Edit
        // (WanButton6) and Delete (WanButton3). WanButton2 and WanButton4 stay enabled in every
        // row.
        QTest::newRow("save") << int(Right::Save) << QStringList{"WanButton1"};
        QTest::newRow("edit does nothing") << int(Right::Edit) << QStringList{};
        QTest::newRow("delete") << int(Right::Delete) << QStringList{"WanButton6", "WanButton3"};
        QTest::newRow("reports") << int(Right::Reports) << QStringList{"Command4"};
    }
    void rightsEnableTheCommands() {
        QFETCH(int, missing);
        QFETCH(QStringList, disabled);
        TestDatabase tdb;
        Workstation ws(tdb.db());
        ws.session.setRight(MasterTables, Right(missing), false);
        ws.session.setRight(SaleSection, Right::Save, false); // other sections do not matter
        // The window is built but never shown; the enabled state is checked straight after
        // construction.
        ParticularsWindow w(ws.ctx);
        for (const char* name : {"WanButton1", "WanButton2", "WanButton6", "WanButton3", "Command4", "WanButton4"})
            QCOMPARE(find<QPushButton>(&w, name)->isEnabled(), !disabled.contains(QString::fromLatin1(name)));
    }

    void reportClosesTheWindowAndPrintsThePage_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("lines"); // the printed lines after the date
        QTest::newRow("company") << 0 << "rptCompany"
                                 << QStringList{"SNO", "Company Name", "1", "Samsung", "2",      "Nokia", "3", "Lenovo",
                                                "4",   "Nothing",      "5", "Sony",    "Total:", "5"};
        QTest::newRow("models") << 1 << "rptModels"
                                << QStringList{"MDID",   "Model Name", "CMP", "Company Name", "1", "A10",
                                               "1",      "Samsung",    "2",   "N1",           "2", "Nokia",
                                               "Total:", "2"};
        // Balances print with a thousands separator. The Total line gives the row count and then
        // the sum of balances: 4500 + 0 = 4,500.
        QTest::newRow("suppliers") << 2 << "rptSupplier" << QStringList{"SID",       "Supplier Name",
                                                                        "Address",   "Contact #",
                                                                        "CNIC #",    "Balance",
                                                                        "1",         "Ali Traders",
                                                                        "Hall Road", "0321",
                                                                        "35202-1",   "4,500",
                                                                        "2",         "Cash Buyer",
                                                                        "Shop",      "0",
                                                                        "0",         "0",
                                                                        "Total:",    "2",
                                                                        "4,500"};
        QTest::newRow("customers") << 3 << "rptCustomer" << QStringList{"CID",        "Customer Name",
                                                                        "Address",    "Contact #",
                                                                        "CNIC #",     "Balance",
                                                                        "1",          "Bilal Khan",
                                                                        "Model Town", "0333",
                                                                        "35202-3",    "7,500",
                                                                        "2",          "Counter",
                                                                        "Shop",       "0",
                                                                        "0",          "0",
                                                                        "Total:",     "2",
                                                                        "7,500"};
    }
    // With Vallu2 set to '0' on Info row 1, the report is asked for without a heading. The clear
    // step reloads that flag. Opening the report hides the window. Blank lines are dropped; the
    // second remaining line is the date in the default locale's long format, and the lines after
    // it are compared one by one.
    void reportClosesTheWindowAndPrintsThePage() {
        QFETCH(int, page);
        QFETCH(QString, layout);
        QFETCH(QStringList, lines);
        Fixture f;
        f.db().exec("UPDATE Info SET Vallu = 'Velkor Mobiles' WHERE nbr = 1");
        f.db().exec("UPDATE Info SET Vallu2 = '0' WHERE nbr = 1");
        f.click("WanButton2"); // the clear step reads the flag again
        f.window->showPage(page);
        f.click("Command4");
        QVERIFY(!f.window->isVisible());
        auto* preview = qobject_cast<ReportPreview*>(topLevel("ReportPreview"));
        QVERIFY(preview);
        QCOMPARE(preview->request().layout, layout);
        QVERIFY(!preview->request().heading);
        QStringList printed;
        for (const QString& line : preview->plainText().split('\n'))
            if (!line.trimmed().isEmpty())
                printed << line;
        QCOMPARE(printed.value(1),
                 QString("Reporting Date :    ") + QLocale().toString(QDate::currentDate(), QLocale::LongFormat));
        QCOMPARE(printed.mid(2), lines);
    }

    // Here only rows other than 1 get Vallu2 = '0', so row 1 keeps its stored value. The report is
    // then asked for with a heading that shows the shop name from Vallu.
    void reportPrintsTheHeadingWhenItsFlagIsOn() {
        Fixture f;
        f.db().exec("UPDATE Info SET Vallu = 'Velkor Mobiles' WHERE nbr = 1");
        f.db().exec("UPDATE Info SET Vallu2 = '0' WHERE nbr <> 1");
        f.click("WanButton2"); // the clear step reads the flag again
        f.click("Command4");
        auto* preview = qobject_cast<ReportPreview*>(topLevel("ReportPreview"));
        QVERIFY(preview);
        QVERIFY(preview->request().heading);
        QVERIFY(preview->plainText().contains("Velkor Mobiles"));
    }
};

VELKOR_TEST_MAIN(ParticularsTest)
#include "tst_particulars.moc"
