/*
 * Keeps one refusal count and a next-allowed time per run, on a clock that only goes forward.
 * tryAdministratorPassword consults them around each administrator-password check, and the
 * Database overload also records refusals in the trail.
 */
#include "users/password_throttle.h"
#include "users/accounts_store.h"

#include <QElapsedTimer>

#include <algorithm>

namespace velkor {

PasswordThrottle::PasswordThrottle() {
    clock = [] {
        // The timer starts on the first clock call, so times count from then.
        static QElapsedTimer started = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return started.elapsed();
    };
}

PasswordThrottle& PasswordThrottle::administrator() {
    static PasswordThrottle throttle;
    return throttle;
}

qint64 PasswordThrottle::waitAfter(int refusals) {
    if (refusals <= 0)
        return 0;
    qint64 wait = kFirstWaitMs;
    // Tracing the waits: 1 refusal gives 1000 ms, 3 give 4000 ms, and 7 reach 64000 ms, which is
    // cut to 60000. The loop stops at the cap, so a huge count does not overflow.
    for (int i = 1; i < refusals && wait < kLongestWaitMs; ++i)
        wait *= 2;
    return std::min(wait, kLongestWaitMs);
}

qint64 PasswordThrottle::waitLeftMs() const {
    return std::max<qint64>(0, nextTryAt_ - clock());
}

void PasswordThrottle::refused() {
    ++refusals_;
    nextTryAt_ = clock() + waitAfter(refusals_);
}

void PasswordThrottle::accepted() {
    refusals_ = 0;
    nextTryAt_ = 0;
}

PasswordTry tryAdministratorPassword(const std::function<bool()>& matches) {
    PasswordThrottle& throttle = PasswordThrottle::administrator();
    // A try made too soon neither runs the check nor counts as a refusal, so it does not lengthen
    // the wait.
    if (throttle.waitLeftMs() > 0)
        return PasswordTry::TooSoon;
    if (matches()) {
        throttle.accepted();
        return PasswordTry::Accepted;
    }
    throttle.refused();
    return PasswordTry::Refused;
}

PasswordTry tryAdministratorPassword(Database& db, const QString& where, const std::function<bool()>& matches) {
    const PasswordTry outcome = tryAdministratorPassword(matches);
    // A TooSoon outcome is not recorded; only real refusals are.
    if (outcome == PasswordTry::Refused)
        recordAdminPasswordRefused(db, where);
    return outcome;
}

QString tooSoonMessage() {
    // The seconds are rounded up: 1 ms left shows 1 second and 1500 ms shows 2.
    const qint64 seconds = (PasswordThrottle::administrator().waitLeftMs() + 999) / 1000;
    return QStringLiteral("The administrator password was refused a moment ago. Try again in %1 second(s).")
        .arg(seconds);
}

} // namespace velkor
