/*
 * Makes file copies of the shop database and keeps the folder they go to, which is stored in Info
 * row 18. copyDatabase and copyBeforeChange both start with stageCopy. It writes a SQLite snapshot
 * with VACUUM INTO, or runs pg_dump, into a hidden temporary file in the folder and forces that
 * file to disk. The file then gets its final name: copyDatabase renames it over any copy of the
 * same day, while copyBeforeChange uses moveNoReplace and never replaces a file. Each failure is
 * thrown as a CopyError naming the folder, and the temporary file is removed before the throw.
 */
#include "settings/data_copy.h"

#include "data/database.h"
#include "data/shop_file.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace velkor {

namespace {

// pg_dump's custom format gets .dump; any other engine gets .db.
QString extension(Engine engine) {
    return engine == Engine::PostgreSQL ? QStringLiteral(".dump") : QStringLiteral(".db");
}

QString shown(const QString& folder) {
    return QDir::toNativeSeparators(folder);
}

// Every failure in this file ends here, so each CopyError text starts with the folder in native
// separators and gives the reason on the next line.
[[noreturn]] void fail(const QString& folder, const QString& why) {
    throw CopyError(
        QStringLiteral("The database could not be copied to the folder %1\n%2").arg(shown(folder), why).toStdString());
}

// Reopens the file read-write only to get a handle for _commit on Windows or fsync elsewhere;
// returns false when the file cannot be opened or the flush fails.
bool syncFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
#ifdef Q_OS_WIN
    return _commit(f.handle()) == 0;
#else
    return ::fsync(f.handle()) == 0;
#endif
}

// The rename itself must survive a power cut as well.
void syncFolder(const QString& folder) {
#ifndef Q_OS_WIN
    // Only POSIX systems can open a directory and fsync it; a folder that cannot be opened is
    // passed over without an error.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

// Write permission is added first so that a read-only file is deleted too; a failed remove is not
// reported.
void removeForce(const QString& path) {
    QFile f(path);
    f.setPermissions(f.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    f.remove();
}

// A libpq connection string value: quoted, with \ and ' escaped.
QString conninfoValue(const QString& value) {
    // Backslashes are doubled before quotes are escaped, since the other order would double the
    // backslash added for each quote: a'b\c becomes 'a\'b\\c'.
    QString v = value;
    v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + v + u'\'';
}

void dumpPostgres(const Database& db, const QString& folder, const QString& staged) {
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (exe.isEmpty())
        fail(folder, QStringLiteral("pg_dump is not installed on this computer."));
    const ConnectionTarget& t = db.target();
    // Host, database and user are quoted so that spaces or quotes in them cannot split the
    // connection string; the port is a number and is not quoted.
    QString conninfo = QStringLiteral("dbname=") + conninfoValue(t.dbname) + QStringLiteral(" host=") +
                       conninfoValue(t.host) + QStringLiteral(" port=") + QString::number(t.port);
    if (!t.user.isEmpty())
        conninfo += QStringLiteral(" user=") + conninfoValue(t.user);
    QStringList args{QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                     QStringLiteral("--file=") + staged};
    if (!t.schema.isEmpty()) {
        QString schema = t.schema;
        // The schema goes as a quoted identifier, which keeps its letter case, with inner double
        // quotes doubled: my"s becomes "my""s".
        args << QStringLiteral("--schema=\"") + schema.replace(u'"', QStringLiteral("\"\"")) + u'"';
    }
    args << QStringLiteral("--dbname=") + conninfo;

    QProcess dump;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password travels in the environment, never on a command line others can read.
    if (!t.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), t.password);
    dump.setProcessEnvironment(env);
    dump.setProcessChannelMode(QProcess::SeparateChannels);

    // Wait in an event loop so that the window keeps painting during a long dump.
    QEventLoop loop;
    // Connected before start so that the finished signal cannot be missed; quitting the loop hands
    // control back here once pg_dump ends.
    QObject::connect(&dump, &QProcess::finished, &loop, &QEventLoop::quit);
    dump.start(exe, args);
    if (!dump.waitForStarted(-1))
        fail(folder, QStringLiteral("pg_dump could not be started: ") + dump.errorString());
    // If pg_dump has already ended, finished was emitted before the loop ran, and exec would wait
    // for a quit that never comes.
    if (dump.state() != QProcess::NotRunning)
        loop.exec();
    // A crash or a non-zero exit fails the copy. The reason is pg_dump's error output with the
    // password masked should it appear there, or the exit code when that output is empty.
    if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
        QString why = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
        if (!t.password.isEmpty())
            why.replace(t.password, QStringLiteral("****"));
        if (why.isEmpty())
            why = QStringLiteral("pg_dump ended with code %1.").arg(dump.exitCode());
        fail(folder, why);
    }
}

} // namespace

