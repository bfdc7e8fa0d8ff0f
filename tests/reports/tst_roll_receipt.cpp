/*
 * Checks that receipt settings survive a save and reload, and that a stored sale renders to a
 * one-page, roll-wide PDF whose text reads back as expected. Each test builds its own
 * TestDatabase. storeSale fills the shop details and a two-line sale invoice. rollReceipt turns
 * that invoice into a RollReceipt, and writeRollReceiptPdf writes it out. The PDF is read back
 * through the command-line tools pdfinfo and pdftotext, whose standard output run captures, so
 * both tools must be reachable on the path.
 */
#include "support/test_support.h"

#include "reports/roll_receipt.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTextDocument>

using namespace velkor;
using velkor::test::TestDatabase;

namespace {

// Waits at most 30 seconds and returns only what reached standard output. If the tool is missing
// or hangs, the result is empty or partial, so the checks that follow fail instead of the test
// stalling.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A stored sale to regular customer 4: one handset and three chargers.
void storeSale(Database& db) {
    // Info rows 1 to 3 hold the header lines that the receipt prints at the top; the test expects
    // each of them in the PDF text.
    db.exec(QStringLiteral("UPDATE Info SET Vallu = ? WHERE nbr = 1"), {QStringLiteral("Zaman Mobiles")});
    db.exec(QStringLiteral("UPDATE Info SET Vallu = ? WHERE nbr = 2"), {QStringLiteral("Shop 14, Hall Road")});
    db.exec(QStringLiteral("UPDATE Info SET Vallu = ? WHERE nbr = 3"), {QStringLiteral("0300-1234567")});
    // The customer's stored balance is what the receipt prints as its Balance line.
    db.exec(QStringLiteral("INSERT INTO Customer (CID, CName, Balance, Typ) VALUES (4, 'Bilal', 18350, 0)"));
    db.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (3, 'Infinix'), (9, 'Accessories')"));
    db.exec(QStringLiteral("INSERT INTO DevModels (MdID, MdName, Cmp) VALUES (4, 'Hot 40', 3), (5, 'Universal', 9)"));
    // H1 is a handset (ITM 0) with two IMEIs, and C1 is a piece item (ITM 1). The receipt is
    // expected to name the handset by company and model and to list its IMEIs, but to name the
    // piece item by its own name.
    db.exec(QStringLiteral("INSERT INTO Devices (RNDT, PName, CMP, MDID, IME1, IME2, ITM, Qty) VALUES "
                           "('H1', 'Mobile Device', 3, 4, '490154203237518', '490154203237526', 0, 0), "
                           "('C1', 'Charger', 9, 5, '', '', 1, 2)"));
    db.exec(QStringLiteral("INSERT INTO InvM (InvNo, Dat, CID, CName, STime) VALUES (12, ?, 4, 'Bilal', ?)"),
            {QDate(2026, 12, 12), QTime(14, 5)});
    // Net is sale times quantity, so the receipt total is 34500 + 3 × 450 = 35850.
    db.exec(QStringLiteral("INSERT INTO Invoice (InvNo, SNO, Rndt, Qty, Sale, Net) VALUES "
                           "(12, 1, 'H1', 1, 34500, 34500), (12, 2, 'C1', 3, 450, 1350)"));
}

} // namespace

class RollReceiptTest : public QObject {
    Q_OBJECT
private slots:
    void settingsAreKept();
    void receiptPdfReadsBack_data();
    void receiptPdfReadsBack();
};

// A fresh database reads back A4. The footer comes back with its surrounding spaces removed, and
// saving an empty footer still stores the paper choice.
void RollReceiptTest::settingsAreKept() {
    TestDatabase tdb;
    QCOMPARE(loadReceiptSettings(tdb.db()).paper, ReceiptPaper::A4);
    saveReceiptSettings(tdb.db(), {ReceiptPaper::Roll58, QStringLiteral(" No refund without receipt ")});
    const ReceiptSettings s = loadReceiptSettings(tdb.db());
    QCOMPARE(s.paper, ReceiptPaper::Roll58);
    QCOMPARE(s.footer, QStringLiteral("No refund without receipt"));
    saveReceiptSettings(tdb.db(), {ReceiptPaper::Roll80, QString()});
    QCOMPARE(loadReceiptSettings(tdb.db()).paper, ReceiptPaper::Roll80);
}

