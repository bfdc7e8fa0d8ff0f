/*
 * Builds the frame with its MDI area, menus and toolbar. The menus, items and tools come from the
 * tables kMenus, kItems and kTools; each item opens a named window through the host, opens the
 * particulars window at a tab, or runs one of the frame's own methods. The frame gives the host
 * its MDI area and itself as the parent for windows that stand on their own, then follows the
 * host's signals to switch menus and to end the program. Ending, opening the administrator window
 * and closing the frame all first ask the host whether every window may close. Menu keys are
 * application-wide and are taken off each child window's system menu as that child becomes active.
 */
#include "app/main_window.h"
#include "app/shell_actions.h"
#include "data/schema.h"
#include "reports/present_stock.h"
#include "ui/app_context.h"
#include "ui/window_host.h"
#include "users/session.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace velkor {

namespace {

// A menu bar entry: object name, caption, and whether switchMenus turns it on and off.
struct MenuDef {
    const char* name;
    const char* caption;
    bool switched; // follows EnableMenu / DisableMenu
};
// The position of a menu in this table is the menu index that kItems uses, so entries must not be
// reordered.
const MenuDef kMenus[] = {
    {"mnuMain", "Main", true},         {"mnuAdd", "Add", true},         {"mnuStock", "Stock", true},
    {"mnuAccounts", "Accounts", true}, {"mnuReports", "Reports", true}, {"mnuDataBase", "Data Base", true},
    {"mnuOrlin", "Orlin", false},
};

// What a menu item does when triggered; Nothing hides the item.
enum class Command { Window, Particulars, Administrator, Calculator, Exit, PresentStock, DataUpdate, Nothing };

// One menu item; a null name makes a separator, and an empty shortcut gives no key.
struct ItemDef {
    int menu;         // index into kMenus
    const char* name; // null: a separator
    const char* caption;
    const char* shortcut;
    Command command;
    const char* window; // Command::Window
    int tab;            // Command::Particulars
};

const ItemDef kItems[] = {
    {0, "mnuBasicInfo", "Basic Info", "Ctrl+J", Command::Window, "frmInfo", 0},
    {0, "mnuAdmin", "Administrartor", "Ctrl+M", Command::Administrator, nullptr, 0},
    {0, "mnuChangePW", "Change User Password", "", Command::Window, "frmChangePW", 0},
    {0, "mnuCalc", "Calculator", "Ctrl+T", Command::Calculator, nullptr, 0},
    {0, nullptr, nullptr, nullptr, Command::Nothing, nullptr, 0},
    {0, "mnuExit", "Exit", "F4", Command::Exit, nullptr, 0},
    {1, "mnuCompany", "Company", "Ctrl+U", Command::Particulars, nullptr, 0},
    {1, "mnuDevModel", "Device Model", "", Command::Particulars, nullptr, 1},
    {1, "mnuCustomer", "Customer", "", Command::Particulars, nullptr, 3},
    {1, "mnuSupplier", "Supplier", "", Command::Particulars, nullptr, 2},
    {2, "mnuPurch", "Purchase", "Ctrl+F1", Command::Window, "frmStockIn", 0},
    {2, "mnuPurchRet", "Purchase Return", "Ctrl+F2", Command::Window, "frmStockRet", 0},
    {2, nullptr, nullptr, nullptr, Command::Nothing, nullptr, 0},
    {2, "mnuSaleInv", "Sale Invoice", "Ctrl+F3", Command::Window, "frmInvoice", 0},
    {2, "mnuSaleRet", "Sale Return", "Ctrl+F4", Command::Window, "frmSaleRet", 0},
    {2, nullptr, nullptr, nullptr, Command::Nothing, nullptr, 0},
    {2, "mnuPurchVw", "Purchase View", "Ctrl+F5", Command::Window, "frmStockInVw", 0},
    {2, "mnuPRView", "Purch Return View", "Ctrl+F6", Command::Window, "frmPRView", 0},
    {2, nullptr, nullptr, nullptr, Command::Nothing, nullptr, 0},
    {2, "mnuInvVw", "Invoice View", "Ctrl+F7", Command::Window, "frmInvVw", 0},
    {2, "mnuSaleRetVw", "Sale Return View", "Ctrl+F8", Command::Window, "frmSaleRetVw", 0},
    {3, "mnuCustAcc", "Customer Accounts", "F6", Command::Window, "frmCustAcc", 0},
    {3, "mnuSuppAcc", "Supplier Accounts", "F7", Command::Window, "frmSuppAcc", 0},
    {3, nullptr, nullptr, nullptr, Command::Nothing, nullptr, 0},
    {3, "mnuBank", "Bank Accounts", "F8", Command::Window, "frmBank", 0},
    {3, "mnuExpenses", "Expenses", "F9", Command::Window, "frmExpenses", 0},
    {3, "mnuDayClose", "Day Close", "", Command::Window, "frmDayClose", 0},
    {4, "mnuPurchRep", "Purchase Report", "", Command::Window, "frmPurchRep", 0},
    {4, "mnuSaleRep", "Sale Report", "Ctrl+K", Command::Window, "frmSaleRep", 0},
    {4, "mnuPresentStock", "Present Stock", "", Command::PresentStock, nullptr, 0},
    {4, "mnuSearch", "Search Device", "Ctrl+I", Command::Window, "frmSearch", 0},
    {4, "mnuAuditTrail", "Audit Trail", "", Command::Window, "frmAuditTrail", 0},
    {5, "mnuCopyData", "Copy Data base", "", Command::Window, "frmDataSetting", 0},
    {5, "mnuEmptyData", "Emptyfiy Data Base", "", Command::Window, "frmDataClear", 0},
    {5, "mnuDataUpdate", "Data Update", "", Command::DataUpdate, nullptr, 0},
    {5, "mnuClosing", "Closing", "", Command::Nothing, nullptr, 0},
    {6, "mnuAbout", "About Us", "", Command::Window, "frmabout", 0},
};

struct ToolDef {
    const char* key; // null: a separator
    const char* caption;
    QStyle::StandardPixmap icon;
};
// The separator rows hold SP_CustomBase only to fill the field; no icon is drawn for them.
const ToolDef kTools[] = {
    {"B1", "Main", QStyle::SP_DesktopIcon},
    {"B2", "Add", QStyle::SP_FileDialogNewFolder},
    {nullptr, nullptr, QStyle::SP_CustomBase},
    {"B4", "Purchase", QStyle::SP_ArrowDown},
    {"B5", "Purch Vw", QStyle::SP_FileDialogContentsView},
    {"B6", "Sale", QStyle::SP_ArrowUp},
    {"B7", "Sale Vw", QStyle::SP_FileDialogContentsView},
    {nullptr, nullptr, QStyle::SP_CustomBase},
    {"B9", "Supplier", QStyle::SP_DirHomeIcon},
    {"B10", "Cust", QStyle::SP_DirHomeIcon},
    {"B11", "Bank", QStyle::SP_DriveHDIcon},
    {"B12", "Exp", QStyle::SP_FileIcon},
    {nullptr, nullptr, QStyle::SP_CustomBase},
    {"B14", "Report", QStyle::SP_FileDialogDetailedView},
    {"S12", "Search", QStyle::SP_FileDialogStart},
    {"B15", "Close", QStyle::SP_DialogCloseButton},
};

// What a toolbar key opens.
const char* toolWindow(const QString& key) {
    // Keys missing from this table (B2, B15) are handled directly in toolbarClicked; an unknown
    // key gives null.
    static const QHash<QString, const char*> windows{
        {"B1", "frmMain"},      {"B4", "frmStockIn"},  {"B5", "frmStockInVw"}, {"B6", "frmInvoice"},
        {"B7", "frmInvVw"},     {"B9", "frmSuppAcc"},  {"B10", "frmCustAcc"},  {"B11", "frmBank"},
        {"B12", "frmExpenses"}, {"B14", "frmSaleRep"}, {"S12", "frmSearch"},
    };
    return windows.value(key, nullptr);
}

} // namespace

