#pragma once

#include <QString>

#include <functional>

namespace velkor {

class Database;

// Refused administrator passwords make the next try wait: one second after the first
// refusal, twice as long after each further one, up to a minute; a right password ends
// the waiting. One rule for every window that asks for that password, kept for the run,
// so trying passwords one after another costs hours instead of seconds.
class PasswordThrottle {
public:
    static constexpr qint64 kFirstWaitMs = 1000;
    static constexpr qint64 kLongestWaitMs = 60000;

    // The administrator password's, shared by every window of the run.
    static PasswordThrottle& administrator();

    // The wait after `refusals` refusals in a row.
    static qint64 waitAfter(int refusals);

    // How long until a try is heard; 0 when it may be made now.
    qint64 waitLeftMs() const;
    void refused();
    void accepted();

    // Milliseconds on a clock that only goes forward; tests put their own.
    std::function<qint64()> clock;

    PasswordThrottle();

private:
    int refusals_ = 0;
    qint64 nextTryAt_ = 0;
};

enum class PasswordTry { Accepted, Refused, TooSoon };

// One try at the administrator password under the shared wait: `matches` runs the real
// check, and is not run at all while the wait of an earlier refusal lasts.
PasswordTry tryAdministratorPassword(const std::function<bool()>& matches);

// The same, and a refusal is kept in the trail with `where` (the window that asked).
PasswordTry tryAdministratorPassword(Database& db, const QString& where, const std::function<bool()>& matches);

// What a try made too soon is told.
QString tooSoonMessage();

} // namespace velkor
