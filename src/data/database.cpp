/*
 * Opens a shop's database, either an SQLite file or a PostgreSQL server, and runs every statement
 * on it through one named Qt connection per Database object. A Dialect picked in open() supplies
 * each engine's column types, trigger sets and session SQL, so callers write one statement for
 * both. Statements go through exec(), or through read() and its wrappers run(), rows() and
 * scalar(); for PostgreSQL with bound values read() reuses server-prepared statements. A failure
 * is passed to afterFailure(), which notices a lost server session, opens it again and repeats
 * only statements that change nothing. Transactions nest by a depth count, so only the outermost
 * begin and commit reach the engine, and a Transaction object that is never committed rolls back
 * on destruction.
 */
#include "data/database.h"
#include "data/connection_url.h"
#include "data/dialect.h"
#include "data/schema.h"
#include "data/trade_model.h"

#include <libpq-fe.h>

#include <QDateTime>
#include <QDir>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QRegularExpression>
#include <QUuid>

namespace velkor {

namespace {

// A scalar is its statement's first column.
constexpr int kScalarColumn = 0;

// The tables whose rows make a device's stock: its four kinds of lines and the device itself.
const QStringList& stockTables() {
    // Built once on first use, in the order of tradeKinds() with Devices last; the same list feeds
    // both dialects' stock triggers.
    static const QStringList tables = [] {
        QStringList t;
        for (const TradeKind& k : tradeKinds())
            t << k.lineTable;
        return t << QStringLiteral("Devices");
    }();
    return tables;
}

// NOCASE collations make SQLite text compare without regard to case, as CITEXT does on the
// PostgreSQL side.
class SqliteDialect final : public Dialect {
public:
    QString columnType(ColumnType type) const override {
        switch (type) {
        case ColumnType::Integer: return QStringLiteral("INTEGER DEFAULT 0");
        case ColumnType::Real: return QStringLiteral("REAL DEFAULT 0");
        case ColumnType::Text: return QStringLiteral("TEXT COLLATE NOCASE");
        case ColumnType::Text50: return QStringLiteral("VARCHAR(50) COLLATE NOCASE");
        case ColumnType::ComputerTag: return QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(kComputerTagLength);
        case ColumnType::Date: return QStringLiteral("DATE");
        case ColumnType::Time: return QStringLiteral("TIME");
        case ColumnType::Blob: return QStringLiteral("BLOB");
        // In SQLite an INTEGER PRIMARY KEY column is the rowid itself and gets the next number
        // when inserted as NULL.
        case ColumnType::RowKey: return QStringLiteral("INTEGER PRIMARY KEY");
        }
        // Reached only for a value outside the enumerators listed above.
        return {};
    }
    // IMMEDIATE takes the write lock at BEGIN, so a second writer waits out the busy timeout there
    // rather than failing halfway through its changes.
    QString beginWrite() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    // An SQLite trigger fires on one event, so insert and rename each get their own; OR IGNORE
    // skips a name that DevNames refuses as a duplicate.
    QStringList deviceNameTriggers() const override {
        return {QStringLiteral(
                    "CREATE TRIGGER IF NOT EXISTS trg_devices_name_insert AFTER INSERT ON Devices "
                    "WHEN NEW.PName IS NOT NULL BEGIN INSERT OR IGNORE INTO DevNames (PName) VALUES (NEW.PName); END"),
                QStringLiteral(
                    "CREATE TRIGGER IF NOT EXISTS trg_devices_name_update AFTER UPDATE OF PName ON Devices "
                    "WHEN NEW.PName IS NOT NULL BEGIN INSERT OR IGNORE INTO DevNames (PName) VALUES (NEW.PName); END")};
    }
    // strftime('%s') yields the epoch seconds as text; the cast gives an integer, as PostgreSQL's
    // version does.
    QString epochSecondsNow() const override { return QStringLiteral("CAST(strftime('%s', 'now') AS INTEGER)"); }
    // SQLite's CURRENT_TIMESTAMP is UTC text as "YYYY-MM-DD HH:MM:SS", the format the PostgreSQL
    // dialect builds by hand.
    QString timestampNow() const override { return QStringLiteral("CURRENT_TIMESTAMP"); }
    // The file's own count of commits by other connections.
    QString othersChanged() const override { return QStringLiteral("PRAGMA data_version"); }
    QStringList changeCountTriggers(const QStringList&) const override { return {}; }
    QStringList stockChangeTriggers() const override { return triggersOn(stockTables()); }
    QStringList openingChangeTriggers() const override { return triggersOn({QStringLiteral("StockOpening")}); }
    // One writer at a time holds the database: every note is the running transaction's.
    QString stockNoteWriter() const override { return QStringLiteral("0"); }
    QString stockNoteWriterColumn() const override { return QStringLiteral("INTEGER NOT NULL DEFAULT 0"); }

private:
    // Each table gets three triggers: insert notes NEW.Rndt, delete notes OLD.Rndt, and an update
    // of Rndt or Qty notes both, so a line moved from one device to another marks the two. For
    // "Devices" the names are trg_devices_stock_insert, _delete and _update; OR IGNORE keeps one
    // note for each RNDT.
    static QStringList triggersOn(const QStringList& tables) {
        const QString note = QStringLiteral("INSERT OR IGNORE INTO StockChanged (RNDT) VALUES (%1.Rndt);");
        QStringList out;
        for (const QString& t : tables) {
            const QString name = QStringLiteral("trg_%1_stock").arg(t.toLower());
            out << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_insert AFTER INSERT ON %2 WHEN NEW.Rndt IS NOT NULL "
                                  "BEGIN %3 END")
                       .arg(name, t, note.arg(QStringLiteral("NEW")))
                << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_delete AFTER DELETE ON %2 WHEN OLD.Rndt IS NOT NULL "
                                  "BEGIN %3 END")
                       .arg(name, t, note.arg(QStringLiteral("OLD")))
                << QStringLiteral(
                       "CREATE TRIGGER IF NOT EXISTS %1_update AFTER UPDATE OF Rndt, Qty ON %2 BEGIN %3 %4 END")
                       .arg(name, t, note.arg(QStringLiteral("OLD")), note.arg(QStringLiteral("NEW")));
        }
        return out;
    }

public:
    // Views count as well, and the name is matched without regard to case.
    bool hasTable(const Database& db, const QString& table) const override {
        return db.scalar(
                     QStringLiteral(
                         "SELECT COUNT(*) FROM sqlite_master WHERE type IN ('table','view') AND lower(name)=lower(?)"),
                     {table})
                   .toInt() > 0;
    }
    // Dates and times are stored as ISO text so that they sort and compare.
    QVariant dateValue(const QDate& d) const override {
        // An invalid date is bound as a null of string type, so the column gets NULL rather than
        // empty text.
        return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(QMetaType(QMetaType::QString));
    }
    QVariant timeValue(const QTime& t) const override {
        // Seconds only: milliseconds are dropped, matching TIME(0) on the server.
        return t.isValid() ? QVariant(t.toString(QStringLiteral("HH:mm:ss"))) : QVariant(QMetaType(QMetaType::QString));
    }
};

