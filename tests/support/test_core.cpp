/*
 * Builds the fixtures the tests share: a database that is either a temporary SQLite file or a new
 * schema on a PostgreSQL server named by environment variables, a prompter that records every
 * message and replays queued answers, a session holding every right, and helpers that stock and
 * read devices and complete IMEIs. TestDatabase creates and upgrades its store when built and
 * drops a PostgreSQL schema when destroyed; connectAgain opens further connections to that same
 * store.
 */
#include "support/test_core.h"
#include "data/schema.h"
#include "users/password_throttle.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlRecord>

namespace velkor::test {

bool wantsPostgres() {
    return qEnvironmentVariable("VELKOR_TEST_ENGINE") == QLatin1String("pg");
}
bool postgresMissing() {
    // Skips only when PostgreSQL is chosen but no server is named; SQLite runs never skip.
    return wantsPostgres() && qEnvironmentVariable("VELKOR_TEST_PG").isEmpty();
}

namespace {
// Process id, a per-process counter and a random number keep schemas apart when several test
// processes share one server, giving names like t_4120_0_73311.
QString uniqueSchemaName() {
    static QAtomicInt counter;
    return QStringLiteral("t_%1_%2_%3")
        .arg(QCoreApplication::applicationPid())
        .arg(counter.fetchAndAddRelaxed(1))
        .arg(QRandomGenerator::global()->generate() % 100000);
}
} // namespace

TestDatabase::TestDatabase() : db_(std::make_unique<Database>()) {
    if (wantsPostgres()) {
        const ConnectionTarget server = ConnectionTarget::parse(qEnvironmentVariable("VELKOR_TEST_PG"));
        {
            // Scoped so this admin connection closes before db_ opens the new schema.
            Database admin;
            admin.open(server);
            target_ = server;
            target_.schema = uniqueSchemaName();
            admin.exec(QStringLiteral("CREATE SCHEMA %1").arg(target_.schema));
        }
    } else {
        // The SQLite file sits inside tmp_, one per fixture.
        target_.engine = Engine::SQLite;
        target_.path = tmp_.filePath(QStringLiteral("Velkor.db"));
    }
    db_->open(target_);
    upgradeSchema(*db_);
}

TestDatabase::~TestDatabase() {
    // Closed first, so the schema is dropped with this fixture's own connection gone.
    db_->close();
    if (target_.engine == Engine::PostgreSQL) {
        try {
            ConnectionTarget server = target_;
            // Without a schema, the admin connection does not sit inside the schema it drops.
            server.schema.clear();
            Database admin;
            admin.open(server);
            admin.exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(target_.schema));
        } catch (const DbError& e) {
            // Failures are only reported, so the destructor never throws.
            std::fprintf(stderr, "could not drop test schema: %s\n", e.what());
        }
    }
}

std::unique_ptr<Database> TestDatabase::connectAgain() const {
    auto db = std::make_unique<Database>();
    db->open(target_);
    return db;
}

Answer ScriptedPrompter::show(QWidget*, const QString& text, const QString& caption, Icon icon, Buttons buttons,
                              Answer defaultButton) {
    messages.append({text, caption, icon, buttons, defaultButton});
    // Ok-only boxes answer Ok without using a queued answer; other boxes take queued answers in
    // order, then the default button.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    if (!answers.isEmpty())
        return answers.takeFirst();
    return defaultButton;
}

std::optional<QString> ScriptedPrompter::askPassword(QWidget*, const QString& text, const QString& caption) {
    messages.append({text, caption, Icon::Question, Buttons::Ok, Answer::Ok});
    // An empty queue answers as a cancelled prompt.
    if (passwords.isEmpty())
        return std::nullopt;
    return passwords.takeFirst();
}

QStringList ScriptedPrompter::texts() const {
    QStringList out;
    for (const Message& m : messages)
        out << m.text;
    return out;
}

CoreWorkstation::CoreWorkstation(const QString& computerTag) {
    session.computerTag = computerTag;
    session.userId = 1;
    session.login = QStringLiteral("tester");
    session.grantAll();
    // A run of its own: no earlier test's refused password makes this one wait.
    PasswordThrottle::administrator().accepted();
}

void stockCovers(Database& db, int count) {
    QStringList rows;
    for (int n = 1; n <= count; ++n)
        rows << QStringLiteral("('K%1', 'Cover %1', 1, 1, 10, 15, 1, 5)").arg(n, 3, 10, QChar(u'0'));
    db.exec(QStringLiteral("INSERT INTO Devices (RNDT, PName, CMP, MDID, Cost, Sale, ITM, Qty) VALUES ") +
            rows.join(u','));
}

QString deviceQuantities(Database& db) {
    QStringList out;
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT RNDT, Qty FROM Devices ORDER BY RNDT")))
        out << r.value(0).toString() + u'=' + r.value(1).toString();
    return out.join(u' ');
}

// Appends the Luhn check digit to the first fourteen digits: from the right, every other digit is
// doubled and reduced by 9 if over 9. For 49015420323751 the sum is 52, so the digit is 8.
QString imeiOf(const QString& fourteen) {
    int sum = 0;
    for (int i = 0; i < 14; ++i) {
        const int d = fourteen.at(13 - i).digitValue() * (i % 2 == 0 ? 2 : 1);
        sum += d > 9 ? d - 9 : d;
    }
    return fourteen + QString::number((10 - sum % 10) % 10);
}

} // namespace velkor::test
