#pragma once

namespace velkor {

class WindowHost;

// The button board frmMain and the About window frmabout.
void registerShellWindows(WindowHost& host);

} // namespace velkor
