#pragma once

#include <QHash>
#include <QString>
#include <QVariantList>

namespace velkor {

class Database;

// What a printing window hands to the report engine: the layout by its stored name (rptInvoice ...),
// the rows to print (their columns feed the layout's detail boxes in select order),
// whether the business heading is printed, and the labels the window sets by name
// ("Label12" -> party name, "Label11" -> title, ...).
struct ReportRequest {
    QString layout;
    QString statement;
    QVariantList binds;
    bool heading = true;
    QHash<QString, QString> labels;
};

// The report-heading flag a printing window keeps, from Info row `infoRow`, column Vallu2:
// a non-zero number is true (row 1, the master reports: exactly 1). Every window reads
// its own row when it opens or clears and passes its own flag.
bool headingFlag(Database& db, int infoRow);

// Where the business logo printed in report headings is kept (it may not exist).
QString logoFilePath();

} // namespace velkor
