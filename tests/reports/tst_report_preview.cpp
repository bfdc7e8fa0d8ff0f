/*
 * Tests the report preview window. Each test builds a ReportRequest, either sale invoice 7 or a
 * company list, and opens it through showReport or showPresentStock. It then checks the window,
 * its page navigation, its printed and PDF output, and the messages the workstation's prompter
 * collected. init gives each test a freshly seeded database and workstation. cleanup closes every
 * window, drains events and restores the PDF path chooser that tests replace. PDF output is read
 * back by running the external pdftotext and pdfinfo tools, so both must be installed for the PDF
 * checks to pass.
 */
#include "support/test_support.h"

#include "report_fixture.h"

#include "reports/document_print.h"
#include "reports/present_stock.h"
#include "reports/report_preview.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

using namespace velkor;
using velkor::test::TestDatabase;
using velkor::test::Workstation;

namespace {

// The text of a PDF (or of one of its pages) as pdftotext reads it.
QString pdfText(const QString& path, int page = 0) {
    // -layout keeps text in its printed columns, so a caption and its value stay on the same line
    // as they appear on the page.
    QStringList args{QStringLiteral("-layout")};
    // Page numbers count from 1, and 0 means the whole document; giving the same page to -f and -l
    // limits the output to that one page.
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    // "-" makes pdftotext write to standard output, which is read below instead of a file.
    args << path << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    // A failure, a nonzero exit or a run longer than 30 seconds gives an empty string, so a later
    // contains() check fails rather than the test hanging.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The title a PDF file carries, as pdfinfo reads it.
QString pdfTitle(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    // pdfinfo prints "Title:" followed by padding spaces; mid(6) drops the six-character key and
    // trimmed() drops the padding.
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Title:")))
            return line.mid(6).trimmed();
    return {};
}

// Fixed header values make the rendered invoice identical on every run, so it can be compared with
// the stored expected text.
ReportRequest invoice7(Database& db) {
    const DocumentPrintHeader h{
        QStringLiteral("Bilal Khan "),  QStringLiteral("Model Town"), QStringLiteral("35202-3333333-3"),
        QStringLiteral("0333-3333333"), QStringLiteral("7"),          QStringLiteral("01-Jul-2024")};
    return documentReport(db, DocumentType::SaleInvoice, 7, h, true);
}

// The rptCompany layout prints two columns. Ordering by CMP fixes the row order that the
// long-report test checks line by line.
ReportRequest companies() {
    ReportRequest r;
    r.layout = QStringLiteral("rptCompany");
    r.statement = QStringLiteral("Select CMP, CName from Company order by CMP");
    return r;
}

} // namespace

class ReportPreviewTest : public QObject {
    Q_OBJECT
private slots:
    // Test mode points QStandardPaths at test locations, so suggested save paths never land in the
    // user's real folders. The real chooser is saved once so cleanup can put it back after each
    // test.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        savedChooser = ReportPreview::choosePdfPath;
    }
    void init() {
        tdb = std::make_unique<TestDatabase>();
        velkor::test::seedShop(tdb->db());
        ws = std::make_unique<Workstation>(tdb->db());
    }
    // Windows are closed and pending events processed before the workstation and database are
    // destroyed, so no preview outlives the context it was opened with.
    void cleanup() {
        ws->host.closeAll();
        QApplication::processEvents();
        ws.reset();
        tdb.reset();
        ReportPreview::choosePdfPath = savedChooser;
    }

