/*
 * Drives the IMEI search window, frmSearch, through its widgets against the shared TradeHistory
 * data. init gives every test function a fresh database, workstation and history, and cleanup
 * tears them down again. The window shows its results in four tab grids, MSF1 to MSF4, for
 * purchases, sales, purchase returns and sale returns. Command1 runs a search, and Command333
 * prints a card report from whatever the last successful search listed. The tests cover the IMEI
 * lookup labels, date filtering and sort order, the refusal of short codes, the effect of section
 * rights, and the state text in the first grid.
 */
#include "support/test_support.h"
#include "tst_trade_history.h"

#include "reports/inquiry_windows.h"
#include "reports/report_preview.h"
#include "ui/grid.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace velkor;
using namespace velkor::test;

namespace {

// The grid order matches the tab order in the SST tab widget, so a tab index also indexes this
// array.
const char* const kGrids[] = {"MSF1", "MSF2", "MSF3", "MSF4"};

// The document numbers a grid shows, top to bottom.
QStringList numbersIn(Grid* grid) {
    // Row 0 is the header row, so reading starts at row 1. Column 2 holds the document number.
    QStringList out;
    for (int r = 1; r < grid->rows(); ++r)
        out << grid->textMatrix(r, 2);
    return out;
}

// Clicks the centre of the cell in column 1, the date column, to select that row as the one to
// report.
void pickRow(Grid* grid, int row) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(row, 1).center());
}

} // namespace

class SearchTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void deviceShownFromTheFourthCharacter();
    void searchListsEachTabNewestFirst_data();
    void searchListsEachTabNewestFirst();
    void shortImeiIsRefused();
    void reportBeforeAnySearchDoesNothing();
    void cardReport_data();
    void cardReport();
    void rightsOfBothTradeSections_data();
    void rightsOfBothTradeSections();
    void firstGridTellsWhereTheHandsetIs_data();
    void firstGridTellsWhereTheHandsetIs();

private:
    // Registered by name through registerInquiryWindows in init.
    QWidget* openSearch() { return ws_->host.open("frmSearch"); }
    void search(QWidget* w, const QString& imei, int fromDaysAgo);

    std::unique_ptr<TestDatabase> tdb_;
    std::unique_ptr<Workstation> ws_;
    std::unique_ptr<TradeHistory> history_;
};

// The workstation is created before the history, but both write to the same fresh database, so
// every test starts from exactly the TradeHistory rows.
void SearchTest::init() {
    tdb_ = std::make_unique<TestDatabase>();
    ws_ = std::make_unique<Workstation>(tdb_->db());
    registerInquiryWindows(ws_->host);
    history_ = std::make_unique<TradeHistory>(tdb_->db());
}

void SearchTest::cleanup() {
    ws_->host.closeAll();
    // Deferred deletes are flushed so that the closed windows are destroyed before the workstation
    // and database they use.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ws_.reset();
    tdb_.reset();
}

// fromDaysAgo < 0 keeps the range the window opened with.
void SearchTest::search(QWidget* w, const QString& imei, int fromDaysAgo) {
    // DTP1 is the start of the date range; the end, DTP2, stays at the date the window opened
    // with.
    type(find<QLineEdit>(w, "Text1"), imei);
    if (fromDaysAgo >= 0)
        find<QDateEdit>(w, "DTP1")->setDate(history_->today.addDays(-fromDaysAgo));
    find<QPushButton>(w, "Command1")->click();
}

void SearchTest::deviceShownFromTheFourthCharacter() {
    addDevice(tdb_->db(), "H9", "Nokia 3310", 1, 1, {"356", "3569"});
    QWidget* w = openSearch();
    auto* box = find<QLineEdit>(w, "Text1");
    auto labels = [&] {
        return QStringList{find<QLabel>(w, "Label4")->text(), find<QLabel>(w, "Label5")->text(),
                           find<QLabel>(w, "Label6")->text()};
    };
    const QStringList none{"", "", ""};
    // The labels follow each change of the text, and a lookup needs at least four characters.
    type(box, "356"); // a device has exactly this IMEI, but three characters look nothing up
    QCOMPARE(labels(), none);
    // The box now reads 3569, which is exactly the second IMEI of H9. Because h1Imei also begins
    // with 3569, the result shows that the lookup matches whole IMEIs, not prefixes.
    type(box, "9");
    QCOMPARE(labels(), (QStringList{"Nokia 3310", "Nokia", "N95"}));
    type(box, "0");
    QCOMPARE(labels(), none);
    // A match on the third IMEI slot fills the labels in the same way as the first slot.
    box->setText(TradeHistory::h2Imei3);
    QCOMPARE(labels(), (QStringList{"Galaxy S2", "Samsung", "Galaxy S"}));
}

