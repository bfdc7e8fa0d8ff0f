/*
 * Tests the application shell: the splash that opens the database before the login; connecting to
 * a missing, demo or unreadable shop database; the main window's menus and toolbar, with their
 * shortcuts and enabled state; the board window with its day figures and chart; the calculator
 * command; and the window catalog. For every test, init builds a settings folder in a temporary
 * directory, a test database, and a workstation whose host knows the shell and user windows plus a
 * bare QWidget for each name in kOtherWindows. It also builds a shown MainWindow whose endProgram
 * only counts calls in ends_. The host's opened signal appends each window name to opened_, which
 * the tests read to see what a command opened. cleanup hands the three owners to tearDownShell,
 * which closes the windows before destroying the frame, the workstation and the database.
 */
#include "support/document_fields.h"
#include "support/test_support.h"
#include "shell_teardown.h"
#include "app/day_panel.h"
#include "app/main_window.h"
#include "app/shell_windows.h"
#include "app/splash_window.h"
#include "app/startup.h"
#include "app/window_catalog.h"
#include "data/query_ops.h"
#include "documents/document_window.h"
#include "masters/particulars_window.h"
#include "users/accounts_store.h"
#include "users/users_windows.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QLocale>
#include <QChartView>
#include <QValueAxis>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace velkor;
using namespace velkor::test;

namespace {
// Windows other areas own; the shell only has to open them by name.
const QStringList kOtherWindows{"frmInfo",      "frmStockIn",     "frmStockRet",  "frmInvoice",   "frmSaleRet",
                                "frmStockInVw", "frmPRView",      "frmInvVw",     "frmSaleRetVw", "frmCustAcc",
                                "frmSuppAcc",   "frmBank",        "frmExpenses",  "frmPurchRep",  "frmSaleRep",
                                "frmSearch",    "frmDataSetting", "frmDataClear", "frmDayClose"};

// On a null widget, QVERIFY returns only from this helper; QTest still marks the calling test as
// failed.
void click(QWidget* w) {
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The day chart's value axis reaches from low to high in whole-number steps, so that no
// two labels read the same.
bool chartScaleShows(QWidget* board, double low, double high) {
    // Only the first vertical axis is read; a missing axis, or one that is not a QValueAxis,
    // counts as a failed scale.
    const auto axes = find<QChartView>(board, QStringLiteral("DayChart"))->chart()->axes(Qt::Vertical);
    const auto* y = axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
    // With fewer than two ticks, the step below would divide by zero.
    if (!y || y->tickCount() < 2)
        return false;
    // With tickCount ticks the labels are one step apart. A range of 0 to 4 over 5 ticks gives a
    // step of (4 - 0) / 4 = 1, which passes; 0 to 3 over 5 ticks gives 0.75, which fails.
    const double step = (y->max() - y->min()) / (y->tickCount() - 1);
    return y->min() <= low && y->max() >= high && step >= 1 && step == std::floor(step) &&
           y->min() == std::floor(y->min());
}
} // namespace

class TestApp : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and builds everything the test uses afresh.
    void init();
    void cleanup();

    void loginComesOnlyAfterTheDatabaseIsOpen();
    void failedOpenEndsWithoutLogin();
    void missingDatabaseIsOfferedForCreation();
    void unopenableDatabaseIsNamed();
    void demoShopIsMadeWithoutAsking();

    void menuItems_data();
    void menuItems();
    void toolbarButtons_data();
    void toolbarButtons();
    void menusSwitchThroughLoginBoardAndAdministration();
    void menuShortcutsFollowTheSwitch();
    void particularsOpenOnTheChosenTab();
    void endCommandsEndTheProgram();
    void boardLoadsHeaderRecountsAndReloadsTitle();
    void boardShowsTheDayAndRefreshesAfterPosting();
    void boardReadsTheDayAgainOnlyAfterASave();
    void boardButtonsOpenTheirWindows_data();
    void boardButtonsOpenTheirWindows();
    void calculatorStartsOrIsReportedMissing();
    void dataUpdateAndPresentStock();
    void everyWindowTheShellOpensIsInTheCatalog();

private:
    // Owned through unique_ptr so that tearDownShell can destroy them in its fixed order.
    std::unique_ptr<TestDatabase> t_;
    std::unique_ptr<Workstation> ws_;
    std::unique_ptr<MainWindow> main_;
    // Holds the settings folder; a new one for each test keeps settings from carrying over.
    std::unique_ptr<QTemporaryDir> config_;
    // Window names from the host's opened signal, in order; the tests look at the last one.
    QStringList opened_;
    // Counts the endProgram calls made by the end commands.
    int ends_ = 0;
    // Set by the frmAdd factory when the host builds that window, so that tests can read its tab.
    ParticularsWindow* particulars_ = nullptr;

