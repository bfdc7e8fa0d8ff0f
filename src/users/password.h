#pragma once

#include <QString>

namespace velkor {

// argon2id hashes (libsodium); a password is never stored or compared in the clear.
QString hashPassword(const QString& password);
bool verifyPassword(const QString& hash, const QString& password);

} // namespace velkor
