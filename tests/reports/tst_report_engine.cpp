/*
 * Checks the report engine against the shop that seedShop puts in a fresh database before each
 * test. Each layout's rendered text must equal its stored expected file, and setting
 * VELKOR_WRITE_EXPECTED rewrites those files instead of comparing. Other tests fill reports
 * directly. They check that columns follow the statement's order and that short statements,
 * unknown layouts and failing SQL raise errors. They also cover the business heading with its logo
 * file and per-window flag, the formatting of single values, document printouts built from stored
 * rows, and the present stock list. The logo file is removed before and after every test, so only
 * headingBlock sees one.
 */
#include "support/test_support.h"

#include "report_fixture.h"

#include "reports/document_print.h"
#include "reports/present_stock.h"
#include "reports/report.h"
#include "reports/report_fill.h"
#include "reports/report_render.h"
#include "reports/report_stream.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTextDocument>
#include <memory>

using namespace velkor;
using velkor::test::TestDatabase;

using RequestMaker = std::function<velkor::ReportRequest(velkor::Database&)>;
// Lets QTest data columns hold the request-building function and the two enums.
Q_DECLARE_METATYPE(RequestMaker)
Q_DECLARE_METATYPE(velkor::DocumentType)
Q_DECLARE_METATYPE(velkor::ReportFormat)

namespace {

// Labels fill named boxes of the layout and heading turns the business heading on or off. Binds
// fill the statement's "?" marks in order.
ReportRequest request(const char* layout, const char* statement, QHash<QString, QString> labels = {},
                      bool heading = true, QVariantList binds = {}) {
    ReportRequest r;
    r.layout = QString::fromLatin1(layout);
    r.statement = QString::fromUtf8(statement);
    r.labels = std::move(labels);
    r.heading = heading;
    r.binds = std::move(binds);
    return r;
}

// Name, address, CNIC, contact, number and date, in that order. The name's trailing space is kept:
// Label12 must read "Bilal Khan ".
DocumentPrintHeader partyBlock(const char* number, const char* date) {
    return {QStringLiteral("Bilal Khan "),  QStringLiteral("Model Town"), QStringLiteral("35202-3333333-3"),
            QStringLiteral("0333-3333333"), QString::fromLatin1(number),  QString::fromLatin1(date)};
}

// Wraps a request that needs no database, so it can share a column with rows that build theirs
// through documentReport.
RequestMaker fixed(const ReportRequest& r) {
    return [r](Database&) { return r; };
}

// The printing date is taken out, so the text stays equal to its expected file on any day.
QString rendered(Database& db, const ReportRequest& r) {
    ReportStream stream(db, r);
    stream.readAll();
    return velkor::test::withoutToday(stream.book().plainText());
}

QString expectedPath(const QString& name) {
    // The directory comes from a build-time macro, joined to "/" by literal concatenation.
    return QStringLiteral(VELKOR_REPORTS_EXPECTED_DIR "/") + name + QStringLiteral(".txt");
}

} // namespace

class ReportEngineTest : public QObject {
    Q_OBJECT
private slots:
    // Qt's test mode points the standard locations at test folders, so logoFilePath never touches
    // a real logo.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        // Removes any logo left behind, so a heading row without a logo file really has none.
        QFile::remove(logoFilePath());
        tdb = std::make_unique<TestDatabase>();
        // Each test gets its own database, so the Info updates made by one test do not reach the
        // next.
        velkor::test::seedShop(tdb->db());
    }
    void cleanup() {
        // The database goes first, then the logo.
        tdb.reset();
        QFile::remove(logoFilePath());
    }

    void layoutRendersAsExpected_data();
    void layoutRendersAsExpected();
    void swappedColumnsSwapThePrintout();
    void tooFewColumnsIsAClearError_data();
    void tooFewColumnsIsAClearError();
    void refusedStatementIsTheEngineError();
    void unknownLayoutIsAClearError();
    void headingBlock_data();
    void headingBlock();
    void headingFlagReadsOwnRow_data();
    void headingFlagReadsOwnRow();
    void valueFormats_data();
    void valueFormats();
    void documentPrintsStoredRows_data();
    void documentPrintsStoredRows();
    void documentWithoutMasterRowPrintsTimeZero();
    void presentStockOrderAndTotals();

private:
    std::unique_ptr<TestDatabase> tdb;
};

