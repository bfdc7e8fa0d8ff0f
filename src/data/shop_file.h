#pragma once

#include <QString>

namespace velkor {

class Database;

// Checks and file modes of a SQLite shop file. The checks throw DbError with the reason.

// The file and its folder must be writable by this user: the engine keeps its log files
// beside the file, and a file taken read-only would fail only at the first Save.
void ensureShopFileWritable(const QString& path);

// The engine's quick check of every page: a damaged file is refused before it takes
// postings that would end up beside the bad pages.
void ensureShopFileIntact(Database& db);

// Creates an empty file that only its owner may read and write; the engine gives its log
// files (-wal, -shm, -journal) the mode of the file. False when it cannot be made.
bool createPrivateFile(const QString& path);

// When the disk that holds `path` (or the nearest folder above it that exists) is full,
// says so in words that follow "cannot be opened: "; else empty. The engine itself only
// speaks of an I/O error there.
QString fullDiskReason(const QString& path);

// Makes a folder and any missing folder above it readable and writable by their owner only
// (0700), whatever the umask: another local user could otherwise put a log file or a copy
// of his own in place of the shop's. Folders already there keep their mode. False when it
// cannot be made.
bool makePrivateFolder(const QString& path);

// Takes a copy out of write-ahead-log mode, so it opens anywhere, read-only places too.
// Throws DbError.
void useRollbackJournal(const QString& path);

} // namespace velkor
