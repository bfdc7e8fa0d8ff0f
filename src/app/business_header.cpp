/*
 * Fills the business header from rows 1, 2 and 3 of the Info table, with one query per row; a null
 * value becomes empty text.
 */
#include "app/business_header.h"
#include "data/database.h"

namespace velkor {

namespace {
QString infoText(Database& db, int nbr) {
    const QVariant v = db.scalar(QStringLiteral("SELECT Vallu FROM Info WHERE nbr = ?"), {nbr});
    return v.isNull() ? QString() : v.toString();
}
} // namespace

BusinessHeader loadBusinessHeader(Database& db) {
    return {infoText(db, 1), infoText(db, 2), infoText(db, 3)};
}

} // namespace velkor
