/*
 * Reads the audit trail for the trail window, the printed report and the spreadsheet sheet.
 * whereOf turns a TrailFilter into one WHERE clause with bound values, shared by the paged reads,
 * the full sheet read and the report statement, so all three list the same acts, newest first by
 * Seq. Headers and cells follow the rptAuditTrail layout's columns and formats, so the window, the
 * report and the sheet show the same columns. The choice lists come from a separate read of the
 * distinct values in four columns.
 */
#include "audit/trail_query.h"

#include "data/database.h"
#include "reports/report_fill.h"
#include "reports/report_layout.h"
#include "users/session.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

namespace velkor {

namespace {

const QString kLayout = QStringLiteral("rptAuditTrail");

const ReportLayout& trailLayout() {
    // The found layout is dereferenced directly, so rptAuditTrail has to be among the known
    // layouts.
    return *findLayout(kLayout);
}

// The trail's stamps are the database clock in UTC; a local day starts at its local midnight.
QString utcStartOf(const QDate& day) {
    // The local midnight is turned into UTC text in the stored format. At UTC+2, a day starts at
    // 22:00:00 UTC on the day before.
    return QDateTime(day, QTime(0, 0)).toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

struct Where {
    QString sql;
    QVariantList binds;
};

Where whereOf(const TrailFilter& f, qint64 olderThan = 0) {
    QStringList terms;
    Where w;
    const auto add = [&](const char* term, const QVariant& value) {
        terms << QString::fromLatin1(term);
        w.binds << value;
    };
    // The end day is included by comparing below the start of the next day. A `to` of the 10th
    // gives Stamp < start of the 11th, local time.
    if (f.from)
        add("Stamp >= ?", utcStartOf(*f.from));
    if (f.to)
        add("Stamp < ?", utcStartOf(f.to->addDays(1)));
    if (!f.login.isEmpty())
        add("Login = ?", f.login);
    if (!f.workstation.isEmpty())
        add("CompN = ?", f.workstation);
    if (!f.action.isEmpty())
        add("Act = ?", f.action);
    if (!f.kind.isEmpty())
        add("Kind = ?", f.kind);
    // The number is matched exactly against RefNo, so acts with no number never match a chosen
    // number.
    if (f.number)
        add("RefNo = ?", *f.number);
    // An olderThan of 0 or less adds no term. A positive value pages back from that Seq and leaves
    // it out.
    if (olderThan > 0)
        add("Seq < ?", olderThan);
    // With no terms the SQL stays empty, so callers can append it straight after FROM AuditTrail.
    if (!terms.isEmpty())
        w.sql = QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    return w;
}

AuditRow rowOf(const QSqlRecord& r) {
    AuditRow row;
    row.seq = r.value(QStringLiteral("Seq")).toLongLong();
    row.stamp = r.value(QStringLiteral("Stamp")).toString();
    row.userId = r.value(QStringLiteral("UsrID")).toLongLong();
    row.login = r.value(QStringLiteral("Login")).toString();
    row.workstation = r.value(QStringLiteral("CompN")).toString();
    row.action = r.value(QStringLiteral("Act")).toString();
    row.kind = r.value(QStringLiteral("Kind")).toString();
    const QVariant number = r.value(QStringLiteral("RefNo"));
    // RefNo comes back either as a 64-bit integer or as a plain null, the same types recordAudits
    // put into the row it hashed.
    row.number = number.isNull() ? QVariant() : QVariant(number.toLongLong());
    row.before = r.value(QStringLiteral("BeforeData")).toString();
    row.after = r.value(QStringLiteral("AfterData")).toString();
    return row;
}

// The columns the printed trail binds, in the layout's order.
const QString kPrintedColumns =
    QStringLiteral("Seq, Stamp, Login, CompN, Act, Kind, RefNo, BeforeData, AfterData FROM AuditTrail");

// Each value once, ascending: one index probe per value found instead of a read of every row.
QStringList distinctValues(Database& db, const char* column) {
    QStringList values;
    // The recursion steps from the smallest value to the next larger one until the inner MIN finds
    // none and gives NULL. The "> ''" start skips empty and null entries. With A, B and C stored
    // it yields A, B, C and then NULL, which ends the recursion and is filtered out. The column
    // name is pasted into the SQL, so only the fixed column names in trailChoices are passed.
    db.read(QStringLiteral("WITH RECURSIVE present(v) AS (SELECT MIN(%1) FROM AuditTrail WHERE %1 > '' "
                           "UNION ALL SELECT (SELECT MIN(%1) FROM AuditTrail WHERE %1 > present.v) FROM present "
                           "WHERE present.v IS NOT NULL) "
                           "SELECT v FROM present WHERE v IS NOT NULL ORDER BY v")
                .arg(QString::fromLatin1(column)),
            {}, [&](QSqlQuery& q) {
                while (q.next())
                    values << q.value(0).toString();
            });
    return values;
}

void readRows(Database& db, const TrailFilter& filter, qint64 olderThan, int limit,
              const std::function<void(const AuditRow&)>& take) {
    const Where w = whereOf(filter, olderThan);
    QString sql = QStringLiteral("SELECT Seq, Stamp, UsrID, Login, CompN, Act, Kind, RefNo, BeforeData, AfterData "
                                 "FROM AuditTrail") +
                  w.sql + QStringLiteral(" ORDER BY Seq DESC");
    QVariantList binds = w.binds;
    // A limit of 0 or less reads every matching row, which is how the sheet reads the whole trail.
    if (limit > 0) {
        sql += QStringLiteral(" LIMIT ?");
        binds << limit;
    }
    db.read(sql, binds, [&](QSqlQuery& q) {
        while (q.next())
            take(rowOf(q.record()));
    });
}

} // namespace

TrailChoices trailChoices(Database& db) {
    // Four separate reads, one per list, each sorted ascending.
    return {distinctValues(db, "Login"), distinctValues(db, "CompN"), distinctValues(db, "Act"),
            distinctValues(db, "Kind")};
}

QList<AuditRow> trailRows(Database& db, const TrailFilter& filter, qint64 olderThan, int limit) {
    QList<AuditRow> rows;
    readRows(db, filter, olderThan, limit, [&](const AuditRow& row) { rows << row; });
    return rows;
}

QStringList trailHeaders() {
    QStringList headers;
    for (const ReportColumn& c : trailLayout().columns)
        headers << c.caption;
    return headers;
}

QStringList trailCells(const AuditRow& row) {
    // Each column's bind indexes this list: 0 is Seq, 6 is the number and 8 is after. A bind
    // outside 0 to 8 formats an empty QVariant.
    const QVariantList values{row.seq,  row.stamp,  row.login,  row.workstation, row.action,
                              row.kind, row.number, row.before, row.after};
    QStringList cells;
    for (const ReportColumn& c : trailLayout().columns)
        cells << formatReportValue(values.value(c.bind), c.format);
    return cells;
}

QString trailFilterText(const TrailFilter& f) {
    QStringList parts;
    const QString day = QStringLiteral("dd-MMM-yyyy");
    // Days are written as dd-MMM-yyyy. With only one end set, the text reads "From" or "Up to".
    if (f.from && f.to)
        parts << QStringLiteral("From %1 To %2").arg(f.from->toString(day), f.to->toString(day));
    else if (f.from)
        parts << QStringLiteral("From %1").arg(f.from->toString(day));
    else if (f.to)
        parts << QStringLiteral("Up to %1").arg(f.to->toString(day));
    const auto add = [&](const char* caption, const QString& value) {
        if (!value.isEmpty())
            parts << QString::fromLatin1(caption) + value;
    };
    add("User: ", f.login);
    add("Workstation: ", f.workstation);
    add("Action: ", f.action);
    add("Kind: ", f.kind);
    if (f.number)
        parts << QStringLiteral("No.: %1").arg(*f.number);
    // With no criterion the text is "Every act". Otherwise the parts are joined by a semicolon and
    // two spaces.
    return parts.isEmpty() ? QStringLiteral("Every act") : parts.join(QStringLiteral(";  "));
}

ReportRequest trailReport(const TrailFilter& filter, bool heading) {
    const Where w = whereOf(filter);
    ReportRequest r;
    r.layout = kLayout;
    // Same WHERE clause and order as the window, but with no limit. The printed columns leave out
    // UsrID.
    r.statement = QStringLiteral("SELECT ") + kPrintedColumns + w.sql + QStringLiteral(" ORDER BY Seq DESC");
    r.binds = w.binds;
    r.heading = heading;
    // The layout's Label1 carries the filter in words as the report's heading line.
    r.labels.insert(QStringLiteral("Label1"), trailFilterText(filter));
    return r;
}

SheetData trailSheet(Database& db, const TrailFilter& filter) {
    SheetData sheet;
    sheet.title = trailLayout().title + QStringLiteral(":  ") + trailFilterText(filter);
    sheet.headers = trailHeaders();
    for (const ReportColumn& c : trailLayout().columns)
        sheet.alignments.push_back(isNumericFormat(c.format) ? SheetAlign::Right : SheetAlign::Left);
    // olderThan 0 and limit 0 read the whole filtered trail, newest first.
    readRows(db, filter, 0, 0, [&](const AuditRow& row) { sheet.rows.push_back(trailCells(row)); });
    return sheet;
}

bool maySeeTrail(const Session& session) {
    // Only the Reports right of AuditTrailSection is checked here. The window's password unlock is
    // separate.
    return session.can(AuditTrailSection, Right::Reports);
}

} // namespace velkor
