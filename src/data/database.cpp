#include "data/database.h"
#include "data/dialect.h"
#include "data/schema.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

namespace velkor {

namespace {

// The tables whose rows make a device's stock: its four kinds of lines and the device itself.
const QStringList& stockTables() {
    static const QStringList tables{QStringLiteral("Purchase"), QStringLiteral("PReturn"), QStringLiteral("Invoice"),
                                    QStringLiteral("InvoiceR"), QStringLiteral("Devices")};
    return tables;
}

class SqliteDialect final : public Dialect {
public:
    QString columnType(ColumnType type) const override {
        switch (type) {
        case ColumnType::Integer: return QStringLiteral("INTEGER DEFAULT 0");
        case ColumnType::Real: return QStringLiteral("REAL DEFAULT 0");
        case ColumnType::Text: return QStringLiteral("TEXT COLLATE NOCASE");
        case ColumnType::Text50: return QStringLiteral("VARCHAR(50) COLLATE NOCASE");
        case ColumnType::Date: return QStringLiteral("DATE");
        case ColumnType::Time: return QStringLiteral("TIME");
        case ColumnType::Blob: return QStringLiteral("BLOB");
        case ColumnType::RowKey: return QStringLiteral("INTEGER PRIMARY KEY");
        }
        return {};
    }
    QString beginWrite() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QStringList deviceNameTriggers() const override {
        return {QStringLiteral(
                    "CREATE TRIGGER IF NOT EXISTS trg_devices_name_insert AFTER INSERT ON Devices "
                    "WHEN NEW.PName IS NOT NULL BEGIN INSERT OR IGNORE INTO DevNames (PName) VALUES (NEW.PName); END"),
                QStringLiteral(
                    "CREATE TRIGGER IF NOT EXISTS trg_devices_name_update AFTER UPDATE OF PName ON Devices "
                    "WHEN NEW.PName IS NOT NULL BEGIN INSERT OR IGNORE INTO DevNames (PName) VALUES (NEW.PName); END")};
    }
    QStringList stockChangeTriggers() const override {
        const QString note = QStringLiteral("INSERT OR IGNORE INTO StockChanged (RNDT) VALUES (%1.Rndt);");
        QStringList out;
        for (const QString& t : stockTables()) {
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
    bool hasTable(const Database& db, const QString& table) const override {
        return db.scalar(
                     QStringLiteral(
                         "SELECT COUNT(*) FROM sqlite_master WHERE type IN ('table','view') AND lower(name)=lower(?)"),
                     {table})
                   .toInt() > 0;
    }
    // Dates and times are stored as ISO text so that they sort and compare.
    QVariant dateValue(const QDate& d) const override {
        return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(QMetaType(QMetaType::QString));
    }
    QVariant timeValue(const QTime& t) const override {
        return t.isValid() ? QVariant(t.toString(QStringLiteral("HH:mm:ss"))) : QVariant(QMetaType(QMetaType::QString));
    }
};

class PostgresDialect final : public Dialect {
public:
    QString columnType(ColumnType type) const override {
        switch (type) {
        case ColumnType::Integer: return QStringLiteral("BIGINT DEFAULT 0");
        case ColumnType::Real: return QStringLiteral("DOUBLE PRECISION DEFAULT 0");
        case ColumnType::Text: return QStringLiteral("CITEXT");
        case ColumnType::Text50: return QStringLiteral("VARCHAR(50)");
        case ColumnType::Date: return QStringLiteral("DATE");
        case ColumnType::Time: return QStringLiteral("TIME(0)");
        case ColumnType::Blob: return QStringLiteral("BYTEA");
        case ColumnType::RowKey: return QStringLiteral("BIGSERIAL PRIMARY KEY");
        }
        return {};
    }
    QString beginWrite() const override { return QStringLiteral("BEGIN"); }
    QStringList deviceNameTriggers() const override {
        return {QStringLiteral("CREATE OR REPLACE FUNCTION velkor_device_name() RETURNS trigger LANGUAGE plpgsql AS $$ "
                               "BEGIN IF NEW.PName IS NOT NULL THEN INSERT INTO DevNames (PName) VALUES (NEW.PName) "
                               "ON CONFLICT DO NOTHING; END IF; RETURN NEW; END $$"),
                QStringLiteral("DROP TRIGGER IF EXISTS trg_devices_name ON Devices"),
                QStringLiteral("CREATE TRIGGER trg_devices_name AFTER INSERT OR UPDATE OF PName ON Devices "
                               "FOR EACH ROW EXECUTE FUNCTION velkor_device_name()")};
    }
    QStringList stockChangeTriggers() const override {
        QStringList out{QStringLiteral(
            "CREATE OR REPLACE FUNCTION velkor_stock_changed() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF TG_OP <> 'DELETE' AND NEW.Rndt IS NOT NULL THEN "
            "INSERT INTO StockChanged (RNDT) VALUES (NEW.Rndt) ON CONFLICT DO NOTHING; END IF; "
            "IF TG_OP <> 'INSERT' AND OLD.Rndt IS NOT NULL THEN "
            "INSERT INTO StockChanged (RNDT) VALUES (OLD.Rndt) ON CONFLICT DO NOTHING; END IF; "
            "RETURN NULL; END $$")};
        for (const QString& t : stockTables()) {
            const QString name = QStringLiteral("trg_%1_stock").arg(t.toLower());
            out << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name, t)
                << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT OR DELETE OR UPDATE OF Rndt, Qty ON %2 "
                                  "FOR EACH ROW EXECUTE FUNCTION velkor_stock_changed()")
                       .arg(name, t);
        }
        return out;
    }
    // One lock for every writer of the shop: postings, rebuilds and numbers never interleave.
    QString afterBegin() const override { return QStringLiteral("SELECT pg_advisory_xact_lock(784512)"); }
    bool hasTable(const Database& db, const QString& table) const override {
        return db.scalar(QStringLiteral(
                             "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema() "
                             "AND lower(table_name)=lower(?)"),
                         {table})
                   .toInt() > 0;
    }
    QVariant dateValue(const QDate& d) const override {
        return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
    }
    QVariant timeValue(const QTime& t) const override {
        return t.isValid() ? QVariant(t) : QVariant(QMetaType(QMetaType::QTime));
    }
};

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

} // namespace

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
    ConnectionTarget t;
    if (pathOrUrl.startsWith(QStringLiteral("postgresql://")) || pathOrUrl.startsWith(QStringLiteral("postgres://"))) {
        const QUrl url(pathOrUrl);
        t.engine = Engine::PostgreSQL;
        t.host = url.host().isEmpty() ? QStringLiteral("localhost") : url.host();
        t.port = url.port(5432);
        t.user = url.userName(QUrl::FullyDecoded);
        t.password = url.password(QUrl::FullyDecoded);
        t.dbname = url.path().mid(1);
        if (t.dbname.isEmpty())
            t.dbname = t.user.isEmpty() ? QStringLiteral("postgres") : t.user;
        t.schema = QUrlQuery(url).queryItemValue(QStringLiteral("schema"));
    } else {
        t.path = pathOrUrl;
    }
    return t;
}

