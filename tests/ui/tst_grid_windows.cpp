/*
 * Drives the shop's windows, opened through a window host that has every window registered, to
 * check their grids: picking from pop-up lists with the arrows, column widths that stay the same
 * in any font, IMEI, date and amount cells shown whole, Ctrl+S as the Save button, Tab leaving
 * each grid, and Escape closing, or asking first when a sale holds an unsaved line. init builds a
 * new database and posts one purchase of three handsets into it before each test; cleanup closes
 * every window and drops the workstation before the database. Keys go through QTest as a person
 * would press them, and the scripted prompter answers every question.
 */
#include "support/test_support.h"
#include "app/window_catalog.h"
#include "documents/pending_lines.h"
#include "documents/posting.h"
#include "ui/grid.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

using namespace velkor;
using namespace velkor::test;

namespace {

// The computer tag under which the purchase lines are saved as pending before posting.
const QString kTag = QStringLiteral("[ STOCKROOM ]");
const QString kCheapImei = QStringLiteral("356789104512340");
const QString kDearImei = QStringLiteral("356789104512357"); // bought for a seven-digit amount
const QString kThirdImei = QStringLiteral("356789104512365");

// One handset line of a pending purchase; its second IMEI is the first fourteen digits with a 9
// added, and its net equals its cost.
PendingLine handset(qint64 sno, const QString& code, const QString& imei, double cost, double sale) {
    PendingLine l;
    l.sno = sno;
    l.rndt = code;
    l.pname = QStringLiteral("Galaxy A15");
    l.cmp = 1;
    l.cname = QStringLiteral("Samsung");
    l.mdid = 1;
    l.mdname = QStringLiteral("A15");
    l.qty = 1;
    l.cost = cost;
    l.sale = sale;
    l.ime1 = imei;
    l.ime2 = imei.left(14) + QStringLiteral("9");
    l.net = cost;
    return l;
}

// Three handsets of one model, bought today from a regular supplier, and two customers
// whose names both hold "Ali".
void stockShop(Database& db) {
    db.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (1, 'Samsung')"));
    db.exec(QStringLiteral("INSERT INTO DevModels (MdID, MdName, Cmp) VALUES (1, 'A15', 1)"));
    db.exec(QStringLiteral("INSERT INTO Supplier (SID, SName, Address, CNIC, Contact, Balance, Typ) VALUES "
                           "(2, 'Hafeez Traders', 'Hall Road', '35202', '0300', 0, 0)"));
    db.exec(QStringLiteral("INSERT INTO Customer (CID, CName, Address, CNIC, Contact, Balance, Typ) VALUES "
                           "(2, 'Ali Raza', NULL, '', '0333', 0, 0), (3, 'Ali Khan', 'Model Town', '', '0345', 0, 0)"));
    // Clearing before saving and after posting means the posted purchase holds these three lines
    // under this tag.
    clearPendingLines(db, DocumentType::Purchase, kTag);
    savePendingLine(db, DocumentType::Purchase, kTag, handset(1, QStringLiteral("H1"), kCheapImei, 38000, 42500));
    // The dear handset costs 1250000 and sells at 1399999, the seven-digit amounts the width tests
    // look for.
    savePendingLine(db, DocumentType::Purchase, kTag, handset(2, QStringLiteral("H2"), kDearImei, 1250000, 1399999));
    savePendingLine(db, DocumentType::Purchase, kTag, handset(3, QStringLiteral("H3"), kThirdImei, 38000, 42500));
    PostingInput in;
    in.type = DocumentType::Purchase;
    in.tag = kTag;
    // Party 2 is the supplier inserted above.
    in.partyCode = 2;
    in.name = QStringLiteral("Hafeez Traders");
    in.address = QStringLiteral("Hall Road");
    in.userId = 1;
    postDocument(db, in);
    clearPendingLines(db, DocumentType::Purchase, kTag);
}

// find already fails the test; qFatal stops the whole run if it still yields null.
QLineEdit* box(QWidget* w, const QString& name) {
    QLineEdit* b = find<QLineEdit>(w, name);
    if (!b)
        qFatal("no box %s", qPrintable(name));
    return b;
}

// The box is cleared first so the typed text replaces what it held, and Enter ends the entry as a
// person would.
void enter(QWidget* w, const QString& name, const QString& typed) {
    QLineEdit* b = box(w, name);
    b->setFocus();
    b->clear();
    type(b, typed);
    pressEnter(b);
}

// The row of a list that shows the text in the column.
int rowShowing(const Grid* grid, int col, const QString& text) {
    for (int r = 1; r < grid->rows(); ++r)
        if (grid->textMatrix(r, col) == text)
            return r;
    return 0;
}

// Puts the focus on the window's first box that takes it, as a user clicking into it would.
void focusInside(QWidget* w) {
    // The first box in findChildren order that is visible, enabled and takes focus gets it.
    for (QLineEdit* b : w->findChildren<QLineEdit*>())
        if (b->isVisible() && b->isEnabled() && b->focusPolicy() != Qt::NoFocus) {
            b->setFocus();
            return;
        }
}

} // namespace

class GridWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pickListsTakeTheRowTheArrowsReach();
    void gridWidthsAreTheSameInAnyFont();
    void imeiDateAndAmountShowWhole();
    void ctrlSRunsSave_data();
    void ctrlSRunsSave();
    void tabLeavesEveryGrid();
    void escapeCloses_data();
    void escapeCloses();
    void escapeAsksOverUnsavedLines();

private:
    QWidget* open(const QString& name);
    // Opens the windows with grids and fills their lists as a person would.
    QWidget* openFilled(const QString& name);

    std::unique_ptr<TestDatabase> tdb_;
    std::unique_ptr<Workstation> ws_;
};

void GridWindowsTest::init() {
    // Each test starts from a new database stocked with the same purchase, so no test sees
    // another's changes.
    tdb_ = std::make_unique<TestDatabase>();
    stockShop(tdb_->db());
    ws_ = std::make_unique<Workstation>(tdb_->db());
    registerAllWindows(ws_->host);
}

void GridWindowsTest::cleanup() {
    ws_->host.closeAll();
    // Deferred deletes are flushed so closed windows are gone before the workstation and database
    // they use are destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The workstation holds a reference to the database, so it goes first.
    ws_.reset();
    tdb_.reset();
    // Restores the test font, which gridWidthsAreTheSameInAnyFont replaces.
    QApplication::setFont(testFont());
}

QWidget* GridWindowsTest::open(const QString& name) {
    QWidget* w = ws_->host.open(name);
    if (!w)
        qFatal("window %s did not open", qPrintable(name));
    // The window is made active so keys and focus go to it; one that never becomes active only
    // warns, leaving any later check to fail.
    QApplication::setActiveWindow(w->window());
    if (!QTest::qWaitForWindowActive(w->window()))
        qWarning("window %s not active", qPrintable(name));
    return w;
}

QWidget* GridWindowsTest::openFilled(const QString& name) {
    QWidget* w = open(name);
    // Customer 2, then the model name Galaxy, so the invoice's device list is filled with the
    // three handsets.
    if (name == QLatin1String("frmInvoice")) {
        enter(w, QStringLiteral("Text1"), QStringLiteral("2"));
        enter(w, QStringLiteral("Text18"), QStringLiteral("Galaxy"));
    } else if (name == QLatin1String("frmPurchRep") || name == QLatin1String("frmSaleRep")) {
        find<QPushButton>(w, QStringLiteral("Command1"))->click();
    } else if (name == QLatin1String("frmSearch")) {
        // The search is for the dear handset's IMEI, so the result shows its row.
        type(box(w, QStringLiteral("Text1")), kDearImei);
        find<QPushButton>(w, QStringLiteral("Command1"))->click();
    } else if (name == QLatin1String("frmSuppAcc")) {
        // The ledger of supplier 2, the one the purchase was posted to.
        enter(w, QStringLiteral("Text7"), QStringLiteral("2"));
    }
    return w;
}

