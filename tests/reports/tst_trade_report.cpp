/*
 * Drives the sale and purchase report windows as a user would and checks what they list, caption
 * and print. Each test opens a window through the workstation's host on a database seeded by
 * TradeHistory. It sets filters with apply(), then presses Command1 to fill the MSF grid or
 * Command2 to open a report preview, and reads the grid back as "number product" lines with
 * listed(). The data functions feed Filters values, expected lines, messages and captions row by
 * row. init builds a fresh database, workstation and history for every row, and cleanup closes the
 * windows before dropping the workstation and the database.
 */
#include "support/test_support.h"
#include "tst_trade_history.h"

#include "reports/inquiry_windows.h"
#include "reports/report_preview.h"
#include "ui/grid.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace velkor;
using namespace velkor::test;

namespace {

// What the window is asked for, as a person sets it: ticks, dates, list items, numbers.
struct Filters {
    int fromDaysAgo = -1; // date filter when >= 0
    int toDaysAgo = 0;
    int companyItem = -1; // company filter when >= 0
    // Index into Combo2 when >= 0; item 0 is customer 1, since item 1 reads "2     O'Brien".
    int partyItem = -1;
    QString fromNumber = {}; // number filter when either is set
    // Once either number is set, apply() retypes both boxes, so the one left unset ends up empty,
    // which the window counts as 0.
    QString toNumber = {};
};

// Clears the box before typing so only the given text is left in it, replacing what the window
// filled in when it opened; an empty text leaves the box empty.
void retype(QLineEdit* box, const QString& text) {
    box->clear();
    type(box, text);
}

// Clicks each filter's tick box before setting its fields, which starts with the fields disabled.
// Dates are counted back from the day passed in: fromDaysAgo 40 and toDaysAgo 10 give today-40 to
// today-10. Filters left at their defaults are not touched, so their tick box stays off.
void apply(QWidget* w, const Filters& f, const QDate& today) {
    if (f.fromDaysAgo >= 0) {
        find<QCheckBox>(w, "Check1")->click();
        find<QDateEdit>(w, "DTP1")->setDate(today.addDays(-f.fromDaysAgo));
        find<QDateEdit>(w, "DTP2")->setDate(today.addDays(-f.toDaysAgo));
    }
    if (f.companyItem >= 0) {
        find<QCheckBox>(w, "Check2")->click();
        find<QComboBox>(w, "Combo1")->setCurrentIndex(f.companyItem);
    }
    if (f.partyItem >= 0) {
        find<QCheckBox>(w, "Check3")->click();
        find<QComboBox>(w, "Combo2")->setCurrentIndex(f.partyItem);
    }
    // Both boxes are retyped once either is set, so an unset one is left empty rather than keeping
    // its opening number.
    if (!f.fromNumber.isEmpty() || !f.toNumber.isEmpty()) {
        find<QCheckBox>(w, "Check4")->click();
        retype(find<QLineEdit>(w, "Text1"), f.fromNumber);
        retype(find<QLineEdit>(w, "Text2"), f.toNumber);
    }
}

// "number product" of each listed line, top to bottom.
QStringList listed(QWidget* w) {
    // Row 0 is the caption row, so the loop starts at 1; column 2 holds the document number and
    // column 5 the product, joined by one space as in the expected lines.
    auto* grid = find<Grid>(w, "MSF");
    QStringList out;
    for (int r = 1; r < grid->rows(); ++r)
        out << grid->textMatrix(r, 2) + ' ' + grid->textMatrix(r, 5);
    return out;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry Filters and DocumentType values through the data rows.
Q_DECLARE_METATYPE(Filters)
Q_DECLARE_METATYPE(velkor::DocumentType)

class TradeReportTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openingSetsMonthAndLastNumbers_data();
    void openingSetsMonthAndLastNumbers();
    void saleListFollowsEachFilter_data();
    void saleListFollowsEachFilter();
    void switchToReturnsResetsRangeAndKeepsTicks();
    void emptyPartyListDropsItsFilter();
    void fiveDigitCodesInEveryFilter_data();
    void fiveDigitCodesInEveryFilter();
    void numberBoxesKeepTheNumberRule_data();
    void numberBoxesKeepTheNumberRule();
    void reportCaptions_data();
    void reportCaptions();
    void rightsOfTheSide();

private:
    std::unique_ptr<TestDatabase> tdb_;
    std::unique_ptr<Workstation> ws_;
    std::unique_ptr<TradeHistory> history_;
};

// Inquiry windows are registered so frmSaleRep and frmPurchRep can be opened through ws_->host;
// TradeHistory shares the same database, and its today is the day the tests count back from.
void TradeReportTest::init() {
    tdb_ = std::make_unique<TestDatabase>();
    ws_ = std::make_unique<Workstation>(tdb_->db());
    registerInquiryWindows(ws_->host);
    history_ = std::make_unique<TradeHistory>(tdb_->db());
}

// Windows are closed and their deferred deletions run before the workstation and database are
// reset, so no window outlives the database it reads. history_ is left for the next init to
// replace.
void TradeReportTest::cleanup() {
    ws_->host.closeAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ws_.reset();
    tdb_.reset();
}

// From is expected to trail the last invoice by 100 and never drop below 1: 250 invoices give 150,
// 101 give 1 and 3 give 1.
void TradeReportTest::openingSetsMonthAndLastNumbers_data() {
    QTest::addColumn<int>("invoices");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("3 invoices") << 3 << "1"
                                << "3";
    QTest::newRow("101 invoices") << 101 << "1"
                                  << "101";
    QTest::newRow("250 invoices") << 250 << "150"
                                  << "250";
}

void TradeReportTest::openingSetsMonthAndLastNumbers() {
    QFETCH(int, invoices);
    QFETCH(QString, from);
    QFETCH(QString, to);
    // The seeded history holds invoices 1 to 3, so the added ones start at 4, each dated today for
    // customer 1.
    for (int n = 4; n <= invoices; ++n)
        tdb_->db().exec("INSERT INTO InvM (InvNo, Dat, CID, CName) VALUES (?, ?, 1, 'Kamran')", {n, history_->today});
    QWidget* w = ws_->host.open("frmSaleRep");
    QCOMPARE(w->windowTitle(), QString("Sale Report"));
    const QDate today = history_->today;
    // The date range opens on the first of the current month and ends on today.
    QCOMPARE(find<QDateEdit>(w, "DTP1")->date(), QDate(today.year(), today.month(), 1));
    QCOMPARE(find<QDateEdit>(w, "DTP2")->date(), today);
    QCOMPARE(find<QLineEdit>(w, "Text1")->text(), from);
    QCOMPARE(find<QLineEdit>(w, "Text2")->text(), to);
    for (const char* field : {"DTP1", "Combo1", "Combo2", "Text1", "Text2"})
        QVERIFY2(!find<QWidget>(w, field)->isEnabled(), field);
    auto* companies = find<QComboBox>(w, "Combo1");
    // List items read code, five spaces, name, and the first company is preselected.
    QCOMPARE(companies->currentText(), QString("1     Nokia"));
    QCOMPARE(companies->itemText(1), QString("12     Samsung"));
    QCOMPARE(find<QComboBox>(w, "Combo2")->itemText(1), QString("2     O'Brien"));
    // The lists take no typing.
    find<QCheckBox>(w, "Check2")->click();
    QVERIFY(companies->isEnabled());
    // Typing the first letter of the second item leaves the index at 0, so no item was picked from
    // the key.
    type(companies, "S");
    QCOMPARE(companies->currentIndex(), 0);
}

// Each row names the sale lines left after its filter, out of four lines in the seeded history.
// Moving the range from 40..10 days ago to 30..2 days ago brings in invoice 3's line, so a line
// dated on an end of the range still counts.
void TradeReportTest::saleListFollowsEachFilter_data() {
    QTest::addColumn<Filters>("filters");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("no filter") << Filters{} << QStringList{"1 Nokia N95", "2 Charger", "2 Nokia N95", "3 Charger"};
    QTest::newRow("dates") << Filters{.fromDaysAgo = 40, .toDaysAgo = 10} << QStringList{"2 Charger", "2 Nokia N95"};
    QTest::newRow("dates, both ends included")
        << Filters{.fromDaysAgo = 30, .toDaysAgo = 2} << QStringList{"2 Charger", "2 Nokia N95", "3 Charger"};
    QTest::newRow("company 12") << Filters{.companyItem = 1} << QStringList{"2 Charger", "3 Charger"};
    QTest::newRow("customer 1") << Filters{.partyItem = 0} << QStringList{"1 Nokia N95", "3 Charger"};
    QTest::newRow("numbers") << Filters{.fromNumber = "2", .toNumber = "3"}
                             << QStringList{"2 Charger", "2 Nokia N95", "3 Charger"};
    // A From above To lists nothing and raises no message.
    QTest::newRow("From above To") << Filters{.fromNumber = "3", .toNumber = "1"} << QStringList{};
    // From left empty counts as 0, so To 1 keeps only invoice 1.
    QTest::newRow("empty From counts 0") << Filters{.toNumber = "1"} << QStringList{"1 Nokia N95"};
}

void TradeReportTest::saleListFollowsEachFilter() {
    QFETCH(Filters, filters);
    QFETCH(QStringList, lines);
    QWidget* w = ws_->host.open("frmSaleRep");
    apply(w, filters, history_->today);
    find<QPushButton>(w, "Command1")->click();
    QCOMPARE(listed(w), lines);
    auto* grid = find<Grid>(w, "MSF");
    QCOMPARE(grid->textMatrix(0, 6), QString("Sale"));
    QCOMPARE(grid->colWidth(0), 495); // the serial column is shown
    QCOMPARE(grid->colWidth(3), 2295);
    // Only the unfiltered row lists four lines, so only that row checks that row 1 is the invoice
    // dated 150 days back.
    if (lines.size() == 4) // oldest first
        QCOMPARE(grid->textMatrix(1, 1), history_->today.addDays(-150).toString("dd-MMM-yyyy"));
    // No filter row raises a message, not even From above To.
    QVERIFY(ws_->prompter.messages.isEmpty());
}

// Adds invoices 4 to 120 so the opening From is 120 - 100 = 20, then ticks the number filter and
// switches to returns with Option2. The tick and its enabled field stay, but both numbers reset to
// 1, and the list shows that return's single line.
void TradeReportTest::switchToReturnsResetsRangeAndKeepsTicks() {
    for (int n = 4; n <= 120; ++n)
        tdb_->db().exec("INSERT INTO InvM (InvNo, Dat, CID, CName) VALUES (?, ?, 1, 'Kamran')", {n, history_->today});
    QWidget* w = ws_->host.open("frmSaleRep");
    QCOMPARE(find<QLineEdit>(w, "Text1")->text(), QString("20"));
    find<QCheckBox>(w, "Check4")->click();
    find<QRadioButton>(w, "Option2")->click();
    QVERIFY(find<QCheckBox>(w, "Check4")->isChecked());
    QVERIFY(find<QLineEdit>(w, "Text1")->isEnabled());
    QCOMPARE(find<QLineEdit>(w, "Text1")->text(), QString("1"));
    QCOMPARE(find<QLineEdit>(w, "Text2")->text(), QString("1"));
    find<QPushButton>(w, "Command1")->click();
    QCOMPARE(listed(w), QStringList{"1 Nokia N95"});
}

// With no customers, a ticked customer filter has nothing to pick from: Command1 unticks it,
// disables Combo2 and lists all four lines without a message.
void TradeReportTest::emptyPartyListDropsItsFilter() {
    tdb_->db().exec("DELETE FROM Customer");
    QWidget* w = ws_->host.open("frmSaleRep");
    auto* party = find<QCheckBox>(w, "Check3");
    party->click();
    find<QPushButton>(w, "Command1")->click();
    QVERIFY(!party->isChecked());
    QVERIFY(!find<QComboBox>(w, "Combo2")->isEnabled());
    QCOMPARE(listed(w).size(), 4);
    QVERIFY(ws_->prompter.messages.isEmpty());
}

// Each row pairs a window with the document type it lists, a filter tick box and its list; Check3
// filters customers in the sale window and suppliers in the purchase one.
void TradeReportTest::fiveDigitCodesInEveryFilter_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<DocumentType>("type");
    QTest::addColumn<QString>("filter"); // the tick box
    QTest::addColumn<QString>("list");
    QTest::newRow("sale company") << "frmSaleRep" << DocumentType::SaleInvoice << "Check2"
                                  << "Combo1";
    QTest::newRow("sale customer") << "frmSaleRep" << DocumentType::SaleInvoice << "Check3"
                                   << "Combo2";
    QTest::newRow("purchase company") << "frmPurchRep" << DocumentType::Purchase << "Check2"
                                      << "Combo1";
    QTest::newRow("purchase supplier") << "frmPurchRep" << DocumentType::Purchase << "Check3"
                                       << "Combo2";
}

