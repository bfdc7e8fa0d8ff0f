#pragma once

namespace velkor {

class WindowHost;

// frmLogin, frmAdmin and frmChangePW.
void registerUserWindows(WindowHost& host);

} // namespace velkor
