/*
 * Keeps one heartbeat row per workstation tag and pending table in PendSession, stamped by the
 * database's clock. It also turns that row into an SQL condition that other queries splice in to
 * decide whether a workstation's pending lines still count.
 */
#include "documents/pending_sessions.h"
#include "data/database.h"
#include "data/dialect.h"
#include "documents/document_kind.h"

namespace velkor {

void startPendingSession(Database& db, DocumentType type, const QString& tag) {
    keepPendingSessionAlive(db, type, tag);
}

void keepPendingSessionAlive(Database& db, DocumentType type, const QString& tag) {
    const QString& table = documentKind(type).pendingTable;
    // An SQL expression rather than a value, so the database takes the time of each beat.
    const QString now = db.dialect().epochSecondsNow();
    // Under the write lock nobody else can add the row between the update and the insert.
    Transaction tx(db);
    const QSqlQuery q = db.exec(
        QStringLiteral("UPDATE PendSession SET Beat = %1 WHERE CompN = ? AND PendTable = ?").arg(now), {tag, table});
    // If no row changed, this tag has no session for the table yet, so its first beat is inserted.
    if (q.numRowsAffected() <= 0)
        db.run(QStringLiteral("INSERT INTO PendSession (CompN, PendTable, Beat) VALUES (?, ?, %1)").arg(now),
               {tag, table});
    tx.commit();
}

void endPendingSession(Database& db, DocumentType type, const QString& tag) {
    db.run(QStringLiteral("DELETE FROM PendSession WHERE CompN = ? AND PendTable = ?"),
           {tag, documentKind(type).pendingTable});
}

// The tag is the only placeholder; the table and timeout go in as text. Example: a beat stamped at
// 1000 holds until the database clock passes 1300.
QString pendingLineHolds(Database& db, DocumentType type, const QString& alias) {
    return QStringLiteral("(%1.CompN = ? OR EXISTS (SELECT 1 FROM PendSession s WHERE s.CompN = %1.CompN AND "
                          "s.PendTable = '%2' AND s.Beat >= %3 - %4))")
        .arg(alias, documentKind(type).pendingTable, db.dialect().epochSecondsNow())
        .arg(kPendingSessionTimeoutSeconds);
}

} // namespace velkor