// Same interface as SQLite; case-insensitive text comes from CITEXT, and writers are kept apart by
// an advisory lock taken after BEGIN instead of by the BEGIN itself.
class PostgresDialect final : public Dialect {
public:
    QString columnType(ColumnType type) const override {
        switch (type) {
        case ColumnType::Integer: return QStringLiteral("BIGINT DEFAULT 0");
        case ColumnType::Real: return QStringLiteral("DOUBLE PRECISION DEFAULT 0");
        case ColumnType::Text: return QStringLiteral("CITEXT");
        case ColumnType::Text50: return QStringLiteral("VARCHAR(50)");
        case ColumnType::ComputerTag: return QStringLiteral("VARCHAR(%1)").arg(kComputerTagLength);
        case ColumnType::Date: return QStringLiteral("DATE");
        // TIME(0) keeps whole seconds, the same as SQLite's "HH:mm:ss" text.
        case ColumnType::Time: return QStringLiteral("TIME(0)");
        case ColumnType::Blob: return QStringLiteral("BYTEA");
        case ColumnType::RowKey: return QStringLiteral("BIGSERIAL PRIMARY KEY");
        }
        return {};
    }
    // A plain BEGIN takes no lock; afterBegin() supplies the exclusion between writers.
    QString beginWrite() const override { return QStringLiteral("BEGIN"); }
    // The function is replaced and the trigger dropped before it is created, so the set can run
    // again on an existing shop; ON CONFLICT DO NOTHING plays the part of SQLite's OR IGNORE.
    QStringList deviceNameTriggers() const override {
        return {QStringLiteral("CREATE OR REPLACE FUNCTION velkor_device_name() RETURNS trigger LANGUAGE plpgsql AS $$ "
                               "BEGIN IF NEW.PName IS NOT NULL THEN INSERT INTO DevNames (PName) VALUES (NEW.PName) "
                               "ON CONFLICT DO NOTHING; END IF; RETURN NEW; END $$"),
                QStringLiteral("DROP TRIGGER IF EXISTS trg_devices_name ON Devices"),
                QStringLiteral("CREATE TRIGGER trg_devices_name AFTER INSERT OR UPDATE OF PName ON Devices "
                               "FOR EACH ROW EXECUTE FUNCTION velkor_device_name()")};
    }
    QStringList stockChangeTriggers() const override { return triggersOn(stockTables()); }
    QStringList openingChangeTriggers() const override { return triggersOn({QStringLiteral("StockOpening")}); }
    // The transaction's own number, the same in all its statements and never used again.
    QString stockNoteWriter() const override { return QStringLiteral("txid_current()"); }
    // The column fills itself with the writing transaction's number, so a row needs no explicit
    // value.
    QString stockNoteWriterColumn() const override { return QStringLiteral("BIGINT NOT NULL DEFAULT txid_current()"); }

private:
    // One shared function reads TG_OP: an insert notes only NEW.Rndt, a delete only OLD.Rndt, an
    // update both. RETURN NULL is enough because the triggers fire AFTER the change; each trigger
    // is dropped first so the statements can be repeated.
    static QStringList triggersOn(const QStringList& tables) {
        QStringList out{QStringLiteral(
            "CREATE OR REPLACE FUNCTION velkor_stock_changed() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF TG_OP <> 'DELETE' AND NEW.Rndt IS NOT NULL THEN "
            "INSERT INTO StockChanged (RNDT) VALUES (NEW.Rndt) ON CONFLICT DO NOTHING; END IF; "
            "IF TG_OP <> 'INSERT' AND OLD.Rndt IS NOT NULL THEN "
            "INSERT INTO StockChanged (RNDT) VALUES (OLD.Rndt) ON CONFLICT DO NOTHING; END IF; "
            "RETURN NULL; END $$")};
        for (const QString& t : tables) {
            const QString name = QStringLiteral("trg_%1_stock").arg(t.toLower());
            out << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name, t)
                << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT OR DELETE OR UPDATE OF Rndt, Qty ON %2 "
                                  "FOR EACH ROW EXECUTE FUNCTION velkor_stock_changed()")
                       .arg(name, t);
        }
        return out;
    }