    Database& db() { return t_->db(); }
    QAction* action(const QString& name) { return main_->findChild<QAction*>(name); }
    QToolBar* toolbar() { return main_->findChild<QToolBar*>(QStringLiteral("TB1")); }
    // True only when all six switched menus are enabled.
    bool switchedOn() {
        for (const char* m : {"mnuMain", "mnuAdd", "mnuStock", "mnuAccounts", "mnuReports", "mnuDataBase"}) {
            QMenu* menu = main_->findChild<QMenu*>(QString::fromLatin1(m));
            if (!menu->menuAction()->isEnabled())
                return false;
        }
        return true;
    }
    // Every one of the six menus, their items and toolbar buttons 1 to 15 are in one state.
    void verifySwitch(bool on) {
        // Only visible items are checked, so the hidden mnuClosing is left out.
        for (const char* m : {"mnuMain", "mnuAdd", "mnuStock", "mnuAccounts", "mnuReports", "mnuDataBase"}) {
            QMenu* menu = main_->findChild<QMenu*>(QString::fromLatin1(m));
            QCOMPARE(menu->menuAction()->isEnabled(), on);
            for (QAction* a : menu->actions())
                if (a->isVisible())
                    QVERIFY2(a->isEnabled() == on, qPrintable(a->objectName()));
        }
        const QList<QAction*> tools = toolbar()->actions();
        // Covers the first 15 toolbar actions, separators aside; the sixteenth is B15, Close,
        // which must stay enabled either way.
        for (int i = 0; i < 15; ++i)
            if (!tools[i]->isSeparator())
                QCOMPARE(tools[i]->isEnabled(), on);
        // Never switched: the menu "Orlin" and the toolbar's Close.
        QVERIFY(main_->findChild<QMenu*>(QStringLiteral("mnuOrlin"))->menuAction()->isEnabled());
        QVERIFY(action(QStringLiteral("mnuAbout"))->isEnabled());
        QVERIFY(action(QStringLiteral("B15"))->isEnabled());
    }
    void logInAsAli() {
        // Ali was saved with the password pw in init. The login name is set directly, the password
        // is typed, and Enter submits.
        QWidget* login = ws_->host.open(QStringLiteral("frmLogin"));
        auto* password = find<QLineEdit>(login, QStringLiteral("Text3"));
        find<QLineEdit>(login, QStringLiteral("Text2"))->setText(QStringLiteral("Ali"));
        type(password, QStringLiteral("pw"));
        pressEnter(password);
    }
};

void TestApp::init() {
    config_ = std::make_unique<QTemporaryDir>();
    // Each test gets a fresh folder under a new temporary directory, so it starts with no saved
    // settings.
    setSettingsFolder(QDir(config_->path()).filePath(QStringLiteral("Tarvo")));
    t_ = std::make_unique<TestDatabase>();
    ws_ = std::make_unique<Workstation>(db());
    // A default Session starts with user id 0; the tests set rights or a login themselves.
    ws_->session = Session{};
    registerShellWindows(ws_->host);
    registerUserWindows(ws_->host);
    opened_.clear();
    // Each name in kOtherWindows opens as a bare QWidget carrying that object name, which is
    // enough for opened_ and host.find to see it.
    for (const QString& name : kOtherWindows)
        ws_->host.registerWindow(name, [name](AppContext&) {
            auto* w = new QWidget;
            w->setObjectName(name);
            return w;
        });
    particulars_ = nullptr;
    // The real ParticularsWindow is kept under frmAdd, and its pointer is saved, so
    // particularsOpenOnTheChosenTab can check which page a command turns it to.
    ws_->host.registerWindow(
        QStringLiteral("frmAdd"),
        [this](AppContext& ctx) {
            particulars_ = new ParticularsWindow(ctx);
            return particulars_;
        },
        true);
    connect(&ws_->host, &WindowHost::opened, this, [this](const QString& name, QWidget*) { opened_ << name; });
    main_ = std::make_unique<MainWindow>(ws_->ctx);
    ends_ = 0;
    // Counting instead of ending lets the end commands be triggered inside the test run.
    main_->endProgram = [this] { ++ends_; };
    main_->resize(1000, 700);
    main_->show();
    // Stores the user that logInAsAli logs in as.
    saveUser(db(), 1, QStringLiteral("Ali"), QStringLiteral("pw"));
}

void TestApp::cleanup() {
    tearDownShell(ws_, main_, t_);
}

