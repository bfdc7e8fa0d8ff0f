#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace velkor {

struct ConnectionTarget;
struct Session;

// A computer tag held for one shop database by this program, for as long as the program
// runs: two programs on one computer with one tag would share, clear and post each other's
// pending lines. The hold is a lock file in the user's runtime folder; it goes with the
// process, however that ends. Workstations on other computers are not concerned: their tags
// differ, and the lock is on this computer only.
class ComputerTagLock {
public:
    ComputerTagLock(QString key, std::unique_ptr<QLockFile> file); // a lock file already held
    ~ComputerTagLock();
    ComputerTagLock(const ComputerTagLock&) = delete;
    ComputerTagLock& operator=(const ComputerTagLock&) = delete;

    // The tag held for the database, or nothing when another running program holds it.
    static std::shared_ptr<ComputerTagLock> take(const ConnectionTarget& target, const QString& tag);

    const QString& key() const { return key_; }

private:
    QString key_;
    std::unique_ptr<QLockFile> file_;
};

// Makes the session hold its computer tag for the database (kept when it holds it already).
// False when another program on this computer holds that tag for that database.
bool holdComputerTag(Session& session, const ConnectionTarget& target);

// The refusal shown at login when the tag is held elsewhere.
QString computerTagInUseText(const QString& tag);

} // namespace velkor
