/*
 * Drives the shared UI helpers through real widgets: the Grid filled from a test database, the key
 * conventions applied to a window, the digit, amount and text filters on line edits, the pick-list
 * and list helpers, numberIn's range check, and the window host that opens forms in an MDI area.
 * Most tests build a Form and wait until its window is active before typing, pasting or clicking,
 * because keyboard focus and tooltips need an active window. Pastes go through the system
 * clipboard and Ctrl+V. Each paste case is repeated with QLineEdit::insert, so both entry paths
 * must meet the same filter.
 */
#include "support/test_support.h"
#include "ui/grid.h"
#include "ui/keys.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolTip>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace velkor;
using namespace velkor::test;

// Each private slot is a QtTest case; a slot ending in _data supplies the rows for the slot of the
// same name.
class TestUi : public QObject {
    Q_OBJECT
private slots:
    void gridFillShowsHeaderSerialsAndNulls();
    void gridReportsKeysAndDoubleClicks();
    void enterMovesToTheNextField();
    void digitsOnlyBoxTakesDigits();
    void digitsOnlyBoxRefusesPastedAndDroppedText_data();
    void digitsOnlyBoxRefusesPastedAndDroppedText();
    void amountBoxReadsThousandsAndStopsAtThePoint_data();
    void amountBoxReadsThousandsAndStopsAtThePoint();
    void textBoxRefusesControlCharacters_data();
    void textBoxRefusesControlCharacters();
    void boxOfLinesKeepsOnlyLinesAndTabs();
    void pickListIgnoresTyping();
    void numberOutsideTheRuleIsRefusedWithItsField_data();
    void numberOutsideTheRuleIsRefusedWithItsField();
    void buttonsActOnEnterAndSpace_data();
    void buttonsActOnEnterAndSpace();
    void listItemsSelectTheFirstAndFireTheChoice();
    void openingAnOpenWindowRaisesItWithoutReloading();
    void maximisedWindowFillsTheArea();
};

// Row 0 is the header, with an S.NO serial column in front of the query's columns, so two result
// rows make three grid rows. The serial column gets width 0 and the query's columns get 600 and
// 1500. The nbr header is compared in lower case so the check does not depend on the case the
// database reports.
void TestUi::gridFillShowsHeaderSerialsAndNulls() {
    TestDatabase t;
    // Only row 1 gets a value, so row 2's Vallu is the one used to check how a null is shown.
    t.db().exec(QStringLiteral("UPDATE Info SET Vallu = ? WHERE nbr = 1"), {QStringLiteral("Shop")});
    Grid grid;
    grid.fill(t.db(), QStringLiteral("SELECT nbr, Vallu FROM Info WHERE nbr IN (1, 2) ORDER BY nbr"));
    QCOMPARE(grid.rows(), 3);
    QCOMPARE(grid.textMatrix(0, 0), QStringLiteral("S.NO"));
    QCOMPARE(grid.textMatrix(0, 1).toLower(), QStringLiteral("nbr"));
    QCOMPARE(grid.textMatrix(0, 2), QStringLiteral("Vallu"));
    QCOMPARE(grid.textMatrix(1, 0), QStringLiteral("1"));
    QCOMPARE(grid.textMatrix(2, 0), QStringLiteral("2"));
    QCOMPARE(grid.textMatrix(1, 2), QStringLiteral("Shop"));
    QCOMPARE(grid.textMatrix(2, 2), QStringLiteral("0")); // a null shows as 0
    QCOMPARE(grid.colWidth(0), 0);
    QCOMPARE(grid.colWidth(1), 600);
    QCOMPARE(grid.colWidth(2), 1500);
    // Boldness is kept per cell: setting (1, 2) leaves (2, 2) plain.
    grid.setCellBold(1, 2, true);
    QVERIFY(grid.cellBold(1, 2));
    QVERIFY(!grid.cellBold(2, 2));
}

