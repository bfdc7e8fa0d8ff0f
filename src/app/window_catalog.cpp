#include "app/window_catalog.h"
#include "ui/window_host.h"

// Each area registers its own windows; one line per area below.

namespace velkor {

void registerAllWindows(WindowHost& host) {
    (void)host;
}

} // namespace velkor
