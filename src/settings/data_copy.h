#pragma once

#include "data/user_error.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <stdexcept>

namespace velkor {

class Database;
enum class Engine;

// A copy that could not be made; what() names the folder and the reason.
class CopyError : public UserError {
public:
    explicit CopyError(const std::string& text) : UserError(text, QStringLiteral("Copy")) {}
};

// The folder the dated copies go to (Info row 18), as stored; empty when none is set.
QString copyLocation(Database& db);
// Where copies go while none is set: the folder Copies beside the shop file, or in the
// user's data folder for a shop kept on a server; with its final separator.
QString defaultCopyLocation(const Database& db);
// The stored location, or the default one when none is set.
QString copyLocationOrDefault(Database& db);
// Stores a folder as the copy location, with its final separator.
void setCopyLocation(Database& db, const QString& folder);

// "05-Mar-2026" with English month names whatever the machine's language.
QString copyDateText(const QDate& date);
// The day's copy name: "05-Mar-2026.db" (SQLite) or "05-Mar-2026.dump" (PostgreSQL).
QString copyFileName(const QDate& date, Engine engine);

// Deletes the day's copies (copyFileName) dated 7 to 60 days before `today`, read-only ones
// too; newer and older ones stay, and so does every other file, the copies made before a
// change included. A missing folder is nothing to purge.
void purgeOldCopies(const QString& folder, const QDate& today);

// True when this engine's copies can be made here (PostgreSQL needs pg_dump).
bool canCopyDatabase(const Database& db);

// Writes a consistent copy of the open database as today's copy in `folder`, replacing an
// earlier copy of the same day; returns its path. The copy is complete under a temporary
// name before it takes the dated one. Throws CopyError naming the folder.
QString copyDatabase(Database& db, const QString& folder, const QDate& today);

// The name of a copy made before a change that throws data away: the purpose, the date and
// the time, e.g. "Before emptying 13-Dec-2026 20-15-03.db"; `counter` above 1 adds " (2)".
QString copyBeforeChangeName(const QString& purpose, const QDateTime& when, Engine engine, int counter = 1);

// Writes a consistent copy of the open database into `folder` under a name of its own made
// by copyBeforeChangeName() (purpose, e.g. "Before emptying", and `now`), taking the next
// counter when that name is taken; returns its path. The copy never replaces a file, and
// purgeOldCopies() never removes it. Throws CopyError naming the folder.
QString copyBeforeChange(Database& db, const QString& folder, const QString& purpose, const QDateTime& now);

} // namespace velkor