void TestApp::loginComesOnlyAfterTheDatabaseIsOpen() {
    using namespace std::chrono_literals;
    // The program's splash ticks once a second.
    QCOMPARE(SplashWindow([] { return true; }, [] {}).findChild<QTimer*>(QStringLiteral("Timer1"))->interval(), 1000);

    // This splash uses 20 ms, so two ticks pass quickly while its open callback waits.
    bool open = false;
    bool ticked = false;
    bool loginBeforeOpen = false;
    int logins = 0;
    QTimer* timer = nullptr;
    SplashWindow splash(
        [&] {
            // A slow database: the timer ticks twice meanwhile.
            QSignalSpy ticks(timer, &QTimer::timeout);
            // qWaitFor spins the event loop, so timer ticks arrive while the open callback is
            // still running; a login started by such a tick would set loginBeforeOpen.
            ticked = QTest::qWaitFor([&] { return ticks.size() >= 2; });
            loginBeforeOpen = logins > 0;
            open = true;
            return true;
        },
        [&] {
            if (!open)
                loginBeforeOpen = true;
            ++logins;
        },
        20ms);
    timer = splash.findChild<QTimer*>(QStringLiteral("Timer1"));
    QCOMPARE(splash.objectName(), QStringLiteral("frmSplash"));
    QCOMPARE(timer->interval(), 20);
    // The splash offers no close, minimise or maximise button.
    QVERIFY(!(splash.windowFlags() &
              (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // start() runs the open callback before it returns, so open is already true, no login has
    // happened yet, and the splash still shows.
    splash.start();
    QCOMPARE(splash.findChild<QLabel*>(QStringLiteral("Label4"))->text(), QStringLiteral("Version :  1.0"));
    QVERIFY(open);
    QVERIFY(ticked);
    QCOMPARE(logins, 0);
    QVERIFY(splash.isVisible());
    // The login comes from a later tick, exactly once; after it the splash hides and its timer
    // stops.
    QTRY_COMPARE(logins, 1);
    QVERIFY(!loginBeforeOpen);
    QVERIFY(!splash.isVisible());
    // The timer is done: no second login can come.
    QVERIFY(!timer->isActive());
    QCOMPARE(logins, 1);
}

void TestApp::failedOpenEndsWithoutLogin() {
    using namespace std::chrono_literals;
    int logins = 0;
    // A failing open emits failed once, stops the timer at once, hides the splash and never calls
    // the login.
    SplashWindow splash([] { return false; }, [&] { ++logins; }, 20ms);
    QSignalSpy failed(&splash, &SplashWindow::failed);
    splash.start();
    QCOMPARE(failed.size(), 1);
    QVERIFY(!splash.findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
    QCOMPARE(logins, 0);
    QVERIFY(!splash.isVisible());
}

void TestApp::missingDatabaseIsOfferedForCreation() {
    QTemporaryDir dir;
    ConnectionTarget target;
    target.path = QDir(dir.path()).filePath(QStringLiteral("DataBase/Shop.db"));
    ScriptedPrompter prompter;
    Database db;

    // Answering No gives two messages naming the path, first a Yes/No question and then a second
    // one; no file is created and the database stays closed.
    prompter.answerNo();
    QVERIFY(!connectShopDatabase(db, target, prompter, nullptr));
    QCOMPARE(prompter.messages.size(), 2);
    QCOMPARE(prompter.messages[0].buttons, Buttons::YesNo);
    QVERIFY(prompter.messages[0].text.contains(target.path));
    QVERIFY(prompter.messages[1].text.contains(target.path));
    QVERIFY(!QFile::exists(target.path));
    QVERIFY(!db.isOpen());

    prompter.clear();
    // Answering Yes creates the file, its DataBase folder included, with one message. The new
    // database has Info row 9, and a counter customer and a counter supplier, each with code 1 and
    // Typ 1.
    prompter.answerYes();
    QVERIFY(connectShopDatabase(db, target, prompter, nullptr));
    QCOMPARE(prompter.messages.size(), 1);
    QVERIFY(QFile::exists(target.path));
    QVERIFY(db.isOpen());
    QCOMPARE(rowCount(db, QStringLiteral("Info"), QStringLiteral("nbr = 9")), 1);
    // Ready for the first cash sale and cash purchase.
    QCOMPARE(rowCount(db, QStringLiteral("Customer"), QStringLiteral("CID = 1 AND Typ = 1")), 1);
    QCOMPARE(rowCount(db, QStringLiteral("Supplier"), QStringLiteral("SID = 1 AND Typ = 1")), 1);
    db.close();

    // Present now: opened without a question.
    prompter.clear();
    QVERIFY(connectShopDatabase(db, target, prompter, nullptr));
    QVERIFY(prompter.messages.isEmpty());
}

void TestApp::demoShopIsMadeWithoutAsking() {
    QTemporaryDir dir;
    ConnectionTarget target;
    target.path = QDir(dir.path()).filePath(QStringLiteral("DataBase/Demo.db"));
    ScriptedPrompter prompter;
    Database db;
    // The fifth argument, true, makes the demo shop without any question: a demo login plus
    // purchase and invoice records.
    QVERIFY(connectShopDatabase(db, target, prompter, nullptr, true));
    QVERIFY(prompter.messages.isEmpty());
    QCOMPARE(rowCount(db, QStringLiteral("usr"), QStringLiteral("Login = 'demo'")), 1);
    const int purchases = rowCount(db, QStringLiteral("PurchM"), QStringLiteral("1 = 1"));
    QVERIFY(purchases > 0);
    QVERIFY(rowCount(db, QStringLiteral("InvM"), QStringLiteral("1 = 1")) > 0);
    db.close();
    // Opened again: the shop is not made twice.
    QVERIFY(connectShopDatabase(db, target, prompter, nullptr, true));
    QCOMPARE(rowCount(db, QStringLiteral("PurchM"), QStringLiteral("1 = 1")), purchases);
}

void TestApp::unopenableDatabaseIsNamed() {
    QTemporaryDir dir;
    ConnectionTarget target;
    target.path = QDir(dir.path()).filePath(QStringLiteral("Velkor.db"));
    QFile junk(target.path);
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' do not make a database file, so the connect fails with one critical
    // message naming the path, and the database stays closed.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    ScriptedPrompter prompter;
    Database db;
    QVERIFY(!connectShopDatabase(db, target, prompter, nullptr));
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.messages[0].icon, Icon::Critical);
    QVERIFY(prompter.messages[0].text.contains(target.path));
    QVERIFY(!db.isOpen());
}

void TestApp::menuItems_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("opens"); // window name; empty for the commands tested on their own
    // Each row holds the action's object name, its menu title, caption, shortcut text and the
    // window it should open. An empty shortcut means none, and an empty window means the command
    // has its own test.
    const char* rows[][5] = {
        {"mnuBasicInfo", "Main", "Basic Info", "Ctrl+J", "frmInfo"},
        {"mnuAdmin", "Main", "Administrartor", "Ctrl+M", "frmAdmin"},
        {"mnuChangePW", "Main", "Change User Password", "", "frmChangePW"},
        {"mnuCalc", "Main", "Calculator", "Ctrl+T", ""},
        {"mnuExit", "Main", "Exit", "F4", ""},
        {"mnuCompany", "Add", "Company", "Ctrl+U", "frmAdd"},
        {"mnuDevModel", "Add", "Device Model", "", "frmAdd"},
        {"mnuCustomer", "Add", "Customer", "", "frmAdd"},
        {"mnuSupplier", "Add", "Supplier", "", "frmAdd"},
        {"mnuPurch", "Stock", "Purchase", "Ctrl+F1", "frmStockIn"},
        {"mnuPurchRet", "Stock", "Purchase Return", "Ctrl+F2", "frmStockRet"},
        {"mnuSaleInv", "Stock", "Sale Invoice", "Ctrl+F3", "frmInvoice"},
        {"mnuSaleRet", "Stock", "Sale Return", "Ctrl+F4", "frmSaleRet"},
        {"mnuPurchVw", "Stock", "Purchase View", "Ctrl+F5", "frmStockInVw"},
        {"mnuPRView", "Stock", "Purch Return View", "Ctrl+F6", "frmPRView"},
        {"mnuInvVw", "Stock", "Invoice View", "Ctrl+F7", "frmInvVw"},
        {"mnuSaleRetVw", "Stock", "Sale Return View", "Ctrl+F8", "frmSaleRetVw"},
        {"mnuCustAcc", "Accounts", "Customer Accounts", "F6", "frmCustAcc"},
        {"mnuSuppAcc", "Accounts", "Supplier Accounts", "F7", "frmSuppAcc"},
        {"mnuBank", "Accounts", "Bank Accounts", "F8", "frmBank"},
        {"mnuExpenses", "Accounts", "Expenses", "F9", "frmExpenses"},
        {"mnuDayClose", "Accounts", "Day Close", "", "frmDayClose"},
        {"mnuPurchRep", "Reports", "Purchase Report", "", "frmPurchRep"},
        {"mnuSaleRep", "Reports", "Sale Report", "Ctrl+K", "frmSaleRep"},
        {"mnuPresentStock", "Reports", "Present Stock", "", ""},
        {"mnuSearch", "Reports", "Search Device", "Ctrl+I", "frmSearch"},
        {"mnuCopyData", "Data Base", "Copy Data base", "", "frmDataSetting"},
        {"mnuEmptyData", "Data Base", "Emptyfiy Data Base", "", "frmDataClear"},
        {"mnuDataUpdate", "Data Base", "Data Update", "", ""},
        {"mnuClosing", "Data Base", "Closing", "", ""},
        {"mnuAbout", "Orlin", "About Us", "", "frmabout"},
    };
    for (const auto& r : rows)
        QTest::newRow(r[0]) << r[0] << r[1] << r[2] << r[3] << r[4];
}

void TestApp::menuItems() {
    QFETCH(QString, name);
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(QString, opens);
    QCOMPARE(main_->windowTitle(), QStringLiteral("Velkor software"));
    QAction* a = action(name);
    QVERIFY2(a, qPrintable(name));
    QCOMPARE(a->text(), caption);
    // An empty string gives an empty QKeySequence, so items without a shortcut must have none.
    QCOMPARE(a->shortcut(), QKeySequence(shortcut));
    QMenu* owner = nullptr;
    // findChildren searches recursively, so menus nested below the bar are searched too.
    for (QMenu* m : main_->menuBar()->findChildren<QMenu*>())
        if (m->actions().contains(a))
            owner = m;
    QVERIFY(owner);
    QCOMPARE(owner->title(), menu);
    // mnuClosing is the only hidden item in the list.
    QCOMPARE(a->isVisible(), name != QLatin1String("mnuClosing"));
    if (opens.isEmpty())
        return;
    // The switch is turned on and a login name is set before triggering. opened_.value on an empty
    // list gives an empty string, so a command that opens nothing fails the comparison instead of
    // reading out of range.
    main_->enableMenu();
    ws_->session.login = QStringLiteral("Ali");
    a->trigger();
    QCOMPARE(opened_.value(opened_.size() - 1), opens);
}

void TestApp::toolbarButtons_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("opens");
    // Sixteen positions in toolbar order; the empty rows are the separators at positions 3, 8 and
    // 13.
    const char* rows[][3] = {
        {"B1", "Main", "frmMain"},
        {"B2", "Add", "frmAdd"},
        {"", "", ""},
        {"B4", "Purchase", "frmStockIn"},
        {"B5", "Purch Vw", "frmStockInVw"},
        {"B6", "Sale", "frmInvoice"},
        {"B7", "Sale Vw", "frmInvVw"},
        {"", "", ""},
        {"B9", "Supplier", "frmSuppAcc"},
        {"B10", "Cust", "frmCustAcc"},
        {"B11", "Bank", "frmBank"},
        {"B12", "Exp", "frmExpenses"},
        {"", "", ""},
        {"B14", "Report", "frmSaleRep"},
        {"S12", "Search", "frmSearch"},
        {"B15", "Close", ""},
    };
    // The rows are named 1 to 16 after their positions.
    for (int i = 0; i < 16; ++i)
        QTest::newRow(qPrintable(QString::number(i + 1))) << i << rows[i][0] << rows[i][1] << rows[i][2];
}

void TestApp::toolbarButtons() {
    QFETCH(int, position);
    QFETCH(QString, key);
    QFETCH(QString, caption);
    QFETCH(QString, opens);
    const QList<QAction*> tools = toolbar()->actions();
    QCOMPARE(tools.size(), 16);
    QAction* a = tools[position];
    QCOMPARE(a->isSeparator(), key.isEmpty());
    if (key.isEmpty())
        return;
    QCOMPARE(a->objectName(), key);
    QCOMPARE(a->text(), caption);
    main_->enableMenu();
    click(toolbar()->widgetForAction(a));
    // The Close button B15 opens nothing; instead it calls endProgram once.
    if (opens.isEmpty())
        QCOMPARE(ends_, 1);
    else
        QCOMPARE(opened_.value(opened_.size() - 1), opens);
}

void TestApp::menusSwitchThroughLoginBoardAndAdministration() {
    // Before login.
    ws_->host.open(QStringLiteral("frmLogin"));
    // The login window opens maximized inside the MDI area with no user logged in, and everything
    // switched is off.
    verifySwitch(false);
    QCOMPARE(ws_->session.userId, qint64(0));
    auto* sub = qobject_cast<QMdiSubWindow*>(ws_->host.find(QStringLiteral("frmLogin"))->parentWidget());
    QVERIFY(sub && sub->isMaximized());

    // Working: a login switches them on and the board opens.
    logInAsAli();
    // Ali's id is 1. Logging in switches everything on and opens the board.
    QCOMPARE(ws_->session.userId, qint64(1));
    verifySwitch(true);
    QVERIFY(ws_->host.find(QStringLiteral("frmMain")));

    // The board's load switches them on too.
    main_->disableMenu();
    ws_->host.closeAll();
    // Closing is deferred, so QTRY waits until the board is gone.
    QTRY_VERIFY(!ws_->host.find(QStringLiteral("frmMain")));
    click(toolbar()->widgetForAction(action(QStringLiteral("B15")))); // still works while off
    QCOMPARE(ends_, 1);
    // Reopening the board through B1 needs the switch on. With the switch off again, opening
    // frmMain through the host alone switches it back on.
    main_->enableMenu();
    action(QStringLiteral("B1"))->trigger();
    main_->disableMenu();
    ws_->host.closeAll();
    QTRY_VERIFY(!ws_->host.find(QStringLiteral("frmMain")));
    ws_->host.open(QStringLiteral("frmMain"));
    verifySwitch(true);

    // Administration: every window closes, the switch goes off and stays off.
    action(QStringLiteral("mnuCustAcc"))->trigger();
    // An account window and an unrelated window are both open when Administration is chosen.
    ws_->host.open(QStringLiteral("frmabout"));
    QVERIFY(ws_->host.find(QStringLiteral("frmCustAcc")));
    // Opening frmAdmin closes every other window and turns the switch off; closing frmAdmin
    // afterwards leaves it off.
    action(QStringLiteral("mnuAdmin"))->trigger();
    QVERIFY(ws_->host.find(QStringLiteral("frmAdmin")));
    QTRY_VERIFY(!ws_->host.find(QStringLiteral("frmCustAcc")));
    QTRY_VERIFY(!ws_->host.find(QStringLiteral("frmMain")));
    QTRY_VERIFY(!ws_->host.find(QStringLiteral("frmabout")));
    verifySwitch(false);
    ws_->host.find(QStringLiteral("frmAdmin"))->close();
    QTRY_VERIFY(!ws_->host.find(QStringLiteral("frmAdmin")));
    verifySwitch(false);
}

void TestApp::menuShortcutsFollowTheSwitch() {
    // The frame must be the active window for its shortcuts to fire.
    main_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    ws_->host.open(QStringLiteral("frmLogin"));
    // F6, Customer Accounts, does nothing while the switch is off and opens the window once
    // enableMenu has run.
    QTest::keyClick(main_.get(), Qt::Key_F6);
    QVERIFY(!opened_.contains(QStringLiteral("frmCustAcc")));
    main_->enableMenu();
    QTest::keyClick(main_.get(), Qt::Key_F6);
    QVERIFY(opened_.contains(QStringLiteral("frmCustAcc")));
}

void TestApp::particularsOpenOnTheChosenTab() {
    main_->enableMenu();
    const auto page = [this] { return find<QTabWidget>(particulars_, QStringLiteral("SST"))->currentIndex(); };
    // The items map in order to tabs 0 to 3: company, device model, supplier, customer.
    const char* items[] = {"mnuCompany", "mnuDevModel", "mnuSupplier", "mnuCustomer"};
    for (int tab = 0; tab < 4; ++tab) {
        action(QString::fromLatin1(items[tab]))->trigger();
        QVERIFY(particulars_);
        QCOMPARE(page(), tab);
    }
    // The toolbar's "Add" leaves it on the tab it shows, and opens no second window.
    click(toolbar()->widgetForAction(action(QStringLiteral("B2"))));
    // The window is still on tab 3 after B2. opened fired once for frmAdd across five requests, so
    // the same window was reused.
    QCOMPARE(page(), 3);
    QCOMPARE(opened_.count(QStringLiteral("frmAdd")), 1);
    // The board's "Add" chooses companies.
    QWidget* board = ws_->host.open(QStringLiteral("frmMain"));
    // The board's Add button turns it back to tab 0.
    click(find<QPushButton>(board, QStringLiteral("WanButton3")));
    QCOMPARE(page(), 0);
}

void TestApp::endCommandsEndTheProgram() {
    // Three commands end the program: mnuExit, the board's Exit button pressed with Return, and a
    // click on the login window's Label7. Each adds one to ends_.
    main_->enableMenu();
    action(QStringLiteral("mnuExit"))->trigger();
    QCOMPARE(ends_, 1);
    QWidget* board = ws_->host.open(QStringLiteral("frmMain"));
    auto* exit = find<QPushButton>(board, QStringLiteral("WanButton9"));
    QCOMPARE(exit->text(), QStringLiteral("Exit"));
    exit->setFocus();
    QTest::keyClick(exit, Qt::Key_Return);
    QCOMPARE(ends_, 2);
    QWidget* login = ws_->host.open(QStringLiteral("frmLogin"));
    click(find<QWidget>(login, QStringLiteral("Label7")));
    QCOMPARE(ends_, 3);

    // Closing the frame closes every window, those standing on their own too.
    ws_->host.open(QStringLiteral("frmabout"));
    ws_->host.open(QStringLiteral("frmChangePW"));
    // ends_ stays at 3 afterwards: closing the frame does not call endProgram.
    main_->close();
    for (const char* name : {"frmabout", "frmChangePW", "frmMain", "frmLogin"})
        QTRY_VERIFY2(!ws_->host.find(QString::fromLatin1(name)), name);
    QCOMPARE(ends_, 3);
}

void TestApp::boardShowsTheDayAndRefreshesAfterPosting() {
    ws_->session.setRight(SaleSection, Right::Reports, true); // the profit is his to read
    QWidget* board = ws_->host.open(QStringLiteral("frmMain"));
    auto* sales = find<QLabel>(board, QStringLiteral("DaySales"));
    QVERIFY(sales);
    QVERIFY(chartScaleShows(board, 0, 4)); // a quiet month still has labels 0 to 4
    QChart* chart = find<QChartView>(board, QStringLiteral("DayChart"))->chart();
    const QDate today = QDate::currentDate();
    // QLocale::c() formats the day, so the title reads like "today 5 Mar" whatever the system
    // locale.
    QCOMPARE(chart->title(), QStringLiteral("Last 30 days, today %1").arg(QLocale::c().toString(today, u"d MMM")));
    const auto days = chart->axes(Qt::Horizontal);
    QCOMPARE(days.size(), 1);
    const QStringList labels = qobject_cast<QBarCategoryAxis*>(days.first())->categories();
    // Thirty day labels end with today's day number, and bar 29, today's bar, is selected.
    QCOMPARE(labels.size(), 30);
    QCOMPARE(labels.last(), QString::number(today.day()));
    const auto* bars = qobject_cast<QBarSeries*>(chart->series().first());
    QCOMPARE(bars->barSets().first()->selectedBars(), QList<int>{29});
    QVERIFY2(sales->text().startsWith(QStringLiteral("Today: 0 invoices, 0, profit 0; returns 0, net 0, profit after "
                                                     "returns 0")),
             qPrintable(sales->text()));
    // One invoice of 700 with a profit of 100, dated today. notifyPosted makes the board read the
    // day again, and the scale grows to cover 700.
    db().exec(QStringLiteral("INSERT INTO InvM (InvNo, Dat, CID) VALUES (1, ?, 1)"), {QDate::currentDate()});
    db().exec(
        QStringLiteral("INSERT INTO Invoice (InvNo, SNO, Rndt, Qty, Net, Profit) VALUES (1, 1, 'D1', 1, 700, 100)"));
    ws_->host.notifyPosted();
    QVERIFY2(sales->text().startsWith(QStringLiteral("Today: 1 invoice, 700, profit 100")), qPrintable(sales->text()));
    QVERIFY(chartScaleShows(board, 0, 700));
    // A day sold below cost shows its loss under the line.
    db().exec(
        QStringLiteral("INSERT INTO Invoice (InvNo, SNO, Rndt, Qty, Net, Profit) VALUES (1, 2, 'D2', 1, 100, -900)"));
    // A second line of 100 with a profit of -900 brings the day to 800 sold at a profit of -800,
    // so the scale must reach below zero.
    ws_->host.notifyPosted();
    QVERIFY(chartScaleShows(board, -800, 800));

    // A document saved in its window is counted at once: a handset that sold at 700 (cost 600)
    // comes back today, taking 700 off the sales and its 100 off the profit.
    ws_->session.setRight(3, Right::Save, true);
    // The rights, the computer tag and the customer, company, model and device rows set up the
    // sale return below; device D3 cost 600 and sold at 700.
    ws_->session.computerTag = QStringLiteral("[ TESTPC ]");
    db().exec(QStringLiteral("INSERT INTO Customer (CID, CName, Address, CNIC, Contact, Balance, Typ) "
                             "VALUES (4, 'Ali', 'Mall Road', '35202', '0300', 0, 0)"));
    db().exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (1, 'Nokia')"));
    db().exec(QStringLiteral("INSERT INTO DevModels (MdID, MdName, Cmp) VALUES (1, 'Lumia', 1)"));
    db().exec(QStringLiteral("INSERT INTO Devices (RNDT, PName, CMP, MDID, Qty, ITM, Cost, Sale, IME1) "
                             "VALUES ('D3', 'Mobile Device', 1, 1, 0, 0, 600, 700, 'RET1')"));
    // The window is shown outside the shell's host and made active, so typed keys reach its boxes.
    auto back = std::make_unique<DocumentWindow>(ws_->ctx, DocumentType::SaleReturn);
    back->show();
    QApplication::setActiveWindow(back.get());
    QVERIFY(QTest::qWaitForWindowActive(back.get()));
    // Each field is typed and confirmed with Enter in turn: party 4, item RET1, and an empty sale
    // price.
    for (const auto& [field, typed] :
         {std::pair{DocField::partyCode, "4"}, {DocField::itemName, "RET1"}, {DocField::salePrice, ""}}) {
        QLineEdit* b = box(back.get(), field);
        b->setFocus();
        type(b, QString::fromLatin1(typed));
        pressEnter(b);
    }
    // A queued Yes answers any question the save asks before it stores the return.
    ws_->prompter.answerYes();
    find<QPushButton>(back.get(), QStringLiteral("Command111"))->click();
    QCOMPARE(ws_->prompter.lastText(), QStringLiteral("Record Saved"));
    // The return is counted without notifyPosted. Taking 700 off the sales gives a net of 800 -
    // 700 = 100, and taking its profit of 100 off gives -800 - 100 = -900.
    QVERIFY2(sales->text().startsWith(
                 QStringLiteral("Today: 1 invoice, 800, profit -800; returns 700, net 100, profit after returns -900")),
             qPrintable(sales->text()));
}

// Switching back to the board costs no reading of the history; a save on another workstation,
// or any stored change on this one, is read at the next look.
void TestApp::boardReadsTheDayAgainOnlyAfterASave() {
    // computations counts how often the panel read the day; hiding and showing the board stands
    // for switching windows.
    QWidget* board = ws_->host.open(QStringLiteral("frmMain"));
    auto* panel = board->findChild<DayPanel*>();
    QVERIFY(panel);
    auto* sales = find<QLabel>(board, QStringLiteral("DaySales"));
    const auto switchBack = [board] {
        board->hide();
        board->show();
    };
    const int read = panel->computations();
    for (int i = 0; i < 3; ++i)
        switchBack();
    // Three switches with nothing saved read nothing.
    QCOMPARE(panel->computations(), read);

    {
        // A second connection to the same database commits a sale, as another workstation would.
        // The next show reads the day once and finds the sale; a further show reads nothing.
        Database other;
        other.open(db().target());
        Transaction tx(other);
        other.exec(QStringLiteral("INSERT INTO InvM (InvNo, Dat, CID) VALUES (1, ?, 1)"), {QDate::currentDate()});
        other.exec(QStringLiteral("INSERT INTO Invoice (InvNo, SNO, Rndt, Qty, Net, Profit) "
                                  "VALUES (1, 1, 'D1', 1, 700, 100)"));
        tx.commit();
    }
    switchBack();
    QCOMPARE(panel->computations(), read + 1);
    QVERIFY2(sales->text().startsWith(QStringLiteral("Today: 1 invoice, 700")), qPrintable(sales->text()));
    switchBack();
    QCOMPARE(panel->computations(), read + 1);

    {
        // A committed expense on this connection also counts as a change, and DayCash shows it at
        // the next show.
        Transaction tx(db());
        db().exec(QStringLiteral("INSERT INTO Expenses (SNO, Dat, EHead, HName, Details, Amount) "
                                 "VALUES (1, ?, 1, 'Shop', 'tea', 250)"),
                  {QDate::currentDate()});
        tx.commit();
    }
    switchBack();
    QCOMPARE(panel->computations(), read + 2);
    QVERIFY2(find<QLabel>(board, QStringLiteral("DayCash"))->text().startsWith(QStringLiteral("Expenses today 250")),
             qPrintable(find<QLabel>(board, QStringLiteral("DayCash"))->text()));
}

void TestApp::boardLoadsHeaderRecountsAndReloadsTitle() {
    // Device D1 is stored with a quantity of 99 but has one purchase of 3; opening the board
    // recounts it to 3.
    db().exec(QStringLiteral("UPDATE Info SET Vallu = ? WHERE nbr = 1"), {QStringLiteral("Zaman Mobiles")});
    db().exec(QStringLiteral("INSERT INTO Devices (RNDT, PName, Qty, ITM) VALUES ('D1', 'Charger', 99, 1)"));
    db().exec(QStringLiteral("INSERT INTO Purchase (Crd, SNO, Rndt, Qty) VALUES (1, 1, 'D1', 3)"));
    main_->disableMenu();
    QWidget* board = ws_->host.open(QStringLiteral("frmMain"));
    QCOMPARE(board->objectName(), QStringLiteral("frmMain"));
    QCOMPARE(find<QLabel>(board, QStringLiteral("Label1"))->text(), QStringLiteral("Zaman Mobiles"));
    QCOMPARE(db().scalar(QStringLiteral("SELECT Qty FROM Devices WHERE RNDT = 'D1'")).toInt(), 3);
    // Loading the board switches the menus on, even though disableMenu ran just before.
    QVERIFY(switchedOn());

    // Brought to the front again: no recount.
    db().exec(QStringLiteral("UPDATE Devices SET Qty = 50"));
    // Bringing the open board forward through B1 keeps the 50 set by hand, so no recount took
    // place.
    click(toolbar()->widgetForAction(action(QStringLiteral("B1"))));
    QCOMPARE(db().scalar(QStringLiteral("SELECT Qty FROM Devices")).toInt(), 50);

    // Saved business information shows at once; an empty name is empty text.
    db().exec(QStringLiteral("UPDATE Info SET Vallu = NULL WHERE nbr = 1"));
    // A NULL name shows as empty text once the host reports that the header changed.
    ws_->host.notifyBusinessHeaderChanged();
    QCOMPARE(find<QLabel>(board, QStringLiteral("Label1"))->text(), QString());

    // Closed and opened again: loaded afresh, so recounted.
    board->close();
    QTRY_VERIFY(!ws_->host.find(QStringLiteral("frmMain")));
    // A new board opened after the close recounts, putting the quantity back to 3.
    click(toolbar()->widgetForAction(action(QStringLiteral("B1"))));
    QCOMPARE(db().scalar(QStringLiteral("SELECT Qty FROM Devices")).toInt(), 3);
}

void TestApp::boardButtonsOpenTheirWindows_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("opens");
    // Each row holds a button's object name, its caption and the window it opens.
    const char* rows[][3] = {
        {"WanButton1", "Purchase", "frmStockIn"},
        {"WanButton11", "Purchase View", "frmStockInVw"},
        {"WanButton5", "Stock Return", "frmStockRet"},
        {"WanButton6", "Stock Return View", "frmPRView"},
        {"WanButton2", "Invoice", "frmInvoice"},
        {"WanButton10", "Invoice View", "frmInvVw"},
        {"WanButton4", "Sale Return", "frmSaleRet"},
        {"WanButton12", "Sale Return View", "frmSaleRetVw"},
        {"WanButton3", "Add", "frmAdd"},
        {"WanButton8", "Search", "frmSearch"},
        {"WanButton13", "Sale Report", "frmSaleRep"},
        {"WanButton7", "Expenses", "frmExpenses"},
    };
    for (const auto& r : rows)
        QTest::newRow(r[0]) << r[0] << r[1] << r[2];
}

