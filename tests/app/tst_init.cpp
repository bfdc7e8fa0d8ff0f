#include "support/test_support.h"
#include "app/startup.h"
#include "data/query_ops.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace velkor;
using namespace velkor::test;

class InitTest : public QObject {
    Q_OBJECT
private slots:
    void refusesADatabaseHoldingAShop();
    void makesAShopWhereNoneIs();
    void missingCitextNamesTheStatementToAskFor();
};

void InitTest::refusesADatabaseHoldingAShop() {
    TestDatabase t;
    t.db().exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (1, 'Kept')"));
    Database db;
    try {
        initShopDatabase(db, t.target(), false);
        QFAIL("a shop was made over a shop");
    } catch (const DbError& e) {
        QVERIFY2(e.text().contains(QStringLiteral("already")), qPrintable(e.text()));
        QVERIFY(e.text().contains(t.target().displayName()));
    }
    QVERIFY(!db.isOpen());
    QCOMPARE(rowCount(t.db(), QStringLiteral("Company"), QStringLiteral("CName = 'Kept'")), 1);
}

void InitTest::makesAShopWhereNoneIs() {
    TestDatabase t;
    ConnectionTarget target = t.target();
    if (target.engine == Engine::SQLite) {
        target.path = QDir(t.dir()).filePath(QStringLiteral("new/Shop.db"));
    } else {
        // An empty schema of its own on the same server.
        target.schema += QStringLiteral("_new");
        t.db().exec(QStringLiteral("CREATE SCHEMA %1").arg(target.schema));
    }
    Database db;
    initShopDatabase(db, target, true);
    QVERIFY(hasShopSchema(db));
    QCOMPARE(rowCount(db, QStringLiteral("usr"), QStringLiteral("Login = 'demo'")), 1);
    QVERIFY(!db.scalar(QStringLiteral("SELECT Vallu FROM Info WHERE nbr = 1")).toString().isEmpty());
    db.close();
    if (target.engine == Engine::PostgreSQL)
        t.db().exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(target.schema));
}

void InitTest::missingCitextNamesTheStatementToAskFor() {
    if (!wantsPostgres())
        QSKIP("PostgreSQL only");
    // A database without the extension, and a clerk who may create tables but no extension.
    const ConnectionTarget server = ConnectionTarget::parse(qEnvironmentVariable("VELKOR_TEST_PG"));
    const QString suffix = QString::number(QCoreApplication::applicationPid());
    const QString dbname = QStringLiteral("velkor_noext_") + suffix;
    const QString clerk = QStringLiteral("velkor_clerk_") + suffix;
    Database admin;
    admin.open(server);
    admin.exec(QStringLiteral("CREATE DATABASE %1").arg(dbname));
    admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(clerk));
    auto dropAll = qScopeGuard([&] {
        admin.tryExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(dbname));
        admin.tryExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(clerk));
    });
    ConnectionTarget asAdmin = server;
    asAdmin.dbname = dbname;
    {
        Database inNew;
        inNew.open(asAdmin);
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
        QVERIFY2(e.text().contains(statement), qPrintable(e.text()));
        QVERIFY(e.text().contains(dbname));
        QVERIFY(!e.text().contains(QStringLiteral("does not exist")));
    }
    QVERIFY(!db.isOpen());

    // The administrator runs just that statement: the clerk's --init then works.
    {
        Database inNew;
        inNew.open(asAdmin);
        inNew.exec(statement);
    }
    initShopDatabase(db, asClerk, false);
    QVERIFY(hasShopSchema(db));
    db.close();
}

VELKOR_TEST_MAIN(InitTest)
#include "tst_init.moc"