void TradeReportTest::fiveDigitCodesInEveryFilter() {
    QFETCH(QString, window);
    QFETCH(DocumentType, type);
    QFETCH(QString, filter);
    QFETCH(QString, list);
    Database& db = tdb_->db();
    // addParty adds a supplier only for purchases, so the new codes reach the party list of the
    // window under test.
    const bool supplier = type == DocumentType::Purchase;
    // Codes 1234 and 12345 share their first four digits.
    for (qint64 code : {1234, 12345}) {
        const QString name = code == 1234 ? QStringLiteral("Short") : QStringLiteral("Long");
        addCompany(db, code, name);
        addModel(db, code, name + QStringLiteral(" Model"), code);
        addParty(db, supplier, code, name);
        addDevice(db, QStringLiteral("D%1").arg(code), name + QStringLiteral(" Phone"), code, code, {});
        // Document numbers 900 + code % 7 keep the two documents apart: 1234 % 7 = 2 gives 902,
        // and 12345 % 7 = 4 gives 904.
        addDocument(db, type, 900 + code % 7, history_->today, QTime(10, 0), code, name,
                    {{QStringLiteral("D%1").arg(code), 10, 20, 1}});
    }
    QWidget* w = ws_->host.open(window);
    find<QCheckBox>(w, filter)->click();
    auto* combo = find<QComboBox>(w, list);
    // Items are found by their exact text; the check below fails if the five-digit item was never
    // listed.
    combo->setCurrentIndex(combo->findText(QStringLiteral("12345     Long")));
    QVERIFY(combo->currentIndex() >= 0);
    find<QPushButton>(w, "Command1")->click();
    // Picking 12345 lists only document 904 and picking 1234 only 902; matching on the shared
    // first four digits would list both documents for 1234.
    QCOMPARE(listed(w), QStringList{QStringLiteral("%1 Long Phone").arg(900 + 12345 % 7)});
    combo->setCurrentIndex(combo->findText(QStringLiteral("1234     Short")));
    find<QPushButton>(w, "Command1")->click();
    QCOMPARE(listed(w), QStringList{QStringLiteral("%1 Short Phone").arg(900 + 1234 % 7)});
}

