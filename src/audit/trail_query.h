#pragma once

#include "accounts/spreadsheet_export.h"
#include "audit/audit_trail.h"
#include "reports/report.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace velkor {

class Database;
struct Session;

// Which acts the trail window lists; an empty text or an absent value filters nothing.
// Texts are the stored values exactly, as the window's lists offer them.
struct TrailFilter {
    std::optional<QDate> from, to; // this workstation's calendar days, both included
    QString login;
    QString workstation;
    QString action;
    QString kind;
    std::optional<qint64> number;
};

// The values present in the trail, sorted, for the window's lists.
struct TrailChoices {
    QStringList logins, workstations, actions, kinds;
};
TrailChoices trailChoices(Database& db);

// Rows the window reads at a time: a trail of any length opens as fast as a short one.
inline constexpr int kTrailPageRows = 200;

// The acts the filter lets through, newest first: up to `limit` rows older than position
// `olderThan` (0: from the newest). Throws DbError.
QList<AuditRow> trailRows(Database& db, const TrailFilter& filter, qint64 olderThan = 0, int limit = kTrailPageRows);

// The columns of the window, the printed trail and the sheet, and a row's cells as shown.
QStringList trailHeaders();
QStringList trailCells(const AuditRow& row);

// What the filter chose, in words: the printed trail's heading and the sheet's title.
QString trailFilterText(const TrailFilter& filter);

// The printed trail (layout rptAuditTrail), in the window's order.
ReportRequest trailReport(const TrailFilter& filter, bool heading);

// Every act the filter lets through, as one sheet. Throws DbError.
SheetData trailSheet(Database& db, const TrailFilter& filter);

// The Reports right of the Audit Trail section; the administrator password opens it too.
bool maySeeTrail(const Session& session);

} // namespace velkor
