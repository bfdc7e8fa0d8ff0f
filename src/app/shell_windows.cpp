/*
 * Registers the board and About windows with the host by name; only frmabout passes true as the
 * third argument.
 */
#include "app/shell_windows.h"
#include "app/about_window.h"
#include "app/board_window.h"
#include "ui/window_host.h"

namespace velkor {

void registerShellWindows(WindowHost& host) {
    host.registerWindow(QStringLiteral("frmMain"), [](AppContext& c) { return new BoardWindow(c); });
    host.registerWindow(
        QStringLiteral("frmabout"), [](AppContext& c) { return new AboutWindow(c); }, true);
}

} // namespace velkor
