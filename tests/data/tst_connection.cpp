// Several workstations on one database: server URLs, passwords kept out of sight, bounded
// lock waits and connections that come back after the server went away.
#include "support/test_support.h"

#include "data/connection_url.h"
#include "data/schema.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <functional>
#include <vector>

using namespace velkor;
using namespace velkor::test;

namespace {

// One stored change, as every Save makes it.
void save(Database& db, int code) {
    Transaction tx(db);
    db.run(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (?, ?)"), {code, QStringLiteral("Brand")});
    tx.commit();
}

// The text of the DbError the work ends with; empty when it succeeds.
QString refusalOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const DbError& e) {
        return e.text();
    }
    return {};
}

int companies(Database& db) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Company")).toInt();
}

// A PostgreSQL cluster of this test alone, so that it can be restarted.
class OwnServer {
public:
    OwnServer() {
        QProcess p;
        p.start(QStringLiteral("bash"), {script(), QStringLiteral("start")});
        p.waitForFinished(120000);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        dir_ = QRegularExpression(QStringLiteral("VELKOR_PG_DIR=(\\S+)")).match(out).captured(1);
        url_ = QRegularExpression(QStringLiteral("VELKOR_TEST_PG=(\\S+)")).match(out).captured(1);
        why_ = QString::fromUtf8(p.readAllStandardError());
    }
    ~OwnServer() {
        if (!dir_.isEmpty())
            QProcess::execute(QStringLiteral("bash"), {script(), QStringLiteral("stop"), dir_});
    }
    QString url() const { return url_; }
    QString whyNotStarted() const { return QStringLiteral("the throwaway server did not start: ") + why_; }
    bool restart() const {
        return QProcess::execute(QStringLiteral("bash"), {script(), QStringLiteral("restart"), dir_}) == 0;
    }

private:
    static QString script() { return QStringLiteral(VELKOR_SOURCE_DIR "/scripts/pg-throwaway"); }
    QString dir_;
    QString url_;
    QString why_;
};

QByteArray commandLineOf(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class ConnectionTest : public QObject {
    Q_OBJECT
private slots:
    void serverUrl_data();
    void serverUrl();
    void unencodedSlashIsRefusedUnseen_data();
    void unencodedSlashIsRefusedUnseen();
    void passwordsLeaveTheArguments();
    void passwordLeavesTheProcessList();
    void lockWaitEndsWithClearMessage();
    void terminatedSessionSavesAgain();
    void statementsArePreparedOnceAndKeepTheirOwnValues();
    void lostTransactionIsReportedAndRolledBack();
    void serverRestartSavesAgain();
    void missingSchemaIsRefused();
};

void ConnectionTest::serverUrl_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("dbname");
    QTest::addColumn<QString>("schema");
    QTest::newRow("plain") << "postgresql://clerk:secret@db.shop:6543/velkor"
                           << "clerk"
                           << "secret"
                           << "db.shop" << 6543 << "velkor"
                           << "";
    QTest::newRow("encoded / # ?") << "postgresql://clerk:a%2Fb%23c%3Fd@db.shop/velkor"
                                   << "clerk"
                                   << "a/b#c?d"
                                   << "db.shop" << 5432 << "velkor"
                                   << "";
    QTest::newRow("encoded @ :") << "postgresql://clerk:p%40ss%3Aw@db.shop/velkor"
                                 << "clerk"
                                 << "p@ss:w"
                                 << "db.shop" << 5432 << "velkor"
                                 << "";
    QTest::newRow("encoded quotes, backslash, blank") << "postgresql://clerk:%27q%22%5C%20x@db.shop/velkor"
                                                      << "clerk"
                                                      << "'q\"\\ x"
                                                      << "db.shop" << 5432 << "velkor"
                                                      << "";
    QTest::newRow("raw @ : # quotes backslash blank") << "postgresql://clerk:p@s:s#'q\"\\ x@db.shop:7000/velkor"
                                                      << "clerk"
                                                      << "p@s:s#'q\"\\ x"
                                                      << "db.shop" << 7000 << "velkor"
                                                      << "";
    QTest::newRow("encoded user and database") << "postgres://shop%20clerk:pw@db.shop/my%20shop"
                                               << "shop clerk"
                                               << "pw"
                                               << "db.shop" << 5432 << "my shop"
                                               << "";
    QTest::newRow("no password, database named after the user") << "postgresql://clerk@db.shop"
                                                                << "clerk"
                                                                << ""
                                                                << "db.shop" << 5432 << "clerk"
                                                                << "";
    QTest::newRow("parameters") << "postgresql:///velkor?host=10.0.0.5&port=7001&user=clerk&password=p%26w%3D&schema=s1"
                                << "clerk"
                                << "p&w="
                                << "10.0.0.5" << 7001 << "velkor"
                                << "s1";
    QTest::newRow("IPv6") << "postgresql://clerk:pw@[::1]:7002/velkor"
                          << "clerk"
                          << "pw"
                          << "::1" << 7002 << "velkor"
                          << "";
}