void GridWindowsTest::pickListsTakeTheRowTheArrowsReach() {
    QWidget* w = open(QStringLiteral("frmInvoice"));
    auto* list = find<Grid>(w, QStringLiteral("MSS"));
    QVERIFY(list);

    // The party list: the second row, reached by the arrows, is the customer taken.
    enter(w, QStringLiteral("Text1"), QStringLiteral("ali"));
    QVERIFY(list->isVisible());
    QCOMPARE(list->rows(), 3);
    QVERIFY(!list->isColumnHidden(list->currentIndex().column()));
    // Down from row 1 reaches row 2, which holds Ali Raza.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->row(), 2);
    QCOMPARE(list->textMatrix(2, 3), QStringLiteral("Ali Raza"));
    // The list shows the NULL address as 0.
    QCOMPARE(list->textMatrix(2, 4), QStringLiteral("0"));
    pressEnter(list);
    QCOMPARE(box(w, QStringLiteral("Text1"))->text(), QStringLiteral("2"));
    QCOMPARE(box(w, QStringLiteral("Text2"))->text(), QStringLiteral("Ali Raza"));
    // A missing address stays empty, not the "0" the list shows for it.
    QCOMPARE(box(w, QStringLiteral("Text3"))->text(), QString());

    // The device list: Down, Down, Up lands on the second handset, and Enter takes it.
    enter(w, QStringLiteral("Text18"), QStringLiteral("Galaxy"));
    QVERIFY(list->isVisible());
    // The header plus the three handsets, with the list opening on row 1.
    QCOMPARE(list->rows(), 4);
    QCOMPARE(list->row(), 1);
    QVERIFY(!list->isColumnHidden(list->currentIndex().column()));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(list->row(), 2);
    // The IMEI in column 8 and the stored code in column 2 are read before Enter, to compare with
    // the boxes it fills.
    const QString imei = list->textMatrix(2, 8);
    const QString code = list->value(2, 2).toString();
    QVERIFY(imei != list->textMatrix(1, 8));
    pressEnter(list);
    // Taking a handset from the list must raise no message; any text shown is printed on failure.
    QVERIFY2(ws_->prompter.messages.isEmpty(), qPrintable(ws_->prompter.texts().join('|')));
    QVERIFY(!list->isVisible());
    QCOMPARE(box(w, QStringLiteral("Text11"))->text(), imei);
    QCOMPARE(box(w, QStringLiteral("Text17"))->text(), code);
    QCOMPARE(box(w, QStringLiteral("Text13"))->text(), QString()); // no third IMEI: empty, not "0"
}

void GridWindowsTest::gridWidthsAreTheSameInAnyFont() {
    const QStringList windows{"frmInvoice", "frmStockIn", "frmStockInVw", "frmInvVw", "frmPurchRep", "frmSaleRep",
                              "frmSearch",  "frmSuppAcc", "frmCustAcc",   "frmBank",  "frmExpenses", "frmAdd"};
    // Measures every grid of every window in one font, in pixels with hidden columns counted as 0,
    // keyed as window/grid, then closes all windows so the next font starts from new ones.
    auto measure = [&](const QFont& font) {
        QApplication::setFont(font);
        QMap<QString, QList<int>> widths;
        for (const QString& name : windows) {
            QWidget* w = openFilled(name);
            for (const QTableView* g : w->findChildren<QTableView*>()) {
                QList<int>& cols = widths[name + QLatin1Char('/') + g->objectName()];
                for (int c = 0; c < g->model()->columnCount(); ++c)
                    cols << (g->isColumnHidden(c) ? 0 : g->columnWidth(c));
            }
        }
        ws_->host.closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return widths;
    };
    const QMap<QString, QList<int>> plain = measure(testFont());
    // A 16-point serif, far larger than the test font, must give the same widths.
    const QMap<QString, QList<int>> other = measure(QFont(QStringLiteral("DejaVu Serif"), 16));
    QCOMPARE(other.keys(), plain.keys());
    int filled = 0;
    for (auto it = plain.begin(); it != plain.end(); ++it) {
        // Widths must match column by column, grid by grid.
        QCOMPARE(other.value(it.key()), it.value());
        filled += it.value().isEmpty() ? 0 : 1;
    }
    // At least 10 grids must have columns, so windows that opened without their grids cannot make
    // the comparison pass on empty lists.
    QVERIFY(filled >= 10);
    // The designed narrow columns are not widened by a large font.
    QCOMPARE(plain.value("frmSearch/MSF1").value(3), 375 / 15);
    QCOMPARE(plain.value("frmPurchRep/MSF").value(2), 525 / 15);
    QCOMPARE(plain.value("frmExpenses/DGEx").value(0), 800 / 15);
}