    void previewOpensBesideOtherWindows();
    void tooFewColumnsShowsAMessageAndNoPreview();
    void refusedStatementShowsTheEngineError();
    void printingTheLayoutAgainReplacesItsPreview();
    void printerGetsTheSameDocument();
    void saveAsPdfWritesTheReport();
    void saveAsPdfToAnUnwritablePlaceSaysSo();
    void captionsRepeatOnEveryPage();
    void cardsOnePerPage();
    void pdfTextSearchableAsTyped_data();
    void pdfTextSearchableAsTyped();
    void longReportShowsItsFirstPageWhileTheRestComes();
    void cancelledPdfLeavesNoFile();
    void presentStockAlwaysWithHeading();

private:
    std::unique_ptr<TestDatabase> tdb;
    std::unique_ptr<Workstation> ws;
    // Holds the original static choosePdfPath hook between tests.
    std::function<QString(QWidget*, const QString&)> savedChooser;
    // One temporary directory serves every test in the run, so each test writes to its own file
    // name.
    QTemporaryDir tmp;
};

// showReport must return at once with a visible, modeless window while the calling window stays
// usable.
void ReportPreviewTest::previewOpensBesideOtherWindows() {
    QWidget other;
    other.setObjectName(QStringLiteral("frmInvoice"));
    other.show();
    const ReportRequest req = invoice7(tdb->db());
    QElapsedTimer clock;
    clock.start();
    ReportPreview* preview = showReport(ws->ctx, &other, req);
    // A generous bound: returning at all within 10 seconds shows the call did not block in a modal
    // loop.
    QVERIFY(clock.elapsed() < 10000); // returned without waiting for the user
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    QVERIFY(!preview->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(velkor::test::topLevel(QStringLiteral("ReportPreview")), preview);
    QCOMPARE(preview->windowTitle(), QStringLiteral("Invoice"));
    QCOMPARE(preview->request().layout, QStringLiteral("rptInvoice"));
    QCOMPARE(preview->request().labels.value("Label17"), QStringLiteral("02:05:09 PM"));
    QVERIFY(ws->prompter.messages.isEmpty());

    QFile expected(QStringLiteral(VELKOR_REPORTS_EXPECTED_DIR "/rptInvoice.txt"));
    QVERIFY(expected.open(QIODevice::ReadOnly));
    // withoutToday strips the current date, which would otherwise make the comparison with the
    // stored text fail every day.
    QCOMPARE(velkor::test::withoutToday(preview->plainText()), QString::fromUtf8(expected.readAll()));

    // The other window still works while the preview is open.
    QVERIFY(other.isVisible());
    QVERIFY(other.isEnabled());
}

// A one-column statement for a two-column layout gives exactly one Critical message naming both
// counts, and showReport returns null without opening a window.
void ReportPreviewTest::tooFewColumnsShowsAMessageAndNoPreview() {
    ReportRequest req = companies();
    req.statement = QStringLiteral("Select CMP from Company");
    QCOMPARE(showReport(ws->ctx, nullptr, req), nullptr);
    QCOMPARE(ws->prompter.messages.size(), 1);
    QCOMPARE(ws->prompter.messages[0].text,
             QStringLiteral("The report \"Company Report\" prints 2 columns, but its statement gives only 1."));
    QCOMPARE(ws->prompter.messages[0].caption, QStringLiteral("Report"));
    QCOMPARE(ws->prompter.messages[0].icon, Icon::Critical);
    QCOMPARE(velkor::test::topLevel(QStringLiteral("ReportPreview")), nullptr);
}

// An engine error is shown under the "Database" caption, and its text names the missing table.
void ReportPreviewTest::refusedStatementShowsTheEngineError() {
    ReportRequest req = companies();
    req.statement = QStringLiteral("Select CMP, CName from NoSuchTable");
    QCOMPARE(showReport(ws->ctx, nullptr, req), nullptr);
    QCOMPARE(ws->prompter.messages.size(), 1);
    QCOMPARE(ws->prompter.messages[0].caption, QStringLiteral("Database"));
    QVERIFY(ws->prompter.messages[0].text.contains(QStringLiteral("NoSuchTable"), Qt::CaseInsensitive));
    QCOMPARE(velkor::test::topLevel(QStringLiteral("ReportPreview")), nullptr);
}

// QPointer becomes null if the preview is deleted, so the checks below accept the first preview
// being either deleted or just hidden.
void ReportPreviewTest::printingTheLayoutAgainReplacesItsPreview() {
    QPointer<ReportPreview> first = showReport(ws->ctx, nullptr, companies());
    QPointer<ReportPreview> other = showPresentStock(ws->ctx, nullptr);
    QVERIFY(first && other);
    // The rename happens after the first preview opens, so the second one shows the new name only
    // if it reads the data again.
    tdb->db().exec(QStringLiteral("UPDATE Company SET CName = 'Nokia Renamed' WHERE CMP = 2"));
    QPointer<ReportPreview> second = showReport(ws->ctx, nullptr, companies());
    QVERIFY(second);
    QVERIFY(second->plainText().contains(QStringLiteral("Nokia Renamed")));
    QVERIFY(!first || !first->isVisible());
    QVERIFY(other && other->isVisible()); // another layout stays open
    int companyPreviews = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible() && p->request().layout == "rptCompany")
            ++companyPreviews;
    QCOMPARE(companyPreviews, 1);
    // Escape closes the preview.
    second->activateWindow();
    // Key clicks go to the active window, so the test waits for activation before sending Escape.
    QVERIFY(QTest::qWaitForWindowActive(second));
    QTest::keyClick(second, Qt::Key_Escape);
    QVERIFY(!second || !second->isVisible());
}