public:
    // One lock for every writer of the shop: postings, rebuilds and numbers never interleave.
    QString afterBegin() const override { return QStringLiteral("SELECT pg_advisory_xact_lock(784512)"); }
    QString epochSecondsNow() const override {
        return QStringLiteral("CAST(EXTRACT(EPOCH FROM CURRENT_TIMESTAMP) AS BIGINT)");
    }
    // Turned into UTC text in the same "YYYY-MM-DD HH:MM:SS" form SQLite gives, so both engines
    // store timestamps alike.
    QString timestampNow() const override {
        return QStringLiteral("to_char(CURRENT_TIMESTAMP AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS')");
    }
    // A sort is still taken where no index gives the order.
    QStringList firstRowsFirst() const override { return {QStringLiteral("SET enable_sort = off")}; }
    // A count that every statement changing the shop's data moves on, within the statement's
    // transaction: a reader sees it move exactly when the change is committed.
    QString othersChanged() const override { return QStringLiteral("SELECT N FROM ChangeCount"); }
    // The count table is seeded only while it is empty, so running the set again never adds a
    // second row. Triggers fire once per statement, TRUNCATE included, so an update of a thousand
    // rows moves N by one.
    QStringList changeCountTriggers(const QStringList& tables) const override {
        QStringList out{
            QStringLiteral("CREATE TABLE IF NOT EXISTS ChangeCount (N BIGINT NOT NULL)"),
            QStringLiteral("INSERT INTO ChangeCount (N) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM ChangeCount)"),
            QStringLiteral("CREATE OR REPLACE FUNCTION velkor_data_changed() RETURNS trigger LANGUAGE plpgsql AS $$ "
                           "BEGIN UPDATE ChangeCount SET N = N + 1; RETURN NULL; END $$")};
        for (const QString& t : tables) {
            const QString name = QStringLiteral("trg_%1_changed").arg(t.toLower());
            out << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name, t)
                << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %2 "
                                  "FOR EACH STATEMENT EXECUTE FUNCTION velkor_data_changed()")
                       .arg(name, t);
        }
        return out;
    }
    // Only the current schema is searched, so the search_path set in applySessionSettings()
    // decides which shop is seen.
    bool hasTable(const Database& db, const QString& table) const override {
        return db.scalar(QStringLiteral(
                             "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema() "
                             "AND lower(table_name)=lower(?)"),
                         {table})
                   .toInt() > 0;
    }
    // Null values keep a date or time type so the driver binds a typed NULL.
    QVariant dateValue(const QDate& d) const override {
        return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
    }
    QVariant timeValue(const QTime& t) const override {
        return t.isValid() ? QVariant(t) : QVariant(QMetaType(QMetaType::QTime));
    }
};

