// A shop's first day at the keyboard: the real main window with every real window behind it.
#include "support/test_support.h"
#include "shell_teardown.h"
#include "app/main_window.h"
#include "app/window_catalog.h"
#include "documents/counter_parties.h"
#include "ui/prompter.h"
#include "users/accounts_store.h"
#include "users/login_window.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QChartView>
#include <QLabel>

using namespace velkor;
using namespace velkor::test;

namespace {

// The keys of a person at the counter, counted as they reach the focused widget: keys the
// program asks for (Enter, shortcuts, answers in message boxes) apart from what is typed (names,
// prices) and what the scanner reads. Message boxes are real and answered by keys too.
class Counter {
public:
    explicit Counter(QWidget* frame) : frame_(frame) {}
    int keys = 0;
    int typed = 0;
    int scanned = 0;
    QStringList boxes; // the texts of the message boxes answered

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ++keys;
        QTest::keyClick(target(), Qt::Key(key), modifiers);
    }
    void type(const QString& text) {
        typed += int(text.size());
        QTest::keyClicks(target(), text);
    }
    // The scanner types the code and its Enter.
    void scan(const QString& code) {
        ++scanned;
        QTest::keyClicks(target(), code);
        QTest::keyClick(target(), Qt::Key_Return);
    }
    // Keys for the message boxes the next press opens, one each, in order.
    void answerBoxes(QList<int> answers) {
        auto* poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, answers, last = QPointer<QMessageBox>()]() mutable {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A letter clicks its button a moment later: the box stays up meanwhile.
            if (!box || !box->isVisible() || box == last)
                return;
            last = box;
            boxes << box->text();
            ++keys;
            QTest::keyClick(box, Qt::Key(answers.takeFirst()));
            if (answers.isEmpty())
                poll->deleteLater();
        });
        poll->start();
    }

private:
    // A closed message box gives the activation back to the frame, as a window manager does;
    // the offscreen screen leaves that to the test.
    QWidget* target() {
        if (!QApplication::activeWindow() && !QApplication::activeModalWidget()) {
            QApplication::setActiveWindow(frame_);
            QTest::qWaitForWindowActive(frame_);
        }
        QWidget* w = QApplication::focusWidget();
        return w ? w : QApplication::activeWindow();
    }
    QWidget* frame_;
};

QString focusName() {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

} // namespace

class FirstDayTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void saleReturnKeyWithAChildWindowActive();
    void administrationFromTheMenuFillsTheFrame();
    void particularsStandCentredBelowTheMenus();
    void menuKeysWorkWhileParticularsHaveTheFocus_data();
    void menuKeysWorkWhileParticularsHaveTheFocus();
    void boxAndWalkInSaleByKeys();
    void clerkSeesCountsNotMoney();

private:
    std::unique_ptr<QTemporaryDir> config_;
    std::unique_ptr<TestDatabase> t_;
    std::unique_ptr<Workstation> ws_;
    std::unique_ptr<MainWindow> main_;

    QMdiSubWindow* frameOf(const QString& name) {
        QWidget* w = ws_->host.find(name);
        return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
    }
    // Keys go where a person's keys go: to the widget with the focus.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow();
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
};

void FirstDayTest::init() {
    config_ = std::make_unique<QTemporaryDir>();
    setSettingsFolder(QDir(config_->path()).filePath(QStringLiteral("Tarvo")));
    t_ = std::make_unique<TestDatabase>();
    saveUser(t_->db(), 1, QStringLiteral("Ali"), QStringLiteral("pw"));
    ws_ = std::make_unique<Workstation>(t_->db());
    ws_->session = Session{};
    ws_->session.computerTag = QStringLiteral("[ TESTPC ]");
    registerAllWindows(ws_->host);
    main_ = std::make_unique<MainWindow>(ws_->ctx);
    main_->endProgram = [] {};
    main_->showMaximized();
    main_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));

    // The day starts at the login, as the program starts.
    QWidget* login = ws_->host.open(QStringLiteral("frmLogin"));
    QVERIFY(login);
    find<QLineEdit>(login, QStringLiteral("Text2"))->setText(QStringLiteral("Ali"));
    auto* password = find<QLineEdit>(login, QStringLiteral("Text3"));
    type(password, QStringLiteral("pw"));
    pressEnter(password);
    QTRY_VERIFY(ws_->host.find(QStringLiteral("frmMain")));
    QVERIFY(main_->findChild<QAction*>(QStringLiteral("mnuSaleRet"))->isEnabled());
}

void FirstDayTest::cleanup() {
    tearDownShell(ws_, main_, t_);
}

