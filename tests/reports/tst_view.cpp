/*
 * Checks the document view windows that page through saved sales, sale returns, purchases and
 * purchase returns. Each test opens a view by the window name documentViewKind gives its document
 * type, on a database seeded by TradeHistory. It then reads the number, party, date, total and MSM
 * grid the view shows. Command7 and Command8 step back and forth, Command333 prints, and
 * WanButton1 and WanButton6 open the matching entry window to show or edit the document. Some
 * tests build their own workstation or database to vary the computer tag or to start empty, and
 * close its windows before it goes out of scope.
 */
#include "support/test_support.h"
#include "tst_trade_history.h"

#include "data/query_ops.h"
#include "documents/document_window.h"
#include "reports/document_view_window.h"
#include "reports/inquiry_windows.h"
#include "reports/report_preview.h"
#include "reports/roll_receipt.h"
#include "ui/document_reopener.h"
#include "ui/grid.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

using namespace velkor;
using namespace velkor::test;

Q_DECLARE_METATYPE(velkor::DocumentType)

namespace {

// Rows name only the document type; the window to open is looked up from it.
QString viewName(DocumentType type) {
    return documentViewKind(type).windowName;
}

} // namespace

class ViewTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensOnNewestDocument_data();
    void opensOnNewestDocument();
    void previousAndNextStepByOne();
    void nextReachesDocumentSavedElsewhere();
    void emptyKindShowsNothingUntilADocumentIsSaved();
    void enterOnNameDoesNothing();
    void gridWidthsAndAlignment_data();
    void gridWidthsAndAlignment();
    void printsShownDocument_data();
    void printsShownDocument();
    void rightsEnablePrintAndEdit_data();
    void rightsEnablePrintAndEdit();
    void editAndShowOpenTheEntryWindow_data();
    void editAndShowOpenTheEntryWindow();
    void editReopensInTheInvoiceWindow();
    void reprintFollowsThePaper_data();
    void reprintFollowsThePaper();
    void receiptPreviewShowsPrintAndPdf();

private:
    QWidget* open(DocumentType type) { return ws_->host.open(viewName(type)); }

    std::unique_ptr<TestDatabase> tdb_;
    std::unique_ptr<Workstation> ws_;
    std::unique_ptr<TradeHistory> history_;
};

// Document windows are registered as well as inquiry windows, because Show and Edit in a view open
// the entry windows.
void ViewTest::init() {
    tdb_ = std::make_unique<TestDatabase>();
    ws_ = std::make_unique<Workstation>(tdb_->db());
    registerInquiryWindows(ws_->host);
    registerDocumentWindows(ws_->host);
    history_ = std::make_unique<TradeHistory>(tdb_->db());
}

void ViewTest::cleanup() {
    ws_->host.closeAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ws_.reset();
    tdb_.reset();
}

// Each row gives the newest document of its kind in the seeded history: its number, party, age in
// days, time as shown, total and device names.
void ViewTest::opensOnNewestDocument_data() {
    QTest::addColumn<DocumentType>("type");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("party");
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QStringList>("devices");
    QTest::newRow("sale") << DocumentType::SaleInvoice << "Invoice  View"
                          << "3"
                          << "Kamran" << 2 << "04:20:00 PM"
                          << "150" << QStringList{"Charger"};
    QTest::newRow("sale return") << DocumentType::SaleReturn << "Sale Return View"
                                 << "1"
                                 << "Kamran" << 120 << "01:00:00 PM"
                                 << "12500" << QStringList{"Nokia N95"};
    QTest::newRow("purchase") << DocumentType::Purchase << "Stock in View"
                              << "2"
                              << "Bilal Mobiles" << 50 << "11:00:00 AM"
                              << "20000" << QStringList{"Galaxy S2"};
    QTest::newRow("purchase return") << DocumentType::PurchaseReturn << "Purchase Return View"
                                     << "1"
                                     << "Bilal Mobiles" << 5 << "09:05:00 AM"
                                     << "19000" << QStringList{"Galaxy S2"};
}