QString ConnectionTarget::displayName() const {
    if (engine == Engine::SQLite)
        return path;
    QString s = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        s += user + u'@';
    s += host + u':' + QString::number(port) + u'/' + dbname;
    return s;
}

Database::Database()
    : connectionName_(QStringLiteral("velkor-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

Database::~Database() {
    close();
}

Database& Database::shared() {
    // Qt's registry of connections must outlive the shared connection, which closes
    // itself at exit: making the registry first makes it go last.
    static const bool registryFirst = (QSqlDatabase::contains(QString()), true);
    (void)registryFirst;
    static Database db;
    return db;
}

void Database::open(const ConnectionTarget& target) {
    close();
    target_ = target;
    QSqlDatabase db;
    if (target.engine == Engine::SQLite) {
        dialect_ = std::make_unique<SqliteDialect>();
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
        db.setDatabaseName(target.path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    } else {
        dialect_ = std::make_unique<PostgresDialect>();
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName_);
        db.setHostName(target.host);
        db.setPort(target.port);
        db.setDatabaseName(target.dbname);
        db.setUserName(target.user);
        db.setPassword(target.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!db.open()) {
        QString err = db.lastError().text();
        if (!target.password.isEmpty())
            err.replace(target.password, QStringLiteral("****"));
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        dialect_.reset();
        throw DbError(err.toStdString());
    }
    if (target.engine == Engine::SQLite) {
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
        exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    } else {
        exec(QStringLiteral("SET client_min_messages TO warning"));
        if (!target.schema.isEmpty())
            exec(QStringLiteral("SET search_path TO \"%1\", public").arg(QString(target.schema).remove(u'"')));
    }
}

void Database::close() {
    if (!QSqlDatabase::contains(connectionName_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
    transactionDepth_ = 0;
}

bool Database::isOpen() const {
    return QSqlDatabase::contains(connectionName_) && QSqlDatabase::database(connectionName_, false).isOpen();
}

QSqlDatabase Database::handle() const {
    return QSqlDatabase::database(connectionName_, false);
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& binds) const {
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    bool ok;
    if (binds.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant& v : binds) {
                // Dates and times go through the dialect so that both engines store the same thing.
                if (v.typeId() == QMetaType::QDate)
                    q.addBindValue(dialect_->dateValue(v.toDate()));
                else if (v.typeId() == QMetaType::QTime)
                    q.addBindValue(dialect_->timeValue(v.toTime()));
                else
                    q.addBindValue(v);
            }
            ok = q.exec();
        }
    }
    if (!ok) {
        // SQLite reports some refusals (two statements in one) only in the driver text.
        QString err = q.lastError().databaseText().trimmed();
        if (err.isEmpty() || err == QLatin1String("not an error"))
            err = q.lastError().driverText().trimmed();
        if (err.isEmpty())
            err = q.lastError().text();
        throw DbError(err.toStdString());
    }
    return q;
}

QList<QSqlRecord> Database::rows(const QString& sql, const QVariantList& binds) const {
    QSqlQuery q = exec(sql, binds);
    QList<QSqlRecord> out;
    while (q.next())
        out.append(q.record());
    return out;
}

QVariant Database::scalar(const QString& sql, const QVariantList& binds) const {
    QSqlQuery q = exec(sql, binds);
    if (q.next())
        return q.value(0);
    return {};
}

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

QString Database::columnName(const QSqlRecord& record, int index) const {
    const QString name = record.fieldName(index);
    // Only unquoted names come back folded; a quoted alias keeps its own spelling.
    if (engine() == Engine::SQLite || name != name.toLower())
        return name;
    return canonicalColumnName(name);
}

void Database::begin() {
    if (transactionDepth_++ > 0)
        return;
    try {
        exec(dialect_->beginWrite());
        if (const QString after = dialect_->afterBegin(); !after.isEmpty())
            exec(after);
    } catch (...) {
        if (engine() == Engine::PostgreSQL)
            tryExec(QStringLiteral("ROLLBACK"));
        transactionDepth_ = 0;
        throw;
    }
}

void Database::commit() {
    if (--transactionDepth_ > 0)
        return;
    try {
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        tryExec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

void Database::rollback() {
    transactionDepth_ = 0;
    tryExec(QStringLiteral("ROLLBACK"));
}

Transaction::Transaction(Database& db) : db_(db) {
    outer_ = !db_.inTransaction();
    db_.begin();
}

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
    db_.commit();
    done_ = true;
}

} // namespace velkor