void FirstDayTest::saleReturnKeyWithAChildWindowActive() {
    press(Qt::Key_F3, Qt::ControlModifier);
    QTRY_VERIFY(frameOf(QStringLiteral("frmInvoice")));
    QCOMPARE(main_->area()->activeSubWindow(), frameOf(QStringLiteral("frmInvoice")));

    press(Qt::Key_F4, Qt::ControlModifier);
    QTRY_VERIFY(frameOf(QStringLiteral("frmSaleRet")));
    QCOMPARE(main_->area()->activeSubWindow(), frameOf(QStringLiteral("frmSaleRet")));
    // The key opened the return; it closed nothing.
    QVERIFY(ws_->host.find(QStringLiteral("frmInvoice")));
    QVERIFY(ws_->prompter.messages.isEmpty());
}

void FirstDayTest::administrationFromTheMenuFillsTheFrame() {
    press(Qt::Key_F6); // a working window open, as on any day
    QTRY_VERIFY(frameOf(QStringLiteral("frmCustAcc")));
    press(Qt::Key_M, Qt::ControlModifier);
    QTRY_VERIFY(frameOf(QStringLiteral("frmAdmin")));
    QMdiSubWindow* admin = frameOf(QStringLiteral("frmAdmin"));
    QTRY_VERIFY(!ws_->host.find(QStringLiteral("frmCustAcc")));
    // Whatever the closing windows still had to do is done.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    const QSize area = main_->area()->viewport()->size();
    QVERIFY2(admin->isMaximized(), qPrintable(QStringLiteral("%1x%2").arg(admin->width()).arg(admin->height())));
    QCOMPARE(admin->size(), area);
    QCOMPARE(main_->area()->subWindowList(), QList<QMdiSubWindow*>{admin});
}

void FirstDayTest::particularsStandCentredBelowTheMenus() {
    press(Qt::Key_U, Qt::ControlModifier);
    QWidget* particulars = nullptr;
    QTRY_VERIFY((particulars = ws_->host.find(QStringLiteral("frmAdd"))) && particulars->isVisible());
    QVERIFY(particulars->isWindow());
    QCOMPARE(particulars->windowTitle(), QStringLiteral("Add Particulars"));
    // Nothing to maximise: no button asks for it and the size is fixed.
    QVERIFY(!(particulars->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(particulars->minimumSize(), particulars->maximumSize());

    const QRect screen = particulars->screen()->availableGeometry();
    const QRect placed = particulars->frameGeometry();
    QVERIFY2(qAbs(placed.center().x() - screen.center().x()) <= 1,
             qPrintable(QStringLiteral("%1 on %2").arg(placed.center().x()).arg(screen.center().x())));
    const int workTop = main_->area()->mapToGlobal(QPoint(0, 0)).y();
    QVERIFY2(placed.top() >= workTop,
             qPrintable(QStringLiteral("top %1, menus end at %2").arg(placed.top()).arg(workTop)));
    QVERIFY(placed.bottom() <= screen.bottom());
}

void FirstDayTest::menuKeysWorkWhileParticularsHaveTheFocus_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("opens");
    QTest::newRow("Ctrl+F3 sale invoice") << int(Qt::Key_F3) << int(Qt::ControlModifier) << "frmInvoice";
    QTest::newRow("Ctrl+F4 sale return") << int(Qt::Key_F4) << int(Qt::ControlModifier) << "frmSaleRet";
    QTest::newRow("F6 customer accounts") << int(Qt::Key_F6) << int(Qt::NoModifier) << "frmCustAcc";
    QTest::newRow("Ctrl+I search") << int(Qt::Key_I) << int(Qt::ControlModifier) << "frmSearch";
}

void FirstDayTest::menuKeysWorkWhileParticularsHaveTheFocus() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, opens);
    press(Qt::Key_U, Qt::ControlModifier);
    QWidget* particulars = nullptr;
    QTRY_VERIFY((particulars = ws_->host.find(QStringLiteral("frmAdd"))) != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(particulars));
    auto* name = find<QLineEdit>(particulars, QStringLiteral("Text2"));
    QTRY_VERIFY(name->hasFocus());

    press(key, Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(frameOf(opens));
    QCOMPARE(main_->area()->activeSubWindow(), frameOf(opens));
    // The person goes on in the window the key opened.
    QTRY_VERIFY(main_->isActiveWindow());
    QVERIFY(particulars->isVisible());
    QCOMPARE(name->text(), QString());
}