void ReportEngineTest::layoutRendersAsExpected_data() {
    // The name of the expected file and the function that builds the request.
    QTest::addColumn<QString>("expected");
    QTest::addColumn<RequestMaker>("make");

    QTest::newRow("rptInvoice") << "rptInvoice" << RequestMaker([](Database& db) {
        // documentReport takes the document type, the stored document number, the printed header
        // block and the heading flag.
        return documentReport(db, DocumentType::SaleInvoice, 7, partyBlock("7", "01-Jul-2024"), true);
    });
    // The same invoice without the heading has its own expected file.
    QTest::newRow("rptInvoice without heading") << "rptInvoice_noheading" << RequestMaker([](Database& db) {
        return documentReport(db, DocumentType::SaleInvoice, 7, partyBlock("7", "01-Jul-2024"), false);
    });
    QTest::newRow("rptSaleRet") << "rptSaleRet" << RequestMaker([](Database& db) {
        return documentReport(db, DocumentType::SaleReturn, 3, partyBlock("3", "02-Jul-2024"), true);
    });
    QTest::newRow("rptStockIn") << "rptStockIn" << RequestMaker([](Database& db) {
        return documentReport(db, DocumentType::Purchase, 5, partyBlock("5", "01-Mar-2024"), true);
    });
    QTest::newRow("rptPReturn") << "rptPReturn" << RequestMaker([](Database& db) {
        return documentReport(db, DocumentType::PurchaseReturn, 4, partyBlock("4", "03-Jul-2024"), true);
    });
    // InvNo=InvNo holds for every row with a non-null number, so every invoice line prints.
    QTest::newRow("rptSaleRep")
        << "rptSaleRep"
        << fixed(request("rptSaleRep",
                         "SELECT Dat, InvNo, CmpName, MdName, PName, Sale, Qty, Net FROM QInvoice where InvNo=InvNo "
                         "order by Dat,InvNo,PName",
                         {{"Label6", "Date : All,     Customer : All"},
                          {"Label11", "Company : All,     Invoice # All"},
                          {"Label13", "Sale Report"}}));
    QTest::newRow("rptPurchRep")
        << "rptPurchRep"
        << fixed(request("rptPurchRep",
                         "SELECT Dat, CRD, CmpName, MdName, PName, Cost, Qty, Net FROM QStockIn where CRD=CRD "
                         "order by Dat,Crd,PName",
                         {{"Label6", "Date : All,     Supplier : All"},
                          {"Label11", "Company : All,     Card # All"},
                          {"Label13", "Purchase Report"}}));
    QTest::newRow("rptPresentStock") << "rptPresentStock" << fixed(presentStockReport());
    // The same IMEI is bound once for each of the four "?" marks.
    QTest::newRow("rptSearchDev")
        << "rptSearchDev"
        << fixed(request(
               "rptSearchDev",
               "SELECT PName, CmpName, MdName, IME1, IME2, IME3, IME4, SName, Address, CNIC, Contact, Dat, STime, Crd "
               "FROM QStockIn where (IME1 = ? or IME2 = ? or IME3 = ? or IME4 = ?) order by Crd",
               {{"Label8", "Supplier Details"}, {"Label19", "Mobile Purchased from Supplier"}}, true,
               {"356900000000011", "356900000000011", "356900000000011", "356900000000011"}));
    QTest::newRow("rptCompany") << "rptCompany"
                                << fixed(request("rptCompany", "Select CMP, CName from Company order by CMP"));
    // No company has CMP above 99. The expected file records how an empty report prints.
    QTest::newRow("rptCompany empty") << "rptCompany_empty"
                                      << fixed(request("rptCompany",
                                                       "Select CMP, CName from Company where CMP > 99 order by CMP"));
    QTest::newRow("rptModels")
        << "rptModels"
        << fixed(request("rptModels",
                         "SELECT DevModels.MdID, DevModels.MdName, DevModels.Cmp, Company.CName "
                         "FROM Company INNER JOIN DevModels ON Company.CMP = DevModels.Cmp order by MDName"));
    QTest::newRow("rptCustomer")
        << "rptCustomer"
        << fixed(request("rptCustomer", "Select CID, CName,Address,Contact,CNIC,Balance from Customer order by CID"));
    QTest::newRow("rptSupplier")
        << "rptSupplier"
        << fixed(request("rptSupplier", "Select SID,SName,Address,Contact,CNIC,Balance from Supplier order by SID"));
    // Customer 2's ledger. Label12 holds the balance text that goes into its box.
    QTest::newRow("rptCustAcc")
        << "rptCustAcc"
        << fixed(request(
               "rptCustAcc",
               "Select Dat,RefNo,Details,BillTot,AmtDue,AmtRec,Balance from CustAcc where CID = ? "
               "order by Dat,SNO,RefNo",
               {{"Label11", "Customer Name : Bilal Khan"}, {"Label15", "Address : Model Town"}, {"Label12", "7500"}},
               true, {2}));
    QTest::newRow("rptSuppAcc")
        << "rptSuppAcc"
        << fixed(request(
               "rptSuppAcc",
               "Select Dat,RefNo,Details,BillTot,AmtDue,AmtPaid,Balance from SuppAcc where SID = ? "
               "order by Dat,SNO,RefNo",
               {{"Label11", "Supplier Name : Ali Traders"}, {"Label15", "Address : Hall Road"}, {"Label12", "50950"}},
               true, {1}));
    // The LEFT JOIN and COALESCE give a bank with no entries a balance of 0 instead of dropping
    // it.
    QTest::newRow("rptBank")
        << "rptBank"
        << fixed(request("rptBank",
                         "SELECT Bank.BID, Bank.Name, Bank.AccNo, Bank.PhNo, "
                         "COALESCE(SUM(BStat.Deposite), 0) - COALESCE(SUM(BStat.Withdrawal), 0) AS Bal, AcTitle "
                         "FROM Bank LEFT JOIN BStat ON BStat.BID = Bank.BID "
                         "GROUP BY Bank.BID, Bank.Name, Bank.AccNo, Bank.PhNo, AcTitle order by Bank.BID"));
    QTest::newRow("rptBankStat")
        << "rptBankStat"
        << fixed(request("rptBankStat",
                         "select Nbr, Dat as Dated, Detail as Det, Deposite, Withdrawal, Bal as Balance from BStat "
                         "where BID = ? order by Nbr",
                         {{"Label11", "Bank : 1     City Bank"},
                          {"Label15", "From : 01/03/2024   To :31/03/2024,   Type : All Type Transactions"},
                          {"Label6", "Opening Balance :  0"}},
                         true, {1}));
    QTest::newRow("rptExp")
        << "rptExp"
        << fixed(request("rptExp",
                         "select SNO, Dat as Dated, EHead as HD, HName as Name, Details, Amount from Expenses "
                         "where SNO = SNO order by SNO",
                         {{"Label1", "Date  : All"}, {"Label2", "Exp. Head  : All"}}));
}