// Puts a backslash before %, _ and the backslash itself: "50%_x" becomes "50\%\_x". It matches
// literally only where the LIKE that uses it takes backslash as its escape.
QString escapeLike(const QString& typed) {
    QString out;
    out.reserve(typed.size() + 4);
    for (const QChar c : typed) {
        if (c == u'%' || c == u'_' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out;
}

// A dead client's session is ended by the server after about idle + interval * count
// seconds (70 s); the client notices a dead server just as soon.
constexpr int kKeepaliveIdleS = 30;
constexpr int kKeepaliveIntervalS = 10;
constexpr int kKeepaliveCount = 4;
// A workstation that stops in the middle of a stored change (frozen, suspended) loses its
// transaction, and with it the write lock, after this long.
constexpr int kIdleInTransactionMs = 60000;

// With the constants above this reads
// "connect_timeout=10;keepalives=1;keepalives_idle=30;keepalives_interval=10;keepalives_count=4",
// semicolon-separated as the QPSQL driver wants.
QString postgresConnectOptions() {
    return QStringLiteral(
               "connect_timeout=10;keepalives=1;keepalives_idle=%1;keepalives_interval=%2;keepalives_count=%3")
        .arg(kKeepaliveIdleS)
        .arg(kKeepaliveIntervalS)
        .arg(kKeepaliveCount);
}

// The engine's text, never empty, never holding the password.
QString engineText(const QSqlError& error, const ConnectionTarget& target) {
    // SQLite reports some refusals (two statements in one) only in the driver text.
    QString text = error.databaseText().trimmed();
    // "not an error" is SQLite's wording for success, so it is treated as no text and the next
    // source is tried.
    if (text.isEmpty() || text == QLatin1String("not an error"))
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    if (text.isEmpty())
        text = error.nativeErrorCode().isEmpty()
                   ? QStringLiteral("the database gave no reason")
                   : QStringLiteral("the database gave no reason (code %1)").arg(error.nativeErrorCode());
    // Every occurrence of the password is masked: for password "s3cr" the text "auth failed for
    // s3cr" becomes "auth failed for ****".
    if (!target.password.isEmpty())
        text.replace(target.password, QStringLiteral("****"));
    return text;
}

// The server ended the session (shutdown, restart, a terminated backend) or the link broke.
bool endsSession(const QSqlError& error) {
    // 57P01 to 57P03 are the server's shutdown and cannot-connect states; any code of class 08 is
    // a connection fault.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("57P01") || code == QLatin1String("57P02") || code == QLatin1String("57P03") ||
           code.startsWith(QLatin1String("08"));
}

bool isLockTimeout(Engine engine, const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    if (engine == Engine::PostgreSQL)
        return code == QLatin1String("55P03"); // lock_not_available
    // SQLite extended codes carry the primary code in the low byte: 261 & 0xff is 5. A code that
    // is not a number is never a lock timeout.
    bool ok = false;
    const int primary = code.toInt(&ok) & 0xff;
    return ok && (primary == 5 || primary == 6); // SQLITE_BUSY, SQLITE_LOCKED
}

// Statements that change nothing, so running them again on a new connection is safe.
bool safeToRepeat(const QString& sql) {
    // Only the first word counts, upper-cased: "  select * from T" gives "SELECT". A statement
    // beginning with WITH, or any writer, is never repeated.
    const QString head = sql.trimmed().section(QRegularExpression(QStringLiteral("\\s")), 0, 0).toUpper();
    return head == QLatin1String("SELECT") || head == QLatin1String("BEGIN");
}

} // namespace

QString busyMessage() {
    return QStringLiteral("Another workstation is saving. Nothing was stored: please try again in a moment.");
}

// Null gives an invalid date; text such as "YYYY-MM-DDTHH:MM:SS" is cut to its first ten
// characters before parsing, so SQLite's stored text and server timestamps read alike.
QDate Dialect::readDate(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString();
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    return d;
}

// A longer text holding a space keeps only its last part, and one holding 'T' keeps what follows
// it; the first eight characters are then read as HH:mm:ss, with a general ISO parse when that
// fails (as for "HH:mm").
QTime Dialect::readTime(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    QString s = v.toString();
    if (s.size() > 8 && s.contains(u' '))
        s = s.section(u' ', -1);
    if (s.contains(u'T'))
        s = s.section(u'T', -1);
    QTime t = QTime::fromString(s.left(8), QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(s, Qt::ISODate);
    return t;
}

QString Dialect::containsPattern(const QString& typed) {
    return u'%' + escapeLike(typed) + u'%';
}
QString Dialect::startsWithPattern(const QString& typed) {
    return escapeLike(typed) + u'%';
}

ConnectionTarget ConnectionTarget::parse(const QString& pathOrUrl) {
    if (isServerUrl(pathOrUrl))
        return parseServerUrl(pathOrUrl);
    ConnectionTarget t;
    t.path = pathOrUrl;
    t.fault = unfitShopFileName(pathOrUrl);
    return t;
}

// Returns the reason the name cannot hold a shop, or an empty string when it can.
QString unfitShopFileName(const QString& name) {
    // ":memory:" keeps nothing past the run; any name beginning with ':' is one of the
    // toolkit's built-in resources, never a file on disk.
    if (name.trimmed().isEmpty())
        return QStringLiteral("no file name is given.");
    if (name.startsWith(u':'))
        return QStringLiteral("it names no file on disk that could keep the shop (write ./%1 for a file of that "
                              "name).")
            .arg(name);
    static const QRegularExpression otherScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (otherScheme.match(name).hasMatch())
        return QStringLiteral("it is neither a file path nor a postgresql:// address.");
    if (name.endsWith(u'/') || name.endsWith(QDir::separator()))
        return QStringLiteral("it names a folder, not a file.");
    return {};
}

// Never holds the password; a faulted URL shows none of its parts, since they may hold parts of
// the password.
QString ConnectionTarget::displayName() const {
    if (engine == Engine::SQLite)
        return path;
    if (!fault.isEmpty())
        return QStringLiteral("postgresql://(not shown)");
    QString s = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        s += user + u'@';
    s += host + u':' + QString::number(port) + u'/' + dbname;
    return s;
}

// A fresh UUID keeps each object's connection apart in Qt's registry, so several Database objects
// can be open at once.
Database::Database()
    : connectionName_(QStringLiteral("velkor-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

Database::~Database() {
    close();
}

// The comma expression calls contains() for its side effect of creating Qt's registry; statics are
// destroyed in reverse order, so db closes while the registry still exists.
Database& Database::shared() {
    // Qt's registry of connections must outlive the shared connection, which closes
    // itself at exit: making the registry first makes it go last.
    static const bool registryFirst = (QSqlDatabase::contains(QString()), true);
    (void)registryFirst;
    static Database db;
    return db;
}

// Only registers and configures the connection under connectionName_; open() opens it.
// Low-precision doubles make numeric columns come back as double.
QSqlDatabase Database::connect(const ConnectionTarget& target) {
    QSqlDatabase db;
    if (target.engine == Engine::SQLite) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
        db.setDatabaseName(target.path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(lockWaitMs_));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName_);
        db.setHostName(target.host);
        db.setPort(target.port);
        db.setDatabaseName(target.dbname);
        db.setUserName(target.user);
        // Without one the engine's own ways apply: PGPASSWORD, then the password file.
        if (!target.password.isEmpty())
            db.setPassword(target.password);
        db.setConnectOptions(postgresConnectOptions());
    }
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    return db;
}

// The old connection is closed first, and a faulted target throws before anything is registered. A
// failed open unregisters the connection and drops the dialect, so isOpen() stays false.
void Database::open(const ConnectionTarget& target) {
    close();
    if (!target.fault.isEmpty())
        throw DbError(target.fault.toStdString());
    target_ = target;
    if (target.engine == Engine::SQLite)
        dialect_ = std::make_unique<SqliteDialect>();
    else
        dialect_ = std::make_unique<PostgresDialect>();
    QSqlDatabase db = connect(target);
    if (!db.open()) {
        const QString err = engineText(db.lastError(), target);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        dialect_.reset();
        throw DbError(err.toStdString());
    }
    if (target.engine == Engine::SQLite) {
        // WAL lets readers go on while one connection writes; FULL syncs each commit to disk.
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
        exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    }
    // Runs before the schema check, so PostgreSQL statements from here on use the session's
    // timeouts and search_path.
    applySessionSettings();
    // A schema that is not there would leave the search path on "public", where a new
    // shop would then be made unseen.
    if (target.engine == Engine::PostgreSQL && !target.schema.isEmpty() &&
        !scalar(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"), {target.schema}).isValid()) {
        close();
        throw DbError(
            QStringLiteral("the schema \"%1\" does not exist in this database").arg(target.schema).toStdString());
    }
}

// What a new server session needs; run again whenever the connection is opened again.
void Database::applySessionSettings() const {
    if (target_.engine != Engine::PostgreSQL)
        return;
    exec(QStringLiteral("SET client_min_messages TO warning"));
    // A writer waiting past lockWaitMs_ fails with 55P03, which fail() turns into busyMessage().
    exec(QStringLiteral("SET lock_timeout = %1").arg(lockWaitMs_));
    exec(QStringLiteral("SET idle_in_transaction_session_timeout = %1").arg(kIdleInTransactionMs));
    exec(QStringLiteral("SET tcp_keepalives_idle = %1").arg(kKeepaliveIdleS));
    exec(QStringLiteral("SET tcp_keepalives_interval = %1").arg(kKeepaliveIntervalS));
    exec(QStringLiteral("SET tcp_keepalives_count = %1").arg(kKeepaliveCount));
    // Double quotes are removed, so the name stays inside the quotes the statement puts around it;
    // public stays on the path after it.
    if (!target_.schema.isEmpty())
        exec(QStringLiteral("SET search_path TO \"%1\", public").arg(QString(target_.schema).remove(u'"')));
}

// Kept so that a later open or reconnect uses it; an open connection gets it at once.
void Database::setLockWait(int milliseconds) {
    lockWaitMs_ = milliseconds;
    if (!isOpen())
        return;
    if (target_.engine == Engine::SQLite)
        exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(milliseconds));
    else
        exec(QStringLiteral("SET lock_timeout = %1").arg(milliseconds));
}

// SQLite never loses its connection here. On the server, a session marked ended by afterFailure(),
// a closed handle, or a libpq status of CONNECTION_BAD all count as lost.
bool Database::connectionLost() const {
    if (target_.engine != Engine::PostgreSQL || !QSqlDatabase::contains(connectionName_))
        return false;
    if (sessionEnded_)
        return true;
    const QSqlDatabase db = handle();
    if (!db.isOpen())
        return true; // an earlier attempt to open it again failed
    const QVariant v = db.driver()->handle();
    // Only the PostgreSQL driver's handle is read; any other handle type counts as still
    // connected.
    if (qstrcmp(v.typeName(), "PGconn*") != 0)
        return false;
    const PGconn* conn = *static_cast<PGconn* const*>(v.constData());
    return conn == nullptr || PQstatus(conn) == CONNECTION_BAD;
}

namespace {

// The handler to restore; set only while dropPrepared() runs.
QtMessageHandler g_outerHandler = nullptr;

// Each statement kept on a lost connection tries to free itself on the server as it goes,
// and warns that it cannot: a hundred lines that say nothing the one about the lost
// connection does not.
void withoutFreeingWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("Unable to free statement")))
        return;
    if (g_outerHandler)
        g_outerHandler(type, context, text);
}

} // namespace