void ViewTest::opensOnNewestDocument() {
    QFETCH(DocumentType, type);
    QFETCH(QString, caption);
    QFETCH(QString, number);
    QFETCH(QString, party);
    QFETCH(int, daysAgo);
    QFETCH(QString, time);
    QFETCH(QString, total);
    QFETCH(QStringList, devices);
    QWidget* view = open(type);
    QVERIFY(view);
    QCOMPARE(view->windowTitle(), caption);
    // Label4 shows the number, Label5 the date in dd-MMM-yyyy and Label6 the time with AM/PM.
    QCOMPARE(find<QLabel>(view, "Label4")->text(), number);
    QCOMPARE(find<QLineEdit>(view, "Text2")->text(), party);
    QVERIFY(find<QLineEdit>(view, "Text2")->isReadOnly());
    // The address box reads the party name followed by " Street", as seeded.
    QCOMPARE(find<QLineEdit>(view, "Text3")->text(), party + " Street");
    QCOMPARE(find<QLabel>(view, "Label5")->text(), history_->today.addDays(-daysAgo).toString("dd-MMM-yyyy"));
    QCOMPARE(find<QLabel>(view, "Label6")->text(), time);
    QCOMPARE(find<QLabel>(view, "LbTotal")->text(), total);
    auto* grid = find<Grid>(view, "MSM");
    QCOMPARE(grid->textMatrix(0, 2), QString("Device Name"));
    QCOMPARE(grid->textMatrix(0, 3), QString("Company"));
    QCOMPARE(grid->textMatrix(0, 4), QString("Device Model"));
    QStringList shown;
    // Row 0 holds the captions, so device names are read from row 1 down in column 2.
    for (int r = 1; r < grid->rows(); ++r)
        shown << grid->textMatrix(r, 2);
    QCOMPARE(shown, devices);
}

// The view opens on invoice 3, the newest, so Next stays there and Previous gives 2.
void ViewTest::previousAndNextStepByOne() {
    QWidget* view = open(DocumentType::SaleInvoice);
    auto* number = find<QLabel>(view, "Label4");
    auto* name = find<QLineEdit>(view, "Text2");
    auto* next = find<QPushButton>(view, "Command8");
    auto* previous = find<QPushButton>(view, "Command7");
    next->click();
    QCOMPARE(number->text(), QString("3"));
    previous->click();
    QCOMPARE(number->text(), QString("2"));
    QCOMPARE(name->text(), QString("O'Brien"));
    // The three rows are the caption row and invoice 2's two lines.
    QCOMPARE(find<Grid>(view, "MSM")->rows(), 3);
    QCOMPARE(find<QLabel>(view, "LbTotal")->text(), QString("13300"));
    previous->click();
    previous->click(); // on the first document: nothing
    QCOMPARE(number->text(), QString("1"));
    QCOMPARE(name->text(), QString("Kamran"));
    // Up steps forward, Down back, in the name box.
    pressKey(name, Qt::Key_Up);
    QCOMPARE(number->text(), QString("2"));
    pressKey(name, Qt::Key_Up);
    // Up moves to 3 and Down back to 2.
    pressKey(name, Qt::Key_Down);
    QCOMPARE(number->text(), QString("2"));
}

// Next reads the database again rather than stopping at the number the view opened with. Invoice
// 4, saved through a second connection, shows up with its total of 3 × 160 = 480.
void ViewTest::nextReachesDocumentSavedElsewhere() {
    QWidget* view = open(DocumentType::SaleInvoice);
    QCOMPARE(find<QLabel>(view, "Label4")->text(), QString("3"));
    // Another workstation saves invoice 4 while the view shows 3.
    auto other = tdb_->connectAgain();
    addDocument(*other, DocumentType::SaleInvoice, 4, history_->today, QTime(17, 0), 2, "O'Brien",
                {{"CHG", 100, 160, 3}});
    find<QPushButton>(view, "Command8")->click();
    QCOMPARE(find<QLabel>(view, "Label4")->text(), QString("4"));
    QCOMPARE(find<QLabel>(view, "LbTotal")->text(), QString("480"));
    // The purchase view keeps its own last number: it is not moved by the invoice view.
    QWidget* purchases = open(DocumentType::Purchase);
    // On purchase 2, the newest purchase, Next stays put although the sale invoices now end at 4.
    find<QPushButton>(purchases, "Command8")->click();
    QCOMPARE(find<QLabel>(purchases, "Label4")->text(), QString("2"));
}

