/*
 * Tests the Grid widget on its own: stored values beside shown texts, how a refused query is
 * reported, arrow and Return keys, designed column widths under different fonts, whether IMEI,
 * date and amount columns fit their text, the cost of filling ten thousand rows, and tooltips on
 * cut cells. Each test makes its own Grid, and most fill it from SQL on a fresh TestDatabase. Rows
 * are addressed from 1 with row 0 the header, and the n-th query column shows in grid column n.
 */
#include "support/test_support.h"
#include "data/database.h"
#include "ui/grid.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QSignalSpy>
#include <QToolTip>

using namespace velkor;
using namespace velkor::test;

namespace {
// Ten thousand rows without a table to hold them.
const QString kManyRows =
    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                   "SELECT i AS \"Code\", i * 2.5 AS \"Amount\", 'Row' AS \"Name\" FROM n");

// Ordered by a, so grid rows 1 to 3 hold one, two and three in column 2 and 10, 20, 30 in column
// 3.
void fillThree(Grid& grid, Database& db) {
    grid.fill(db, QStringLiteral("SELECT 1 AS a, 'one' AS b, 10 AS c UNION ALL SELECT 2, 'two', 20 "
                                 "UNION ALL SELECT 3, 'three', 30 ORDER BY 1"));
}
} // namespace

class TestGrid : public QObject {
    Q_OBJECT
private slots:
    void cellsKeepTheStoredValueBesideTheText();
    void refusedStatementIsReportedAndEmptiesTheGrid();
    void arrowsMoveTheCurrentRowOnShownColumns();
    void designedWidthsHoldWhateverTheFont_data();
    void designedWidthsHoldWhateverTheFont();
    void imeiDateAndAmountWidthsShowTheWholeText();
    void tenThousandRowsCostWhatTheScreenShows();
    void cutCellsShowTheirWholeTextOnHover();
};

void TestGrid::cellsKeepTheStoredValueBesideTheText() {
    TestDatabase t;
    Grid grid;
    grid.fill(t.db(),
              QStringLiteral("SELECT 7 AS \"Code\", 1234567.0 AS \"Amount\", NULL AS \"Address\", '2026-12-12' AS "
                             "\"Dated\", '007' AS \"Device\""),
              {}, datesAt({3}));
    // 1234567.0 shows without a decimal part, while value() keeps the double.
    QCOMPARE(grid.textMatrix(1, 2), QStringLiteral("1234567"));
    QCOMPARE(grid.value(1, 2).toDouble(), 1234567.0);
    // A null shows as 0 but is read as nothing.
    QCOMPARE(grid.textMatrix(1, 3), QStringLiteral("0"));
    QVERIFY(grid.value(1, 3).isNull());
    QCOMPARE(grid.textMatrix(1, 4), QStringLiteral("12-Dec-2026"));
    QCOMPARE(grid.value(1, 5).toString(), QStringLiteral("007"));
    QCOMPARE(grid.value(1, 0).toInt(), 1);
    // The stored value sits in Qt::UserRole of model row 0, which is grid row 1.
    QCOMPARE(grid.model()->index(0, 2).data(Qt::UserRole).toDouble(), 1234567.0);
    // A text set by hand shows as set.
    grid.setTextMatrix(1, 3, QStringLiteral("Hall Road"));
    QCOMPARE(grid.textMatrix(1, 3), QStringLiteral("Hall Road"));
    QCOMPARE(grid.textMatrix(1, 4), QStringLiteral("12-Dec-2026"));
}

void TestGrid::refusedStatementIsReportedAndEmptiesTheGrid() {
    TestDatabase t;
    Workstation ws(t.db());
    Grid grid;
    fillThree(grid, t.db());
    // The refused fill throws DbError and leaves only the header row and no columns, even though
    // three rows were shown before it.
    QVERIFY_THROWS_EXCEPTION(DbError, grid.fill(t.db(), QStringLiteral("SELECT nothing FROM nowhere")));
    QCOMPARE(grid.rows(), 1);
    QCOMPARE(grid.cols(), 0);
    // A handler runs it guarded: the user reads the engine's words.
    QVERIFY(!guarded(ws.ctx, nullptr, [&] { grid.fill(t.db(), QStringLiteral("SELECT nothing FROM nowhere")); }));
    QCOMPARE(ws.prompter.messages.size(), 1);
    QCOMPARE(ws.prompter.messages[0].caption, QStringLiteral("Database"));
    QCOMPARE(ws.prompter.messages[0].icon, Icon::Critical);
    QVERIFY(ws.prompter.messages[0].text.contains(QLatin1String("nothing")));
}

void TestGrid::arrowsMoveTheCurrentRowOnShownColumns() {
    TestDatabase t;
    Grid grid;
    grid.resize(400, 200);
    fillThree(grid, t.db());
    // A width of 0 hides column 1, so the current cell has to sit on a shown column.
    grid.setColWidth(1, 0);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setFocus();
    grid.setRow(1);
    QVERIFY(!grid.isColumnHidden(grid.currentIndex().column()));
    QSignalSpy keys(&grid, &Grid::keyPressed);
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Down); // past the last row it stays
    QTest::keyClick(&grid, Qt::Key_Up);
    // From row 1, Down and Down reach row 3, the third Down stays there, and Up ends on row 2.
    QCOMPARE(grid.row(), 2);
    QTest::keyClick(&grid, Qt::Key_Return);
    // keyPressed carries the key code as its first argument; Return arrives as 13.
    QCOMPARE(keys.last().at(0).toInt(), 13);
    QCOMPARE(grid.textMatrix(grid.row(), 2), QStringLiteral("two"));
    // Hiding the current column moves the current cell to a shown one on the same row.
    grid.setColWidth(2, 0);
    QCOMPARE(grid.row(), 2);
    QVERIFY(!grid.isColumnHidden(grid.currentIndex().column()));
    QTest::keyClick(&grid, Qt::Key_Up);
    QCOMPARE(grid.row(), 1);
}

