#pragma once

#include <QString>
#include <QStringList>

namespace velkor {

// How a run ends, for scripts that start the program.
enum ExitCode : int {
    ExitOk = 0,
    ExitDatabaseProblem = 1, // the shop database could not be opened or made, or creating it was declined
    ExitBadCommandLine = 2,
    ExitBooksDiffer = 3, // --check found figures or links that the raw rows do not support
    ExitNoDisplay = 4,   // a desktop run with no display to show its windows on
};

struct StartupOptions {
    QString database;     // --database PATH (or VELKOR_DATABASE)
    bool init = false;    // --init: create a new empty shop database and exit
    bool demo = false;    // --demo: the demo shop
    bool help = false;    // --help: print the usage and exit
    bool version = false; // --version: print the version and exit
    bool check = false;   // --check: check the books and exit
    bool repair = false;  // --repair (with --check): copy the shop, rebuild its derived figures, check again
    QString error;        // a bad command line, said in one sentence
};

// Reads the program's own options; Qt's window options have been taken out by then.
StartupOptions parseArguments(const QStringList& arguments);

// True when the arguments ask for a run without windows (--init, --check, --help, --version),
// judged before the application object exists.
bool runsWithoutWindows(int argc, const char* const* argv);

// The usage text of --help, and the line of --version.
QString helpText();
QString versionText();

} // namespace velkor
