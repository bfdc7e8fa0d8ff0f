/*
 * Registers the particulars window under the name frmAdd, building a ParticularsWindow from the
 * application context.
 */
#include "masters/masters_windows.h"

#include "masters/particulars_window.h"
#include "ui/window_host.h"

namespace velkor {

void registerMasterWindows(WindowHost& host) {
    host.registerWindow(
        QStringLiteral("frmAdd"), [](AppContext& c) { return new ParticularsWindow(c); }, true);
}

} // namespace velkor
