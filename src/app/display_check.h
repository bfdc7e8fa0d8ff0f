#pragma once

namespace velkor {

// True when the windows have somewhere to go, judged before the application object exists:
// the platform chosen (-platform, else QT_QPA_PLATFORM) needs no display server, or the one
// it needs is named (DISPLAY, WAYLAND_DISPLAY, -display). Without one the toolkit would end
// the process with an abort.
bool displayAvailable(int argc, const char* const* argv);

// False for the platforms that show nothing to anyone (offscreen, minimal): a message box
// there waits for an answer nobody can give.
bool windowsAreSeen();

} // namespace velkor