// On an empty database the view shows a blank number, a 0.00 total and "0" in the name box;
// Previous and Print do nothing and open no preview. Once an invoice is saved, Next finds it
// without the view being reopened.
void ViewTest::emptyKindShowsNothingUntilADocumentIsSaved() {
    // The local workstation is declared after its database, so it is destroyed first at scope
    // exit, after closeAll has closed its windows.
    TestDatabase empty;
    Workstation ws(empty.db());
    registerInquiryWindows(ws.host);
    QWidget* view = ws.host.open("frmInvVw");
    QCOMPARE(find<QLineEdit>(view, "Text2")->text(), QString("0"));
    QCOMPARE(find<QLabel>(view, "Label4")->text(), QString());
    QCOMPARE(find<QLabel>(view, "LbTotal")->text(), QString("0.00"));
    find<QPushButton>(view, "Command7")->click();
    find<QPushButton>(view, "Command333")->click();
    QVERIFY(!topLevel("ReportPreview"));
    QCOMPARE(find<QLabel>(view, "Label4")->text(), QString());
    addCompany(empty.db(), 1, "Nokia");
    addDevice(empty.db(), "H1", "Nokia N95", 1, 0, {"1234"});
    addDocument(empty.db(), DocumentType::SaleInvoice, 1, QDate::currentDate(), QTime(9, 0), 0, "Counter",
                {{"H1", 5, 7, 1}});
    find<QPushButton>(view, "Command8")->click();
    QCOMPARE(find<QLabel>(view, "Label4")->text(), QString("1"));
    QCOMPARE(find<QLineEdit>(view, "Text2")->text(), QString("Counter"));
    QVERIFY(ws.prompter.messages.isEmpty());
    ws.host.closeAll();
}

// Enter in the read-only name box neither moves nor reloads: the number, the grid rows and
// currentNumber stay on invoice 2, and no message appears.
void ViewTest::enterOnNameDoesNothing() {
    QWidget* view = open(DocumentType::SaleInvoice);
    find<QPushButton>(view, "Command7")->click();
    auto* name = find<QLineEdit>(view, "Text2");
    QCOMPARE(name->text(), QString("O'Brien"));
    pressEnter(name);
    QCOMPARE(find<QLabel>(view, "Label4")->text(), QString("2"));
    QCOMPARE(find<Grid>(view, "MSM")->rows(), 3);
    QCOMPARE(qobject_cast<DocumentView*>(view)->currentNumber(), 2);
    QVERIFY(ws_->prompter.messages.isEmpty());
}

// Widths are given in twips; sale and purchase kinds differ in column widths and in how the
// quantity and cost columns align.
void ViewTest::gridWidthsAndAlignment_data() {
    QTest::addColumn<DocumentType>("type");
    QTest::addColumn<int>("modelWidth"); // column 3
    QTest::addColumn<int>("costWidth");
    QTest::addColumn<int>("netWidth");
    QTest::addColumn<int>("qtyAlign");
    QTest::addColumn<int>("costAlign");
    QTest::newRow("sale") << DocumentType::SaleInvoice << 3000 << 1100 << 1000 << int(Qt::AlignHCenter)
                          << int(Qt::AlignRight);
    QTest::newRow("purchase") << DocumentType::Purchase << 2500 << 1200 << 1400 << int(Qt::AlignLeft)
                              << int(Qt::AlignHCenter);
    QTest::newRow("purchase return") << DocumentType::PurchaseReturn << 2500 << 1200 << 1400 << int(Qt::AlignLeft)
                                     << int(Qt::AlignHCenter);
}

