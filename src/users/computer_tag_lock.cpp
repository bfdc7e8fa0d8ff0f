#include "users/computer_tag_lock.h"
#include "data/database.h"
#include "users/session.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace velkor {

namespace {

// One shop database however it is named: the real file, or the server's database and schema
// (whoever logs in to it).
QString databaseKey(const ConnectionTarget& target) {
    if (target.engine == Engine::SQLite) {
        const QFileInfo file(target.path);
        const QString real = file.canonicalFilePath();
        return QStringLiteral("sqlite:") + (real.isEmpty() ? file.absoluteFilePath() : real);
    }
    return QStringLiteral("postgresql://%1:%2/%3?schema=%4")
        .arg(target.host.toLower())
        .arg(target.port)
        .arg(target.dbname, target.schema);
}

QString tagKey(const ConnectionTarget& target, const QString& tag) {
    return databaseKey(target) + u'\n' + tag;
}

// The user's runtime folder, emptied when he logs out; without one (a session that sets
// none), the temporary folder.
QString lockFolder() {
#ifdef Q_OS_UNIX
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return QDir::tempPath();
#endif
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() || !QDir().mkpath(folder) ? QDir::tempPath() : folder;
}

} // namespace

ComputerTagLock::ComputerTagLock(QString key, std::unique_ptr<QLockFile> file)
    : key_(std::move(key)), file_(std::move(file)) {}

ComputerTagLock::~ComputerTagLock() = default;

std::shared_ptr<ComputerTagLock> ComputerTagLock::take(const ConnectionTarget& target, const QString& tag) {
    QString key = tagKey(target, tag);
    const QString name =
        QStringLiteral("velkor-tag-") +
        QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(32)) +
        QStringLiteral(".lock");
    auto file = std::make_unique<QLockFile>(QDir(lockFolder()).filePath(name));
    // Held as long as its program runs, however long that is: only a program that is gone
    // leaves a stale lock.
    file->setStaleLockTime(0);
    if (!file->tryLock(0))
        return nullptr;
    return std::make_shared<ComputerTagLock>(std::move(key), std::move(file));
}

bool holdComputerTag(Session& session, const ConnectionTarget& target) {
    if (session.tagLock && session.tagLock->key() == tagKey(target, session.computerTag))
        return true;
    std::shared_ptr<ComputerTagLock> lock = ComputerTagLock::take(target, session.computerTag);
    if (!lock)
        return false;
    session.tagLock = std::move(lock);
    return true;
}

QString computerTagInUseText(const QString& tag) {
    return QStringLiteral("The computer tag %1 is in use by another Velkor on this computer for this shop. Close "
                          "the other Velkor and log in again, or start this one with VELKOR_COMPUTER_NAME set to "
                          "a name of its own.")
        .arg(tag);
}

} // namespace velkor