void ReportEngineTest::layoutRendersAsExpected() {
    QFETCH(QString, expected);
    QFETCH(RequestMaker, make);
    const ReportRequest req = make(tdb->db());
    const QString text = rendered(tdb->db(), req);
    QFile file(expectedPath(expected));
    // With the variable set, the current text becomes the expected file and the comparison is
    // skipped.
    if (qEnvironmentVariableIsSet("VELKOR_WRITE_EXPECTED")) {
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        QSKIP("expected text written");
    }
    // A missing expected file fails with its path.
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QCOMPARE(text, QString::fromUtf8(file.readAll()));
}

void ReportEngineTest::swappedColumnsSwapThePrintout() {
    Database& db = tdb->db();
    ReportRequest straight =
        request("rptInvoice",
                "SELECT   SNO, PName, MdName, IME1, IME2, Qty, Sale, Net FROM QInvoice where InvNo = ? order by SNO",
                {}, true, {7});
    // The same request with PName and MdName exchanged.
    ReportRequest swapped = straight;
    swapped.statement = QStringLiteral(
        "SELECT   SNO, MdName, PName, IME1, IME2, Qty, Sale, Net FROM QInvoice where InvNo = ? order by SNO");
    const FilledReport a = fillReport(db, straight);
    const FilledReport b = fillReport(db, swapped);
    QCOMPARE(a.rows.size(), 2);
    // Columns 2 and 3 hold what the statement put there: the boxes are filled by position, not by
    // column name.
    QCOMPARE(a.rows[0].mid(1, 2), QStringList({"Galaxy B20 Black", "B20"}));
    QCOMPARE(b.rows[0].mid(1, 2), QStringList({"B20", "Galaxy B20 Black"}));
    // The columns after the swapped pair are unchanged.
    QCOMPARE(b.rows[0].mid(3), a.rows[0].mid(3));
    // The printed text follows the same order.
    const QString text = rendered(db, swapped);
    // In the plain text the model now comes before the name, each on its own line.
    QVERIFY(text.indexOf(QStringLiteral("B20\nGalaxy B20 Black")) > 0);
}