// The grid is shown and exposed first, since key clicks, viewport double clicks and focus changes
// need a mapped window. keyPressed carries the character code: Return gives 13 and Escape gives
// 27.
void TestUi::gridReportsKeysAndDoubleClicks() {
    Grid grid;
    grid.setCols(2);
    grid.setRows(3);
    grid.setTextMatrix(1, 1, QStringLiteral("a"));
    grid.setTextMatrix(2, 1, QStringLiteral("b"));
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy keys(&grid, &Grid::keyPressed);
    QSignalSpy doubles(&grid, &Grid::rowDoubleClicked);
    QSignalSpy lost(&grid, &Grid::focusLost);
    grid.setRow(2);
    QTest::keyClick(&grid, Qt::Key_Return);
    QTest::keyClick(&grid, Qt::Key_Escape);
    QCOMPARE(keys.size(), 2);
    QCOMPARE(keys[0][0].toInt(), 13);
    QCOMPARE(keys[1][0].toInt(), 27);
    // cellRect gives the cell's rectangle in the viewport, so the double click lands on row 2 and
    // the signal reports that row; the current row stays 2.
    const QRect cell = grid.cellRect(2, 1);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(doubles.size(), 1);
    QCOMPARE(doubles[0][0].toInt(), 2);
    QCOMPARE(grid.row(), 2);
    // Focus moves from the grid to a separate top-level line edit. focusLost can arrive only after
    // the window switch, so the check polls with QTRY_VERIFY instead of testing at once.
    grid.setFocus();
    QLineEdit other;
    other.show();
    other.activateWindow();
    other.setFocus();
    QTRY_VERIFY(lost.size() >= 1);
}

namespace {
// A window with two line edits and a Save button in a vertical layout, with the key conventions
// applied before it is shown. The children are parented to window, so they are destroyed with the
// Form. show and activateWindow do not wait, so each test waits for qWaitForWindowActive itself.
struct Form {
    QWidget window;
    QLineEdit* first = new QLineEdit(&window);
    QLineEdit* second = new QLineEdit(&window);
    QPushButton* button = new QPushButton(QStringLiteral("Save"), &window);
    Form() {
        auto* l = new QVBoxLayout(&window);
        l->addWidget(first);
        l->addWidget(second);
        l->addWidget(button);
        applyKeyConventions(&window);
        window.show();
        window.activateWindow();
    }
};
} // namespace

// After enterMovesOn on the first box, Enter moves focus to the second box and leaves the first
// box's text as typed. The second box is filled beforehand so its selection on arrival can be
// seen; QTRY allows the selection to come after the focus event.
void TestUi::enterMovesToTheNextField() {
    Form f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    enterMovesOn(f.first);
    f.second->setText(QStringLiteral("12345"));
    f.first->setFocus();
    type(f.first, QStringLiteral("abc"));
    pressEnter(f.first);
    QVERIFY(f.second->hasFocus());
    QCOMPARE(f.first->text(), QStringLiteral("abc"));
    // The whole text of the next box is selected on arrival.
    QTRY_COMPARE(f.second->selectedText(), QStringLiteral("12345"));
}

// Typing "a1-2.b3 4." keeps only 1, 2, 3 and 4: the letters, minus, points and space are dropped.
// The tooltip names "."; the typed text ends with a point, so that is the last refused character.
void TestUi::digitsOnlyBoxTakesDigits() {
    Form f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    digitsOnly(f.first);
    f.first->setFocus();
    type(f.first, QStringLiteral("a1-2.b3 4."));
    QCOMPARE(f.first->text(), QStringLiteral("1234"));
    // A refused character is told beside the box.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Whole numbers only: \".\" was not taken."));
    // Editing still works normally after refusals: Backspace removes the 4.
    QTest::keyClick(f.first, Qt::Key_Backspace);
    QCOMPARE(f.first->text(), QStringLiteral("123"));
}

// Each paste comes after a typed 7 at the end of the box. All-digit text is appended, giving
// 71000. Any text with a non-digit (sign, grouping comma, trailing letters, point or exponent) is
// refused whole, leaving 7 rather than a partial result such as 712.
void TestUi::digitsOnlyBoxRefusesPastedAndDroppedText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    QTest::newRow("digits") << "1000"
                            << "71000";
    QTest::newRow("negative") << "-3"
                              << "7";
    QTest::newRow("grouped") << "1,000"
                             << "7";
    QTest::newRow("letters after") << "12abc"
                                   << "7";
    QTest::newRow("decimal") << "1.5"
                             << "7";
    QTest::newRow("exponent") << "1e308"
                              << "7";
}