// The static choosePrinter hook is swapped for one that prints to a PDF file. It is restored right
// after the click because cleanup restores only choosePdfPath.
void ReportPreviewTest::printerGetsTheSameDocument() {
    ReportPreview* preview = showReport(ws->ctx, nullptr, invoice7(tdb->db()));
    QVERIFY(preview);
    const QString path = tmp.filePath(QStringLiteral("printed.pdf"));
    auto savedPrinter = ReportPreview::choosePrinter;
    ReportPreview::choosePrinter = [&](QWidget*, QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    };
    QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("cmdPrint")), Qt::LeftButton);
    ReportPreview::choosePrinter = savedPrinter;
    const QString text = pdfText(path);
    QVERIFY2(text.contains(QStringLiteral("SALE INVOICE")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Galaxy B20 Black")));
    QVERIFY(text.contains(QStringLiteral("35000.50")));
}

void ReportPreviewTest::saveAsPdfWritesTheReport() {
    ReportPreview* preview = showReport(ws->ctx, nullptr, invoice7(tdb->db()));
    QVERIFY(preview);
    // The chosen path has no extension; the checks below expect ".pdf" to be appended to it.
    const QString path = tmp.filePath(QStringLiteral("invoice"));
    QString suggested;
    ReportPreview::choosePdfPath = [&](QWidget*, const QString& s) {
        suggested = s;
        return path;
    };
    QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("cmdPdf")), Qt::LeftButton);
    // Named by the document and the day, titled by the document.
    QVERIFY2(suggested.endsWith(QStringLiteral("/Invoice 7 %1.pdf").arg(QDate::currentDate().toString(Qt::ISODate))),
             qPrintable(suggested));
    QVERIFY(QFile::exists(path + QStringLiteral(".pdf")));
    QCOMPARE(pdfTitle(path + QStringLiteral(".pdf")), QStringLiteral("Invoice 7"));
    const QString text = pdfText(path + QStringLiteral(".pdf"));
    QVERIFY2(text.contains(QStringLiteral("SALE INVOICE")), qPrintable(text));
    for (const char* shown :
         {"Velkor Mobiles", "Bilal Khan", "Galaxy B20 Black", "34500.50", "35000.50", "02:05:09 PM"})
        QVERIFY2(text.contains(QString::fromUtf8(shown)), qPrintable(text));
    // The window says where the file went.
    QCOMPARE(ws->prompter.messages.size(), 1);
    QCOMPARE(ws->prompter.messages[0].caption, QStringLiteral("Save as PDF"));
    QCOMPARE(ws->prompter.messages[0].icon, Icon::Information);
    QVERIFY(ws->prompter.messages[0].text.contains(path + QStringLiteral(".pdf")));

    // Cancelling the dialog writes nothing.
    ReportPreview::choosePdfPath = [](QWidget*, const QString&) { return QString(); };
    QVERIFY(!preview->saveAsPdf());
}

