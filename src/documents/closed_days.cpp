/*
 * Decides whether a document falls on a closed day and lets a change through with the
 * administrator's consent. A day counts as closed when DayClose holds a row for it that is either
 * shop-wide (empty CompN) or the given workstation's. A stored document is judged by the date and
 * workstation in its kind's master table. An unlock is recorded only after the password was
 * accepted, in its own transaction.
 */
#include "documents/closed_days.h"

#include "audit/audit_kind.h"
#include "audit/audit_trail.h"
#include "data/database.h"
#include "data/dialect.h"
#include "documents/document_kind.h"
#include "users/admin_unlock.h"
#include "users/session.h"

#include <QJsonObject>
#include <QSqlRecord>

namespace velkor {

bool dayIsClosed(Database& db, const QDate& day, const QString& workstation) {
    // With an empty workstation both conditions match '' alone, so only shop-wide closes count.
    // Any row found makes the scalar valid.
    return db
        .scalar(QStringLiteral("SELECT 1 FROM DayClose WHERE Dat = ? AND (CompN = '' OR CompN = ?) LIMIT 1"),
                {day, workstation})
        .isValid();
}

std::optional<QDate> closedDayOfDocument(Database& db, DocumentType type, qint64 number) {
    const TradeKind& k = tradeKind(type);
    const QList<QSqlRecord> found =
        db.rows(QStringLiteral("SELECT Dat, CompN FROM %1 WHERE %2 = ?").arg(k.masterTable, k.numberColumn), {number});
    if (found.isEmpty())
        return std::nullopt;
    const QDate day = Dialect::readDate(found.first().value(QStringLiteral("Dat")));
    // A document saved before workstations were recorded is locked by the whole shop's close only.
    if (!day.isValid() || !dayIsClosed(db, day, found.first().value(QStringLiteral("CompN")).toString()))
        return std::nullopt;
    return day;
}

bool unlockClosedDay(Database& db, Prompter& prompter, QWidget* parent, const Session& session, DocumentType type,
                     qint64 number, const QDate& day) {
    // A number of 0 or below is named "it". Otherwise the kind's caption, with its whitespace
    // collapsed, is followed by the number.
    const QString question =
        QStringLiteral("The day %1 is closed: its drawer was counted.\nEnter the administrator password to change %2.")
            .arg(day.toString(QStringLiteral("dd-MMM-yyyy")),
                 number > 0 ? QStringLiteral("%1 %2").arg(documentKind(type).caption.simplified()).arg(number)
                            : QStringLiteral("it"));
    if (!askAdministratorPassword(db, prompter, parent, question, QStringLiteral("Closed Day")))
        return false;
    noteClosedDayUnlock(db, session, type, number, day);
    return true;
}

void noteClosedDayUnlock(Database& db, const Session& session, DocumentType type, qint64 number, const QDate& day) {
    // The audit row is committed only after recordAudit returns.
    Transaction tx(db);
    // A number of 0 or below is stored as a null document number, and the day goes in the JSON in
    // ISO form.
    recordAudit(db, session,
                {AuditAction::closedDayUnlocked,
                 documentAuditKind(type),
                 number > 0 ? QVariant(number) : QVariant(),
                 {},
                 auditJson(QJsonObject{{QStringLiteral("day"), day.toString(Qt::ISODate)}})});
    tx.commit();
}

} // namespace velkor