MainWindow::MainWindow(AppContext& ctx, QWidget* parent) : QMainWindow(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("frmMDI"));
    setWindowTitle(QStringLiteral("Velkor software"));
    setWindowState(Qt::WindowMaximized);

    area_ = new QMdiArea(this);
    area_->setObjectName(QStringLiteral("MDIArea"));
    area_->setBackground(QColor(0x2b, 0x3a, 0x4a));
    setCentralWidget(area_);

    // requestEnd calls this once the host agrees; by default it ends the event loop with code 0.
    endProgram = [] { QCoreApplication::exit(0); };

    buildMenus();
    buildToolbar();

    // Each time a child window becomes active, its frame menu loses any key that a menu item uses.
    connect(area_, &QMdiArea::subWindowActivated, this, &MainWindow::yieldFrameShortcuts);
    ctx_.host.setMdiArea(area_);
    ctx_.host.setStandaloneParent(this);
    connect(&ctx_.host, &WindowHost::menusSwitched, this, &MainWindow::switchMenus);
    connect(&ctx_.host, &WindowHost::endProgramRequested, this, [this] { requestEnd(); });

    // No user until a login succeeds.
    ctx_.session.userId = 0;
}

void MainWindow::buildMenus() {
    QList<QMenu*> menus;
    for (const MenuDef& m : kMenus) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(m.caption));
        menu->setObjectName(QString::fromLatin1(m.name));
        menus << menu;
        if (m.switched)
            switchedMenus_ << menu;
    }
    for (const ItemDef& item : kItems) {
        QMenu* menu = menus[item.menu];
        if (!item.name) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromLatin1(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        if (*item.shortcut) {
            action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
            // The keys work from the windows standing on their own (particulars) too.
            action->setShortcutContext(Qt::ApplicationShortcut);
            // Kept so that yieldFrameShortcuts knows which keys belong to the menus.
            menuShortcuts_ << action->shortcut();
        }
        // A copy of the entry captured by the lambdas, so the slot does not depend on the loop
        // variable.
        const ItemDef def = item;
        switch (item.command) {
        case Command::Window:
            connect(action, &QAction::triggered, this,
                    [this, def] { ctx_.host.open(QString::fromLatin1(def.window)); });
            break;
        case Command::Particulars:
            connect(action, &QAction::triggered, this, [this, def] { openParticulars(ctx_, def.tab); });
            break;
        case Command::Administrator: connect(action, &QAction::triggered, this, &MainWindow::openAdministrator); break;
        case Command::Calculator:
            connect(action, &QAction::triggered, this, [this] { startCalculator(ctx_, this); });
            break;
        case Command::Exit: connect(action, &QAction::triggered, this, [this] { requestEnd(); }); break;
        case Command::PresentStock: connect(action, &QAction::triggered, this, &MainWindow::presentStock); break;
        case Command::DataUpdate: connect(action, &QAction::triggered, this, &MainWindow::dataUpdate); break;
        case Command::Nothing:
            // "Closing" was never finished: it stays hidden.
            action->setVisible(false);
            break;
        }
    }
}