void SearchTest::searchListsEachTabNewestFirst_data() {
    QTest::addColumn<QString>("imei");
    QTest::addColumn<int>("fromDaysAgo");
    QTest::addColumn<QStringList>("purchases");
    QTest::addColumn<QStringList>("sales");
    QTest::addColumn<QStringList>("purchaseReturns");
    QTest::addColumn<QStringList>("saleReturns");
    // Each expected list is written newest first. The handset was sold on invoice 1 at 150 days
    // ago and on invoice 2 at 30 days ago, so the sales list reads 2, then 1.
    QTest::newRow("bought, sold, returned, sold again") << TradeHistory::h1Imei << 365 << QStringList{"1"}
                                                        << QStringList{"2", "1"} << QStringList{} << QStringList{"1"};
    // With the range starting 90 days ago, only the sale from 30 days ago is left.
    QTest::newRow("last 90 days") << TradeHistory::h1Imei << 90 << QStringList{} << QStringList{"2"} << QStringList{}
                                  << QStringList{};
    QTest::newRow("third IMEI") << TradeHistory::h2Imei3 << 365 << QStringList{"2"} << QStringList{} << QStringList{"1"}
                                << QStringList{};
    // The quote and percent sign are matched literally, so nothing is found and no error message
    // is raised.
    QTest::newRow("searched as typed") << QString("3569'38%") << 365 << QStringList{} << QStringList{} << QStringList{}
                                       << QStringList{};
}

void SearchTest::searchListsEachTabNewestFirst() {
    QFETCH(QString, imei);
    QFETCH(int, fromDaysAgo);
    QFETCH(QStringList, purchases);
    QFETCH(QStringList, sales);
    QFETCH(QStringList, purchaseReturns);
    QFETCH(QStringList, saleReturns);
    QWidget* w = openSearch();
    // Open over every date: from the oldest document, the purchase 200 days ago.
    QCOMPARE(find<QDateEdit>(w, "DTP1")->date(), history_->today.addDays(-200));
    QCOMPARE(find<QDateEdit>(w, "DTP2")->date(), history_->today);
    search(w, imei, fromDaysAgo);
    QVERIFY(ws_->prompter.messages.isEmpty());
    const QList<QStringList> expected{purchases, sales, purchaseReturns, saleReturns};
    for (int i = 0; i < 4; ++i) {
        auto* grid = find<Grid>(w, kGrids[i]);
        QCOMPARE(numbersIn(grid), expected[i]);
        // Column 0 is kept at zero width, which hides it.
        QCOMPARE(grid->colWidth(0), 0);
        QCOMPARE(grid->colWidth(1), 1500); // a whole date
        QCOMPARE(grid->colWidth(4), 1290);
    }
    auto* sales_ = find<Grid>(w, "MSF2");
    // Only the full-year rows list both sales, newest first: first the later buyer, then the buyer
    // who returned the handset.
    if (sales.size() == 2) {
        QCOMPARE(sales_->textMatrix(1, 1), history_->today.addDays(-30).toString("dd-MMM-yyyy"));
        QCOMPARE(sales_->textMatrix(1, 4), QString("O'Brien"));
        QCOMPARE(sales_->textMatrix(2, 4), QString("Kamran"));
    }
}

