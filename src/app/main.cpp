#include "app/startup.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    using namespace velkor;
    const bool headless = [&] {
        for (int i = 1; i < argc; ++i)
            if (QByteArray(argv[i]) == "--init") return true;
        return false;
    }();
    if (headless) {
        QCoreApplication app(argc, argv);
        QTextStream err(stderr);
        const StartupOptions options = parseArguments(app.arguments());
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
        } catch (const DbError& e) {
            err << e.text() << Qt::endl;
            return 1;
        }
        return 0;
    }
    QApplication app(argc, argv);
    return 0;
}