// Clearing destroys the cached queries, each of which tries to free itself on the server. On a
// lost connection that fails, so the warnings are swallowed by a handler installed only while
// clearing and the previous one is put back afterwards.
void Database::dropPrepared() const {
    if (prepared_.empty())
        return;
    if (!connectionLost()) {
        prepared_.clear();
        return;
    }
    g_outerHandler = qInstallMessageHandler(withoutFreeingWarnings);
    prepared_.clear();
    qInstallMessageHandler(g_outerHandler);
    g_outerHandler = nullptr;
}

// Prepared statements belonged to the dead session, so they go first. The same registration is
// opened again and the session settings reapplied. On failure the handle stays closed, which
// connectionLost() reports as lost the next time.
void Database::reconnect() const {
    qWarning("velkor.db: the connection to the database server %s was lost; opening it again",
             qUtf8Printable(target_.displayName()));
    dropPrepared();
    QSqlDatabase db = handle();
    db.close();
    sessionEnded_ = false;
    if (!db.open())
        throw DbError(QStringLiteral("The connection to the database server %1 was lost and cannot be opened again: %2")
                          .arg(target_.displayName(), engineText(db.lastError(), target_))
                          .toStdString());
    qInfo("velkor.db: the connection to the database server was opened again");
    applySessionSettings();
}

