/*
 * Decides where the shop database lives and opens, creates or fills it. resolveDatabase picks the
 * target from the command line, the environment or a default path. openShopDatabase checks the
 * file, opens it, upgrades its schema and rewrites any error into one readable message.
 * initShopDatabase, fillDemoShop and connectShopDatabase build on it for --init, --demo and the
 * desktop start, where the user is asked before a missing shop is made.
 */
#include "app/startup.h"
#include "documents/counter_parties.h"
#include "documents/demo_shop.h"
#include "data/logging.h"
#include "data/schema.h"
#include "data/shop_file.h"
#include "ui/prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velkor {

// The path is relative, for example DataBase/Velkor.db; the demo uses DataBase/Demo.db instead.
QString defaultDatabasePath(bool demo) {
    const QString file = demo ? QStringLiteral("DataBase/Demo.db") : QStringLiteral("DataBase/Velkor.db");
    // A shop already kept beside the program stays where it is.
    const QFileInfo beside(QDir(QCoreApplication::applicationDirPath()).filePath(file));
    if (beside.exists())
        return beside.absoluteFilePath();
    // Otherwise the shop belongs to the user who runs the program, wherever the program
    // lies: a build folder is wiped by a clean build, a system folder is not the user's.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(file);
}

ConnectionTarget resolveDatabase(const StartupOptions& options) {
    // Order of choice: the --database option, then VELKOR_DATABASE (never for the demo), then the
    // default path.
    QString where = options.database;
    // The demo goes only where it is sent by name: never into the shop the environment names.
    if (where.isEmpty() && !options.demo)
        where = qEnvironmentVariable("VELKOR_DATABASE");
    if (where.isEmpty())
        where = defaultDatabasePath(options.demo);
    ConnectionTarget t = ConnectionTarget::parse(where);
    // Only a SQLite target parsed without a fault gets an absolute path, so later messages and
    // comparisons use one spelling of the file.
    if (t.engine == Engine::SQLite && t.fault.isEmpty())
        t.path = QFileInfo(t.path).absoluteFilePath();
    return t;
}

bool databaseMissing(const ConnectionTarget& target) {
    // Only a SQLite file can be missing; other engines and targets with a fault always give false.
    return target.engine == Engine::SQLite && target.fault.isEmpty() && !QFileInfo::exists(target.path);
}

// create allows a missing SQLite file to be made together with a private folder; a file that
// exists must be a regular file.
void openShopDatabase(Database& db, const ConnectionTarget& target, bool create) {
    const QString where = target.displayName();
    if (!target.fault.isEmpty())
        throw DbError(
            QStringLiteral("The shop database %1 cannot be opened: %2").arg(where, target.fault).toStdString());
    if (target.engine == Engine::SQLite) {
        const QFileInfo file(target.path);
        if (!file.exists()) {
            if (!create)
                throw DbError(QStringLiteral("The shop database %1 does not exist.").arg(where).toStdString());
            // The full-disk reason is worked out before anything is made, so it can explain a
            // folder or file that cannot be created.
            const QString full = fullDiskReason(target.path);
            if (!makePrivateFolder(file.absolutePath()))
                throw DbError(QStringLiteral("The folder of the shop database %1 cannot be made%2")
                                  .arg(where, full.isEmpty() ? QStringLiteral(". Start the program with --database "
                                                                              "PATH to keep the shop elsewhere.")
                                                             : QStringLiteral(": ") + full)
                                  .toStdString());
            // Customers' data and password hashes: for the owner's eyes only.
            if (!createPrivateFile(target.path))
                throw DbError(QStringLiteral("The shop database %1 cannot be made%2")
                                  .arg(where, full.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + full)
                                  .toStdString());
        } else if (file.isDir()) {
            throw DbError(QStringLiteral("The shop database %1 is a folder, not a file.").arg(where).toStdString());
        } else if (!file.isFile()) {
            throw DbError(
                QStringLiteral("The shop database %1 is not a file that can keep a shop.").arg(where).toStdString());
        }
    }
    // Everything from here on shares one catch: the database is closed and the message names the
    // shop and the reason.
    try {
        if (target.engine == Engine::SQLite)
            ensureShopFileWritable(target.path);
        db.open(target);
        ensureShopFileIntact(db);
        // An existing SQLite file with no shop schema is refused unless create is set; another
        // engine gets the schema made.
        const bool newShop = !hasShopSchema(db);
        if (newShop && !create && target.engine == Engine::SQLite)
            throw DbError("it holds no shop data");
        upgradeSchema(db);
        // Counter parties are added only to a new shop, after upgradeSchema has made its tables.
        if (newShop)
            addCounterParties(db);
    } catch (const DbError& e) {
        db.close();
        QString why = e.text();
        if (target.engine == Engine::SQLite) {
            // A full disk takes the place of the engine's own text; otherwise a damaged-file
            // message is reworded to point to the latest copy.
            if (const QString full = fullDiskReason(target.path); !full.isEmpty())
                why = full;
            // A damaged page the engine meets before the check of every page is damage as well.
            else if (why.contains(QLatin1String("malformed")) || why.contains(QLatin1String("not a database")))
                why = QStringLiteral("the file is damaged (%1). Put back the latest copy.").arg(why);
        }
        throw DbError(QStringLiteral("The shop database %1 cannot be opened: %2").arg(where, why).toStdString());
    }
}

