/*
 * Wraps libsodium's crypto_pwhash string form. hashPassword turns a password's UTF-8 bytes into a
 * Latin-1 hash string; verifyPassword checks a password against such a string.
 */
#include "users/password.h"

#include <sodium.h>
#include <stdexcept>

namespace velkor {

namespace {
void ensureSodium() {
    // sodium_init runs once per process, and its result is kept. A failure makes every later call
    // throw.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not start");
}
} // namespace

QString hashPassword(const QString& password) {
    ensureSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits: a login must answer at once.
    if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& hash, const QString& password) {
    ensureSodium();
    if (hash.isEmpty())
        return false;
    const QByteArray h = hash.toLatin1();
    const QByteArray pw = password.toUtf8();
    // A stored string must fit the hash buffer with its terminator, so a longer one is refused
    // before verifying.
    if (h.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), quint64(pw.size())) == 0;
}

} // namespace velkor
