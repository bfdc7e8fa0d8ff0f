#include "app/startup.h"
#include "documents/demo_shop.h"
#include "data/schema.h"
#include "data/shop_file.h"
#include "ui/prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace velkor {

StartupOptions parseArguments(const QStringList& arguments) {
    StartupOptions o;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--init"))
            o.init = true;
        else if (a == QLatin1String("--demo"))
            o.demo = true;
        else if (a == QLatin1String("--database")) {
            if (i + 1 >= arguments.size()) {
                o.error = QStringLiteral("--database needs a path");
                break;
            }
            o.database = arguments[++i];
        } else if (a.startsWith(QLatin1String("--database="))) {
            o.database = a.mid(11);
        } else if (a.startsWith(u'-') && !a.startsWith(QLatin1String("-platform")) &&
                   !a.startsWith(QLatin1String("-style"))) {
            o.error = QStringLiteral("unknown option %1").arg(a);
        }
    }
    return o;
}

ConnectionTarget resolveDatabase(const StartupOptions& options) {
    QString where = options.database;
    if (where.isEmpty())
        where = qEnvironmentVariable("VELKOR_DATABASE");
    if (where.isEmpty()) {
        const QDir programDir(QCoreApplication::applicationDirPath());
        where = programDir.filePath(options.demo ? QStringLiteral("DataBase/Demo.db")
                                                 : QStringLiteral("DataBase/Velkor.db"));
    }
    ConnectionTarget t = ConnectionTarget::parse(where);
    if (t.engine == Engine::SQLite)
        t.path = QFileInfo(t.path).absoluteFilePath();
    return t;
}

bool databaseMissing(const ConnectionTarget& target) {
    return target.engine == Engine::SQLite && !QFileInfo::exists(target.path);
}

void openShopDatabase(Database& db, const ConnectionTarget& target, bool create) {
    const QString where = target.displayName();
    if (target.engine == Engine::SQLite) {
        const QFileInfo file(target.path);
        if (!file.exists()) {
            if (!create)
                throw DbError(QStringLiteral("The shop database %1 does not exist.").arg(where).toStdString());
            if (!QDir().mkpath(file.absolutePath()))
                throw DbError(
                    QStringLiteral("The folder of the shop database %1 cannot be made.").arg(where).toStdString());
            // Customers' data and password hashes: for the owner's eyes only.
            if (!createPrivateFile(target.path))
                throw DbError(QStringLiteral("The shop database %1 cannot be made.").arg(where).toStdString());
        } else if (file.isDir()) {
            throw DbError(QStringLiteral("The shop database %1 is a folder, not a file.").arg(where).toStdString());
        }
    }
    try {
        if (target.engine == Engine::SQLite)
            ensureShopFileWritable(target.path);
        db.open(target);
        ensureShopFileIntact(db);
        if (!hasShopSchema(db) && !create && target.engine == Engine::SQLite)
            throw DbError("it holds no shop data");
        upgradeSchema(db);
    } catch (const DbError& e) {
        db.close();
        throw DbError(QStringLiteral("The shop database %1 cannot be opened: %2").arg(where, e.text()).toStdString());
    }
}

void fillDemoShop(Database& db) {
    createDemoShop(db);
}

bool connectShopDatabase(Database& db, const ConnectionTarget& target, Prompter& prompter, QWidget* parent, bool demo) {
    const QString where = target.displayName();
    const QString caption = QStringLiteral("Database");
    bool create = demo;
    if (!demo && databaseMissing(target)) {
        if (!prompter.ask(
                parent,
                QStringLiteral("The shop database %1 does not exist.\nCreate a new empty shop database there?")
                    .arg(where),
                caption, Icon::Question, Answer::Yes)) {
            prompter.inform(parent, QStringLiteral("The shop database %1 does not exist. The program ends.").arg(where),
                            caption, Icon::Critical);
            return false;
        }
        create = true;
    }
    try {
        openShopDatabase(db, target, create);
        if (demo)
            fillDemoShop(db);
    } catch (const DbError& e) {
        prompter.inform(parent, e.text() + QStringLiteral("\nThe program ends."), caption, Icon::Critical);
        return false;
    }
    return true;
}

} // namespace velkor