// --init refuses an existing shop: for SQLite when the file exists, for PostgreSQL when the
// database already holds the schema.
void initShopDatabase(Database& db, const ConnectionTarget& target, bool demo) {
    const QString where = target.displayName();
    if (!target.fault.isEmpty())
        throw DbError(QStringLiteral("The shop database %1 cannot be made: %2").arg(where, target.fault).toStdString());
    if (target.engine == Engine::SQLite && !databaseMissing(target))
        throw DbError(QStringLiteral("The shop database %1 already exists.").arg(where).toStdString());
    if (target.engine == Engine::PostgreSQL) {
        bool holdsShop = false;
        try {
            // The PostgreSQL database is opened only to look for the schema and is closed again
            // before openShopDatabase makes the shop.
            db.open(target);
            holdsShop = hasShopSchema(db);
        } catch (const DbError& e) {
            db.close();
            throw DbError(
                QStringLiteral("The shop database %1 cannot be opened: %2").arg(where, e.text()).toStdString());
        }
        db.close();
        if (holdsShop)
            throw DbError(QStringLiteral("The database %1 already holds a shop.").arg(where).toStdString());
    }
    openShopDatabase(db, target, true);
    if (demo)
        fillDemoShop(db);
}

void fillDemoShop(Database& db) {
    const ConnectionTarget& target = db.target();
    // The default demo file is compared as a file, so a relative and an absolute path to it count
    // as the same.
    const bool demoFile =
        target.engine == Engine::SQLite && QFileInfo(target.path) == QFileInfo(defaultDatabasePath(true));
    // Sample trade and a user with every right must never land in a shop of real trade.
    if (!demoFile && !isDemoShop(db) && holdsShopData(db))
        throw DbError(QStringLiteral("The shop database %1 holds a shop that is not the demo shop; --demo never "
                                     "puts sample trade and the user demo into it. Start without --demo to open "
                                     "this shop, or give --demo a new file with --database.")
                          .arg(target.displayName())
                          .toStdString());
    createDemoShop(db);
}

// Returns false whenever the run must end, after telling the user why in the log and in a box.
bool connectShopDatabase(Database& db, const ConnectionTarget& target, Prompter& prompter, QWidget* parent, bool demo) {
    const QString where = target.displayName();
    const QString caption = QStringLiteral("Database");
    // The demo always allows a new file and skips the question below.
    bool create = demo;
    if (!demo && databaseMissing(target)) {
        // The question defaults to Yes; any other answer ends the run without making the file.
        if (!prompter.ask(
                parent,
                QStringLiteral("The shop database %1 does not exist.\nCreate a new empty shop database there?")
                    .arg(where),
                caption, Icon::Question, Answer::Yes)) {
            const QString text = QStringLiteral("The shop database %1 does not exist. The program ends.").arg(where);
            qCWarning(lcStartup).noquote() << text;
            prompter.inform(parent, text, caption, Icon::Critical);
            return false;
        }
        create = true;
    }
    try {
        openShopDatabase(db, target, create);
        if (demo)
            fillDemoShop(db);
    } catch (const DbError& e) {
        // The database is closed here as well, because fillDemoShop can fail after
        // openShopDatabase has succeeded.
        db.close();
        qCWarning(lcStartup).noquote() << e.text();
        prompter.inform(parent, e.text() + QStringLiteral("\nThe program ends."), caption, Icon::Critical);
        return false;
    }
    return true;
}

} // namespace velkor