void SearchTest::shortImeiIsRefused() {
    QWidget* w = openSearch();
    // The window must be active for the hasFocus check below to hold.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    search(w, TradeHistory::h1Imei, 365);
    // Three rows means the header plus the two sales, which gives the refusal below results to
    // clear.
    QCOMPARE(find<Grid>(w, "MSF2")->rows(), 3);
    auto* box = find<QLineEdit>(w, "Text1");
    // After trimming, only three characters remain, which is too short, so the search is refused.
    box->setText("  123 ");
    find<QPushButton>(w, "Command1")->setFocus();
    find<QPushButton>(w, "Command1")->click();
    QCOMPARE(ws_->prompter.messages.size(), 1);
    QCOMPARE(ws_->prompter.messages[0].text, QString("Enter a valid IME code please."));
    QCOMPARE(ws_->prompter.messages[0].caption, QString("IME"));
    QCOMPARE(ws_->prompter.messages[0].icon, Icon::Critical);
    QVERIFY(box->hasFocus());
    // The refusal empties every grid down to zero columns.
    for (const char* g : kGrids)
        QCOMPARE(find<Grid>(w, g)->cols(), 0);
    // The refused search left nothing to report.
    find<QPushButton>(w, "Command333")->click();
    QVERIFY(!topLevel("ReportPreview"));
}

// Typing alone does not search, so the report button has nothing to print and stays silent.
void SearchTest::reportBeforeAnySearchDoesNothing() {
    QWidget* w = openSearch();
    type(find<QLineEdit>(w, "Text1"), TradeHistory::h1Imei);
    find<QPushButton>(w, "Command333")->click();
    QVERIFY(!topLevel("ReportPreview"));
    QVERIFY(ws_->prompter.messages.isEmpty());
}

void SearchTest::cardReport_data() {
    QTest::addColumn<QString>("imei");
    QTest::addColumn<int>("fromDaysAgo");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("row"); // 0: none picked
    QTest::addColumn<bool>("heading");
    QTest::addColumn<int>("cards");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("notPrinted");
    // Only invoice 2 is listed; the card of invoice 1, outside the dates, prints too.
    QTest::newRow("sale, no row picked") << TradeHistory::h1Imei << 90 << 1 << 0 << true << 2
                                         << QStringList{"O'Brien",          "Kamran",
                                                        "Customet Details", "Mobile Sold to Customer",
                                                        "Nokia N95",        TradeHistory::h1Imei}
                                         << QStringList{};
    // Picking row 2 of the full-year sales list limits the report to that one invoice, dated 150
    // days ago.
    QTest::newRow("sale, second row picked")
        << TradeHistory::h1Imei << 365 << 1 << 2 << false << 1
        << QStringList{"Kamran", "Mobile Sold to Customer", QDate::currentDate().addDays(-150).toString("dd-MMM-yyyy")}
        << QStringList{"O'Brien"};
    // Only the purchase that holds H2 is listed, so the supplier of the other purchase must not
    // appear.
    QTest::newRow("purchase found by third IMEI")
        << TradeHistory::h2Imei3 << 365 << 0 << 1 << true << 1
        << QStringList{"Bilal Mobiles", "Supplier Details", "Mobile Purchased from Supplier", "Galaxy S2"}
        << QStringList{"Ali Traders"};
    QTest::newRow("purchase return") << TradeHistory::h2Imei3 << 365 << 2 << 0 << true << 1
                                     << QStringList{"Mobile Returned to Supplier", "Supplier Details"} << QStringList{};
}

void SearchTest::cardReport() {
    QFETCH(QString, imei);
    QFETCH(int, fromDaysAgo);
    QFETCH(int, tab);
    QFETCH(int, row);
    QFETCH(bool, heading);
    QFETCH(int, cards);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, notPrinted);
    // Info row 6, column Vallu2, switches the report heading on or off, and the preview request is
    // expected to carry that flag.
    tdb_->db().exec("UPDATE Info SET Vallu2 = ? WHERE nbr = 6", {heading ? "1" : "0"});
    QWidget* w = openSearch();
    search(w, imei, fromDaysAgo);
    // The report follows the tab that is currently showing.
    find<QTabWidget>(w, "SST")->setCurrentIndex(tab);
    if (row > 0)
        pickRow(find<Grid>(w, kGrids[tab]), row);
    find<QPushButton>(w, "Command333")->click();
    auto* preview = qobject_cast<ReportPreview*>(topLevel("ReportPreview"));
    QVERIFY(preview);
    QCOMPARE(preview->request().layout, QString("rptSearchDev"));
    QCOMPARE(preview->request().heading, heading);
    const QString text = preview->plainText();
    // Each document printed adds one Device Details card, so counting them gives the number of
    // documents reported.
    QCOMPARE(text.count("Device Details:"), cards);
    for (const QString& s : printed)
        QVERIFY2(text.contains(s), qPrintable(s + " missing in:\n" + text));
    for (const QString& s : notPrinted)
        QVERIFY2(!text.contains(s), qPrintable(s + " printed in:\n" + text));
}

