/*
 * Checks and prepares a SQLite shop file on disk. Writability is tested on the file and then its
 * folder through one helper that, off Windows, asks the system with access() so read-only mounts
 * count too. The integrity check runs the engine's quick check through an already open Database.
 * File and folder creation give owner-only modes at the moment of creation. The disk check first
 * climbs to the nearest path that exists. The journal switch works on a separate, uniquely named
 * Qt connection that it removes again.
 */
#include "data/shop_file.h"
#include "data/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStorageInfo>
#include <QUuid>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velkor {

namespace {

bool writable(const QString& path) {
#ifdef Q_OS_WIN
    // Windows answers from the file's attributes and permissions only.
    return QFileInfo(path).isWritable();
#else
    // access() also answers for a read-only mount, where the file's mode says nothing.
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
#endif
}

} // namespace

// The file is tested before its folder, so when both fail the user sees the file's reason.
void ensureShopFileWritable(const QString& path) {
    const QFileInfo file(path);
    if (!writable(file.absoluteFilePath()))
        throw DbError("this user cannot write to the file (it is read-only, or on a read-only disk).");
    if (!writable(file.absolutePath()))
        throw DbError(QStringLiteral("this user cannot write to its folder %1, where the database keeps its log "
                                     "files beside it.")
                          .arg(QDir::toNativeSeparators(file.absolutePath()))
                          .toStdString());
}

// Other engines pass unchecked. quick_check(5) reports at most five faults; a sound file gives
// exactly one row, "ok". Any other answer throws, zero rows included, with the rows joined by ";
// ".
void ensureShopFileIntact(Database& db) {
    if (db.engine() != Engine::SQLite)
        return;
    QStringList faults;
    for (const QSqlRecord& r : db.rows(QStringLiteral("PRAGMA quick_check(5)")))
        faults << r.value(QStringLiteral("quick_check")).toString();
    if (faults.size() == 1 && faults.first() == QLatin1String("ok"))
        return;
    throw DbError(QStringLiteral("the file is damaged (%1). Put back the latest copy.")
                      .arg(faults.join(QStringLiteral("; ")))
                      .toStdString());
}

bool createPrivateFile(const QString& path) {
#ifdef Q_OS_WIN
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::NewOnly);
#else
    // O_EXCL makes an existing path fail, so a file already there is never reused and keeps its
    // own mode. The umask can only take bits off 0600, which leaves the owner-only mode intact.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
#endif
}

QString fullDiskReason(const QString& path) {
    // Less than this and the engine cannot write its log beside the file.
    constexpr qint64 kRoomNeeded = 1024 * 1024;
    QFileInfo place(path);
    // Climbs up until a path exists. It stops at the root, or where a path is its own parent, so
    // the loop always ends. Example: /media/usb/shop/new.db with shop missing is measured at
    // /media/usb.
    while (!place.exists() && !place.isRoot() && place.absolutePath() != place.absoluteFilePath())
        place = QFileInfo(place.absolutePath());
    const QStorageInfo disk(place.absoluteFilePath());
    // Unknown free space (invalid storage or a negative count) gives an empty reason, so only a
    // measured shortfall is reported. Example: 512000 bytes free is below 1 MiB and reads "500 KB
    // free".
    if (!disk.isValid() || disk.bytesAvailable() < 0 || disk.bytesAvailable() >= kRoomNeeded)
        return {};
    return QStringLiteral("the disk that holds it (%1) is full: %2 KB free. Make room on it and start again.")
        .arg(QDir::toNativeSeparators(disk.rootPath()))
        .arg(disk.bytesAvailable() / 1024);
}

bool makePrivateFolder(const QString& path) {
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // A folder that exists returns at once and keeps its mode.
    if (QFileInfo(folder).isDir())
        return true;
#ifdef Q_OS_WIN
    return QDir().mkpath(folder);
#else
    const QString parent = QFileInfo(folder).absolutePath();
    // Parents are made first, each 0700, down to the requested folder.
    if (parent != folder && !makePrivateFolder(parent))
        return false;
    const QByteArray name = QFile::encodeName(folder);
    // Another process may have made the folder since the check above; that counts as success when
    // a folder is now there, and its mode is left as is.
    if (::mkdir(name.constData(), 0700) != 0)
        return errno == EEXIST && QFileInfo(folder).isDir();
    // mkdir takes the umask off the mode; a umask such as 0277 would leave the owner out.
    return ::chmod(name.constData(), 0700) == 0;
#endif
}

void useRollbackJournal(const QString& path) {
    // The unique name keeps this connection apart from any other the program holds.
    const QString name = QStringLiteral("velkor-copy-") + QUuid::createUuid().toString(QUuid::Id128);
    QString error;
    {
        QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        copy.setDatabaseName(path);
        if (!copy.open()) {
            error = copy.lastError().text();
        } else {
            QSqlQuery q(copy);
            if (!q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) || !q.next() ||
                q.record()
                        .value(QStringLiteral("journal_mode"))
                        .toString()
                        .compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
                error = q.lastError().text().isEmpty() ? QStringLiteral("the copy keeps its log mode")
                                                       : q.lastError().text();
            // The statement and the connection are released inside the block, so no handle is left
            // open when the name is removed below.
            q.finish();
            copy.close();
        }
    }
    // Removing runs only after every object using the connection has gone out of scope.
    QSqlDatabase::removeDatabase(name);
    if (!error.isEmpty())
        throw DbError(error.toStdString());
}

} // namespace velkor
