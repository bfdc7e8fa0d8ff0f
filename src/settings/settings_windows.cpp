/*
 * Registers the four settings windows with the window host, each under its form name, with a
 * factory that takes the application context and returns a new window of that kind.
 */
#include "settings/settings_windows.h"
#include "settings/books_check_window.h"
#include "settings/data_clear_window.h"
#include "settings/data_setting_window.h"
#include "settings/info_window.h"

#include "ui/window_host.h"

namespace velkor {

void registerSettingsWindows(WindowHost& host) {
    host.registerWindow(QStringLiteral("frmInfo"), [](AppContext& c) { return new InfoWindow(c); });
    host.registerWindow(QStringLiteral("frmDataSetting"), [](AppContext& c) { return new DataSettingWindow(c); });
    host.registerWindow(QStringLiteral("frmDataClear"), [](AppContext& c) { return new DataClearWindow(c); });
    host.registerWindow(QStringLiteral("frmBooksCheck"), [](AppContext& c) { return new BooksCheckWindow(c); });
}

} // namespace velkor