void ViewTest::gridWidthsAndAlignment() {
    QFETCH(DocumentType, type);
    QFETCH(int, modelWidth);
    QFETCH(int, costWidth);
    QFETCH(int, netWidth);
    QFETCH(int, qtyAlign);
    QFETCH(int, costAlign);
    auto* grid = find<Grid>(open(type), "MSM");
    // Column 0 is hidden at width 0, and column 1 is 600 wide.
    QCOMPARE(grid->colWidth(0), 0);
    QCOMPARE(grid->colWidth(1), 600);
    // Widths are kept in whole pixels of 15 twips.
    auto shown = [](int twips) { return twips / 15 * 15; };
    QCOMPARE(grid->colWidth(3), shown(modelWidth));
    QCOMPARE(grid->colWidth(8), shown(costWidth));
    QCOMPARE(grid->colWidth(9), shown(netWidth));
    // Only the horizontal flag is compared, as an int.
    auto horizontal = [&](int col) { return int(grid->colAlignment(col)); };
    QCOMPARE(horizontal(1), int(Qt::AlignHCenter));
    QCOMPARE(horizontal(2), int(Qt::AlignLeft));
    QCOMPARE(horizontal(7), qtyAlign);
    QCOMPARE(horizontal(8), costAlign);
    QCOMPARE(horizontal(9), int(Qt::AlignRight));
}

// headingRow is the nbr of the Info row whose Vallu2 is set to '0' before printing; the preview
// request must then carry no heading.
void ViewTest::printsShownDocument_data() {
    QTest::addColumn<DocumentType>("type");
    QTest::addColumn<int>("headingRow");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("notPrinted");
    QTest::newRow("sale, second invoice")
        << DocumentType::SaleInvoice << 3 << "rptInvoice"
        << QStringList{"O'Brien", "Nokia N95", "Charger", "13000.00", "02:45:30 PM"} << QStringList{"Kamran"};
    // The price the goods went back at, under the caption "Cost".
    QTest::newRow("purchase return") << DocumentType::PurchaseReturn << 2 << "rptPReturn"
                                     << QStringList{"Bilal Mobiles", "Galaxy S2", "Cost", "19000.00"}
                                     << QStringList{"20000.00"};
}

void ViewTest::printsShownDocument() {
    QFETCH(DocumentType, type);
    QFETCH(int, headingRow);
    QFETCH(QString, layout);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, notPrinted);
    tdb_->db().exec("UPDATE Info SET Vallu2 = '0' WHERE nbr = ?", {headingRow});
    QWidget* view = open(type);
    // Previous moves the sale view to invoice 2, so O'Brien prints and invoice 3's customer Kamran
    // does not.
    if (type == DocumentType::SaleInvoice)
        find<QPushButton>(view, "Command7")->click();
    find<QPushButton>(view, "Command333")->click();
    auto* preview = qobject_cast<ReportPreview*>(topLevel("ReportPreview"));
    QVERIFY(preview);
    QCOMPARE(preview->request().layout, layout);
    QVERIFY(!preview->request().heading);
    const QString text = preview->plainText();
    for (const QString& s : printed)
        QVERIFY2(text.contains(s), qPrintable(s + " missing in:\n" + text));
    for (const QString& s : notPrinted)
        QVERIFY2(!text.contains(s), qPrintable(s + " printed in:\n" + text));
}

// Section numbers are those the session's rights use here: 3 for the sale kinds and 2 for the
// purchase kinds, with otherSection the opposite side.
void ViewTest::rightsEnablePrintAndEdit_data() {
    QTest::addColumn<DocumentType>("type");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("otherSection");
    QTest::newRow("sale") << DocumentType::SaleInvoice << 3 << 2;
    QTest::newRow("sale return") << DocumentType::SaleReturn << 3 << 2;
    QTest::newRow("purchase") << DocumentType::Purchase << 2 << 3;
    QTest::newRow("purchase return") << DocumentType::PurchaseReturn << 2 << 3;
}