QString copyLocation(Database& db) {
    // A NULL or missing value gives an empty string.
    const QVariant v = db.scalar(QStringLiteral("SELECT Vallu FROM Info WHERE nbr = 18"));
    return v.isNull() ? QString() : v.toString();
}

QString defaultCopyLocation(const Database& db) {
    const QString base = db.engine() == Engine::SQLite
                             ? QFileInfo(db.target().path).absolutePath()
                             : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir::toNativeSeparators(QDir(base).filePath(QStringLiteral("Copies"))) + QDir::separator();
}

QString copyLocationOrDefault(Database& db) {
    const QString stored = copyLocation(db);
    // A stored value made only of spaces counts as unset.
    return stored.trimmed().isEmpty() ? defaultCopyLocation(db) : stored;
}

void setCopyLocation(Database& db, const QString& folder) {
    // cleanPath drops any trailing separator, so a folder given with or without one is stored with
    // exactly one native separator at the end.
    QString location = QDir::toNativeSeparators(QDir::cleanPath(folder));
    if (!location.endsWith(QDir::separator()))
        location += QDir::separator();
    // The insert and the update commit together; a row that already exists is only updated.
    Transaction tx(db);
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Info WHERE nbr = 18")).toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO Info (nbr) VALUES (18)"));
    db.exec(QStringLiteral("UPDATE Info SET Vallu = ? WHERE nbr = 18"), {location});
    tx.commit();
}

QString copyDateText(const QDate& date) {
    // The fixed English locale keeps the month abbreviation the same on every machine;
    // purgeOldCopies rebuilds names with this text and would miss copies named in another
    // language.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("dd-MMM-yyyy"));
}

QString copyFileName(const QDate& date, Engine engine) {
    return copyDateText(date) + extension(engine);
}

void purgeOldCopies(const QString& folder, const QDate& today) {
    if (folder.trimmed().isEmpty())
        return;
    const QDir dir(folder);
    if (!dir.exists())
        return;
    // Matches only the exact names a daily copy would have had on each day from 7 to 60 days back,
    // for both engines, so no file with another name is touched: a copy 6 days old stays, one 7
    // days old goes, and one 61 days old stays.
    for (int days = 7; days <= 60; ++days)
        for (Engine engine : {Engine::SQLite, Engine::PostgreSQL}) {
            const QString path = dir.filePath(copyFileName(today.addDays(-days), engine));
            if (QFileInfo::exists(path))
                removeForce(path);
        }
}

bool canCopyDatabase(const Database& db) {
    // SQLite copies need nothing outside this program; any other engine needs pg_dump on the PATH.
    return db.engine() == Engine::SQLite || !QStandardPaths::findExecutable(QStringLiteral("pg_dump")).isEmpty();
}