// The inner block drops its QSqlDatabase copy before removeDatabase(), which Qt needs so that no
// copy is left in use. Depth and session state reset for the next open.
void Database::close() {
    dropPrepared();
    if (!QSqlDatabase::contains(connectionName_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
    transactionDepth_ = 0;
    sessionEnded_ = false;
}

// database(name, false) looks the connection up without trying to open it.
bool Database::isOpen() const {
    return QSqlDatabase::contains(connectionName_) && QSqlDatabase::database(connectionName_, false).isOpen();
}

QSqlDatabase Database::handle() const {
    return QSqlDatabase::database(connectionName_, false);
}

namespace {

// Values are bound by position, so the list's order must follow the statement's placeholders.
void bindAll(QSqlQuery& q, const Dialect& dialect, const QVariantList& binds) {
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant& v = binds[i];
        // Dates and times go through the dialect so that both engines store the same thing.
        if (v.typeId() == QMetaType::QDate)
            q.bindValue(i, dialect.dateValue(v.toDate()));
        else if (v.typeId() == QMetaType::QTime)
            q.bindValue(i, dialect.timeValue(v.toTime()));
        else
            q.bindValue(i, v);
    }
}

// Forward-only reading needs no buffering of earlier rows. Without binds the text runs directly;
// with them it is prepared first.
bool runFresh(QSqlQuery& q, const Dialect& dialect, const QString& sql, const QVariantList& binds) {
    q.setForwardOnly(true);
    if (binds.isEmpty())
        return q.exec(sql);
    if (!q.prepare(sql))
        return false;
    bindAll(q, dialect, binds);
    return q.exec();
}

// More distinct statements than a session uses; past it the set starts again.
constexpr qsizetype kMaxPrepared = 400;

} // namespace

// The SQL text is the cache key. At 400 entries the whole cache is cleared rather than trimmed,
// and a prepare failure leaves error set and returns null.
QSqlQuery* Database::prepared(const QString& sql, QSqlError& error) const {
    if (const auto it = prepared_.find(sql); it != prepared_.end())
        return &it->second;
    if (qsizetype(prepared_.size()) >= kMaxPrepared)
        prepared_.clear();
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        error = q.lastError();
        return nullptr;
    }
    return &prepared_.emplace(sql, std::move(q)).first->second;
}