// Each row types into To key by key, may paste over it, then checks what the box holds, the
// message Command1 raises and the lines listed with From at 1. Bad characters that are typed are
// dropped one by one. A bad paste is refused whole and leaves the earlier "2". Numbers up to
// 999999999 pass; larger ones stay in the box but are stopped with a message on Command1.
void TradeReportTest::numberBoxesKeepTheNumberRule_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("typed");  // key by key into To
    QTest::addColumn<QString>("pasted"); // then pasted over the whole box
    QTest::addColumn<QString>("shown");  // what the box holds
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("lines");
    const QStringList all{"1 Nokia N95", "2 Charger", "2 Nokia N95", "3 Charger"};
    const QString saleLimit("Invoice # To must be a whole number from 0 to 999999999.");
    QTest::newRow("typed minus sign dropped") << "frmSaleRep"
                                              << "-2"
                                              << ""
                                              << "2"
                                              << "" << QStringList{"1 Nokia N95", "2 Charger", "2 Nokia N95"};
    QTest::newRow("typed letters dropped") << "frmSaleRep"
                                           << "1abc"
                                           << ""
                                           << "1"
                                           << "" << QStringList{"1 Nokia N95"};
    QTest::newRow("pasted negative refused") << "frmSaleRep"
                                             << "2"
                                             << "-3"
                                             << "2"
                                             << "" << QStringList{"1 Nokia N95", "2 Charger", "2 Nokia N95"};
    QTest::newRow("pasted grouping refused") << "frmSaleRep"
                                             << "2"
                                             << "1,000"
                                             << "2"
                                             << "" << QStringList{"1 Nokia N95", "2 Charger", "2 Nokia N95"};
    QTest::newRow("pasted decimal refused") << "frmSaleRep"
                                            << "2"
                                            << "1.5"
                                            << "2"
                                            << "" << QStringList{"1 Nokia N95", "2 Charger", "2 Nokia N95"};
    QTest::newRow("pasted exponent refused") << "frmSaleRep"
                                             << "2"
                                             << "1e308"
                                             << "2"
                                             << "" << QStringList{"1 Nokia N95", "2 Charger", "2 Nokia N95"};
    QTest::newRow("empty counts 0") << "frmSaleRep"
                                    << ""
                                    << ""
                                    << ""
                                    << "" << QStringList{};
    QTest::newRow("the bound") << "frmSaleRep"
                               << ""
                               << "999999999"
                               << "999999999"
                               << "" << all;
    // The box holds ten digits, but the range check refuses them and nothing is listed.
    QTest::newRow("one past the bound") << "frmSaleRep"
                                        << ""
                                        << "1000000000"
                                        << "1000000000" << saleLimit << QStringList{};
    QTest::newRow("20 digits") << "frmSaleRep"
                               << "99999999999999999999"
                               << ""
                               << "99999999999999999999" << saleLimit << QStringList{};
    QTest::newRow("purchase, one past the bound")
        << "frmPurchRep"
        << "1000000000"
        << ""
        << "1000000000"
        << "Card # To must be a whole number from 0 to 999999999." << QStringList{};
}