void TestApp::boardButtonsOpenTheirWindows() {
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, opens);
    QWidget* board = ws_->host.open(QStringLiteral("frmMain"));
    auto* b = find<QPushButton>(board, button);
    QVERIFY(b);
    QCOMPARE(b->text(), caption);
    b->setFocus();
    // Space on a focused push button clicks it, so keyboard activation is tested rather than a
    // mouse click.
    QTest::keyClick(b, Qt::Key_Space);
    QCOMPARE(opened_.value(opened_.size() - 1), opens);
}

void TestApp::calculatorStartsOrIsReportedMissing() {
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir bin;
    // With PATH pointing at an empty folder no calculator is found, and an exclamation message
    // reports it.
    qputenv("PATH", bin.path().toLocal8Bit());
    main_->enableMenu();
    action(QStringLiteral("mnuCalc"))->trigger();
    QCOMPARE(ws_->prompter.texts(), QStringList{QStringLiteral("Calculater missing")});
    QCOMPARE(ws_->prompter.messages[0].caption, QStringLiteral("Calculater Missing"));
    QCOMPARE(ws_->prompter.messages[0].icon, Icon::Exclamation);

    // The first calculator of the list that is present starts; the others stay put.
    const QString marker = QDir(bin.path()).filePath(QStringLiteral("started"));
    // Two scripts each append their own name to the marker file; only galculator's name appears,
    // so the search stopped at the first calculator present.
    for (const char* name : {"galculator", "xcalc"}) {
        QFile script(QDir(bin.path()).filePath(QString::fromLatin1(name)));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho %1 >> '%2'\n").arg(QString::fromLatin1(name), marker).toUtf8());
        script.close();
        // The owner execute permission lets the shell run the script.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ws_->prompter.clear();
    action(QStringLiteral("mnuCalc"))->trigger();
    // PATH is restored only after the trigger that searched it. QTRY waits because the started
    // process writes the marker later.
    qputenv("PATH", path);
    const auto started = [&] {
        QFile f(marker);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    QTRY_COMPARE(started(), QStringLiteral("galculator\n"));
    QVERIFY(ws_->prompter.messages.isEmpty());
}

void TestApp::dataUpdateAndPresentStock() {
    main_->enableMenu();
    // Running the update twice gives no message. The insert that follows shows that TempInv has
    // the CompN column.
    action(QStringLiteral("mnuDataUpdate"))->trigger();
    action(QStringLiteral("mnuDataUpdate"))->trigger();
    QVERIFY(ws_->prompter.messages.isEmpty());
    db().exec(QStringLiteral("INSERT INTO TempInv (CompN) VALUES ('[ X ]')")); // the column is there

    db().exec(QStringLiteral(
        "INSERT INTO Devices (RNDT, PName, Qty, Cost, Sale, ITM) VALUES ('D1', 'Charger', 2, 100, 150, 1)"));
    // With one device in stock, Present Stock opens its preview as a child of the frame, without a
    // message.
    action(QStringLiteral("mnuPresentStock"))->trigger();
    QVERIFY(ws_->prompter.messages.isEmpty());
    QWidget* preview = main_->findChild<QWidget*>(QStringLiteral("ReportPreview"));
    QVERIFY(preview);
}

void TestApp::everyWindowTheShellOpensIsInTheCatalog() {
    WindowHost host;
    // registerAllWindows knows every name the shell opens, those in kOtherWindows included.
    registerAllWindows(host);
    for (const QString& name :
         kOtherWindows + QStringList{"frmAdd", "frmMain", "frmabout", "frmLogin", "frmAdmin", "frmChangePW"})
        QVERIFY2(host.isRegistered(name), qPrintable(name));
    // The menus turn the real particulars window to a page.
    AppContext ctx{db(), ws_->session, ws_->prompter, host};
    host.setContext(&ctx);
    // Under frmAdd the catalog gives the real ParticularsWindow.
    QWidget* particulars = host.open(QStringLiteral("frmAdd"));
    QVERIFY(qobject_cast<ParticularsWindow*>(particulars));
    host.closeAll();
}

VELKOR_TEST_MAIN(TestApp)
#include "tst_app.moc"
