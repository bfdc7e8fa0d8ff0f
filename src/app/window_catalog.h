#pragma once

namespace velkor {

class WindowHost;

// Registers every window of the program with the host, by its legacy name.
void registerAllWindows(WindowHost& host);

} // namespace velkor