void SearchTest::rightsOfBothTradeSections_data() {
    QTest::addColumn<bool>("purchaseReports");
    QTest::addColumn<bool>("saleReports");
    QTest::newRow("both") << true << true;
    QTest::newRow("purchase only") << true << false;
    QTest::newRow("sale only") << false << true;
}

void SearchTest::rightsOfBothTradeSections() {
    QFETCH(bool, purchaseReports);
    QFETCH(bool, saleReports);
    ws_->session.setRight(PurchaseSection, Right::Reports, purchaseReports);
    ws_->session.setRight(SaleSection, Right::Reports, saleReports);
    QWidget* w = openSearch();
    // Both buttons need the Reports right in the purchase section and in the sale section; losing
    // either right disables them.
    QCOMPARE(find<QPushButton>(w, "Command1")->isEnabled(), purchaseReports && saleReports);
    QCOMPARE(find<QPushButton>(w, "Command333")->isEnabled(), purchaseReports && saleReports);
    // Enter after the IMEI, as a scanner sends it, searches only where the button may.
    type(find<QLineEdit>(w, "Text1"), TradeHistory::h1Imei);
    pressEnter(find<QLineEdit>(w, "Text1"));
    // When a right is missing, Enter does not search, so the sales grid stays empty and no message
    // is shown.
    QCOMPARE(numbersIn(find<Grid>(w, "MSF2")),
             purchaseReports && saleReports ? (QStringList{"2", "1"}) : QStringList{});
    QVERIFY(ws_->prompter.messages.isEmpty());
}

void SearchTest::firstGridTellsWhereTheHandsetIs_data() {
    const QDate today = QDate::currentDate();
    auto day = [&](int ago) { return today.addDays(-ago).toString("dd-MMM-yyyy"); };
    QTest::addColumn<QString>("imei");
    QTest::addColumn<QString>("change"); // made to the history first
    QTest::addColumn<QString>("state");
    QTest::newRow("sold, returned, sold again")
        << TradeHistory::h1Imei << QString() << "Sold on invoice 2 to O'Brien on " + day(30);
    QTest::newRow("returned to the supplier")
        << TradeHistory::h2Imei3 << QString() << "Returned to Bilal Mobiles on " + day(5) + " (P. Return 1)";
    // Removing H1 from the second invoice leaves the sale return 120 days ago as its latest
    // movement.
    QTest::newRow("back from a customer")
        << TradeHistory::h1Imei << "DELETE FROM Invoice WHERE InvNo = 2 AND Rndt = 'H1'"
        << "In stock, returned by Kamran on " + day(120) + " (S. Return 1)";
    // Removing the purchase return leaves H2 with its purchase alone.
    QTest::newRow("in stock") << TradeHistory::h2Imei3 << "DELETE FROM PReturn"
                              << "In stock";
}

void SearchTest::firstGridTellsWhereTheHandsetIs() {
    QFETCH(QString, imei);
    QFETCH(QString, change);
    QFETCH(QString, state);
    if (!change.isEmpty()) {
        tdb_->db().exec(change);
        // Devices rows are inserted with Qty 0, so the edited history also sets both handsets to a
        // quantity of one.
        tdb_->db().exec("UPDATE Devices SET Qty = 1 WHERE RNDT IN ('H1', 'H2')");
    }
    QWidget* w = openSearch();
    search(w, imei, -1); // the dates it opens with
    auto* purchases = find<Grid>(w, "MSF1");
    // Each of these IMEIs appears on exactly one purchase, so the grid holds the header plus one
    // row.
    QCOMPARE(purchases->rows(), 2);
    QCOMPARE(purchases->textMatrix(0, 5), QString("State"));
    QCOMPARE(purchases->textMatrix(1, 5), state);
    QCOMPARE(purchases->textMatrix(0, 6), QString("CNIC"));
}

VELKOR_TEST_MAIN(SearchTest)
#include "tst_search.moc"
