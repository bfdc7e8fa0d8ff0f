/*
 * Gathers all of the program's windows into one host. registerAllWindows hands the same WindowHost
 * to each area's register function in turn. After that, the host can open any window by its stored
 * control name.
 */
#include "app/window_catalog.h"
#include "ui/window_host.h"
#include "reports/inquiry_windows.h"
#include "masters/masters_windows.h"
#include "accounts/party_account_window.h"
#include "accounts/bank_expenses_windows.h"
#include "app/shell_windows.h"
#include "users/users_windows.h"
#include "settings/settings_windows.h"
#include "documents/document_window.h"
#include "audit/trail_window.h"

// Each area registers its own windows; one line per area below.

namespace velkor {

void registerAllWindows(WindowHost& host) {
    (void)host;
    // Each call adds one area's windows to the host, so a new area needs just one more call in
    // this list.
    registerShellWindows(host);
    registerInquiryWindows(host);
    registerMasterWindows(host);
    registerPartyAccountWindows(host);
    registerBankWindows(host);
    registerUserWindows(host);
    registerSettingsWindows(host);
    registerDocumentWindows(host);
    registerAuditTrailWindow(host);
}

} // namespace velkor