void TestUi::digitsOnlyBoxRefusesPastedAndDroppedText() {
    QFETCH(QString, text);
    QFETCH(QString, kept);
    Form f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    digitsOnly(f.first);
    f.first->setFocus();
    type(f.first, QStringLiteral("7"));
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(f.first, Qt::Key_V, Qt::ControlModifier); // Ctrl+V
    QCOMPARE(f.first->text(), kept);
    // A drop inserts through the same path as the context menu's Paste.
    f.first->setText(QStringLiteral("7"));
    f.first->setCursorPosition(1);
    f.first->insert(text);
    QCOMPARE(f.first->text(), kept);
}

// how chooses between typing the text key by key and pasting it after a typed 7. An amount box
// drops commas and stops at the point: typed "1,250.50" keeps 1250 with a note, and pasted it
// gives 71250. A pasted ".5" adds nothing. Pasted text with a sign or letters is still refused
// whole, with no point note, as for "1.5a".
void TestUi::amountBoxReadsThousandsAndStopsAtThePoint_data() {
    QTest::addColumn<QString>("how"); // typed, or pasted after a 7
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("noted"); // the note beside the box speaks of the point
    QTest::newRow("typed grouped decimal") << "typed"
                                           << "1,250.50"
                                           << "1250" << true;
    QTest::newRow("typed grouped") << "typed"
                                   << "1,000"
                                   << "1000" << false;
    QTest::newRow("typed decimal") << "typed"
                                   << "12.5"
                                   << "12" << true;
    QTest::newRow("pasted grouped decimal") << "pasted"
                                            << "1,250.50"
                                            << "71250" << true;
    QTest::newRow("pasted grouped") << "pasted"
                                    << "1,000"
                                    << "71000" << false;
    QTest::newRow("pasted point alone") << "pasted"
                                        << ".5"
                                        << "7" << true;
    QTest::newRow("pasted negative") << "pasted"
                                     << "-3"
                                     << "7" << false;
    QTest::newRow("pasted letters after the point") << "pasted"
                                                    << "1.5a"
                                                    << "7" << false;
}

// In an amount "1,250.50" is 1250 with a note, never 125050; a code box still takes digits alone.
void TestUi::amountBoxReadsThousandsAndStopsAtThePoint() {
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QFETCH(bool, noted);
    Form f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // The first box is an Amount and the second keeps the default kind, so one window shows both
    // rules. The tooltip is hidden first so that a visible note can only come from this entry.
    digitsOnly(f.first, NumberKind::Amount);
    digitsOnly(f.second);
    QToolTip::hideText();
    f.first->setFocus();
    if (how == QLatin1String("typed")) {
        type(f.first, text);
    } else {
        type(f.first, QStringLiteral("7"));
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(f.first, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(f.first->text(), kept);
    if (noted) {
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Whole numbers only: the digits after \".\" are not taken."));
    }
    // Digits typed after Backspace count again.
    if (how == QLatin1String("typed") && noted) {
        // kept.chopped(1) drops the last kept digit, so "12" becomes "1" and the typed 9 gives
        // "19": the refusal that began at the point ends after Backspace.
        QTest::keyClick(f.first, Qt::Key_Backspace);
        type(f.first, QStringLiteral("9"));
        QCOMPARE(f.first->text(), kept.chopped(1) + u'9');
    }
    f.second->setFocus();
    // The default-kind box drops commas and points alike and keeps reading digits, so "1,2.3"
    // gives 123, where an amount box would stop at the point.
    type(f.second, QStringLiteral("1,2.3"));
    QCOMPARE(f.second->text(), QStringLiteral("123"));
    // A value the program puts in is shown as it is, not cut.
    f.first->setText(QStringLiteral("99.5"));
    QCOMPARE(f.first->text(), QStringLiteral("99.5"));
}

// Each paste comes after a typed x. Printable text, including an apostrophe, a percent sign and
// non-Latin letters, is appended. Text holding any control character (NUL, escape, tab, carriage
// return or DEL) is refused whole, leaving x.
void TestUi::textBoxRefusesControlCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    QTest::newRow("plain text") << "Ali's shop, 50%"
                                << "xAli's shop, 50%";
    QTest::newRow("Urdu") << QStringLiteral("دکان") << QStringLiteral("xدکان");
    // fromUtf16 with an explicit length of 5 keeps the embedded NUL; without the length, the
    // string would end at the NUL.
    QTest::newRow("NUL") << QString::fromUtf16(u"ab\u0000cd", 5) << "x";
    QTest::newRow("escape") << "a\x1b[2J"
                            << "x";
    QTest::newRow("tab") << "a\tb"
                         << "x";
    QTest::newRow("line break") << "a\rb"
                                << "x";
    QTest::newRow("delete") << "a\x7f"
                            << "x";
}

