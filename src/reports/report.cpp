#include "reports/report.h"

#include "data/database.h"

#include <QStandardPaths>

namespace velkor {

bool headingFlag(Database& db, int infoRow) {
    const QVariant v = db.scalar(QStringLiteral("SELECT Vallu2 FROM Info WHERE nbr = ?"), {infoRow});
    return v.toString().trimmed() == QLatin1String("1");
}

QString logoFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Mono/VelkorMono.jpg");
}

} // namespace velkor
