#include "app/window_catalog.h"
#include "ui/window_host.h"
#include "masters/masters_windows.h"
#include "accounts/party_account_window.h"
#include "documents/document_window.h"

// Each area registers its own windows; one line per area below.

namespace velkor {

void registerAllWindows(WindowHost& host) {
    (void)host;
    registerMasterWindows(host);
    registerPartyAccountWindows(host);
    registerDocumentWindows(host);
}

} // namespace velkor