void ReportPreviewTest::saveAsPdfToAnUnwritablePlaceSaysSo() {
    ReportPreview* preview = showReport(ws->ctx, nullptr, companies());
    QVERIFY(preview);
    // The folders on this path do not exist, so the write fails; saveAsPdf returns false, shows
    // one Critical message with the path, and leaves the preview open.
    const QString path = tmp.filePath(QStringLiteral("no/such/folder/list.pdf"));
    ReportPreview::choosePdfPath = [&](QWidget*, const QString&) { return path; };
    QVERIFY(!preview->saveAsPdf());
    QCOMPARE(ws->prompter.messages.size(), 1);
    QCOMPARE(ws->prompter.messages[0].caption, QStringLiteral("Save as PDF"));
    QCOMPARE(ws->prompter.messages[0].icon, Icon::Critical);
    QVERIFY(ws->prompter.messages[0].text.contains(path));
    QVERIFY(preview->isVisible());
}

void ReportPreviewTest::captionsRepeatOnEveryPage() {
    Database& db = tdb->db();
    {
        Transaction tx(db);
        // CMP 10 to 199 adds 190 rows, which with the 2 seeded companies gives the 192 the footer
        // must show.
        for (int i = 10; i < 200; ++i)
            db.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (?, ?)"),
                    {i, QStringLiteral("Company number %1").arg(i)});
        tx.commit();
    }
    ReportPreview* preview = showReport(ws->ctx, nullptr, companies());
    QVERIFY(preview);
    const int pages = preview->pageCount();
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    QCOMPARE(preview->currentPage(), 1);
    QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("cmdNextPage")), Qt::LeftButton);
    QCOMPARE(preview->currentPage(), 2);
    QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("cmdLastPage")), Qt::LeftButton);
    QCOMPARE(preview->currentPage(), pages);
    // Next on the last page stays on the last page.
    QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("cmdNextPage")), Qt::LeftButton);
    QCOMPARE(preview->currentPage(), pages);
    QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("cmdFirstPage")), Qt::LeftButton);
    QCOMPARE(preview->currentPage(), 1);
    preview->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(preview));
    QTest::keyClick(preview, Qt::Key_PageDown);
    QCOMPARE(preview->currentPage(), 2);
    const qreal zoom = preview->zoomFactor();
    QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("cmdZoomIn")), Qt::LeftButton);
    QVERIFY(preview->zoomFactor() > zoom);

    const QString path = tmp.filePath(QStringLiteral("companies.pdf"));
    ReportPreview::choosePdfPath = [&](QWidget*, const QString&) { return path; };
    QVERIFY(preview->saveAsPdf());
    // Column captions repeat on page 2, but the report title appears only on the first page.
    const QString second = pdfText(path, 2);
    QVERIFY2(second.contains(QStringLiteral("Company Name")), qPrintable(second));
    QVERIFY(!second.contains(QStringLiteral("Company Report"))); // the title prints once
    const QString last = pdfText(path, pages);
    QVERIFY(last.contains(QStringLiteral("Company Name")));
    QVERIFY(last.contains(QStringLiteral("Total:")));
    QVERIFY(last.contains(QStringLiteral("192"))); // 2 + 190 rows
}

