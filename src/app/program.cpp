/*
 * Gives the program its name and version, and runs it in one of two ways: without windows for
 * command-line work, or on the desktop. runWithoutWindows parses the arguments and handles, in
 * this order, a bad command line, help, version, the books check or repair, and --init, printing
 * to standard output or error and returning an exit code. runDesktop builds the shared AppContext
 * and registers every window with the host, then lets the splash open the shop database before the
 * main window and login appear. When the event loop ends it closes the windows, records the
 * logout, drops the main window and only then closes the database.
 */
#include "app/program.h"

#include "app/display_check.h"
#include "app/main_window.h"
#include "app/program_icon.h"
#include "app/splash_window.h"
#include "app/startup.h"
#include "app/window_catalog.h"
#include "data/logging.h"
#include "settings/books_check.h"
#include "ui/app_context.h"
#include "ui/prompter.h"
#include "ui/window_host.h"
#include "users/accounts_store.h"
#include "users/session.h"

#include <QApplication>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <memory>
#include <unistd.h>

namespace velkor {

namespace {

// isatty returns 1 only for a terminal, so standard error sent to a pipe, a file or nowhere gives
// false.
bool errorsReachATerminal() {
    return isatty(STDERR_FILENO) == 1;
}

// Adds a newline only when the text lacks one, so a message that already ends its line is not
// followed by a blank line.
void printTo(FILE* stream, const QString& text) {
    QTextStream out(stream);
    out << text;
    if (!text.endsWith(u'\n'))
        out << Qt::endl;
}

// The name is lower-cased for the command, so the application name "Velkor" gives "Try 'velkor
// --help'."
QString tryHelp() {
    return QStringLiteral("Try '%1 --help'.").arg(QCoreApplication::applicationName().toLower());
}

// --check [--repair]: one line per difference on standard output.
int runBooksCheck(const ConnectionTarget& target, bool repair) {
    // Opening has its own try, so any failure to reach the shop ends with ExitDatabaseProblem
    // before a check starts; create is false, so a check never makes a new file.
    Database db;
    try {
        if (databaseMissing(target))
            throw DbError(QStringLiteral("There is no shop database %1.").arg(target.displayName()).toStdString());
        openShopDatabase(db, target, false);
    } catch (const DbError& e) {
        printTo(stderr, e.text());
        return ExitDatabaseProblem;
    }
    try {
        if (repair) {
            // The repair first copies the shop into the folder repairCopyFolder gives, then
            // reports the copy's path, the count of rewritten figures and each difference still
            // left.
            const RepairOutcome outcome = repairBooks(db, repairCopyFolder(db));
            printTo(stdout, QStringLiteral("Copied the shop to %1 before the repair.").arg(outcome.copyPath));
            printTo(stdout, QStringLiteral("Rewrote %1 derived figures.").arg(outcome.repaired));
            for (const BookDifference& d : outcome.remaining)
                printTo(stdout, d.line());
            if (!outcome.remaining.empty())
                printTo(stdout, QStringLiteral("%1 differences remain: links the repair does not change.")
                                    .arg(outcome.remaining.size()));
            // ExitOk only when nothing remains; for example, one difference left after the repair
            // gives ExitBooksDiffer.
            return outcome.remaining.empty() ? ExitOk : ExitBooksDiffer;
        }
        // Each difference is printed as checkBooks reports it and counted at the same time; the
        // count decides both the closing line and the exit code.
        qint64 differences = 0;
        QTextStream out(stdout);
        checkBooks(db, [&](const BookDifference& d) {
            ++differences;
            out << d.line() << Qt::endl;
        });
        if (differences == 0)
            out << "The books agree." << Qt::endl;
        return differences == 0 ? ExitOk : ExitBooksDiffer;
    } catch (const RepairRefused& e) {
        printTo(stderr, e.text());
        return ExitDatabaseProblem;
    } catch (const DbError& e) {
        printTo(stderr, e.text());
        return ExitDatabaseProblem;
    }
}

} // namespace

// The version text is MAJOR.MINOR from the build macros; the header requires this to run before
// the application object exists.
void describeProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("Velkor"));
    QCoreApplication::setApplicationVersion(
        QStringLiteral("%1.%2").arg(VELKOR_VERSION_MAJOR).arg(VELKOR_VERSION_MINOR));
    QGuiApplication::setDesktopFileName(QStringLiteral(VELKOR_APP_ID));
}