void MainWindow::buildToolbar() {
    toolbar_ = addToolBar(QStringLiteral("Toolbar"));
    toolbar_->setObjectName(QStringLiteral("TB1"));
    toolbar_->setMovable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const ToolDef& t : kTools) {
        if (!t.key) {
            toolbar_->addSeparator();
            continue;
        }
        QAction* action = toolbar_->addAction(style()->standardIcon(t.icon), QString::fromLatin1(t.caption));
        action->setObjectName(QString::fromLatin1(t.key));
    }
    connect(toolbar_, &QToolBar::actionTriggered, this, &MainWindow::toolbarClicked);
}

void MainWindow::yieldFrameShortcuts(QMdiSubWindow* sub) {
    // A child window's frame menu claims Ctrl+F4 for closing; the menus' keys come first.
    if (!sub || !sub->systemMenu())
        return;
    // Ctrl+F4 is both Sale Return and the child window's close key; it is taken off the frame menu
    // so the menu item gets it.
    for (QAction* a : sub->systemMenu()->actions()) {
        QList<QKeySequence> kept;
        for (const QKeySequence& k : a->shortcuts())
            if (!menuShortcuts_.contains(k))
                kept << k;
        // Shortcuts are reset only when one was actually removed.
        if (kept.size() != a->shortcuts().size())
            a->setShortcuts(kept);
    }
}

void MainWindow::toolbarClicked(QAction* action) {
    const QString key = action->objectName();
    // B15 ends the program, B2 opens the particulars window at tab -1, and other keys open their
    // window from the table; a key not listed there does nothing.
    if (key == QLatin1String("B15"))
        requestEnd();
    else if (key == QLatin1String("B2"))
        openParticulars(ctx_, -1); // on the tab it shows
    else if (const char* window = toolWindow(key))
        ctx_.host.open(QString::fromLatin1(window));
}

void MainWindow::switchMenus(bool on) {
    for (QMenu* menu : switchedMenus_) {
        // Only the menus marked as switched follow this; the last menu in kMenus always stays
        // enabled.
        menu->menuAction()->setEnabled(on);
        // The items too, so their shortcuts follow the menu.
        for (QAction* a : menu->actions())
            a->setEnabled(on);
    }
    const QList<QAction*> tools = toolbar_->actions();
    // The toolbar holds 16 actions, separators included, so the first 15 are switched and Close
    // (B15), the last, always stays enabled.
    for (int i = 0; i < tools.size() && i < 15; ++i)
        tools[i]->setEnabled(on);
}

void MainWindow::enableMenu() {
    switchMenus(true);
}
void MainWindow::disableMenu() {
    switchMenus(false);
}

// Nothing ends while the host refuses to close a window.
void MainWindow::requestEnd() {
    if (ctx_.host.mayCloseAll())
        endProgram();
}

// The administrator window opens alone: every other window is closed first and the switched menus
// are turned off.
void MainWindow::openAdministrator() {
    if (!ctx_.host.mayCloseAll())
        return;
    ctx_.host.closeAll();
    disableMenu();
    ctx_.host.open(QStringLiteral("frmAdmin"));
}

void MainWindow::presentStock() {
    showPresentStock(ctx_, this);
}

void MainWindow::dataUpdate() {
    // A failure of the data update is passed to guarded with this frame as the window.
    guarded(ctx_, this, [&] { runDataUpdate(ctx_.db); });
}

// If any window refuses to close, the frame stays open.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (!ctx_.host.mayCloseAll()) {
        event->ignore();
        return;
    }
    // Windows standing on their own close with the frame.
    ctx_.host.closeAll();
    event->accept();
}

} // namespace velkor
