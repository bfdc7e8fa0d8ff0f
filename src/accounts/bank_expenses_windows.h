#pragma once

namespace velkor {

class WindowHost;

// frmBank and frmExpenses: children of the main window.
void registerBankWindows(WindowHost& host);

} // namespace velkor
