#include "documents/device_lookup.h"

#include "data/database.h"
#include "data/dialect.h"

#include <QSqlRecord>

namespace velkor {

namespace {

// Codes of the devices whose name holds the typed text, after the cursor when there is one,
// in (name, code) order: the index gives that order, so the engine stops after `count`.
QString byNameAfter(bool cursor) {
    return QStringLiteral(
               "SELECT d.RNDT AS RNDT, d.PName AS PName FROM Devices d WHERE d.PName IN (SELECT PName FROM DevNames "
               "WHERE %1)%2 ORDER BY d.PName, d.RNDT LIMIT ?")
        .arg(Dialect::like(QStringLiteral("PName")),
             cursor ? QStringLiteral(" AND (d.PName > ? OR (d.PName = ? AND d.RNDT > ?))") : QString());
}

const QString kByCode = QStringLiteral("SELECT RNDT FROM Devices WHERE RNDT = ? "
                                       "UNION SELECT RNDT FROM Devices WHERE IME1 = ? "
                                       "UNION SELECT RNDT FROM Devices WHERE IME2 = ? "
                                       "UNION SELECT RNDT FROM Devices WHERE IME3 = ? "
                                       "UNION SELECT RNDT FROM Devices WHERE IME4 = ?");

} // namespace

DeviceFinder::DeviceFinder(Database& db, QString typed) : db_(db), typed_(std::move(typed)) {}

GridData DeviceFinder::firstPage(int count) {
    return page(count);
}

std::vector<std::vector<QVariant>> DeviceFinder::nextPage(int count) {
    if (!more_)
        return {};
    GridData data = page(count);
    return std::move(data.values);
}

// A page is every device found, by name or by code, from the last one given up to the
// last one the name finds within `count`: devices found by code fall in their place in
// the order, and one found both ways comes once.
GridData DeviceFinder::page(int count) {
    const bool first = !started_;
    started_ = true;
    QVariantList nameBinds{Dialect::containsPattern(typed_)};
    if (!first)
        nameBinds << lastName_ << lastName_ << lastCode_;
    nameBinds << count;
    const QString byName = byNameAfter(!first);
    const QList<QSqlRecord> named = db_.rows(byName, nameBinds);
    more_ = named.size() == count;

    QString where = QStringLiteral("RNDT IN (%1 UNION SELECT RNDT FROM (%2) named)").arg(kByCode, byName);
    QVariantList binds = QVariantList(5, typed_) + nameBinds;
    if (!first) {
        where += QStringLiteral(" AND (PName > ? OR (PName = ? AND RNDT > ?))");
        binds << lastName_ << lastName_ << lastCode_;
    }
    if (more_) {
        lastName_ = named.last().value(QStringLiteral("PName")).toString();
        lastCode_ = named.last().value(QStringLiteral("RNDT")).toString();
        // A device without a name is found by code only, and given on the first page.
        where += QStringLiteral(" AND (PName < ? OR (PName = ? AND RNDT <= ?)%1)")
                     .arg(first ? QStringLiteral(" OR PName IS NULL") : QString());
        binds << lastName_ << lastName_ << lastCode_;
    }
    // Values only: the list makes the texts of the rows it shows.
    return queryValues(db_,
                       QStringLiteral("SELECT 0 AS Ty, RNDT, PName, CMP, CName, MDid, MdName, IME1, IME2, IME3, IME4, "
                                      "Qty, Cost, Sale, ITM FROM QDevDetail WHERE %1 ORDER BY PName, RNDT")
                           .arg(where),
                       binds);
}

GridData findDevices(Database& db, const QString& typed, int count) {
    return DeviceFinder(db, typed).firstPage(count);
}

} // namespace velkor