// Each row the statement returns becomes its own page: 4 rows give 4 pages, and the label text
// appears once per page.
void ReportPreviewTest::cardsOnePerPage() {
    ReportRequest req;
    req.layout = QStringLiteral("rptSearchDev");
    req.statement = QStringLiteral(
        "SELECT PName, CmpName, MdName, IME1, IME2, IME3, IME4, SName, Address, CNIC, Contact, Dat, STime, Crd "
        "FROM QStockIn WHERE Crd = 5 ORDER BY SNO");
    req.labels = {{QStringLiteral("Label8"), QStringLiteral("Supplier Details")},
                  {QStringLiteral("Label19"), QStringLiteral("Mobile Purchased from Supplier")}};
    ReportPreview* preview = showReport(ws->ctx, nullptr, req);
    QVERIFY(preview);
    QCOMPARE(preview->pageCount(), 4);
    QCOMPARE(preview->plainText().count(QStringLiteral("Mobile Purchased from Supplier")), 4);
}

// Each name holds letter pairs that fonts often draw as single ligature glyphs. The PDF text must
// still extract as the plain letters typed.
void ReportPreviewTest::pdfTextSearchableAsTyped_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("fi") << QStringLiteral("Infinix");
    QTest::newRow("ff, fl") << QStringLiteral("Offline fluff");
    QTest::newRow("ffi") << QStringLiteral("Officer");
}

void ReportPreviewTest::pdfTextSearchableAsTyped() {
    QFETCH(QString, name);
    // init runs before each data row, so CMP 9 is inserted into a fresh database each time.
    tdb->db().exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (9, ?)"), {name});
    ReportPreview* preview = showReport(ws->ctx, nullptr, companies());
    QVERIFY(preview);
    const QString path = tmp.filePath(QStringLiteral("searchable.pdf"));
    ReportPreview::choosePdfPath = [&](QWidget*, const QString&) { return path; };
    QVERIFY(preview->saveAsPdf());
    const QString text = pdfText(path);
    QVERIFY2(text.contains(name), qPrintable(text));
    QCOMPARE(pdfTitle(path), QStringLiteral("Company Report"));
}

void ReportPreviewTest::longReportShowsItsFirstPageWhileTheRestComes() {
    Database& db = tdb->db();
    // 3000 rows are enough for showReport to return before every row is read.
    constexpr int kCompanies = 3000;
    {
        Transaction tx(db);
        for (int i = 10; i < 10 + kCompanies; ++i)
            db.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (?, ?)"),
                    {i, QStringLiteral("Company number %1").arg(i)});
        tx.commit();
    }
    ReportPreview* preview = showReport(ws->ctx, nullptr, companies());
    QVERIFY(preview);
    // The first page is there before the later rows are read.
    QVERIFY(preview->pagesReady() >= 1);
    QVERIFY(!preview->isComplete());
    QCOMPARE(preview->currentPage(), 1);
    // While rows are still coming, the page count label ends with '+'.
    QVERIFY(preview->findChild<QLabel*>(QStringLiteral("lblPages"))->text().endsWith(u'+'));
    // The rest comes in between events, and the preview opens readable: page width, at the top.
    QTRY_VERIFY_WITH_TIMEOUT(preview->isComplete(), 60000);
    const int pages = preview->pageCount();
    QVERIFY2(pages > 40, qPrintable(QString::number(pages)));
    QCOMPARE(preview->findChild<QLabel*>(QStringLiteral("lblPages"))->text(), QStringLiteral("of %1").arg(pages));
    auto* view = preview->findChild<QScrollArea*>(QStringLiteral("pages"));
    QCOMPARE(view->verticalScrollBar()->value(), 0);
    // Page-width zoom: the page fits inside the viewport yet fills more than three quarters of it.
    QVERIFY(view->widget()->width() <= view->viewport()->width());
    QVERIFY(view->widget()->width() > view->viewport()->width() * 3 / 4);

    // Every row once, in order, and the footer counts them all.
    const QStringList lines = preview->plainText().split(u'\n');
    // Rows must appear in CMP order with no gaps or repeats: starting at 10, each matching line
    // must be the next number, ending at 3010.
    int next = 10;
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("Company number ")))
            QCOMPARE(line, QStringLiteral("Company number %1").arg(next++));
    QCOMPARE(next, 10 + kCompanies);
    // The footer total is 3002, that is 3000 inserted plus 2 seeded companies.
    QVERIFY(lines.contains(QString::number(kCompanies + 2)));

    // A page deep in the report shows its own rows, and the PDF holds every page.
    preview->showPage(pages / 2);
    QCOMPARE(preview->currentPage(), pages / 2);
    const QString path = tmp.filePath(QStringLiteral("long.pdf"));
    ReportPreview::choosePdfPath = [&](QWidget*, const QString&) { return path; };
    QVERIFY(preview->saveAsPdf());
    QVERIFY(pdfText(path, pages).contains(QString::number(kCompanies + 2)));
    // Asking for the page after the last gives no text, so the PDF has exactly pageCount pages.
    QVERIFY(pdfText(path, pages + 1).isEmpty());
}

