/*
 * Checks how a shop database is made and opened: refusal over an existing shop, the demo shop and
 * its guard, the walk-in parties of a new shop, the message for a missing citext extension,
 * start-up and engine errors in the log, and a full disk. Tests that make a second shop take a
 * target from newShopTarget beside the test's own database and give it back with dropNewShop.
 * LogCapture gathers log lines only while it lives. Tests that need PostgreSQL, SQLite or root
 * skip themselves elsewhere.
 */
#include "support/test_support.h"
#include "app/startup.h"
#include "data/query_ops.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

using namespace velkor;
using namespace velkor::test;

namespace {
// What a support person would read in the log: "category: message" lines.
struct LogCapture {
    // Static because the handler is a plain function with no object to reach; the constructor
    // clears it, so each capture starts empty.
    static inline QStringList lines;
    QtMessageHandler previous;
    LogCapture() : previous(qInstallMessageHandler(&LogCapture::keep)) { lines.clear(); }
    // Puts back whatever handler was installed before, so captures must end in the reverse order
    // they began.
    ~LogCapture() { qInstallMessageHandler(previous); }
    static void keep(QtMsgType, const QMessageLogContext& context, const QString& text) {
        // A message without a category is kept as "default: text"; the tests filter on prefixes
        // such as "velkor.db: ".
        lines << QString::fromLatin1(context.category ? context.category : "default") + QStringLiteral(": ") + text;
    }
};
// Where a new shop may be made beside the test's own: a new file, or an empty schema on the server.
ConnectionTarget newShopTarget(TestDatabase& t) {
    // Starts from the test's own target, so the engine and server login carry over to the new
    // shop.
    ConnectionTarget target = t.target();
    if (target.engine == Engine::SQLite) {
        target.path = QDir(t.dir()).filePath(QStringLiteral("new/Shop.db"));
    } else {
        // A schema named, say, "shop" becomes "shop_new", created empty through the test's
        // connection so the new shop goes into a schema holding nothing.
        target.schema += QStringLiteral("_new");
        t.db().exec(QStringLiteral("CREATE SCHEMA %1").arg(target.schema));
    }
    return target;
}

void dropNewShop(TestDatabase& t, const ConnectionTarget& target) {
    // Only a server schema is dropped, with all it holds; a new shop file is left where it was
    // made.
    if (target.engine == Engine::PostgreSQL)
        t.db().exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(target.schema));
}
} // namespace

class InitTest : public QObject {
    Q_OBJECT
private slots:
    void refusesADatabaseHoldingAShop();
    void makesAShopWhereNoneIs();
    void demoGoesOnlyIntoANewOrDemoShop_data();
    void demoGoesOnlyIntoANewOrDemoShop();
    void newShopHasWalkInPartiesAndAnOldOneGetsNone();
    void missingCitextNamesTheStatementToAskFor();
    void problemsReachTheLog();
    void fullDiskIsNamed();
};

void InitTest::refusesADatabaseHoldingAShop() {
    TestDatabase t;
    t.db().exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (1, 'Kept')"));
    // A fresh connection; the refusal must leave it closed, and the existing row must survive
    // untouched.
    Database db;
    try {
        initShopDatabase(db, t.target(), false);
        QFAIL("a shop was made over a shop");
    } catch (const DbError& e) {
        QVERIFY2(e.text().contains(QStringLiteral("already")), qPrintable(e.text()));
        // The error names the database it refused, as displayName gives it.
        QVERIFY(e.text().contains(t.target().displayName()));
    }
    QVERIFY(!db.isOpen());
    QCOMPARE(rowCount(t.db(), QStringLiteral("Company"), QStringLiteral("CName = 'Kept'")), 1);
}

void InitTest::makesAShopWhereNoneIs() {
    TestDatabase t;
    const ConnectionTarget target = newShopTarget(t);
    Database db;
    // With true the new shop carries the demo: its login and the three heading rows of Info
    // checked below.
    initShopDatabase(db, target, true);
    QVERIFY(hasShopSchema(db));
    QCOMPARE(rowCount(db, QStringLiteral("usr"), QStringLiteral("Login = 'demo'")), 1);
    // The demo shop's heading: business name, address and contact numbers.
    for (int row = 1; row <= 3; ++row)
        QVERIFY(!db.scalar(QStringLiteral("SELECT Vallu FROM Info WHERE nbr = ?"), {row}).toString().isEmpty());
    // Closed before the schema it uses is dropped.
    db.close();
    dropNewShop(t, target);
}

