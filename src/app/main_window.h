#pragma once

#include <QKeySequence>
#include <QMainWindow>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace velkor {

struct AppContext;

// frmMDI: the frame every working window opens in, with its menus, the toolbar TB1
// and the switch that turns them on after login and off for administration.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppContext& ctx, QWidget* parent = nullptr);

    // EnableMenu / DisableMenu: six menus and toolbar buttons 1 to 15.
    void enableMenu();
    void disableMenu();

    QMdiArea* area() const { return area_; }
    // Ends the program at once; tests replace it.
    std::function<void()> endProgram;
    // The end-program commands: unsaved document lines are dropped only when the user says so.
    void requestEnd();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void switchMenus(bool on);
    void toolbarClicked(QAction* action);
    void yieldFrameShortcuts(QMdiSubWindow* sub);
    void openAdministrator();
    void presentStock();
    void dataUpdate();

    AppContext& ctx_;
    QMdiArea* area_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QList<QMenu*> switchedMenus_;
    QList<QKeySequence> menuShortcuts_;
};

} // namespace velkor