// Saving a long report shows its progress; Cancel stops it, leaves no file (nor a half one, and
// keeps a file of that name that was there), and says nothing more.
void ReportPreviewTest::cancelledPdfLeavesNoFile() {
    Database& db = tdb->db();
    {
        Transaction tx(db);
        for (int i = 10; i < 2010; ++i)
            db.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (?, ?)"),
                    {i, QStringLiteral("Company number %1").arg(i)});
        tx.commit();
    }
    ReportPreview* preview = showReport(ws->ctx, nullptr, companies());
    QVERIFY(preview);
    QDir dir(tmp.filePath(QStringLiteral("cancel")));
    QVERIFY(dir.mkpath(QStringLiteral(".")));
    const QString path = dir.filePath(QStringLiteral("long.pdf"));
    ReportPreview::choosePdfPath = [&](QWidget*, const QString&) { return path; };
    int progressShown = 0;
    // A zero-delay timer runs once saveAsPdf enters its own event processing, which is when the
    // progress dialog exists. The count rises only if that dialog was found.
    const auto cancelWhenShown = [&] {
        QTimer::singleShot(0, preview, [&] {
            if (auto* progress = preview->findChild<QProgressDialog*>(QStringLiteral("PdfProgress"))) {
                ++progressShown;
                progress->cancel();
            }
        });
    };
    // Cancelled while the rows are still being read, and again while the pages are written.
    cancelWhenShown();
    QVERIFY(!preview->saveAsPdf());
    QVERIFY(!QFile::exists(path));
    QTRY_VERIFY_WITH_TIMEOUT(preview->isComplete(), 60000);
    cancelWhenShown();
    QVERIFY(!preview->saveAsPdf());
    QCOMPARE(progressShown, 2);
    // Listing hidden files too catches any half-written or temporary file left behind.
    QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(ws->prompter.messages.isEmpty());

    // A file of that name stays as it was.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("kept");
    old.close();
    cancelWhenShown();
    QVERIFY(!preview->saveAsPdf());
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("kept"));
    QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("long.pdf")});

    // Not cancelled, it is written whole.
    QVERIFY(preview->saveAsPdf());
    QVERIFY(pdfText(path, preview->pageCount()).contains(QStringLiteral("Company number 2009")));
}

void ReportPreviewTest::presentStockAlwaysWithHeading() {
    // With Info.Vallu2 set to '0', the present stock preview still opens with its title and
    // matches the stored expected text.
    tdb->db().exec(QStringLiteral("UPDATE Info SET Vallu2 = '0'"));
    ReportPreview* preview = showPresentStock(ws->ctx, nullptr);
    QVERIFY(preview);
    QCOMPARE(preview->windowTitle(), QStringLiteral("Present Stock Report"));
    QFile expected(QStringLiteral(VELKOR_REPORTS_EXPECTED_DIR "/rptPresentStock.txt"));
    QVERIFY(expected.open(QIODevice::ReadOnly));
    QCOMPARE(velkor::test::withoutToday(preview->plainText()), QString::fromUtf8(expected.readAll()));
}

VELKOR_TEST_MAIN(ReportPreviewTest)
#include "tst_report_preview.moc"