// The first cash sale and cash purchase need no party set up; a shop that trades keeps its own.
void InitTest::newShopHasWalkInPartiesAndAnOldOneGetsNone() {
    TestDatabase t;
    const ConnectionTarget target = newShopTarget(t);
    {
        Database db;
        initShopDatabase(db, target, false);
        // "1 = 1" counts every row: a new shop holds exactly one customer and one supplier, each
        // with id 1 and Typ 1.
        QCOMPARE(rowCount(db, QStringLiteral("Customer"), QStringLiteral("1 = 1")), 1);
        QCOMPARE(rowCount(db, QStringLiteral("Customer"), QStringLiteral("CID = 1 AND Typ = 1")), 1);
        QCOMPARE(rowCount(db, QStringLiteral("Supplier"), QStringLiteral("1 = 1")), 1);
        QCOMPARE(rowCount(db, QStringLiteral("Supplier"), QStringLiteral("SID = 1 AND Typ = 1")), 1);
        // Opened again as an existing shop after its walk-in customer was given up.
        db.exec(QStringLiteral("DELETE FROM Customer"));
        db.close();
        // Reopening an existing shop must not bring back the deleted walk-in customer.
        openShopDatabase(db, target, true);
        QCOMPARE(rowCount(db, QStringLiteral("Customer"), QStringLiteral("1 = 1")), 0);
        db.close();
    }
    // The inner connection is gone by now, since its scope has ended.
    dropNewShop(t, target);
    // A shop of its own (the test's): opening it adds nobody.
    Database db;
    // The test's own shop was not made by initShopDatabase, so it starts with no parties, and
    // opening it adds none.
    openShopDatabase(db, t.target(), true);
    QCOMPARE(rowCount(db, QStringLiteral("Customer"), QStringLiteral("1 = 1")), 0);
    QCOMPARE(rowCount(db, QStringLiteral("Supplier"), QStringLiteral("1 = 1")), 0);
}

void InitTest::demoGoesOnlyIntoANewOrDemoShop_data() {
    // "held" is a statement run first, "demo" for a demo already filled once, or empty for
    // nothing.
    QTest::addColumn<QString>("held");
    QTest::addColumn<bool>("refused");
    QTest::newRow("new empty shop") << "" << false;
    QTest::newRow("demo shop") << "demo" << false;
    QTest::newRow("a customer") << "INSERT INTO Customer (CID, CName) VALUES (7, 'Real Customer')" << true;
    QTest::newRow("a user") << "INSERT INTO usr (UsrID, Login, PW) VALUES (1, 'owner', 'x')" << true;
    QTest::newRow("a business name") << "UPDATE Info SET Vallu = 'Real Mobiles' WHERE nbr = 1" << true;
}

void InitTest::demoGoesOnlyIntoANewOrDemoShop() {
    QFETCH(QString, held);
    QFETCH(bool, refused);
    TestDatabase t;
    Database& db = t.db();
    if (held == QLatin1String("demo"))
        fillDemoShop(db);
    else if (!held.isEmpty())
        db.exec(held);
    // Counted before the second fill: zero for a new shop, the demo's purchases for a demo shop.
    const int purchases = rowCount(db, QStringLiteral("PurchM"), QStringLiteral("1 = 1"));
    try {
        fillDemoShop(db);
        QVERIFY2(!refused, "the demo was put into a shop of real trade");
    } catch (const DbError& e) {
        QVERIFY2(refused, qPrintable(e.text()));
        QVERIFY(e.text().contains(t.target().displayName()));
        QVERIFY2(e.text().contains(QStringLiteral("not the demo shop")), qPrintable(e.text()));
    }
    // A refused fill leaves no demo login, no purchase and no Info row numbered 90.
    QCOMPARE(rowCount(db, QStringLiteral("usr"), QStringLiteral("Login = 'demo'")), refused ? 0 : 1);
    if (refused) {
        QCOMPARE(rowCount(db, QStringLiteral("PurchM"), QStringLiteral("1 = 1")), 0);
        QCOMPARE(rowCount(db, QStringLiteral("Info"), QStringLiteral("nbr = 90")), 0);
    } else {
        QVERIFY(rowCount(db, QStringLiteral("PurchM"), QStringLiteral("1 = 1")) > 0);
        // A demo shop opened again is not filled twice.
        if (purchases > 0)
            QCOMPARE(rowCount(db, QStringLiteral("PurchM"), QStringLiteral("1 = 1")), purchases);
    }
}

