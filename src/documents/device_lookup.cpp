#include "documents/device_lookup.h"

#include "data/database.h"
#include "data/dialect.h"

#include <QSqlRecord>

namespace velkor {

namespace {

// Names are read from the table of distinct names a few at a time: a search that matches
// many names stops as soon as the page is full.
constexpr int kNameBatch = 16;

const QString kByCode = QStringLiteral("SELECT RNDT FROM Devices WHERE RNDT = ?");
const QString kByCodeOrImei = QStringLiteral("SELECT RNDT FROM Devices WHERE RNDT = ? "
                                             "UNION SELECT RNDT FROM Devices WHERE IME1 = ? "
                                             "UNION SELECT RNDT FROM Devices WHERE IME2 = ? "
                                             "UNION SELECT RNDT FROM Devices WHERE IME3 = ? "
                                             "UNION SELECT RNDT FROM Devices WHERE IME4 = ?");

QString placeholders(qsizetype n) {
    return QStringList(n, QStringLiteral("?")).join(u',');
}

} // namespace

bool looksLikeImei(const QString& typed) {
    if (typed.size() < 14 || typed.size() > 16)
        return false;
    for (const QChar c : typed)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString DeviceFinder::defaultRows() {
    return QStringLiteral("SELECT 0 AS Ty, RNDT, PName, CMP, CName, MDid, MdName, IME1, IME2, IME3, IME4, Qty, Cost, "
                          "Sale, ITM FROM QDevDetail");
}

DeviceFinder::DeviceFinder(Database& db, QString typed, DeviceKeys keys, QString rowsFrom)
    : db_(db), typed_(std::move(typed)), keys_(keys), rowsFrom_(std::move(rowsFrom)) {}

GridData DeviceFinder::firstPage(int count) {
    return page(count);
}

std::vector<std::vector<QVariant>> DeviceFinder::nextPage(int count) {
    if (!more_)
        return {};
    GridData data = page(count);
    return std::move(data.values);
}

std::vector<std::pair<QString, QString>> DeviceFinder::namedAfterCursor(int count) const {
    std::vector<std::pair<QString, QString>> out;
    if (keys_ == DeviceKeys::CodeAndImei && looksLikeImei(typed_))
        return out;
    const QString pattern = Dialect::containsPattern(typed_);
    // The name of the cursor comes again, for its devices after the cursor's code.
    bool cursorName = started_;
    QString after = lastName_;
    while (int(out.size()) < count) {
        QVariantList binds{pattern};
        QString sql = QStringLiteral("SELECT PName FROM DevNames WHERE %1").arg(Dialect::like(QStringLiteral("PName")));
        if (!after.isNull()) {
            sql += cursorName ? QStringLiteral(" AND PName >= ?") : QStringLiteral(" AND PName > ?");
            binds << after;
        }
        sql += QStringLiteral(" ORDER BY PName LIMIT ?");
        binds << kNameBatch;
        const QList<QSqlRecord> names = db_.rows(sql, binds);
        for (const QSqlRecord& n : names) {
            const QString name = n.value(0).toString();
            const bool resume = cursorName && name.compare(lastName_, Qt::CaseInsensitive) == 0;
            QVariantList codeBinds{name};
            if (resume)
                codeBinds << lastCode_;
            codeBinds << qint64(count) - qint64(out.size());
            const QList<QSqlRecord> devices =
                db_.rows(QStringLiteral("SELECT PName, RNDT FROM Devices WHERE PName = ?%1 ORDER BY RNDT LIMIT ?")
                             .arg(resume ? QStringLiteral(" AND RNDT > ?") : QString()),
                         codeBinds);
            for (const QSqlRecord& d : devices)
                out.emplace_back(d.value(0).toString(), d.value(1).toString());
            if (int(out.size()) >= count)
                return out;
        }
        if (names.size() < kNameBatch)
            break;
        after = names.last().value(0).toString();
        cursorName = false;
    }
    return out;
}

// A page is every device found, by name or by key, from the last one given up to the
// last one the name finds within `count`: devices found by a key fall in their place in
// the order, and one found both ways comes once.
GridData DeviceFinder::page(int count) {
    const bool first = !started_;
    const std::vector<std::pair<QString, QString>> named = namedAfterCursor(count);
    started_ = true;
    more_ = int(named.size()) == count;

    // One list of codes: an engine reads each part of it by an index.
    QStringList found;
    QVariantList binds;
    if (keys_ != DeviceKeys::NameOnly) {
        const bool imei = keys_ == DeviceKeys::CodeAndImei;
        found << (imei ? kByCodeOrImei : kByCode);
        binds += QVariantList(imei ? 5 : 1, typed_);
    }
    if (!named.empty()) {
        found
            << QStringLiteral("SELECT RNDT FROM Devices WHERE RNDT IN (%1)").arg(placeholders(qsizetype(named.size())));
        for (const auto& n : named)
            binds << n.second;
    }
    if (found.isEmpty())
        return queryValues(db_, rowsFrom_ + QStringLiteral(" WHERE 1 = 0"));
    QString where = QStringLiteral("RNDT IN (%1)").arg(found.join(QStringLiteral(" UNION ")));
    if (!first) {
        where += QStringLiteral(" AND (PName > ? OR (PName = ? AND RNDT > ?))");
        binds << lastName_ << lastName_ << lastCode_;
    }
    if (more_) {
        lastName_ = named.back().first;
        lastCode_ = named.back().second;
        // A device without a name is found by a key only, and given on the first page.
        where += QStringLiteral(" AND (PName < ? OR (PName = ? AND RNDT <= ?)%1)")
                     .arg(first ? QStringLiteral(" OR PName IS NULL") : QString());
        binds << lastName_ << lastName_ << lastCode_;
    }
    // Values only: the list makes the texts of the rows it shows.
    return queryValues(db_, rowsFrom_ + QStringLiteral(" WHERE %1 ORDER BY PName, RNDT").arg(where), binds);
}

GridData findDevices(Database& db, const QString& typed, int count) {
    return DeviceFinder(db, typed).firstPage(count);
}

} // namespace velkor
