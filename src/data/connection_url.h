#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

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

// A private copy of the program's arguments for Qt to read; the originals, which the
// process list shows, have their passwords hidden as soon as the copy is made.
class PrivateArguments {
public:
    PrivateArguments(int argc, char** argv);
    int& count() { return count_; }
    char** values() { return pointers_.data(); }

private:
    std::vector<QByteArray> copies_;
    std::vector<char*> pointers_;
    int count_ = 0;
};

} // namespace velkor