// On a failed run afterFailure() either throws or returns a fresh, repeated query, so callers
// always receive a query that ran.
QSqlQuery Database::exec(const QString& sql, const QVariantList& binds) const {
    // A connection lost since the last statement is opened again before this one, but
    // never inside a transaction: that one is lost and has to be rolled back whole.
    if (transactionDepth_ == 0 && connectionLost())
        reconnect();
    QSqlQuery q(handle());
    if (runFresh(q, *dialect_, sql, binds))
        return q;
    return afterFailure(q.lastError(), sql, binds);
}

// For PostgreSQL with binds the cached prepared statement is bound and run, read, then finished,
// which frees its result and keeps it prepared for the next call. On failure the statement runs
// again unprepared through afterFailure(), and the reader gets that query.
void Database::read(const QString& sql, const QVariantList& binds,
                    const std::function<void(QSqlQuery&)>& reader) const {
    // Only PostgreSQL prepares on the server, at the cost of two more round trips a statement.
    if (target_.engine != Engine::PostgreSQL || binds.isEmpty()) {
        QSqlQuery q = exec(sql, binds);
        reader(q);
        return;
    }
    if (transactionDepth_ == 0 && connectionLost())
        reconnect();
    QSqlError error;
    if (QSqlQuery* q = prepared(sql, error)) {
        bindAll(*q, *dialect_, binds);
        if (q->exec()) {
            reader(*q);
            q->finish();
            return;
        }
        error = q->lastError();
        // Prepared again next time, in case the failure was the statement's own; inside a
        // transaction the server would not release it before the rollback.
        if (transactionDepth_ == 0)
            prepared_.erase(sql);
    }
    QSqlQuery again = afterFailure(error, sql, binds);
    reader(again);
}

// Marks an ended session first, so connectionLost() sees it. With the connection still up the
// engine's reason is thrown. Inside a transaction the whole change is lost and reported; otherwise
// the connection is reopened and only SELECT or BEGIN is run again, any other statement being
// reported as possibly unstored.
QSqlQuery Database::afterFailure(const QSqlError& error, const QString& sql, const QVariantList& binds) const {
    if (target_.engine == Engine::PostgreSQL && endsSession(error))
        sessionEnded_ = true;
    if (!connectionLost())
        fail(error);
    const QString why = engineText(error, target_);
    if (transactionDepth_ > 0)
        throw DbError(QStringLiteral("The connection to the database server was lost (%1).\n"
                                     "Nothing of this change was stored: please try again.")
                          .arg(why)
                          .toStdString());
    reconnect();
    if (!safeToRepeat(sql))
        throw DbError(QStringLiteral("The connection to the database server was lost (%1).\n"
                                     "It is open again, but the last change may not have been stored: "
                                     "please check it and try again.")
                          .arg(why)
                          .toStdString());
    QSqlQuery again(handle());
    if (!runFresh(again, *dialect_, sql, binds))
        fail(again.lastError());
    return again;
}

