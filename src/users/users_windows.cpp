/*
 * Registers the three user windows with the host under their form names, each with a factory that
 * builds the window on an AppContext.
 */
#include "users/users_windows.h"
#include "users/admin_window.h"
#include "users/change_password_window.h"
#include "users/login_window.h"
#include "ui/window_host.h"

namespace velkor {

void registerUserWindows(WindowHost& host) {
    host.registerWindow(QStringLiteral("frmLogin"), [](AppContext& c) { return new LoginWindow(c); });
    host.registerWindow(QStringLiteral("frmAdmin"), [](AppContext& c) { return new AdminWindow(c); });
    host.registerWindow(
        QStringLiteral("frmChangePW"), [](AppContext& c) { return new ChangePasswordWindow(c); }, true);
}

} // namespace velkor