void ReportEngineTest::tooFewColumnsIsAClearError_data() {
    QTest::addColumn<QString>("statement");
    // Seven columns against the invoice's eight boxes, once with rows and once with none. The
    // error comes in both cases.
    QTest::newRow("rows") << "SELECT SNO, PName, MdName, IME1, IME2, Qty, Sale FROM QInvoice WHERE InvNo = 7";
    QTest::newRow("no rows") << "SELECT SNO, PName, MdName, IME1, IME2, Qty, Sale FROM QInvoice WHERE InvNo = 999";
}

void ReportEngineTest::tooFewColumnsIsAClearError() {
    QFETCH(QString, statement);
    ReportRequest r;
    r.layout = QStringLiteral("rptInvoice");
    r.statement = statement;
    try {
        fillReport(tdb->db(), r);
        QFAIL("a statement of seven columns filled eight boxes");
    } catch (const ReportError& e) {
        // The message names the layout's title, "Invoice", and both counts.
        QCOMPARE(e.text(), QStringLiteral("The report \"Invoice\" prints 8 columns, but its statement gives only 7."));
    }
}

void ReportEngineTest::refusedStatementIsTheEngineError() {
    ReportRequest r = request("rptCompany", "SELECT CMP, CName FROM NoSuchTable");
    // A statement the database refuses surfaces as DbError, not as a ReportError.
    QVERIFY_THROWS_EXCEPTION(DbError, fillReport(tdb->db(), r));
}

void ReportEngineTest::unknownLayoutIsAClearError() {
    ReportRequest r = request("rptNothing", "SELECT CMP, CName FROM Company");
    QVERIFY_THROWS_EXCEPTION(ReportError, fillReport(tdb->db(), r));
    // Layouts are found regardless of the letter case of their name.
    QVERIFY(findLayout(QStringLiteral("RPTINVOICE")));
}

void ReportEngineTest::headingBlock_data() {
    QTest::addColumn<bool>("heading");
    QTest::addColumn<bool>("logoFile");
    QTest::addColumn<bool>("printsText");
    QTest::addColumn<bool>("printsLogo");
    QTest::newRow("on, logo file") << true << true << true << true;
    QTest::newRow("on, no logo file") << true << false << true << false;
    // With the heading off, neither the text nor the logo prints, even when a logo file exists.
    QTest::newRow("off, logo file") << false << true << false << false;
}

void ReportEngineTest::headingBlock() {
    QFETCH(bool, heading);
    QFETCH(bool, logoFile);
    QFETCH(bool, printsText);
    QFETCH(bool, printsLogo);
    if (logoFile) {
        // The logo folder may not exist yet in test mode.
        QVERIFY(QDir().mkpath(QFileInfo(logoFilePath()).path()));
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::red);
        // A 40 × 20 red JPEG at the logo path is enough for the heading to hold a picture.
        QVERIFY(logo.save(logoFilePath(), "JPG"));
    }
    ReportRequest r = request("rptCompany", "Select CMP, CName from Company order by CMP", {}, heading);
    const FilledReport filled = fillReport(tdb->db(), r);
    QCOMPARE(filled.businessName, printsText ? QStringLiteral("Velkor Mobiles") : QString());
    QCOMPARE(filled.address, printsText ? QStringLiteral("12 Mall Road, Lahore") : QString());
    QCOMPARE(filled.contacts, printsText ? QStringLiteral("0300-1234567, 042-7654321") : QString());
    QCOMPARE(!filled.logo.isNull(), printsLogo);
    // An <img> appears in the header's HTML exactly when a logo was loaded.
    const std::unique_ptr<QTextDocument> header = renderReportHeader(filled, ReportBook::pageSize().width(), true);
    QCOMPARE(header->toHtml().contains(QStringLiteral("<img")), printsLogo);
    QCOMPARE(header->toPlainText().contains(QStringLiteral("Velkor Mobiles")), printsText);
}

void ReportEngineTest::headingFlagReadsOwnRow_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<bool>("masterFlag");
    // Row 1 counts as ticked only for "1". The same "2" in row 5 counts as ticked, and empty or
    // null counts as not ticked for both rows.
    QTest::newRow("1") << QVariant(QStringLiteral("1")) << true << true;
    QTest::newRow("0") << QVariant(QStringLiteral("0")) << false << false;
    QTest::newRow("2") << QVariant(QStringLiteral("2")) << true << false;
    QTest::newRow("empty") << QVariant(QString()) << false << false;
    QTest::newRow("null") << QVariant(QMetaType(QMetaType::QString)) << false << false;
}