void GridWindowsTest::imeiDateAndAmountShowWhole() {
    const QString today = QDate::currentDate().toString(QStringLiteral("dd-MMM-yyyy"));
    struct Cell {
        const char* window;
        const char* grid;
        int col;
        QString text;
    };
    // 1326000 in the supplier ledger equals the three costs, 38000 + 1250000 + 38000, and today's
    // date is that of the purchase posted in init.
    const QList<Cell> cells{
        {"frmInvoice", "MSS", 8, kDearImei},   {"frmInvoice", "MSS", 14, "1399999"},
        {"frmStockInVw", "MSM", 5, kDearImei}, {"frmStockInVw", "MSM", 9, "1250000"},
        {"frmPurchRep", "MSF", 1, today},      {"frmPurchRep", "MSF", 8, "1250000"},
        {"frmSearch", "MSF1", 1, today},       {"frmSearch", "MSF1", 12, kDearImei}, // after the state
        {"frmSearch", "MSF1", 16, "1250000"},  {"frmSuppAcc", "MSCD", 2, today},
        {"frmSuppAcc", "MSCD", 6, "1326000"},
    };
    QString opened;
    QWidget* w = nullptr;
    // Cells are listed window by window, so each window is opened and filled once before its cells
    // are read.
    for (const Cell& cell : cells) {
        if (opened != QLatin1String(cell.window)) {
            ws_->host.closeAll();
            opened = QLatin1String(cell.window);
            w = openFilled(opened);
        }
        const Grid* grid = find<Grid>(w, QLatin1String(cell.grid));
        QVERIFY2(grid, cell.grid);
        // The row is found by its text, so the check does not rest on the order the window lists
        // rows in.
        const int row = rowShowing(grid, cell.col, cell.text);
        QVERIFY2(row > 0, qPrintable(QStringLiteral("%1/%2 shows no %3").arg(opened, cell.grid, cell.text)));
        // shownText gives the text as drawn at the column's width, so any elision makes it differ.
        QCOMPARE(shownText(*grid, row, cell.col), cell.text);
    }
    // Amounts stand to the right in the ledger and the reports.
    QCOMPARE(find<Grid>(w, QStringLiteral("MSCD"))->colAlignment(6), Qt::AlignRight);
    QVERIFY2(ws_->prompter.messages.isEmpty(), qPrintable(ws_->prompter.texts().join('|')));
}

