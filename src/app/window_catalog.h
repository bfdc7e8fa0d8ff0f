#pragma once

namespace velkor {

class WindowHost;

// Registers every window of the program with the host, by its stored control name (frmInvoice ...).
void registerAllWindows(WindowHost& host);

} // namespace velkor