void ReportEngineTest::headingFlagReadsOwnRow() {
    QFETCH(QVariant, stored);
    QFETCH(bool, flag);
    QFETCH(bool, masterFlag);
    Database& db = tdb->db();
    // Rows 1 and 5 get the same stored value.
    db.exec(QStringLiteral("UPDATE Info SET Vallu2 = ? WHERE nbr IN (1, 5)"), {stored});
    QCOMPARE(headingFlag(db, 1), masterFlag);
    // Row 3 is set to the opposite of row 5's expected flag.
    db.exec(QStringLiteral("UPDATE Info SET Vallu2 = ? WHERE nbr = 3"),
            {flag ? QStringLiteral("0") : QStringLiteral("1")});
    QCOMPARE(headingFlag(db, 5), flag);
    // Another window's row says the opposite and does not change this one.
    QCOMPARE(headingFlag(db, 3), !flag);
    // A window with no Info row prints no heading.
    QCOMPARE(headingFlag(db, 99), false);
}

void ReportEngineTest::valueFormats_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<ReportFormat>("format");
    QTest::addColumn<QString>("text");
    // Amount gives two decimals and converts numeric text. A null value prints nothing.
    QTest::newRow("amount") << QVariant(1234.5) << ReportFormat::Amount << "1234.50";
    QTest::newRow("amount from text") << QVariant(QStringLiteral("900")) << ReportFormat::Amount << "900.00";
    QTest::newRow("amount null") << QVariant(QMetaType(QMetaType::Double)) << ReportFormat::Amount << "";
    QTest::newRow("grouped") << QVariant(1234567) << ReportFormat::Grouped << "1,234,567";
    // Grouped rounds to a whole number and groups by thousands: −2 500.4 prints "-2,500".
    QTest::newRow("grouped negative") << QVariant(-2500.4) << ReportFormat::Grouped << "-2,500";
    QTest::newRow("grouped small") << QVariant(999) << ReportFormat::Grouped << "999";
    // Number prints the whole number without grouping.
    QTest::newRow("number") << QVariant(12345678.0) << ReportFormat::Number << "12345678";
    QTest::newRow("date") << QVariant(QDate(2024, 3, 1)) << ReportFormat::Date << "01-Mar-2024";
    QTest::newRow("date as text") << QVariant(QStringLiteral("2024-03-01")) << ReportFormat::Date << "01-Mar-2024";
    QTest::newRow("time") << QVariant(QTime(14, 5, 9)) << ReportFormat::Time << "02:05:09 PM";
    // Data prints JSON as "key: value" pairs. Arrays go in brackets and objects in parentheses,
    // true prints "yes", and 1.5 prints as an amount, "1.50".
    QTest::newRow("data") << QVariant(QStringLiteral(R"({"lines":[{"qty":2},{"qty":1.5}],"ok":true,"party":"A"})"))
                          << ReportFormat::Data << "lines: [(qty: 2), (qty: 1.50)]; ok: yes; party: A";
    QTest::newRow("data, a bare value") << QVariant(QStringLiteral("\"Ali\"")) << ReportFormat::Data << "Ali";
    // Text that is not JSON prints as stored.
    QTest::newRow("data, not json") << QVariant(QStringLiteral("{net")) << ReportFormat::Data << "{net";
    QTest::newRow("time as text") << QVariant(QStringLiteral("09:00:30")) << ReportFormat::Time << "09:00:30 AM";
    // A time of 0 prints "0", as a document without a master row shows.
    QTest::newRow("no time") << QVariant(0) << ReportFormat::Time << "0";
    // Text keeps its spaces.
    QTest::newRow("text") << QVariant(QStringLiteral(" as typed ")) << ReportFormat::Text << " as typed ";
}

void ReportEngineTest::valueFormats() {
    QFETCH(QVariant, value);
    QFETCH(ReportFormat, format);
    QFETCH(QString, text);
    QCOMPARE(formatReportValue(value, format), text);
}