// Never returns: a lock wait gives the busy message, anything else the engine's text.
void Database::fail(const QSqlError& error) const {
    if (isLockTimeout(target_.engine, error))
        throw DbError(busyMessage().toStdString());
    throw DbError(engineText(error, target_).toStdString());
}

// The driver's affected-row count; Qt gives -1 when it is not known.
qint64 Database::run(const QString& sql, const QVariantList& binds) const {
    qint64 changed = 0;
    read(sql, binds, [&](QSqlQuery& q) { changed = q.numRowsAffected(); });
    return changed;
}

QList<QSqlRecord> Database::rows(const QString& sql, const QVariantList& binds) const {
    QList<QSqlRecord> out;
    read(sql, binds, [&](QSqlQuery& q) {
        while (q.next())
            out.append(q.record());
    });
    return out;
}

// An invalid QVariant when no row comes back, which open() uses to tell that a schema does not
// exist.
QVariant Database::scalar(const QString& sql, const QVariantList& binds) const {
    QVariant value;
    read(sql, binds, [&](QSqlQuery& q) {
        if (q.next())
            value = q.value(kScalarColumn);
    });
    return value;
}

// Any DbError becomes false. On PostgreSQL a failed statement would abort the open transaction, so
// it runs inside a savepoint and is undone alone; SQLite keeps its transaction after a failed
// statement and needs no fence.
bool Database::tryExec(const QString& sql) const {
    try {
        if (engine() == Engine::PostgreSQL && inTransaction()) {
            // A failed statement would abort the whole transaction: fence it.
            exec(QStringLiteral("SAVEPOINT velkor_try"));
            try {
                exec(sql);
            } catch (const DbError&) {
                exec(QStringLiteral("ROLLBACK TO SAVEPOINT velkor_try"));
                return false;
            }
            exec(QStringLiteral("RELEASE SAVEPOINT velkor_try"));
            return true;
        }
        exec(sql);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// PostgreSQL folds unquoted names to lower case, so only an all-lower-case name is looked up by
// canonicalColumnName(); SQLite keeps the spelling written.
QString Database::columnName(const QSqlRecord& record, int index) const {
    const QString name = record.fieldName(index);
    // Only unquoted names come back folded; a quoted alias keeps its own spelling.
    if (engine() == Engine::SQLite || name != name.toLower())
        return name;
    return canonicalColumnName(name);
}

// A nested begin only counts. The outer BEGIN runs while the depth is still 0, so a lost
// connection can be reopened first. Setting the depth to 1 before afterBegin() makes a failure
// there roll back rather than reconnect.
void Database::begin() {
    if (transactionDepth_ > 0) {
        ++transactionDepth_;
        return;
    }
    // Outside the transaction still, so a lost connection is opened again for it.
    exec(dialect_->beginWrite());
    transactionDepth_ = 1;
    try {
        if (const QString after = dialect_->afterBegin(); !after.isEmpty())
            exec(after);
    } catch (...) {
        rollback();
        throw;
    }
}

// Only the outermost commit reaches the engine. commits_ moves only when COMMIT succeeds; on
// failure the depth is already 0 and a rollback is attempted before rethrowing.
void Database::commit() {
    if (--transactionDepth_ > 0)
        return;
    try {
        exec(QStringLiteral("COMMIT"));
        ++commits_;
    } catch (...) {
        tryExec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// Drops every level of nesting at once, whatever depth the caller is at.
void Database::rollback() {
    transactionDepth_ = 0;
    if (connectionLost()) {
        // The server dropped the transaction with the connection; open it for the next action.
        try {
            reconnect();
        } catch (const DbError& e) {
            qWarning("velkor.db: %s", e.what());
        }
        return;
    }
    tryExec(QStringLiteral("ROLLBACK"));
}

// Joins the engine's count of changes with this connection's own commits, e.g. "17/3". SQLite's
// data_version moves only for other connections, so commits_ covers this one's.
QString Database::changeMark() const {
    return scalar(dialect_->othersChanged()).toString() + u'/' + QString::number(commits_);
}

// Whether this is the outermost transaction is recorded before begin() raises the depth.
Transaction::Transaction(Database& db) : db_(db) {
    outer_ = !db_.inTransaction();
    db_.begin();
}

// Not committed: the outermost rolls back everything; an inner one only takes back its level,
// leaving the outer to decide.
Transaction::~Transaction() {
    if (done_)
        return;
    if (outer_)
        db_.rollback();
    else
        --db_.transactionDepth_;
}

void Transaction::commit() {
    if (done_)
        return;
    // done_ is set only after commit() returns, so a commit that throws is treated by the
    // destructor as not committed.
    db_.commit();
    done_ = true;
}

} // namespace velkor