void ConnectionTest::serverUrl() {
    QFETCH(QString, url);
    const ConnectionTarget t = ConnectionTarget::parse(url);
    QCOMPARE(t.engine, Engine::PostgreSQL);
    QTEST(t.user, "user");
    QTEST(t.password, "password");
    QTEST(t.host, "host");
    QTEST(t.port, "port");
    QTEST(t.dbname, "dbname");
    QTEST(t.schema, "schema");
    if (!t.password.isEmpty())
        QVERIFY(!t.displayName().contains(t.password));
}

void ConnectionTest::unencodedSlashIsRefusedUnseen_data() {
    QTest::addColumn<QString>("url");
    QTest::newRow("/") << "postgresql://clerk:Top/Secret@db.shop/velkor";
    QTest::newRow("?") << "postgresql://clerk:Top?Secret@db.shop/velkor";
}

void ConnectionTest::unencodedSlashIsRefusedUnseen() {
    QFETCH(QString, url);
    const ConnectionTarget t = ConnectionTarget::parse(url);
    Database db;
    const QString message = refusalOf([&] { db.open(t); });
    QVERIFY(message.contains(QStringLiteral("not percent-encoded")));
    for (const QString& seen : {message, t.displayName()})
        QVERIFY2(!seen.contains(QStringLiteral("Top")) && !seen.contains(QStringLiteral("Secret")), qPrintable(seen));
}

void ConnectionTest::passwordsLeaveTheArguments() {
    std::vector<QByteArray> args{"velkor",
                                 "--database",
                                 "postgresql://clerk:a%2Fb#c@db.shop:7000/velkor",
                                 "--database=postgres://x:y@h/d?schema=s&password=zz",
                                 "/home/shop/Velkor.db",
                                 "postgresql://clerk:Top/Secret@db.shop/velkor"};
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    hidePasswordsInArguments(int(argv.size()), argv.data());
    QCOMPARE(QByteArray(argv[2]), QByteArray("postgresql://clerk:*******@db.shop:7000/velkor"));
    QCOMPARE(QByteArray(argv[3]), QByteArray("--database=postgres://x:*@h/d?schema=s&password=**"));
    QCOMPARE(QByteArray(argv[4]), QByteArray("/home/shop/Velkor.db"));
    QCOMPARE(QByteArray(argv[5]), QByteArray("postgresql://clerk:**********@db.shop/velkor"));
}

void ConnectionTest::passwordLeavesTheProcessList() {
    // The program is started as a person would; no server answers on port 1, so it stays
    // on its message about the database.
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VELKOR_PROGRAM),
                  {QStringLiteral("--database"), QStringLiteral("postgresql://clerk:Hidden%2FWord@127.0.0.1:1/shop")});
    QVERIFY(program.waitForStarted());
    const qint64 pid = program.processId();
    QTRY_VERIFY_WITH_TIMEOUT(
        commandLineOf(pid).contains("postgresql://clerk:") && !commandLineOf(pid).contains("Hidden"), 20000);
    QVERIFY(commandLineOf(pid).contains("@127.0.0.1:1/shop"));
    program.kill();
    program.waitForFinished();
}

void ConnectionTest::lockWaitEndsWithClearMessage() {
    TestDatabase t;
    QCOMPARE(t.db().lockWait(), kLockWaitMs);
    std::unique_ptr<Database> other = t.connectAgain();
    {
        // The other workstation is in the middle of its Save and does not finish.
        Transaction holding(*other);
        other->exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (1, 'Held')"));
        t.db().setLockWait(1000);
        QElapsedTimer clock;
        clock.start();
        const QString message = refusalOf([&] { save(t.db(), 2); });
        const qint64 waited = clock.elapsed();
        QCOMPARE(message, busyMessage());
        QVERIFY2(waited >= 900 && waited < 5000, qPrintable(QString::number(waited)));
        holding.commit();
    }
    QCOMPARE(companies(t.db()), 1);
    save(t.db(), 2);
    QCOMPARE(companies(*other), 2);
}

