/*
 * Tests the spreadsheet export end to end. A bank window or a bare grid is filled from a test
 * database, and the exporter's file-dialog and file-opening hooks are swapped for lambdas that
 * record their calls. The written workbook is then read back through Workbook so its cells, styles
 * and widths can be compared with the grid. Desk holds the window and those recorded calls. Tests
 * either click the export button or call exportGridToSpreadsheet directly, then check the
 * prompter's messages, the progress bar and what was opened.
 */
#include "support/test_support.h"
#include "support/workbook_reader.h"

#include "accounts/bank_ledger.h"
#include "accounts/bank_window.h"
#include "accounts/spreadsheet_export_grid.h"
#include "ui/grid.h"

#include <QDir>
#include <QHash>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QXmlStreamReader>

using namespace velkor;
using namespace velkor::test;

namespace {

// Hosts a shown BankWindow whose exporter never shows a dialog or launches a program: choosePath
// counts the call and returns answer, and openFile only records the path.
struct Desk {
    explicit Desk(Database& db) : ws(db) {
        window = std::make_unique<BankWindow>(ws.ctx);
        window->exporter().choosePath = [this](QWidget*, const QString& suggested) {
            ++asked;
            this->suggested = suggested;
            return answer;
        };
        window->exporter().openFile = [this](const QString& path) { opened << path; };
        // Showing the window makes the later !isVisible checks on PG meaningful, since a child of
        // a hidden window is never visible anyway.
        window->show();
    }
    template <typename T>
    T* get(const char* name) {
        return find<T>(window.get(), QString::fromLatin1(name));
    }

    Workstation ws;
    std::unique_ptr<BankWindow> window;
    // cancelWritesNothing leaves this unset; there the test expects one dialog call, no file
    // opened and no message.
    QString answer;
    QString suggested;
    int asked = 0;
    QStringList opened;
};

} // namespace

class ExportTest : public QObject {
    Q_OBJECT
private slots:
    void statementGoesToTheSheet();
    void zeroRecords();
    void cancelWritesNothing();
    void alignmentFollowsTheGrid_data();
    void alignmentFollowsTheGrid();
    void unwritableFileIsReported();
};

