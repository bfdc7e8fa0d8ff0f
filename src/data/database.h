#pragma once

#include "data/user_error.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace velkor {

// A statement the engine refused; what() is the engine's own text.
class DbError : public UserError {
public:
    explicit DbError(const std::string& text) : UserError(text, QStringLiteral("Database")) {}
};

enum class Engine { SQLite, PostgreSQL };

// How long a statement waits for a lock another workstation holds (its Save) before it
// gives up with busyMessage(), on both engines.
inline constexpr int kLockWaitMs = 15000;
// What a workstation sees when that wait ends: nothing of its change was stored.
QString busyMessage();

// Where the shop database lives: a SQLite file or a PostgreSQL server.
struct ConnectionTarget {
    Engine engine = Engine::SQLite;
    QString path; // SQLite file
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString dbname;
    QString schema; // optional search_path (tests use a schema of their own)
    QString fault;  // why a URL cannot be used; open() refuses it with this text

    // A file path, or postgresql://user:password@host:port/dbname[?schema=name] (see connection_url.h).
    static ConnectionTarget parse(const QString& pathOrUrl);
    // For messages: never carries the password.
    QString displayName() const;
};

// Why a name given for a SQLite shop file cannot keep a shop (":memory:", a folder, an
// address of another kind), in words that follow "cannot be opened: "; empty when it can.
QString unfitShopFileName(const QString& name);

class Dialect;

// Who works through a connection: the user logged in on it and the workstation's computer
// tag. The trail of changes names them; nobody (user 0) until a login.
struct ConnectionUser {
    qint64 userId = 0;
    QString login;
    QString workstation;
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The program's one connection, shared by every window.
    static Database& shared();

    void open(const ConnectionTarget& target); // throws DbError
    void close();
    bool isOpen() const;
    Engine engine() const { return target_.engine; }
    const ConnectionTarget& target() const { return target_; }
    const Dialect& dialect() const { return *dialect_; }
    QSqlDatabase handle() const;

    // Runs one statement with bound values ('?' placeholders); throws DbError.
    QSqlQuery exec(const QString& sql, const QVariantList& binds = {}) const;
    // Runs a write and gives the number of rows it changed; throws DbError. On PostgreSQL
    // its statement is prepared once per connection and kept, as are those of rows() and scalar().
    qint64 run(const QString& sql, const QVariantList& binds = {}) const;
    // Runs a statement and hands the executed query to `reader`, which reads what it needs
    // and keeps nothing of it: on PostgreSQL the statement is kept for the next call, and
    // running another statement inside `reader` would end the reading there.
    void read(const QString& sql, const QVariantList& binds, const std::function<void(QSqlQuery&)>& reader) const;
    // All rows of a select.
    QList<QSqlRecord> rows(const QString& sql, const QVariantList& binds = {}) const;
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& binds = {}) const;
    // A cheap mark of the stored data: it differs after any change committed through this
    // connection's transactions or by another connection. Equal marks: nothing was saved.
    QString changeMark() const;
    // Runs a statement and ignores its failure (upgrade steps that may already be done).
    bool tryExec(const QString& sql) const;

    // Canonical column name of a result column (PostgreSQL folds unquoted names to lower case).
    QString columnName(const QSqlRecord& record, int index) const;

    bool inTransaction() const { return transactionDepth_ > 0; }

    void setUser(ConnectionUser user) { user_ = std::move(user); }
    const ConnectionUser& user() const { return user_; }

    // The lock wait of this connection (kLockWaitMs unless changed); applies at once.
    void setLockWait(int milliseconds);
    int lockWait() const { return lockWaitMs_; }

    // PostgreSQL: true when the server connection is gone (server restart, network, a
    // terminated session). The next statement outside a transaction opens it again.
    bool connectionLost() const;

private:
    friend class Transaction;
    void begin();
    void commit();
    void rollback();
    QSqlDatabase connect(const ConnectionTarget& target);
    void applySessionSettings() const;
    void reconnect() const;
    // Forgets the prepared statements, quietly when the server is gone.
    void dropPrepared() const;
    [[noreturn]] void fail(const QSqlError& error) const;
    // What follows a failed statement: an exception, or the statement run again on a
    // connection opened anew when that is safe.
    QSqlQuery afterFailure(const QSqlError& error, const QString& sql, const QVariantList& binds) const;
    // The statement prepared once on this connection, or nullptr with the engine's error.
    QSqlQuery* prepared(const QString& sql, QSqlError& error) const;

    QString connectionName_;
    ConnectionTarget target_;
    std::unique_ptr<Dialect> dialect_;
    int transactionDepth_ = 0;
    ConnectionUser user_;
    quint64 commits_ = 0; // transactions this connection committed
    int lockWaitMs_ = kLockWaitMs;
    mutable bool sessionEnded_ = false; // the server said so; the handle may not know yet
    // PostgreSQL: statements with values, prepared on the server once per connection and
    // executed again with new values, which saves two round trips each time.
    mutable std::unordered_map<QString, QSqlQuery> prepared_;
};

// One stored change: takes the write lock at its start, commits on commit(),
// rolls back when destroyed without it. Nested guards join the outer one.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool outer_ = false;
    bool done_ = false;
};

} // namespace velkor
