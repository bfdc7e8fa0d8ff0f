#pragma once

namespace velkor {

class WindowHost;

// frmInfo, frmDataSetting and frmDataClear.
void registerSettingsWindows(WindowHost& host);

} // namespace velkor
