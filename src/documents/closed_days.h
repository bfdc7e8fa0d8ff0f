#pragma once

#include "data/trade_model.h"

#include <QDate>
#include <QString>

#include <optional>

class QWidget;

namespace velkor {

class Database;
class Prompter;
struct Session;

// A counted close locks its day: a close of the whole shop locks every document of the day,
// a workstation's close the documents that workstation saved.
bool dayIsClosed(Database& db, const QDate& day, const QString& workstation);

// The day a stored document is dated on, when a close locks it; nothing otherwise (and for
// a number no document holds).
std::optional<QDate> closedDayOfDocument(Database& db, DocumentType type, qint64 number);

// A document of a closed day is changed only with the administrator's password: asks for it
// (under the wait after refused passwords) and notes the unlock. True when it was given.
bool unlockClosedDay(Database& db, Prompter& prompter, QWidget* parent, const Session& session, DocumentType type,
                     qint64 number, const QDate& day);

// Records in the trail that a document of a closed day was let through. `number` is 0 for a
// new document.
void noteClosedDayUnlock(Database& db, const Session& session, DocumentType type, qint64 number, const QDate& day);

} // namespace velkor