void ConnectionTest::terminatedSessionSavesAgain() {
    if (!wantsPostgres())
        QSKIP("server sessions are PostgreSQL's");
    TestDatabase t;
    std::unique_ptr<Database> admin = t.connectAgain();
    const qint64 pid = t.db().scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    save(t.db(), 1); // its statement was prepared in the session that ends
    // A day's work keeps many statements prepared.
    for (int i = 0; i < 40; ++i)
        t.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Company WHERE CMP > ? + %1").arg(i), {i});
    QVERIFY(admin->scalar(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), {pid}).toBool());
    static QStringList said;
    said.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { said << text; });
    save(t.db(), 2);
    qInstallMessageHandler(previous);
    // The loss is told once, not once for every statement that was kept.
    QVERIFY2(said.filter(QStringLiteral("Unable to free statement")).isEmpty(), qPrintable(said.join(u'\n')));
    QCOMPARE(said.filter(QStringLiteral("was lost")).size(), 1);
    QVERIFY2(said.size() <= 2, qPrintable(said.join(u'\n')));
    QVERIFY(t.db().scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong() != pid);
    // The session is the same as before: the test's own schema, the same lock wait.
    QCOMPARE(companies(*admin), 2);
    QCOMPARE(t.db().scalar(QStringLiteral("SHOW lock_timeout")).toString(), QStringLiteral("15s"));
}

void ConnectionTest::statementsArePreparedOnceAndKeepTheirOwnValues() {
    if (!wantsPostgres())
        QSKIP("prepared server statements are PostgreSQL's");
    TestDatabase t;
    Database& db = t.db();
    for (int code = 1; code <= 5; ++code)
        save(db, code);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE ?"),
                       {QStringLiteral("%INSERT INTO Company%")})
                 .toInt(),
             1);
    // A refused write inside a transaction leaves the kept statement usable after the rollback.
    QVERIFY_THROWS_EXCEPTION(DbError, save(db, 3));
    save(db, 6);
    QCOMPARE(companies(db), 6);
    // Kept selects read with the values of each call.
    const QString above = QStringLiteral("SELECT CMP FROM Company WHERE CMP > ? ORDER BY CMP");
    QCOMPARE(db.rows(above, {4}).size(), 2);
    QCOMPARE(db.rows(above, {0}).size(), 6);
    QCOMPARE(db.scalar(above, {5}).toInt(), 6);
    QVERIFY(!db.scalar(above, {6}).isValid());
}

void ConnectionTest::lostTransactionIsReportedAndRolledBack() {
    if (!wantsPostgres())
        QSKIP("server sessions are PostgreSQL's");
    TestDatabase t;
    std::unique_ptr<Database> admin = t.connectAgain();
    const qint64 pid = t.db().scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    const QString message = refusalOf([&] {
        Transaction tx(t.db());
        t.db().exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (1, 'Lost')"));
        admin->exec(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), {pid});
        t.db().exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (2, 'Lost')"));
        tx.commit();
    });
    QVERIFY2(message.startsWith(QStringLiteral("The connection to the database server was lost (")) &&
                 message.contains(QStringLiteral("Nothing of this change was stored")),
             qPrintable(message));
    QCOMPARE(companies(*admin), 0);
    save(t.db(), 3);
    QCOMPARE(companies(*admin), 1);
}

void ConnectionTest::serverRestartSavesAgain() {
    if (!wantsPostgres())
        QSKIP("server restarts are PostgreSQL's");
    OwnServer server;
    QVERIFY2(!server.url().isEmpty(), qPrintable(server.whyNotStarted()));
    Database db;
    db.open(ConnectionTarget::parse(server.url()));
    upgradeSchema(db);
    save(db, 1);
    QVERIFY(server.restart());
    save(db, 2);
    QCOMPARE(companies(db), 2);
}

void ConnectionTest::missingSchemaIsRefused() {
    if (!wantsPostgres())
        QSKIP("schemas are PostgreSQL's");
    ConnectionTarget target = ConnectionTarget::parse(qEnvironmentVariable("VELKOR_TEST_PG"));
    target.schema = QStringLiteral("no_such_shop");
    Database db;
    const QString message = refusalOf([&] { db.open(target); });
    QVERIFY2(message.contains(QStringLiteral("the schema \"no_such_shop\" does not exist")), qPrintable(message));
    QVERIFY(!db.isOpen());
}

VELKOR_TEST_MAIN(ConnectionTest)
#include "tst_connection.moc"
