#pragma once

#include "data/trade_model.h"

#include <QString>

namespace velkor {

class Database;

// A workstation's pending lines hold their devices (the "already entered" tests, the in-hand
// quantity) only while the document window that wrote them is alive there: its session was
// started or kept alive within the timeout by the database's clock. Lines of a window that was
// closed, or of a program that ended without closing it, hold nothing; they stay stored until
// that workstation clears the window again. A workstation's own lines always count for itself.
inline constexpr int kPendingSessionTimeoutSeconds = 300;

// The document window of the kind opened on this workstation.
void startPendingSession(Database& db, DocumentType type, const QString& tag);
// The window is still open: call it at least once a minute (writing a pending line also does).
void keepPendingSessionAlive(Database& db, DocumentType type, const QString& tag);
// The window closed: its pending lines stop holding their devices at once.
void endPendingSession(Database& db, DocumentType type, const QString& tag);

// A condition on the pending line under `alias` of the kind's table: it is this workstation's
// own (bind the tag first) or its workstation's window is alive.
QString pendingLineHolds(Database& db, DocumentType type, const QString& alias);

} // namespace velkor
