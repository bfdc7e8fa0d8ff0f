#include "settings/statement_box.h"

#include "audit/audit_trail.h"
#include "data/database.h"
#include "documents/stock_recount.h"

#include <QJsonObject>

namespace velkor {

QString runStatement(Database& db, const QString& statement) {
    Transaction tx(db);
    QString changed;
    int rows = 0;
    {
        QSqlQuery q = db.exec(statement);
        // Read before any other statement runs: the engine counts the last one's rows.
        if (q.isSelect())
            changed = QStringLiteral("Nothing was changed.");
        else if (q.numRowsAffected() >= 0) {
            rows = q.numRowsAffected();
            changed = QStringLiteral("%1 row(s) changed.").arg(rows);
        }
        q.finish();
    }
    recordAudit(db, {AuditAction::statementRun,
                     QStringLiteral("Database"),
                     {},
                     {},
                     auditJson(QJsonObject{{QStringLiteral("statement"), statement}, {QStringLiteral("rows"), rows}})});
    // Lines, opening quantities or quantities written by hand: the devices they name hold
    // what their lines give them again before the lock is let go.
    recountChangedStock(db);
    tx.commit();
    return changed;
}

} // namespace velkor
