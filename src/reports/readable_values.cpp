/*
 * Turns database stamps and JSON text into text a person reads. memberText and membersText call
 * each other to descend into nested objects and arrays. readableData wraps the input in brackets
 * so that a bare value parses as well as an object. localStampText reinterprets a zoneless UTC
 * stamp as the workstation's local time.
 */
#include "reports/readable_values.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTimeZone>
#include <cmath>

namespace velkor {

namespace {

// Declared ahead because membersText and memberText recurse into each other.
QString memberText(const QJsonValue& value);

QString membersText(const QJsonObject& object, const QString& separator) {
    QStringList parts;
    for (auto it = object.begin(); it != object.end(); ++it)
        parts << it.key() + QStringLiteral(": ") + memberText(it.value());
    return parts.join(separator);
}

QString memberText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Object: return u'(' + membersText(value.toObject(), QStringLiteral(", ")) + u')';
    case QJsonValue::Array: {
        QStringList items;
        for (const QJsonValue& item : value.toArray())
            items << memberText(item);
        return u'[' + items.join(QStringLiteral(", ")) + u']';
    }
    case QJsonValue::String: return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Amounts are whole numbers: never shown as 1.5e+06.
        if (std::trunc(d) == d && std::abs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'f', 2);
    }
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
    // Null and undefined values print as empty text.
    default: return {};
    }
}

} // namespace

QString localStampText(const QString& utcStamp) {
    const QDateTime read = QDateTime::fromString(utcStamp, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!read.isValid())
        return utcStamp;
    // The parsed value has no zone, so it is rebuilt as UTC before converting. Text in any other
    // shape was returned unchanged above.
    return QDateTime(read.date(), read.time(), QTimeZone::utc())
        .toLocalTime()
        .toString(QStringLiteral("dd-MMM-yyyy hh:mm:ss AP"));
}

QString readableData(const QString& json) {
    if (json.isEmpty())
        return {};
    QJsonParseError error;
    // A bare value is read inside a list, as the trail writes it without one.
    const QJsonDocument doc = QJsonDocument::fromJson((u'[' + json + u']').toUtf8(), &error);
    // Text such as 1,2 parses as two list elements rather than one value. It is returned as it is,
    // like text that does not parse.
    if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
        return json;
    const QJsonValue value = doc.array().first();
    // Only the top-level object joins its members with "; ". Nested objects use ", " inside
    // parentheses.
    if (value.isObject())
        return membersText(value.toObject(), QStringLiteral("; "));
    return memberText(value);
}

} // namespace velkor
