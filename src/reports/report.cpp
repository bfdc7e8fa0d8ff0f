#include "reports/report.h"

#include "data/database.h"
#include "data/query_ops.h"

#include <QStandardPaths>

namespace velkor {

bool headingFlag(Database& db, int infoRow) {
    const QVariant v = db.scalar(QStringLiteral("SELECT Vallu2 FROM Info WHERE nbr = ?"), {infoRow});
    const double value = leadingNumber(v.toString());
    // The master reports print the heading only for 1; the other groups for any non-zero value.
    return infoRow == 1 ? value == 1.0 : value != 0.0;
}

QString logoFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Mono/VelkorMono.jpg");
}

} // namespace velkor