void ReportEngineTest::documentPrintsStoredRows_data() {
    QTest::addColumn<DocumentType>("type");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QStringList>("firstRow");
    QTest::addColumn<int>("rows");
    QTest::newRow("sale invoice")
        << DocumentType::SaleInvoice << 7 << "rptInvoice"
        << "02:05:09 PM" << QStringList{"1", "Galaxy B20 Black", "B20",     "356900000000011", "356900000000012",
                                        "1", "34500.50",         "34500.50"}
        << 2;
    // The time comes from the stored document's master row.
    QTest::newRow("sale return") << DocumentType::SaleReturn << 3 << "rptSaleRet"
                                 << "09:00:30 AM" << QStringList{"1", "Charger", "N1", "", "", "1", "250.00", "250.00"}
                                 << 1;
    QTest::newRow("purchase") << DocumentType::Purchase << 5 << "rptStockIn"
                              << "10:15:00 AM"
                              << QStringList{"1", "Galaxy B20 Black", "B20",     "356900000000011", "356900000000012",
                                             "1", "30000.00",         "30000.00"}
                              << 4;
    // The return price (900), not the device's cost (1000), under "Cost".
    QTest::newRow("purchase return") << DocumentType::PurchaseReturn << 4 << "rptPReturn"
                                     << "04:45:00 PM" << QStringList{"1", "Nokia N1", "N1",     "356900000000031",
                                                                     "",  "1",        "900.00", "900.00"}
                                     << 1;
}

void ReportEngineTest::documentPrintsStoredRows() {
    QFETCH(DocumentType, type);
    QFETCH(int, number);
    QFETCH(QString, layout);
    QFETCH(QString, time);
    QFETCH(QStringList, firstRow);
    QFETCH(int, rows);
    // Number "12" differs from every stored document. The labels take the header block, while the
    // rows come from the document number.
    const DocumentPrintHeader h = partyBlock("12", "05-Mar-2024");
    const ReportRequest r = documentReport(tdb->db(), type, number, h, true);
    QCOMPARE(r.layout, layout);
    QCOMPARE(r.labels.value("Label12"), QStringLiteral("Bilal Khan "));
    QCOMPARE(r.labels.value("Label13"), QStringLiteral("Model Town"));
    // CNIC and contact share one box, with the contact in parentheses.
    QCOMPARE(r.labels.value("Label14"), QStringLiteral("35202-3333333-3 (0333-3333333)"));
    QCOMPARE(r.labels.value("Label15"), QStringLiteral("12"));
    QCOMPARE(r.labels.value("Label16"), QStringLiteral("05-Mar-2024"));
    QCOMPARE(r.labels.value("Label17"), time);
    const FilledReport filled = fillReport(tdb->db(), r);
    QCOMPARE(filled.rows.size(), rows);
    QCOMPARE(filled.rows.first(), firstRow);
    // The third header line carries the time on its right side.
    QCOMPARE(filled.headerLines.at(2).right, QStringLiteral("Time: ") + time);
}

void ReportEngineTest::documentWithoutMasterRowPrintsTimeZero() {
    // No document 99 is stored, so there is no master row and no line.
    const ReportRequest r = documentReport(tdb->db(), DocumentType::SaleInvoice, 99, partyBlock("99", ""), true);
    QCOMPARE(r.labels.value("Label17"), QStringLiteral("0"));
    const FilledReport filled = fillReport(tdb->db(), r);
    QVERIFY(filled.rows.isEmpty());
    // With no rows, the footer's figures at positions 1 and 3 print 0 and 0.00.
    QCOMPARE(filled.footer.at(1).text, QStringLiteral("0"));
    QCOMPARE(filled.footer.at(3).text, QStringLiteral("0.00"));
}

void ReportEngineTest::presentStockOrderAndTotals() {
    Database& db = tdb->db();
    // Every "print heading" box unticked: the present stock still prints it.
    db.exec(QStringLiteral("UPDATE Info SET Vallu2 = '0'"));
    // Even with every heading flag at '0', the present stock prints the business heading.
    const FilledReport filled = fillReport(db, presentStockReport());
    QCOMPARE(filled.businessName, QStringLiteral("Velkor Mobiles"));
    QStringList names;
    for (const QStringList& row : filled.rows)
        names << row.at(0) + u'/' + row.at(1) + u'/' + row.at(2);
    // Company, then model (A10 before B20), then name; the device with no stock is left out.
    QCOMPARE(names, QStringList({"Nokia/N1/Charger", "Samsung/A10/Galaxy A10 Blue", "Samsung/B20/Galaxy B20 Black"}));
    QCOMPARE(filled.footer.size(), 3);
    // Footer figures summed from the three stock rows the seeded shop holds.
    QCOMPARE(filled.footer.at(1).text, QStringLiteral("49800.00"));
    QCOMPARE(filled.footer.at(2).text, QStringLiteral("58500.50"));
}

VELKOR_TEST_MAIN(ReportEngineTest)
#include "tst_report_engine.moc"
