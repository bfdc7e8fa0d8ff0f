#pragma once

namespace velkor {

class WindowHost;

// frmAdd, which stands on its own beside the main window.
void registerMasterWindows(WindowHost& host);

} // namespace velkor