void TradeReportTest::numberBoxesKeepTheNumberRule() {
    QFETCH(QString, window);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    QFETCH(QStringList, lines);
    QWidget* w = ws_->host.open(window);
    find<QCheckBox>(w, "Check4")->click();
    // From is fixed at 1 so To alone decides the lines; for example, To 2 lists invoices 1 and 2.
    retype(find<QLineEdit>(w, "Text1"), "1");
    auto* to = find<QLineEdit>(w, "Text2");
    retype(to, typed);
    if (!pasted.isEmpty()) {
        // The paste goes through the clipboard and Ctrl+V with all text selected, so the pasted
        // text replaces the whole box as a user's paste would.
        QGuiApplication::clipboard()->setText(pasted);
        to->selectAll();
        QTest::keyClick(to, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(to->text(), shown);
    find<QPushButton>(w, "Command1")->click();
    if (message.isEmpty()) {
        QVERIFY(ws_->prompter.messages.isEmpty());
    } else {
        QCOMPARE(ws_->prompter.texts(), QStringList{message});
        QCOMPARE(ws_->prompter.messages[0].icon, Icon::Exclamation);
        // The report is not printed either.
        find<QPushButton>(w, "Command2")->click();
        QVERIFY(!topLevel("ReportPreview"));
    }
    QCOMPARE(listed(w), lines);
}

// Data functions run before init, so history_ does not exist yet and the dates come from the
// clock. The captions match the dates apply() sets from history_->today when that is the current
// date.
void TradeReportTest::reportCaptions_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("returns");
    QTest::addColumn<Filters>("filters");
    QTest::addColumn<QString>("label6");
    QTest::addColumn<QString>("label11");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("total");
    const QDate today = QDate::currentDate();
    const QString d40 = today.addDays(-40).toString("dd-MMM-yyyy");
    const QString d0 = today.toString("dd-MMM-yyyy");
    QTest::newRow("sale, no filter") << "frmSaleRep" << false << Filters{} << "Date : All,     Customer : All"
                                     << "Company : All,     Invoice # All"
                                     << "Sale Report"
                                     << "25950.00";
    // With every filter set, the date caption joins both dates in dd-MMM-yyyy with the customer
    // item's text, and the number caption gives both ends of the range.
    QTest::newRow("sale, every filter")
        << "frmSaleRep" << false
        << Filters{.fromDaysAgo = 40, .companyItem = 1, .partyItem = 1, .fromNumber = "1", .toNumber = "3"}
        << "From Date:" + d40 + " To Date: " + d0 + ",     Customer : 2     O'Brien"
        << "Company : 12     Samsung,     From Inv# :1 To : 3"
        << "Sale Report"
        << "300.00";
    // Returns change only the title and the total; the filter captions stay the same.
    QTest::newRow("sale returns") << "frmSaleRep" << true << Filters{} << "Date : All,     Customer : All"
                                  << "Company : All,     Invoice # All"
                                  << "Sale Return Report"
                                  << "12500.00";
    QTest::newRow("purchase, no filter") << "frmPurchRep" << false << Filters{} << "Date : All,     Supplier : All"
                                         << "Company : All,     Card # All"
                                         << "Purchase Report"
                                         << "31000.00";
    QTest::newRow("purchase, supplier and cards")
        << "frmPurchRep" << false << Filters{.partyItem = 1, .fromNumber = "1", .toNumber = "2"}
        << "Date : All,     Supplire : 2     Bilal Mobiles"
        << "Company : All,     From Crd :1 To : 2"
        << "Purchase Report"
        << "20000.00";
    QTest::newRow("purchase returns") << "frmPurchRep" << true << Filters{} << "Date : All,     Supplier : All"
                                      << "Company : All,     Card # All"
                                      << "Purchase Return Report"
                                      << "19000.00";
}

void TradeReportTest::reportCaptions() {
    QFETCH(QString, window);
    QFETCH(bool, returns);
    QFETCH(Filters, filters);
    QFETCH(QString, label6);
    QFETCH(QString, label11);
    QFETCH(QString, title);
    QFETCH(QString, total);
    QWidget* w = ws_->host.open(window);
    // Returns are picked before the filters, since switching kinds resets the number range, as
    // switchToReturnsResetsRangeAndKeepsTicks shows.
    if (returns)
        find<QRadioButton>(w, "Option2")->click();
    apply(w, filters, history_->today);
    find<QPushButton>(w, "Command2")->click();
    auto* preview = qobject_cast<ReportPreview*>(topLevel("ReportPreview"));
    QVERIFY(preview);
    // Sale and purchase windows print with their own layouts.
    QCOMPARE(preview->request().layout, window == "frmSaleRep" ? QString("rptSaleRep") : QString("rptPurchRep"));
    QCOMPARE(preview->request().labels.value("Label6"), label6);
    QCOMPARE(preview->request().labels.value("Label11"), label11);
    QCOMPARE(preview->request().labels.value("Label13"), title);
    const QString text = preview->plainText();
    // Each caption must appear in the rendered text, not only in the request, along with the
    // TOTALS: row and its sum.
    for (const QString& s : {label6, label11, title, QString("TOTALS:"), total})
        QVERIFY2(text.contains(s), qPrintable(s + " missing in:\n" + text));
}

// Taking the Reports right away from the sale section disables listing and printing in the sale
// report only; the purchase report, opened in the same session, keeps both buttons.
void TradeReportTest::rightsOfTheSide() {
    ws_->session.setRight(SaleSection, Right::Reports, false);
    QWidget* sale = ws_->host.open("frmSaleRep");
    QWidget* purchase = ws_->host.open("frmPurchRep");
    for (const char* command : {"Command1", "Command2"}) {
        QVERIFY(!find<QPushButton>(sale, command)->isEnabled());
        QVERIFY(find<QPushButton>(purchase, command)->isEnabled());
    }
}

VELKOR_TEST_MAIN(TradeReportTest)
#include "tst_trade_report.moc"