namespace {

// Writes a consistent copy of the open database into the folder (made when missing) under a
// temporary name, on disk before this returns; gives its path.
QString stageCopy(Database& db, const QString& folder) {
    // Native separators are turned back into / for QDir; a folder that cleans to nothing fails
    // before anything is created.
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    if (path.isEmpty())
        fail(folder, QStringLiteral("No copy location is set."));
    if (!makePrivateFolder(path))
        fail(folder, QStringLiteral("The folder cannot be created."));
    // The name starts with a dot and holds a random UUID, so two copies made at once never write
    // the same file, and the name cannot clash with a dated one.
    const QString staged = QDir(path).filePath(QStringLiteral(".velkor-copy-") +
                                               QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp"));
    // The copy holds what the shop file holds: for the owner's eyes only, like it.
    if (!createPrivateFile(staged))
        fail(folder, QStringLiteral("The copy cannot be written there."));
    // A database error becomes a CopyError. Any other exception, including a CopyError from
    // pg_dump, passes on unchanged. In both cases the partial file is removed first.
    try {
        if (db.engine() == Engine::SQLite) {
            // A snapshot read in one transaction: writers on other connections do not tear it.
            db.exec(QStringLiteral("VACUUM INTO ?"), {staged});
            useRollbackJournal(staged);
        } else {
            dumpPostgres(db, folder, staged);
        }
    } catch (const DbError& e) {
        removeForce(staged);
        fail(folder, e.text());
    } catch (...) {
        removeForce(staged);
        throw;
    }
    // The data is flushed before any rename, so a power cut cannot leave a final name on an
    // incomplete copy.
    if (!syncFile(staged)) {
        removeForce(staged);
        fail(folder, QStringLiteral("The copy cannot be written to disk."));
    }
    return staged;
}

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

enum class Move { Done, Taken };

// Gives the staged copy its name unless a file already has it; the check and the move are
// one step where the file system links files, so two copies at once cannot take one name.
Move moveNoReplace(const QString& folder, const QString& staged, const QString& final) {
    std::error_code ec;
#ifndef Q_OS_WIN
    // link fails with EEXIST when the final name exists, so checking the name and taking it are
    // one step; after a successful link the temporary name is dropped.
    if (::link(QFile::encodeName(staged).constData(), QFile::encodeName(final).constData()) == 0) {
        removeForce(staged);
        return Move::Done;
    }
    // Taken leaves the staged file in place for the caller's next name; any other link error falls
    // through to the check and rename below.
    if (errno == EEXIST)
        return Move::Taken;
#endif
    // A file system without links: a plain rename after the check.
    if (std::filesystem::exists(fsPath(final), ec))
        return Move::Taken;
    // A failed rename removes the staged file and throws, which ends the caller's loop of names.
    std::filesystem::rename(fsPath(staged), fsPath(final), ec);
    if (ec) {
        removeForce(staged);
        fail(folder, QString::fromLocal8Bit(ec.message()));
    }
    return Move::Done;
}

} // namespace

QString copyDatabase(Database& db, const QString& folder, const QDate& today) {
    const QString staged = stageCopy(db, folder);
    const QString path = QFileInfo(staged).absolutePath();
    // The final name is in the staged file's folder, so the rename stays within one file system
    // while it replaces the day's earlier copy.
    const QString final = QDir(path).filePath(copyFileName(today, db.engine()));
    std::error_code ec;
    if (QFileInfo::exists(final)) {
        // A read-only copy of the day is replaced as well.
        QFile f(final);
        f.setPermissions(f.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    }
    std::filesystem::rename(fsPath(staged), fsPath(final), ec);
    if (ec) {
        removeForce(staged);
        fail(folder, QString::fromLocal8Bit(ec.message()));
    }
    syncFolder(path);
    return final;
}

QString copyBeforeChangeName(const QString& purpose, const QDateTime& when, Engine engine, int counter) {
    // The purpose becomes part of a file name: no folder separators or characters Windows refuses.
    QString words = purpose.simplified();
    // simplified has already collapsed runs of whitespace; each refused character becomes a
    // hyphen, so "Before 1/2" becomes "Before 1-2".
    for (QChar& c : words)
        if (c.category() == QChar::Other_Control || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = u'-';
    QString name = words + u' ' + copyDateText(when.date()) + u' ' +
                   QLocale::c().toString(when.time(), QStringLiteral("HH-mm-ss"));
    if (counter > 1)
        name += QStringLiteral(" (%1)").arg(counter);
    return name + extension(engine);
}

QString copyBeforeChange(Database& db, const QString& folder, const QString& purpose, const QDateTime& now) {
    const QString staged = stageCopy(db, folder);
    const QDir dir(QFileInfo(staged).absolutePath());
    // Counter 1 adds no suffix. If "... 20-15-03.db" and "... 20-15-03 (2).db" both exist, the
    // copy takes "... 20-15-03 (3).db".
    for (int counter = 1; counter <= 1000; ++counter) {
        const QString final = dir.filePath(copyBeforeChangeName(purpose, now, db.engine(), counter));
        if (moveNoReplace(folder, staged, final) == Move::Done) {
            syncFolder(dir.path());
            return final;
        }
    }
    // When all 1000 names are taken, the staged file is removed before the CopyError.
    removeForce(staged);
    fail(folder, QStringLiteral("Every name for the copy is taken."));
}

} // namespace velkor