// The order matters: a parse error wins over --help, and --help wins over --version and --check.
int runWithoutWindows(const QStringList& arguments) {
    const StartupOptions options = parseArguments(arguments);
    if (!options.error.isEmpty()) {
        printTo(stderr, options.error + u'\n' + tryHelp());
        return ExitBadCommandLine;
    }
    if (options.help) {
        printTo(stdout, helpText());
        return ExitOk;
    }
    if (options.version) {
        printTo(stdout, versionText());
        return ExitOk;
    }
    if (options.check)
        return runBooksCheck(resolveDatabase(options), options.repair);
    // Any run that gets this far needs windows unless it is --init, so without --init it can only
    // mean there is no display.
    if (!options.init) {
        printTo(stderr, QStringLiteral("Velkor shows its windows on a desktop, and no display was found (DISPLAY "
                                       "and WAYLAND_DISPLAY are not set).\n") +
                            tryHelp());
        return ExitNoDisplay;
    }
    const ConnectionTarget target = resolveDatabase(options);
    try {
        // The Database lives only inside the try, so it exists just for the making of the shop.
        Database db;
        initShopDatabase(db, target, options.demo);
    } catch (const DbError& e) {
        printTo(stderr, e.text());
        return ExitDatabaseProblem;
    }
    printTo(stdout, QStringLiteral("Made the shop database %1.").arg(target.displayName()));
    return ExitOk;
}

int runDesktop(QApplication& app) {
    // The icon is set before any window exists, so every window frame uses it.
    QApplication::setWindowIcon(programIcon());
    // The arguments are read again from the application object rather than passed in by the
    // caller.
    const StartupOptions options = parseArguments(QCoreApplication::arguments());
    MessageBoxPrompter prompter;
    if (!options.error.isEmpty()) {
        // From a terminal the person reads it there; from the desktop menu only a box is
        // seen; where no window is seen a box would wait for ever.
        if (errorsReachATerminal() || !windowsAreSeen()) {
            printTo(stderr, options.error + u'\n' + tryHelp());
        } else {
            qCWarning(lcStartup).noquote() << options.error;
            prompter.inform(nullptr, options.error, QStringLiteral("Velkor"), Icon::Critical);
        }
        return ExitBadCommandLine;
    }
    // The context holds references to the shared database, session, prompter and host; the host is
    // given a pointer back to it so the windows it builds can reach it.
    Database& db = Database::shared();
    WindowHost host;
    AppContext ctx{db, Session::shared(), prompter, host};
    host.setContext(&ctx);
    // Registration comes before the splash, so frmLogin can be opened by name once the main window
    // stands.
    registerAllWindows(host);

    // Until the main window stands, a question box is the only counted window: closing
    // it must not end the run.
    QApplication::setQuitOnLastWindowClosed(false);
    // The target is resolved once; the splash lambdas below capture it by reference.
    const ConnectionTarget target = resolveDatabase(options);
    qCInfo(lcStartup).noquote() << "Shop database:" << target.displayName();
    // Declared outside the lambda so the main window made on login stays alive until after the
    // event loop ends.
    std::unique_ptr<MainWindow> mainWindow;
    // The first callback opens the database, and false means the run ends; the second builds the
    // main window and opens frmLogin.
    SplashWindow splash([&] { return connectShopDatabase(db, target, prompter, nullptr, options.demo); },
                        [&] {
                            mainWindow = std::make_unique<MainWindow>(ctx);
                            // Without a window manager "maximised" is a wish nobody grants:
                            // the window then keeps the size it is given here.
                            if (const QScreen* screen = QGuiApplication::primaryScreen())
                                mainWindow->resize(screen->availableGeometry().size());
                            mainWindow->showMaximized();
                            host.open(QStringLiteral("frmLogin"));
                            // Quitting on the last closed window is switched back on only after
                            // the main window is shown.
                            QApplication::setQuitOnLastWindowClosed(true);
                            qCInfo(lcStartup) << "The login window is open.";
                        });
    // A failed database open ends the event loop with ExitDatabaseProblem as the run's exit code.
    QObject::connect(&splash, &SplashWindow::failed, &app, [] { QCoreApplication::exit(ExitDatabaseProblem); });
    // The start is queued until exec runs, so prompts inside openDatabase run within the event
    // loop and exit() has a loop to end.
    QTimer::singleShot(0, &splash, &SplashWindow::start);
    const int code = QApplication::exec();
    // Teardown order: windows close first, the logout is recorded while the database is still
    // open, then the main window goes, then the database.
    host.closeAll();
    try {
        // A logout that cannot be recorded is only logged, so it never changes the exit code.
        logOut(db, ctx.session);
    } catch (const UserError& e) {
        qCWarning(lcStartup).noquote() << "The logout was not recorded:" << e.text();
    }
    mainWindow.reset();
    db.close();
    return code;
}

} // namespace velkor
