#pragma once

#include <QStringList>

class QApplication;

namespace velkor {

// The program's name, version and desktop identity; before the application object exists.
void describeProgram();

// A run without windows (--init, --help, --version, or any run with no display to show
// windows on): output on standard output and standard error; returns the exit code.
int runWithoutWindows(const QStringList& arguments);

// The desktop run: splash, the shop database, then the main window with the login.
int runDesktop(QApplication& app);

} // namespace velkor