// Roll widths are converted to PDF points at 72 per inch: 80 mm gives 80 / 25.4 × 72 ≈ 226.8 pt,
// and 58 mm gives about 164.4 pt.
void RollReceiptTest::receiptPdfReadsBack_data() {
    QTest::addColumn<int>("paper");
    QTest::addColumn<double>("widthPt");
    QTest::newRow("80 mm") << int(ReceiptPaper::Roll80) << 80 / 25.4 * 72;
    QTest::newRow("58 mm") << int(ReceiptPaper::Roll58) << 58 / 25.4 * 72;
}

void RollReceiptTest::receiptPdfReadsBack() {
    QFETCH(int, paper);
    QFETCH(double, widthPt);
    TestDatabase tdb;
    storeSale(tdb.db());
    // The footer passed here must end up as the last printed line; the word-box check below relies
    // on its final word.
    const RollReceipt r = rollReceipt(tdb.db(), DocumentType::SaleInvoice, 12,
                                      {ReceiptPaper(paper), QStringLiteral("Thank you for shopping")});
    const QString pdf = tdb.dir() + QStringLiteral("/receipt.pdf");
    QVERIFY(writeRollReceiptPdf(r, pdf, QStringLiteral("Sale Invoice 12")));

    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    // A half-point tolerance allows for rounding in the PDF page size.
    QVERIFY(qAbs(size.captured(1).toDouble() - widthPt) < 0.5);
    QVERIFY2(size.captured(2).toDouble() > 100, qPrintable(info)); // as long as the receipt, not a sheet
    // 842 pt is the height of an A4 sheet, so the page must be shorter than a sheet.
    QVERIFY(size.captured(2).toDouble() < 842);

    // simplified collapses the column spacing that -layout adds, so multi-word strings such as
    // "Total 35850" match whatever the gaps were. The "-" argument sends the text to standard
    // output.
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).simplified();
    for (const char* expected :
         {"Zaman Mobiles", "Shop 14, Hall Road", "0300-1234567", "Sale Invoice No. 12", "12-Dec-2026 14:05", "Bilal",
          "Infinix Hot 40", "IMEI 490154203237518", "IMEI 490154203237526", "34500", "Charger", "1350", "Total 35850",
          "Balance 18350", "Thank you for shopping"})
        QVERIFY2(text.contains(QString::fromLatin1(expected)),
                 qPrintable(QString::fromLatin1(expected) + u'\n' + text));
    // The handset's own name must not appear, because the receipt prints the company and model
    // instead.
    QVERIFY2(!text.contains(QStringLiteral("Mobile Device")), qPrintable(text));

    // The last line stands whole on the page, above the bottom margin.
    const QString boxes = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    const auto page = QRegularExpression(QStringLiteral("<page width=\"[0-9.]+\" height=\"([0-9.]+)\"")).match(boxes);
    QVERIFY2(page.hasMatch(), qPrintable(boxes));
    double lowest = 0;
    QString lastWord;
    auto words = QRegularExpression(QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"[0-9.]+\" xMax=\"[0-9.]+\" "
                                                   "yMax=\"([0-9.]+)\">([^<]*)</word>"))
                     .globalMatch(boxes);
    while (words.hasNext()) {
        const auto w = words.next();
        // The comparison uses >=, so among words on the lowest line the later one in reading order
        // wins, which leaves lastWord as the final word of that line.
        if (w.captured(1).toDouble() >= lowest) {
            lowest = w.captured(1).toDouble();
            lastWord = w.captured(2);
        }
    }
    QCOMPARE(lastWord, QStringLiteral("shopping"));
    // 3 mm is about 8.5 pt; the lowest word must end above this margin from the page bottom.
    const double marginPt = 3 / 25.4 * 72;
    QVERIFY2(lowest < page.captured(1).toDouble() - marginPt,
             qPrintable(QStringLiteral("last line ends at %1 of %2 pt").arg(lowest).arg(page.captured(1))));
}

VELKOR_TEST_MAIN(RollReceiptTest)
#include "tst_roll_receipt.moc"