void ViewTest::rightsEnablePrintAndEdit() {
    QFETCH(DocumentType, type);
    QFETCH(int, section);
    QFETCH(int, otherSection);
    // The other section loses its Reports and Edit rights first, to show that they do not reach
    // this view.
    ws_->session.setRight(otherSection, Right::Reports, false);
    ws_->session.setRight(otherSection, Right::Edit, false);
    ws_->session.setRight(section, Right::Edit, false);
    QWidget* view = open(type);
    QVERIFY(find<QPushButton>(view, "Command333")->isEnabled());
    QVERIFY(!find<QPushButton>(view, "WanButton6")->isEnabled());
    // The view is closed and its deletion run before the second open, so that open does not meet
    // the first window still alive with the old rights.
    view->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ws_->session.setRight(section, Right::Edit, true);
    ws_->session.setRight(section, Right::Reports, false);
    view = open(type);
    // With Edit back on and Reports off, print is disabled and edit enabled.
    QVERIFY(!find<QPushButton>(view, "Command333")->isEnabled());
    QVERIFY(find<QPushButton>(view, "WanButton6")->isEnabled());
}

// Each kind names its entry window, the captions of Show and Edit, and the newest number, which
// Edit must load.
void ViewTest::editAndShowOpenTheEntryWindow_data() {
    QTest::addColumn<DocumentType>("type");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("editCaption");
    QTest::addColumn<QString>("showCaption");
    QTest::addColumn<qint64>("number");
    QTest::newRow("sale") << DocumentType::SaleInvoice << "frmInvoice"
                          << "Edit Invoice"
                          << "Show Sale Invoice" << qint64(3);
    QTest::newRow("sale return") << DocumentType::SaleReturn << "frmSaleRet"
                                 << "Edit SR"
                                 << "Show Sale Return" << qint64(1);
    QTest::newRow("purchase") << DocumentType::Purchase << "frmStockIn"
                              << "Edit Invoice"
                              << "Show Purchase" << qint64(2);
    QTest::newRow("purchase return") << DocumentType::PurchaseReturn << "frmStockRet"
                                     << "Edit PR"
                                     << "Show Purch Return" << qint64(1);
}

void ViewTest::editAndShowOpenTheEntryWindow() {
    QFETCH(DocumentType, type);
    QFETCH(QString, entry);
    QFETCH(QString, editCaption);
    QFETCH(QString, showCaption);
    QFETCH(qint64, number);
    QWidget* view = open(type);
    auto* show = find<QPushButton>(view, "WanButton1");
    auto* edit = find<QPushButton>(view, "WanButton6");
    QCOMPARE(show->text(), showCaption);
    QCOMPARE(edit->text(), editCaption);
    // Show opens the entry window without editing; Edit then puts that same window into editing on
    // the shown document.
    show->click();
    auto* window = qobject_cast<DocumentWindow*>(ws_->host.find(entry));
    QVERIFY(window);
    QVERIFY(!window->isEditing());
    edit->click();
    QVERIFY(window->isEditing());
    QCOMPARE(window->documentNumber(), number);
}

