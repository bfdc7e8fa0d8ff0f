#include "data/query_ops.h"
#include "data/database.h"
#include "data/dialect.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlField>
#include <algorithm>
#include <cmath>
#include <limits>

namespace velkor {

int rowCount(Database& db, const QString& table, const QString& condition, const QVariantList& binds) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, condition), binds).toInt();
}

qint64 nextNumber(Database& db, const QString& table, const QString& field) {
    const QVariant v = db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(field, table));
    return v.isNull() ? 1 : qint64(std::llround(v.toDouble())) + 1;
}

qint64 nextNumberWhere(Database& db, const QString& table, const QString& field, const QString& condition,
                       const QVariantList& binds) {
    const QVariant v = db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3").arg(field, table, condition), binds);
    return v.isNull() ? 1 : qint64(std::llround(v.toDouble())) + 1;
}

QString bindMarks(qsizetype n) {
    QString marks;
    for (qsizetype i = 0; i < n; ++i)
        marks += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return marks;
}

void forEachSlice(qsizetype total, const std::function<void(qsizetype first, qsizetype count)>& slice) {
    for (qsizetype first = 0; first < total; first += kRowsPerStatement)
        slice(first, std::min(kRowsPerStatement, total - first));
}

void insertRows(Database& db, const QString& head, const std::vector<QVariantList>& rows) {
    forEachSlice(qsizetype(rows.size()), [&](qsizetype first, qsizetype count) {
        QStringList groups;
        QVariantList binds;
        for (qsizetype i = first; i < first + count; ++i) {
            groups << u'(' + bindMarks(rows[size_t(i)].size()) + u')';
            binds += rows[size_t(i)];
        }
        db.run(head + QStringLiteral(" VALUES ") + groups.join(QStringLiteral(", ")), binds);
    });
}

namespace {
// These helpers read their statement's columns by place, as their contracts state: the value
// asked for comes first; a list item's code comes first and its name second.
constexpr int kValueColumn = 0;
constexpr int kCodeColumn = 0;
constexpr int kNameColumn = 1;
} // namespace

QVariant lookupValue(Database& db, const QString& table, const QString& field, const QString& condition,
                     const QVariantList& binds) {
    QVariant value = 0;
    db.read(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(field, table, condition), binds, [&](QSqlQuery& q) {
        if (q.next())
            value = q.value(kValueColumn);
    });
    return value;
}

QVariant lastValue(Database& db, const QString& table, const QString& field, const QString& condition,
                   const QString& order, const QVariantList& binds) {
    QVariant last;
    bool any = false;
    db.read(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4").arg(field, table, condition, order), binds,
            [&](QSqlQuery& q) {
                while (q.next()) {
                    last = q.value(kValueColumn);
                    any = true;
                }
            });
    return any ? last : QVariant(0);
}

QStringList listItems(Database& db, const QString& statement, bool withCode, bool blankFirst,
                      const QVariantList& binds) {
    QSqlQuery q = db.exec(statement, binds);
    QStringList items;
    while (q.next()) {
        if (withCode)
            items << cellText(q.value(kCodeColumn)).trimmed() + QStringLiteral("     ") +
                         q.value(kNameColumn).toString().trimmed();
        else
            items << q.value(kValueColumn).toString();
    }
    if (!items.isEmpty() && blankFirst)
        items.prepend(QString());
    return items;
}

namespace {
bool numericValue(const QVariant& v, double& out) {
    if (v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: out = v.toDouble(); return true;
    default: {
        bool ok = false;
        out = v.toString().trimmed().toDouble(&ok);
        return ok;
    }
    }
}
} // namespace

double sumColumn(Database& db, const QString& statement, const QVariantList& binds) {
    QSqlQuery q = db.exec(statement, binds);
    double sum = 0;
    while (q.next()) {
        double v;
        if (numericValue(q.value(kValueColumn), v))
            sum += v;
    }
    return sum;
}

QString sumColumnFixed2(Database& db, const QString& statement, const QVariantList& binds) {
    return QString::number(sumColumn(db, statement, binds), 'f', 2);
}

QString plainNumber(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15)
        return QString::number(qint64(value));
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString cellText(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return QStringLiteral("0");
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return plainNumber(value.toDouble());
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("dd-MMM-yyyy"));
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("hh:mm:ss AP"));
    default: return value.toString();
    }
}

GridData queryValues(Database& db, const QString& statement, const QVariantList& binds) {
    GridData data;
    db.read(statement, binds, [&](QSqlQuery& q) {
        const QSqlRecord rec = q.record();
        for (int c = 0; c < rec.count(); ++c)
            data.headers << db.columnName(rec, c);
        while (q.next()) {
            std::vector<QVariant> values;
            values.reserve(size_t(rec.count()));
            for (int c = 0; c < rec.count(); ++c)
                values.push_back(q.value(c));
            data.values.push_back(std::move(values));
        }
    });
    return data;
}

void refill(GridData& into, const std::function<GridData()>& query) {
    try {
        into = query();
    } catch (const DbError&) {
        into = {};
        throw;
    }
}

int GridData::column(const QString& name) const {
    for (qsizetype c = 0; c < headers.size(); ++c)
        if (headers[c].compare(name, Qt::CaseInsensitive) == 0)
            return int(c);
    return -1;
}

QVariant GridData::value(size_t row, const QString& name) const {
    const int c = column(name);
    if (c < 0 || row >= values.size() || size_t(c) >= values[row].size())
        return {};
    return values[row][size_t(c)];
}

GridData openQuery(Database& db, const QString& statement, const QVariantList& binds, const CellFormatter& format) {
    GridData data = queryValues(db, statement, binds);
    data.rows.reserve(data.values.size());
    for (const std::vector<QVariant>& values : data.values) {
        QStringList cells;
        cells.reserve(qsizetype(values.size()));
        for (size_t c = 0; c < values.size(); ++c)
            cells << (format && !values[c].isNull() ? format(int(c), values[c]) : cellText(values[c]));
        data.rows.push_back(std::move(cells));
    }
    return data;
}

CellFormatter datesAt(std::vector<int> columns) {
    return [columns = std::move(columns)](int column, const QVariant& value) {
        if (std::find(columns.begin(), columns.end(), column) != columns.end()) {
            const QDate d = Dialect::readDate(value);
            if (d.isValid())
                return d.toString(QStringLiteral("dd-MMM-yyyy"));
        }
        return cellText(value);
    };
}

double leadingNumber(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

qint64 codeOfListItem(const QString& item) {
    const QString t = item.trimmed();
    qint64 code = 0;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9')
            break;
        // Far beyond any stored code: held at a value no row has.
        if (code > (std::numeric_limits<qint64>::max() - 9) / 10)
            return std::numeric_limits<qint64>::max();
        code = code * 10 + (c.unicode() - u'0');
    }
    return code;
}

void renameFiles(const QString& folder, const QString& find, const QString& replacement) {
    QDir dir(folder);
    const QString target = dir.filePath(replacement + QStringLiteral(".jpg"));
    if (QFileInfo::exists(target)) {
        QFile f(target);
        f.setPermissions(f.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
        f.remove();
    }
    if (find.isEmpty())
        return;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        QString renamed = name;
        renamed.replace(find, replacement, Qt::CaseSensitive);
        if (renamed != name)
            dir.rename(name, renamed);
    }
}

} // namespace velkor
