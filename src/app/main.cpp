#include "app/main_window.h"
#include "app/splash_window.h"
#include "app/startup.h"
#include "app/window_catalog.h"
#include "data/connection_url.h"
#include "ui/app_context.h"
#include "ui/prompter.h"
#include "ui/window_host.h"
#include "users/session.h"

#include <QApplication>
#include <QTimer>
#include <memory>
#include <QTextStream>

int main(int argc, char* argv[]) {
    using namespace velkor;
    const bool headless = [&] {
        for (int i = 1; i < argc; ++i)
            if (QByteArray(argv[i]) == "--init")
                return true;
        return false;
    }();
    if (headless) {
        QCoreApplication app(argc, argv);
        QTextStream err(stderr);
        const StartupOptions options = parseArguments(app.arguments());
        hidePasswordsInArguments(argc, argv);
        if (!options.error.isEmpty()) {
            err << options.error << Qt::endl;
            return 2;
        }
        const ConnectionTarget target = resolveDatabase(options);
        if (target.engine == Engine::SQLite && !databaseMissing(target)) {
            err << "The shop database " << target.displayName() << " already exists." << Qt::endl;
            return 1;
        }
        try {
            Database db;
            openShopDatabase(db, target, true);
            if (options.demo)
                fillDemoShop(db);
        } catch (const DbError& e) {
            err << e.text() << Qt::endl;
            return 1;
        }
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velkor"));
    const StartupOptions options = parseArguments(app.arguments());
    hidePasswordsInArguments(argc, argv);
    MessageBoxPrompter prompter;
    if (!options.error.isEmpty()) {
        prompter.inform(nullptr, options.error, QStringLiteral("Velkor"), Icon::Critical);
        return 2;
    }
    Database& db = Database::shared();
    WindowHost host;
    AppContext ctx{db, Session::shared(), prompter, host};
    host.setContext(&ctx);
    registerAllWindows(host);

    std::unique_ptr<MainWindow> mainWindow;
    SplashWindow splash(
        [&] { return connectShopDatabase(db, resolveDatabase(options), prompter, nullptr, options.demo); },
        [&] {
            mainWindow = std::make_unique<MainWindow>(ctx);
            mainWindow->showMaximized();
            host.open(QStringLiteral("frmLogin"));
        });
    QObject::connect(&splash, &SplashWindow::failed, &app, [] { QCoreApplication::exit(1); });
    QTimer::singleShot(0, &splash, &SplashWindow::start);
    const int code = app.exec();
    host.closeAll();
    mainWindow.reset();
    db.close();
    return code;
}