// A new shop's first box by scanner and first walk-in sale, by the keys alone and with the real
// message boxes; the counts are the ones the README gives.
void FirstDayTest::boxAndWalkInSaleByKeys() {
    Database& db = t_->db();
    addCounterParties(db);
    db.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (1, 'Infinix')"));
    db.exec(QStringLiteral("INSERT INTO DevModels (MdID, MdName, Cmp) VALUES (1, 'Hot 40', 1)"));
    db.exec(QStringLiteral("INSERT INTO Supplier (SID, SName, Address, CNIC, Contact, Balance, Typ) "
                           "VALUES (2, 'Hafeez Traders', 'Hall Road', '35202', '0300', 0, 0)"));
    ws_->session.grantAll();
    MessageBoxPrompter boxes;
    AppContext live{db, ws_->session, boxes, ws_->host};
    ws_->host.setContext(&live);
    // The windows opened here work with this context: they close with it.
    const auto restore = qScopeGuard([this] {
        ws_->host.closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ws_->host.setContext(&ws_->ctx);
    });

    Counter box(main_.get());
    box.press(Qt::Key_F1, Qt::ControlModifier);
    QTRY_VERIFY(frameOf(QStringLiteral("frmStockIn")));
    QTRY_COMPARE(focusName(), QStringLiteral("Text1"));
    box.type(QStringLiteral("2"));
    box.press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("Text6"));
    box.press(Qt::Key_B, Qt::ControlModifier);
    for (const char* field : {"1", "1", "30000", "34500"}) {
        box.type(QString::fromLatin1(field));
        box.press(Qt::Key_Return);
    }
    QCOMPARE(focusName(), QStringLiteral("Text11"));
    for (int n = 0; n < 12; ++n)
        box.scan(imeiOf(QStringLiteral("35209900%1").arg(n, 6, 10, QLatin1Char('0'))));
    box.answerBoxes({Qt::Key_Y, Qt::Key_Return});
    box.press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(box.boxes.size(), 2);
    QCOMPARE(box.boxes.last(), QStringLiteral("Record Saved"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Devices WHERE Qty = 1 AND ITM = 0")).toInt(), 12);
    QCOMPARE(box.scanned, 12);
    QCOMPARE(box.keys, 10);

    Counter sale(main_.get());
    sale.press(Qt::Key_F3, Qt::ControlModifier);
    QTRY_VERIFY(frameOf(QStringLiteral("frmInvoice")));
    QTRY_COMPARE(focusName(), QStringLiteral("Text1"));
    sale.type(QStringLiteral("1"));
    sale.press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("Text2"));
    for (const char* detail : {"Bilal", "Anarkali", "35202", "0321"}) {
        sale.type(QString::fromLatin1(detail));
        sale.press(Qt::Key_Return);
    }
    QCOMPARE(focusName(), QStringLiteral("Text18"));
    sale.scan(imeiOf(QStringLiteral("35209900000005")));
    QCOMPARE(focusName(), QStringLiteral("Text16"));
    sale.press(Qt::Key_Return); // the sale price stands
    sale.answerBoxes({Qt::Key_Y, Qt::Key_Return});
    sale.press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(sale.boxes.size(), 2);
    QCOMPARE(sale.boxes.last(), QStringLiteral("Record Saved"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice l JOIN InvM h ON h.InvNo = l.InvNo "
                                      "WHERE h.CID = 1 AND h.CName = 'Bilal' AND l.Net = 34500"))
                 .toInt(),
             1);
    QCOMPARE(sale.keys, 10);
}

// Ali logged in with no report or account rights: the board gives him the day's sales and the
// drawer, and counts in place of profit, balances and the stock's value.
void FirstDayTest::clerkSeesCountsNotMoney() {
    Database& db = t_->db();
    db.exec(QStringLiteral("INSERT INTO Customer (CID, CName, Balance, Typ) VALUES (4, 'Bilal', 900, 0)"));
    db.exec(QStringLiteral("INSERT INTO Devices (RNDT, PName, Qty, ITM, Cost, Sale) VALUES "
                           "('D1', 'Mobile Device', 1, 0, 600, 700), ('C1', 'Charger', 3, 1, 100, 150)"));
    db.exec(QStringLiteral("INSERT INTO InvM (InvNo, Dat, CID) VALUES (1, ?, 4)"), {QDate::currentDate()});
    db.exec(
        QStringLiteral("INSERT INTO Invoice (InvNo, SNO, Rndt, Qty, Net, Profit) VALUES (1, 1, 'D2', 1, 700, 123)"));
    ws_->host.notifyPosted();
    QWidget* board = ws_->host.find(QStringLiteral("frmMain"));
    const auto text = [board](const char* name) { return find<QLabel>(board, QString::fromLatin1(name))->text(); };
    QVERIFY2(text("DaySales").startsWith(QStringLiteral("Today: 1 invoice, 700; returns 0, net 700")),
             qPrintable(text("DaySales")));
    QVERIFY(!text("DaySales").contains(QStringLiteral("profit")));
    QVERIFY(!text("DaySales").contains(QStringLiteral("123")));
    QCOMPARE(text("DayOwed"), QStringLiteral("Customers owing: 1\nSuppliers owed: 0"));
    QCOMPARE(text("DayStock"), QStringLiteral("1 handset and 3 accessories in stock"));
    QVERIFY(text("DayCash").contains(QStringLiteral("Cash in the drawer 0 = walk-in sales 0")));
    const auto series = find<QChartView>(board, QStringLiteral("DayChart"))->chart()->series();
    QCOMPARE(series.size(), 1); // the sales bars, without the profit line
}

VELKOR_TEST_MAIN(FirstDayTest)
#include "tst_first_day.moc"