void TestUi::textBoxRefusesControlCharacters() {
    QFETCH(QString, text);
    QFETCH(QString, kept);
    Form f; // a window under the key conventions
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.first->setFocus();
    type(f.first, QStringLiteral("x"));
    // Hidden first so that the QTRY below cannot pass on a tooltip left over from an earlier case.
    QToolTip::hideText();
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(f.first, Qt::Key_V, Qt::ControlModifier); // Ctrl+V
    QCOMPARE(f.first->text(), kept);
    // The note is checked only for refused rows, where the box still holds the lone x.
    if (kept == QLatin1String("x")) {
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(),
                 QStringLiteral("Control characters cannot be kept in a text: the text was not taken."));
    }
    // A drop inserts through the same path.
    f.first->setText(QStringLiteral("x"));
    f.first->setCursorPosition(1);
    f.first->insert(text);
    QCOMPARE(f.first->text(), kept);
}

// A QPlainTextEdit under the key conventions strips control characters other than tab and newline
// instead of refusing the whole paste, and it still shows a note.
void TestUi::boxOfLinesKeepsOnlyLinesAndTabs() {
    QWidget window;
    auto* box = new QPlainTextEdit(&window);
    (new QVBoxLayout(&window))->addWidget(box);
    applyKeyConventions(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    // The explicit length of 15 counts one, NUL, tab, two, newline, three and the trailing escape,
    // so the NUL stays inside the string.
    QGuiApplication::clipboard()->setText(QString::fromUtf16(u"one\u0000\ttwo\nthree\u001b", 15));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(box->toPlainText(), QStringLiteral("one\ttwo\nthree"));
    QTRY_VERIFY(QToolTip::isVisible());
}

// After ignoreTyping, the typed keys B, 2 and space do not move the selection by keyboard search,
// and the index stays 0. Down still moves it to 1.
void TestUi::pickListIgnoresTyping() {
    QWidget window;
    auto* list = new QComboBox(&window);
    list->addItems({QStringLiteral("1     Ali"), QStringLiteral("2     Bilal"), QStringLiteral("3     Bashir")});
    ignoreTyping(list);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    list->setFocus();
    type(list, QStringLiteral("B2 "));
    QCOMPARE(list->currentIndex(), 0);
    // The arrows still choose.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentIndex(), 1);
}

// A value of -1 marks a refusal, and message is then the one prompt expected. Each message names
// the field "Qty" and the kind's upper bound: 99999 for Quantity, and 999999999 for Amount and for
// Code. An empty box reads as 0 with no prompt, and a 20-digit amount is refused.
void TestUi::numberOutsideTheRuleIsRefusedWithItsField_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value"); // -1: refused
    QTest::addColumn<QString>("message");
    const auto kind = [](NumberKind k) { return int(k); };
    QTest::newRow("empty is 0") << kind(NumberKind::Quantity) << "" << qint64(0) << "";
    QTest::newRow("quantity bound") << kind(NumberKind::Quantity) << "99999" << qint64(99999) << "";
    QTest::newRow("quantity past the bound")
        << kind(NumberKind::Quantity) << "100000" << qint64(-1) << "Qty must be a whole number from 0 to 99999.";
    QTest::newRow("amount bound") << kind(NumberKind::Amount) << "999999999" << qint64(999999999) << "";
    QTest::newRow("20 digits") << kind(NumberKind::Amount) << "99999999999999999999" << qint64(-1)
                               << "Qty must be a whole number from 0 to 999999999.";
    QTest::newRow("set by code, not digits")
        << kind(NumberKind::Code) << "1.5" << qint64(-1) << "Qty must be a whole number from 0 to 999999999.";
}