void TestGrid::designedWidthsHoldWhateverTheFont_data() {
    QTest::addColumn<QFont>("font");
    QTest::newRow("test font") << testFont();
    QTest::newRow("large serif") << QFont(QStringLiteral("DejaVu Serif"), 18);
    QTest::newRow("small mono") << QFont(QStringLiteral("DejaVu Sans Mono"), 7);
}

void TestGrid::designedWidthsHoldWhateverTheFont() {
    QFETCH(QFont, font);
    TestDatabase t;
    Grid grid;
    grid.setFont(font);
    grid.fill(t.db(), QStringLiteral("SELECT 1 AS a, 2 AS b, 3 AS c, 4 AS d, 5 AS e"));
    // Widths are in twips, 15 to a pixel: 495 twips is 33 pixels and reads back as 495, and each
    // expected value is rounded down to a multiple of 15, as a whole pixel count allows.
    const int designed[] = {0, 375, 495, 600, 1500, kImeiTwips};
    for (int c = 0; c < 6; ++c)
        grid.setColWidth(c, designed[c]);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    for (int c = 0; c < 6; ++c)
        QCOMPARE(grid.colWidth(c), designed[c] / 15 * 15);
    // The header's minimum section size must be 0, or a narrow designed width such as 375 twips
    // could be raised to that minimum.
    QCOMPARE(grid.horizontalHeader()->minimumSectionSize(), 0);
}

void TestGrid::imeiDateAndAmountWidthsShowTheWholeText() {
    Grid grid;
    grid.setCols(5);
    grid.setRows(2);
    const QString texts[] = {QStringLiteral("356789104512345"), QStringLiteral("12-Dec-2026"),
                             QStringLiteral("1234567"), QStringLiteral("356789104512345")};
    const int widths[] = {kImeiTwips, kDateTwips, kAmountTwips, 1500};
    for (int c = 1; c <= 4; ++c) {
        grid.setTextMatrix(1, c, texts[c - 1]);
        grid.setColWidth(c, widths[c - 1]);
    }
    // Amounts stand right, so the amount column is measured with the alignment it has in the
    // windows.
    grid.setColAlignment(3, Qt::AlignRight);
    grid.resize(800, 100);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // The first three texts must read whole at their designed widths, with no ellipsis.
    for (int c = 1; c <= 3; ++c)
        QCOMPARE(shownText(grid, 1, c), texts[c - 1]);
    // The measure sees a cut: an IMEI in a plain 1500-twip column is elided.
    QVERIFY(shownText(grid, 1, 4).endsWith(QChar(0x2026)));
}

void TestGrid::tenThousandRowsCostWhatTheScreenShows() {
    TestDatabase t;
    Grid grid;
    grid.resize(500, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    int madeTexts = 0;
    QElapsedTimer clock;
    clock.start();
    // The fourth argument makes each cell's text; counting its calls shows how many texts were
    // made.
    grid.fill(t.db(), kManyRows, {}, [&](int, const QVariant& v) {
        ++madeTexts;
        return cellText(v);
    });
    grid.setRow(1);
    QCoreApplication::processEvents();
    grid.repaint();
    qInfo("10 000 rows: filled and shown in %lld ms", clock.elapsed());
    // 10000 data rows plus the header give 10001, and row 10000's Amount is 10000 × 2.5 = 25000.
    QCOMPARE(grid.rows(), 10001);
    QCOMPARE(grid.textMatrix(10000, 2), QStringLiteral("25000"));
    // Only the cells on screen had their text made, not every cell of the result.
    QVERIFY(madeTexts > 0);
    // The result holds 30000 cells; fewer than 1000 made texts means only cells on screen, plus
    // the one read above, were formatted, and the count is printed on failure.
    QVERIFY2(madeTexts < 1000, qPrintable(QString::number(madeTexts)));
}

void TestGrid::cutCellsShowTheirWholeTextOnHover() {
    TestDatabase t;
    Grid grid;
    grid.resize(600, 200);
    grid.fill(t.db(), QStringLiteral("SELECT 1 AS \"Code\", 'Hafeez Mobile Traders and Wholesale Dealers' AS \"Name\", "
                                     "'Ali' AS \"Short\""));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const auto hover = [&](int col) {
        const QRect cell = grid.cellRect(1, col);
        // A ToolTip help event at the cell's centre, with its global position, is what a hover
        // sends to the viewport.
        QHelpEvent help(QEvent::ToolTip, cell.center(), grid.viewport()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(grid.viewport(), &help);
    };
    hover(2);
    // QTRY waits, since the tooltip may appear only after events are processed.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Hafeez Mobile Traders and Wholesale Dealers"));
    hover(3); // whole already: nothing to add
    QTRY_VERIFY(!QToolTip::isVisible());
    // A header's tooltip gives the column's name, so column 1 reads Code.
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("Code"));
}

VELKOR_TEST_MAIN(TestGrid)
#include "tst_grid.moc"