// A second workstation tagged "[ TILL2 ]" edits invoice 2, and TempInv must then hold two rows
// under that computer tag, one per line of invoice 2.
void ViewTest::editReopensInTheInvoiceWindow() {
    Workstation ws(tdb_->db(), "[ TILL2 ]");
    registerInquiryWindows(ws.host);
    registerDocumentWindows(ws.host);
    QWidget* view = ws.host.open("frmInvVw");
    find<QPushButton>(view, "Command7")->click();
    find<QPushButton>(view, "WanButton6")->click();
    auto* entry = qobject_cast<DocumentWindow*>(ws.host.find("frmInvoice"));
    QVERIFY(entry);
    QCOMPARE(entry->documentNumber(), 2);
    QVERIFY(entry->isEditing());
    QCOMPARE(rowCount(tdb_->db(), "TempInv", "CompN = ?", {ws.session.computerTag}), 2);
    // Its windows are closed and deleted before the local workstation leaves scope.
    ws.host.closeAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Roll papers print through RollReceiptPreview and A4 through ReportPreview.
void ViewTest::reprintFollowsThePaper_data() {
    QTest::addColumn<DocumentType>("type");
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("preview");
    QTest::newRow("invoice on a roll") << DocumentType::SaleInvoice << int(ReceiptPaper::Roll80)
                                       << "RollReceiptPreview";
    QTest::newRow("return on a roll") << DocumentType::SaleReturn << int(ReceiptPaper::Roll58) << "RollReceiptPreview";
    QTest::newRow("invoice on A4") << DocumentType::SaleInvoice << int(ReceiptPaper::A4) << "ReportPreview";
}

void ViewTest::reprintFollowsThePaper() {
    QFETCH(DocumentType, type);
    QFETCH(int, paper);
    QFETCH(QString, preview);
    saveReceiptSettings(tdb_->db(), {ReceiptPaper(paper), QString()});
    QWidget* view = open(type);
    find<QPushButton>(view, "Command333")->click();
    QVERIFY(topLevel(preview));
    // The other preview must not open as well.
    const QString other = preview == QLatin1String("ReportPreview") ? QStringLiteral("RollReceiptPreview")
                                                                    : QStringLiteral("ReportPreview");
    QVERIFY(!topLevel(other));
}

// At the size it opens with, the receipt's preview shows Print and Save as PDF, not an overflow
// button; Save as PDF writes the receipt.
void ViewTest::receiptPreviewShowsPrintAndPdf() {
    saveReceiptSettings(tdb_->db(), {ReceiptPaper::Roll80, QString()});
    QWidget* view = open(DocumentType::SaleInvoice);
    find<QPushButton>(view, "Command333")->click();
    auto* preview = qobject_cast<QPrintPreviewDialog*>(topLevel(QStringLiteral("RollReceiptPreview")));
    QVERIFY(preview);
    // The toolbar lays out its buttons only once it is shown, so the test waits for the window to
    // be exposed and then retries until Print's button is visible.
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    auto* bar = preview->findChild<QToolBar*>();
    QVERIFY(bar);
    QAction* print = nullptr;
    QAction* pdf = bar->findChild<QAction*>(QStringLiteral("cmdPdf"));
    // Print is found by its text with the & mnemonic stripped; Save as PDF is found by its object
    // name, cmdPdf.
    for (QAction* a : bar->actions())
        if (a->text().remove(u'&') == QLatin1String("Print"))
            print = a;
    QVERIFY(print && pdf);
    QTRY_VERIFY(bar->widgetForAction(print) && bar->widgetForAction(print)->isVisible());
    QVERIFY(bar->widgetForAction(pdf) && bar->widgetForAction(pdf)->isVisible());
    // qt_toolbarext_button is the overflow button Qt adds to a toolbar; it must be absent or
    // hidden.
    auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbarext_button"));
    QVERIFY(!more || !more->isVisible());

    const QString path = tdb_->dir() + QStringLiteral("/receipt.pdf");
    // choosePdfPath is a static hook, replaced for the trigger and restored straight after. The
    // replacement returns the path only when the suggested name holds "Sale Invoice 3", the shown
    // invoice, so a wrong name saves nothing and the size check fails.
    const auto keep = ReportPreview::choosePdfPath;
    ReportPreview::choosePdfPath = [&](QWidget*, const QString& suggested) {
        return suggested.contains(QStringLiteral("Sale Invoice 3")) ? path : QString();
    };
    pdf->trigger();
    ReportPreview::choosePdfPath = keep;
    QVERIFY(QFile(path).size() > 0);
    // The last message names the saved file with native separators.
    QCOMPARE(ws_->prompter.lastText(), QStringLiteral("The PDF file was saved as\n") + QDir::toNativeSeparators(path));
}

VELKOR_TEST_MAIN(ViewTest)
#include "tst_view.moc"
