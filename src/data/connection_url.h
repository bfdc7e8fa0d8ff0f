#pragma once

#include <QString>

namespace velkor {

struct ConnectionTarget;

// True for a postgresql:// or postgres:// URL.
bool isServerUrl(const QString& text);

// postgresql://[user[:password]@][host][:port][/dbname][?param=value&…] by the engine's own
// rules: every part percent-decoded, so a password may hold any character encoded
// ("p%2Fa%23ss" is "p/a#ss"). Parameters user, password, host, port, dbname and schema
// are taken. With no password the engine's own ways apply: PGPASSWORD, then the
// password file (PGPASSFILE, or ~/.pgpass).
ConnectionTarget parseServerUrl(const QString& url);

// Overwrites the password of every server URL among the program's arguments with '*', so
// the process list no longer shows it. Call once the arguments have been read.
void hidePasswordsInArguments(int argc, char** argv);

} // namespace velkor