// Focus starts on the second box, so on a refusal the check that the first box has focus shows
// that numberIn moved it there. The text is put in with setText, so it reaches numberIn without
// passing the typing filter, and the box keeps it either way.
void TestUi::numberOutsideTheRuleIsRefusedWithItsField() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(qint64, value);
    QFETCH(QString, message);
    TestDatabase t;
    // The workstation supplies the context and a prompter that records each message, so the
    // prompts can be compared instead of shown.
    Workstation ws(t.db());
    Form f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.first->setText(text);
    f.second->setFocus();
    const std::optional<qint64> n = numberIn(ws.ctx, f.first, QStringLiteral("Qty"), NumberKind(kind));
    if (value < 0) {
        QVERIFY(!n);
        QCOMPARE(ws.prompter.texts(), QStringList{message});
        QCOMPARE(ws.prompter.messages[0].caption, QStringLiteral("Qty"));
        QVERIFY(f.first->hasFocus());
    } else {
        QCOMPARE(n, std::optional<qint64>(value));
        QVERIFY(ws.prompter.messages.isEmpty());
    }
    QCOMPARE(f.first->text(), text); // the box keeps what it holds
}

void TestUi::buttonsActOnEnterAndSpace_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestUi::buttonsActOnEnterAndSpace() {
    QFETCH(int, key);
    Form f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QSignalSpy clicks(f.button, &QPushButton::clicked);
    f.button->setFocus();
    // Enter and Space must each give exactly one clicked signal on the focused button.
    QTest::keyClick(f.button, Qt::Key(key));
    QCOMPARE(clicks.size(), 1);
}

// setListItems selects the first item, so currentIndexChanged fires once. leadingCode with 4 takes
// "12" from "12     Bilal". An empty list leaves the combo with no items.
void TestUi::listItemsSelectTheFirstAndFireTheChoice() {
    QComboBox combo;
    QSignalSpy chosen(&combo, &QComboBox::currentIndexChanged);
    setListItems(&combo, {QStringLiteral("1     Ali"), QStringLiteral("12     Bilal")});
    QCOMPARE(combo.currentIndex(), 0);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(leadingCode(combo.itemText(1), 4), QStringLiteral("12"));
    setListItems(&combo, {});
    QCOMPARE(combo.count(), 0);
}

// The host keeps one window per registered name. Opening frmA again returns the same widget
// without calling its factory (loads stays 1), keeps the typed text and activates its subwindow
// over frmB. After closeAll, QTRY waits for the subwindows to go, and the next open builds a
// fresh, empty widget.
void TestUi::openingAnOpenWindowRaisesItWithoutReloading() {
    TestDatabase t;
    Workstation ws(t.db());
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    ws.host.setMdiArea(&area);
    int loads = 0;
    // The factory counts its calls, so loads shows how many times frmA was built.
    ws.host.registerWindow(QStringLiteral("frmA"), [&](AppContext&) {
        ++loads;
        auto* w = new QLineEdit;
        w->setObjectName(QStringLiteral("frmA"));
        return w;
    });
    ws.host.registerWindow(QStringLiteral("frmB"), [](AppContext&) { return new QWidget; });

    auto* a = qobject_cast<QLineEdit*>(ws.host.open(QStringLiteral("frmA")));
    QVERIFY(a);
    a->setText(QStringLiteral("typed"));
    QWidget* b = ws.host.open(QStringLiteral("frmB"));
    QCOMPARE(area.activeSubWindow()->widget(), b);
    QCOMPARE(ws.host.open(QStringLiteral("frmA")), a);
    QCOMPARE(loads, 1);
    QCOMPARE(a->text(), QStringLiteral("typed"));
    QCOMPARE(area.activeSubWindow()->widget(), a);

    // Closed, it loads afresh next time.
    ws.host.closeAll();
    QTRY_VERIFY(!ws.host.find(QStringLiteral("frmA")));
    QTRY_COMPARE(area.subWindowList().size(), 0);
    auto* again = qobject_cast<QLineEdit*>(ws.host.open(QStringLiteral("frmA")));
    QCOMPARE(loads, 2);
    QVERIFY(again->text().isEmpty());
}

// A widget that sets itself maximised before it is opened ends up in a maximised QMdiSubWindow,
// its parent widget, so it fills the area.
void TestUi::maximisedWindowFillsTheArea() {
    TestDatabase t;
    Workstation ws(t.db());
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    ws.host.setMdiArea(&area);
    ws.host.registerWindow(QStringLiteral("frmBig"), [](AppContext&) {
        auto* w = new QWidget;
        w->setWindowState(Qt::WindowMaximized);
        return w;
    });
    QWidget* w = ws.host.open(QStringLiteral("frmBig"));
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QVERIFY(sub);
    QVERIFY(sub->isMaximized());
}

VELKOR_TEST_MAIN(TestUi)
#include "tst_ui.moc"