void InitTest::missingCitextNamesTheStatementToAskFor() {
    if (!wantsPostgres())
        QSKIP("PostgreSQL only");
    // A database without the extension, and a clerk who may create tables but no extension.
    const ConnectionTarget server = ConnectionTarget::parse(qEnvironmentVariable("VELKOR_TEST_PG"));
    // The process id keeps database and role names apart when test runs overlap.
    const QString suffix = QString::number(QCoreApplication::applicationPid());
    const QString dbname = QStringLiteral("velkor_noext_") + suffix;
    const QString clerk = QStringLiteral("velkor_clerk_") + suffix;
    Database admin;
    admin.open(server);
    admin.exec(QStringLiteral("CREATE DATABASE %1").arg(dbname));
    admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(clerk));
    // Runs on any exit, a failed check included; FORCE ends any sessions still connected so the
    // database can be dropped.
    auto dropAll = qScopeGuard([&] {
        admin.tryExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(dbname));
        admin.tryExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(clerk));
    });
    ConnectionTarget asAdmin = server;
    asAdmin.dbname = dbname;
    {
        Database inNew;
        inNew.open(asAdmin);
        // The clerk may create tables in public, which the shop needs, but is given nothing that
        // lets it create the extension.
        inNew.exec(QStringLiteral("GRANT CREATE, USAGE ON SCHEMA public TO %1").arg(clerk));
    }

    ConnectionTarget asClerk = asAdmin;
    asClerk.user = clerk;
    const QString statement = QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext WITH SCHEMA public;");
    Database db;
    try {
        initShopDatabase(db, asClerk, false);
        QFAIL("the shop was made without citext");
    } catch (const DbError& e) {
        // The message must quote the exact statement an administrator can run and name the
        // database, not pass on the engine's raw error.
        QVERIFY2(e.text().contains(statement), qPrintable(e.text()));
        QVERIFY(e.text().contains(dbname));
        QVERIFY(!e.text().contains(QStringLiteral("does not exist")));
    }
    QVERIFY(!db.isOpen());

    // The administrator runs just that statement: the clerk's --init then works.
    {
        Database inNew;
        inNew.open(asAdmin);
        // The administrator runs only that statement; the clerk's second attempt with the same
        // connection object must then succeed.
        inNew.exec(statement);
    }
    initShopDatabase(db, asClerk, false);
    QVERIFY(hasShopSchema(db));
    db.close();
}

void InitTest::problemsReachTheLog() {
    // Installed first so every line the steps below log is kept.
    LogCapture log;
    // A start-up problem: a shop file that is no database.
    QTemporaryDir dir;
    ConnectionTarget junk;
    junk.path = QDir(dir.path()).filePath(QStringLiteral("Velkor.db"));
    QFile file(junk.path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' are no SQLite database.
    file.write(QByteArray(4096, 'x'));
    file.close();
    ScriptedPrompter prompter;
    Database db;
    QVERIFY(!connectShopDatabase(db, junk, prompter, nullptr));
    // The failed start-up logs exactly one line under velkor.startup, naming the file.
    QCOMPARE(log.lines.filter(QStringLiteral("velkor.startup: ")).size(), 1);
    QVERIFY(log.lines.filter(QStringLiteral("velkor.startup: ")).first().contains(junk.path));

    // An engine error a window shows: the same text in the log.
    TestDatabase t;
    Workstation ws(t.db());
    // guarded returns false when the statement throws and shows one message; the db log line must
    // carry the same text.
    QVERIFY(!guarded(ws.ctx, nullptr, [&] { t.db().exec(QStringLiteral("SELECT * FROM NoSuchTable")); }));
    QCOMPARE(ws.prompter.messages.size(), 1);
    QCOMPARE(log.lines.filter(QStringLiteral("velkor.db: ")), QStringList{"velkor.db: " + ws.prompter.lastText()});
}

void InitTest::fullDiskIsNamed() {
    if (wantsPostgres())
        QSKIP("a shop file's disk");
    if (::geteuid() != 0)
        QSKIP("a small disk of its own needs root to mount");
    QTemporaryDir dir;
    const QByteArray where = QFile::encodeName(dir.path());
    // A 4 MB tmpfs of its own, so filling it touches no other disk.
    if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=4m,mode=0700") != 0)
        QSKIP(
            qPrintable(QStringLiteral("cannot mount a file system: ") + QString::fromLocal8Bit(std::strerror(errno))));
    // MNT_DETACH unmounts even if a file on it is still open.
    auto unmount = qScopeGuard([&] { ::umount2(where.constData(), MNT_DETACH); });
    ConnectionTarget target;
    target.path = dir.filePath(QStringLiteral("DataBase/Velkor.db"));
    {
        Database db;
        // The shop is made and closed while the disk still has room.
        initShopDatabase(db, target, false);
    }
    // Then the disk fills up with something else.
    QFile filler(dir.filePath(QStringLiteral("filler")));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    // Writes 4 KB blocks until a write or flush falls short, which on a 4 MB disk means it is
    // full.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();

    Database db;
    try {
        openShopDatabase(db, target, false);
        QFAIL("the shop opened on a full disk");
    } catch (const DbError& e) {
        // The message names the file and blames the disk that holds it before saying it is full.
        QVERIFY2(e.text().startsWith(
                     QStringLiteral("The shop database %1 cannot be opened: the disk that holds it").arg(target.path)),
                 qPrintable(e.text()));
        QVERIFY2(e.text().contains(QStringLiteral("is full")), qPrintable(e.text()));
    }
}

VELKOR_TEST_MAIN(InitTest)
#include "tst_init.moc"