void GridWindowsTest::ctrlSRunsSave_data() {
    QTest::addColumn<QString>("window");
    for (const char* name : {"frmStockIn", "frmStockRet", "frmInvoice", "frmSaleRet", "frmInfo", "frmAdd", "frmCustAcc",
                             "frmSuppAcc", "frmBank", "frmExpenses"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Ctrl+S is the Save button shown: the same click, so the same question or refusal.
void GridWindowsTest::ctrlSRunsSave() {
    QFETCH(QString, window);
    QWidget* w = open(window);
    QPushButton* save = nullptr;
    // The last visible, enabled button whose text reads Save once its & mnemonic is removed is the
    // one Ctrl+S must click.
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text().remove(u'&') == QLatin1String("Save") && b->isVisible() && b->isEnabled())
            save = b;
    QVERIFY(save);
    QSignalSpy clicked(save, &QAbstractButton::clicked);
    // A queued No answers the question Save may ask.
    ws_->prompter.answerNo();
    focusInside(w);
    QVERIFY(w->isAncestorOf(QApplication::focusWidget()));
    // The key goes to the focused box inside the window, so the shortcut must work from there and
    // not only on the button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    // Exactly one click: the shortcut runs Save once.
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!ws_->prompter.messages.isEmpty()); // Save spoke: its question, its refusal or its answer
}

// Tab and Shift+Tab take the focus out of a grid; the arrows move its row.
void GridWindowsTest::tabLeavesEveryGrid() {
    const QStringList windows{"frmInvoice", "frmStockIn", "frmStockInVw", "frmInvVw", "frmPurchRep", "frmSaleRep",
                              "frmSearch",  "frmSuppAcc", "frmCustAcc",   "frmBank",  "frmExpenses", "frmAdd"};
    int tried = 0;
    for (const QString& name : windows) {
        QWidget* w = openFilled(name);
        for (Grid* g : w->findChildren<Grid*>()) {
            // Grids that never take focus cannot be tabbed out of and are skipped.
            if (g->focusPolicy() == Qt::NoFocus)
                continue;
            for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
                // A pick list hides once the focus leaves it.
                if (!g->isVisible())
                    continue;
                g->setFocus();
                QVERIFY2(g->hasFocus(), qPrintable(name + u'/' + g->objectName()));
                // With more than two rows, Down from row 1 must reach row 2 and keep the focus,
                // showing that the arrows move the row while Tab leaves.
                if (g->rows() > 2) {
                    g->setRow(1);
                    QTest::keyClick(g, Qt::Key_Down);
                    QCOMPARE(g->row(), 2);
                    QVERIFY(g->hasFocus());
                }
                // Backtab is sent with Shift, as a keyboard sends it.
                QTest::keyClick(g, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                QVERIFY2(!g->hasFocus(), qPrintable(name + u'/' + g->objectName()));
                ++tried;
            }
        }
    }
    // At least 20 grid and key pairs must have been tried across the windows.
    QVERIFY(tried >= 20);
}

void GridWindowsTest::escapeCloses_data() {
    QTest::addColumn<QString>("window");
    for (const char* name : {"frmStockIn", "frmInvoice", "frmSaleRet", "frmStockInVw", "frmInvVw", "frmSaleRetVw",
                             "frmPurchRep", "frmSaleRep", "frmSearch"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void GridWindowsTest::escapeCloses() {
    QFETCH(QString, window);
    // QPointer turns null if the window is deleted when it closes.
    QPointer<QWidget> w = open(window);
    focusInside(w);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Either deleted or hidden counts as closed; QTRY waits for a close that happens through
    // events.
    QTRY_VERIFY(!w || !w->isVisible());
    // Escape on a window with nothing entered closes it without a question.
    QVERIFY(ws_->prompter.messages.isEmpty());
}

// A sale with a line on it: Escape asks the Close question, No by default, and No keeps it.
void GridWindowsTest::escapeAsksOverUnsavedLines() {
    QPointer<QWidget> w = open(QStringLiteral("frmInvoice"));
    // Customer 2, the cheap handset's IMEI, then 42500 in Text16 put one line on the sale.
    enter(w, QStringLiteral("Text1"), QStringLiteral("2"));
    enter(w, QStringLiteral("Text18"), kCheapImei);
    enter(w, QStringLiteral("Text16"), QStringLiteral("42500"));
    QVERIFY2(ws_->prompter.messages.isEmpty(), qPrintable(ws_->prompter.texts().join('|')));
    // The queued No answers the Close question the first Escape must ask.
    ws_->prompter.answerNo();
    box(w, QStringLiteral("Text1"))->setFocus();
    QTest::keyClick(box(w, QStringLiteral("Text1")), Qt::Key_Escape);
    QTRY_COMPARE(ws_->prompter.messages.size(), 1);
    QCOMPARE(ws_->prompter.messages.last().text, QStringLiteral("This record is not saved. Do you want to close it?"));
    QCOMPARE(ws_->prompter.messages.last().defaultButton, Answer::No);
    // After No, the window is still open and shown.
    QVERIFY(w && w->isVisible());
    // A queued Yes for the second Escape lets the window close.
    ws_->prompter.answerYes();
    QTest::keyClick(box(w, QStringLiteral("Text1")), Qt::Key_Escape);
    QTRY_VERIFY(!w || !w->isVisible());
}

VELKOR_TEST_MAIN(GridWindowsTest)
#include "tst_grid_windows.moc"
