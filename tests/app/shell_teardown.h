#pragma once

#include "support/test_support.h"
#include "app/main_window.h"
#include "users/accounts_store.h"

#include <memory>

namespace velkor::test {

// Ends a test of the main window: its windows, then the frame, then the shop, in that order.
inline void tearDownShell(std::unique_ptr<Workstation>& ws, std::unique_ptr<MainWindow>& main,
                          std::unique_ptr<TestDatabase>& shop) {
    ws->host.closeAll();
    main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ws.reset();
    shop.reset();
    setSettingsFolder(QString());
}

} // namespace velkor::test