void ExportTest::statementGoesToTheSheet() {
    TestDatabase t;
    Database& db = t.db();
    saveBank(
        db, BankAccount{1, QStringLiteral("City Bank"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    const QDate today = QDate::currentDate();
    const QString longText = QStringLiteral("Transfer to the wholesale supplier for forty handsets");
    // The tab inside the details checks that a control character reaches cell D3 unchanged.
    saveBankEntry(db, EntryKind::Deposit, BankEntry{0, 1, today, QStringLiteral("cash\tsales"), 1000}, true);
    saveBankEntry(db, EntryKind::Withdrawal, BankEntry{0, 1, today, longText, 300}, true);
    // The formula-like detail must land as plain text in D5. This deposit makes the last balance
    // 1000 - 300 + 16777217 = 16777917, which G5 must hold as a number.
    saveBankEntry(db, EntryKind::Deposit, BankEntry{0, 1, today, QStringLiteral("=1+2"), 16777217}, true);

    Desk d(db);
    d.answer = t.dir() + QStringLiteral("/statement");
    QList<int> progress;
    connect(d.get<QProgressBar>("PG"), &QProgressBar::valueChanged, this, [&](int v) { progress << v; });
    d.get<QTabWidget>("SST")->setCurrentIndex(3);
    Grid* grid = d.get<Grid>("MSR");
    // One heading row plus the three entries.
    QCOMPARE(grid->rows(), 4);
    QTest::mouseClick(d.get<QPushButton>("CmdExcel"), Qt::LeftButton);

    QVERIFY(d.ws.prompter.messages.isEmpty());
    QCOMPARE(d.asked, 1);
    QVERIFY(d.suggested.endsWith(QStringLiteral("Bank Statement ") + today.toString(QStringLiteral("yyyy-MM-dd")) +
                                 ".xlsx"));
    // The dialog answer has no extension, so the exporter is expected to append .xlsx before
    // writing and opening the file.
    const QString file = d.answer + QStringLiteral(".xlsx");
    QCOMPARE(d.opened, QStringList{file});
    // The window says where the file went.
    QVERIFY2(d.get<QLabel>("LblExported")->text().contains(QDir::toNativeSeparators(file)),
             qPrintable(d.get<QLabel>("LblExported")->text()));
    QVERIFY(!d.get<QProgressBar>("PG")->isVisible());
    // The maximum counts all 4 grid rows by 7 columns, but only the 21 data cells step the bar, so
    // the last value stays at 21, below 28.
    QCOMPARE(d.get<QProgressBar>("PG")->maximum(), 4 * 7);
    QCOMPARE(progress.size(), 3 * 7 + 1); // reset to 0, then one step per data cell
    QCOMPARE(progress.last(), 3 * 7);

    const Workbook book(file);
    // A title row: which bank and which period the sheet covers.
    const QString f = QStringLiteral("dd/MM/yyyy");
    QCOMPARE(book.text("A1"), QStringLiteral("Bank : 1     City Bank   From : ") +
                                  QDate(today.year(), today.month(), 1).toString(f) + QStringLiteral("   To :") +
                                  today.toString(f) + QStringLiteral(",   Type : All Type Transactions"));
    QVERIFY(book.styleOf("A1").bold);
    // The title fills A1 alone, with nothing in B1.
    QVERIFY(!book.cells.contains(QStringLiteral("B1")));

    const QStringList columns{"A", "B", "C", "D", "E", "F", "G"};
    QStringList heading;
    for (const QString& c : columns)
        heading << book.text(c + "2");
    QCOMPARE(heading, (QStringList{"S.NO", "Nbr", "Dated", "Det", "Deposite", "withdrawal", "Balance"}));
    // Grid row r appears in sheet row r + 2, after the title and heading rows, so grid row 1
    // becomes sheet row 3.
    for (int r = 1; r <= 3; ++r) {
        const QString row = QString::number(r + 2);
        // Dates are date cells a spreadsheet can sort and sum by.
        QCOMPARE(book.date("C" + row), today);
        QCOMPARE(book.date("C" + row).toString(QStringLiteral("dd-MMM-yyyy")), grid->textMatrix(r, 2));
        // Column C is skipped here because it was already compared as a date above.
        for (int c = 0; c < columns.size(); ++c)
            if (c != 2)
                QCOMPARE(book.text(columns[c] + row), grid->textMatrix(r, c));
    }
    // Nothing follows the last entry in row 5.
    QVERIFY(!book.cells.contains(QStringLiteral("A6")));
    QVERIFY(book.cells.value("G5").number);
    QCOMPARE(book.text("G5"), QStringLiteral("16777917"));
    QVERIFY(!book.cells.value("D5").number);
    QVERIFY(!book.cells.value("D5").formula);
    QVERIFY(!book.date("D5").isValid());
    QCOMPARE(book.text("D3"), QStringLiteral("cash\tsales"));
    QCOMPARE(book.text("E3"), QStringLiteral("1000"));

    for (const QString& c : columns) {
        const Workbook::Style head = book.styleOf(c + "2");
        QVERIFY(head.bold);
        QCOMPARE(head.border, QStringLiteral("thin"));
        QVERIFY(head.allEdges);
        // Row 4 stands for the data rows: plain weight with hairline borders, against the bold
        // thin-bordered heading row.
        const Workbook::Style cell = book.styleOf(c + "4");
        QVERIFY(!cell.bold);
        QCOMPARE(cell.border, QStringLiteral("hair"));
        QVERIFY(cell.allEdges);
    }
    // Widths follow the contents: the long detail fits, the serial column stays narrow.
    QVERIFY(book.widths.value(4) >= longText.size());
    QVERIFY(book.widths.value(1) < 10);
    // An 11-character dd-MMM-yyyy date must fit in column C.
    QVERIFY(book.widths.value(3) >= QStringLiteral("01-Mar-2026").size());
}

// With a bank but no entries, the export stops before asking for a path: one critical message
// captioned with the program title, no dialog call and nothing opened.
void ExportTest::zeroRecords() {
    TestDatabase t;
    saveBank(t.db(), BankAccount{1, QStringLiteral("City Bank"), QStringLiteral("1"), QStringLiteral("2"),
                                 QStringLiteral("3")});
    Desk d(t.db());
    d.get<QTabWidget>("SST")->setCurrentIndex(3);
    QTest::mouseClick(d.get<QPushButton>("CmdExcel"), Qt::LeftButton);
    QCOMPARE(d.ws.prompter.texts(), QStringList{"Zero records to export"});
    QCOMPARE(d.ws.prompter.messages[0].icon, Icon::Critical);
    QCOMPARE(d.ws.prompter.messages[0].caption, programTitle());
    QCOMPARE(d.asked, 0);
    QVERIFY(d.opened.isEmpty());
    QVERIFY(!d.get<QProgressBar>("PG")->isVisible());
}

void ExportTest::cancelWritesNothing() {
    TestDatabase t;
    saveBank(t.db(), BankAccount{1, QStringLiteral("City Bank"), QStringLiteral("1"), QStringLiteral("2"),
                                 QStringLiteral("3")});
    // One entry exists so the export gets as far as the dialog; the unset answer must then leave
    // no file opened and no message.
    saveBankEntry(t.db(), EntryKind::Deposit, BankEntry{0, 1, QDate::currentDate(), QStringLiteral("x"), 5}, true);
    Desk d(t.db());
    d.get<QTabWidget>("SST")->setCurrentIndex(3);
    QTest::mouseClick(d.get<QPushButton>("CmdExcel"), Qt::LeftButton);
    QCOMPARE(d.asked, 1);
    QVERIFY(d.opened.isEmpty());
    QVERIFY(d.ws.prompter.messages.isEmpty());
    QVERIFY(!d.get<QProgressBar>("PG")->isVisible());
}

// Each row gives a grid column alignment and the horizontal attribute expected in the sheet; the
// general row passes 0 and expects no attribute.
void ExportTest::alignmentFollowsTheGrid_data() {
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("horizontal");
    QTest::newRow("left") << int(Qt::AlignLeft | Qt::AlignVCenter) << "left";
    QTest::newRow("centre") << int(Qt::AlignHCenter | Qt::AlignVCenter) << "center";
    QTest::newRow("right") << int(Qt::AlignRight | Qt::AlignVCenter) << "right";
    QTest::newRow("general") << 0 << "";
}

void ExportTest::alignmentFollowsTheGrid() {
    QFETCH(int, alignment);
    QFETCH(QString, horizontal);
    TestDatabase t;
    Workstation ws(t.db());
    Grid grid;
    GridData data;
    data.headers = QStringList{"Name", "Amount"};
    data.rows = {{"first", "10"}, {"second", "20"}};
    grid.fill(data);
    // A value of 0 leaves the column at the grid's default, so the general row sees no horizontal
    // value.
    if (alignment)
        grid.setColAlignment(2, Qt::Alignment(alignment));
    QProgressBar bar;
    SpreadsheetExporter exporter;
    const QString file = t.dir() + QStringLiteral("/aligned.xlsx");
    exporter.choosePath = [&](QWidget*, const QString&) { return file; };
    exporter.openFile = [](const QString&) {};
    // The return value is the written path, which must equal what choosePath gave; nullptr is
    // passed as the parent widget.
    QCOMPARE(exportGridToSpreadsheet(ws.ctx, nullptr, grid, &bar, exporter), file);
    const Workbook book(file);
    // Grid column 2 lands in sheet column C. With no title row here, C1 is its heading and C3 its
    // second data row, while B2 in the unaligned column has no horizontal value.
    QCOMPARE(book.styleOf("C1").horizontal, horizontal);
    QCOMPARE(book.styleOf("C3").horizontal, horizontal);
    QCOMPARE(book.styleOf("B2").horizontal, QString());
}

void ExportTest::unwritableFileIsReported() {
    TestDatabase t;
    Workstation ws(t.db());
    Grid grid;
    GridData data;
    data.headers = QStringList{"Name"};
    data.rows = {{"first"}};
    grid.fill(data);
    QProgressBar bar;
    SpreadsheetExporter exporter;
    bool opened = false;
    // The folder does not exist, so writing fails: the call returns an empty path, reports one
    // message captioned Error, never calls openFile and leaves the bar hidden.
    exporter.choosePath = [&](QWidget*, const QString&) { return t.dir() + QStringLiteral("/no such folder/x.xlsx"); };
    exporter.openFile = [&](const QString&) { opened = true; };
    QCOMPARE(exportGridToSpreadsheet(ws.ctx, nullptr, grid, &bar, exporter), QString());
    QCOMPARE(ws.prompter.messages.size(), 1);
    QCOMPARE(ws.prompter.messages[0].caption, QStringLiteral("Error"));
    QVERIFY(!opened);
    QVERIFY(!bar.isVisible());
}

VELKOR_TEST_MAIN(ExportTest)
#include "tst_export.moc"
