#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace velkor {

// How a printed value is shown. Numbers are right-aligned, text and dates left.
enum class ReportFormat {
    Text,    // as stored
    Number,  // plain digits (serials, codes, quantities)
    Amount,  // "0.00"
    Grouped, // "#,##0"
    Date,    // "dd-MMM-yyyy"
    Time,    // "hh:mm:ss AP"
    Stamp,   // the database clock's "yyyy-MM-dd HH:mm:ss" (UTC), shown in local time
    Data,    // compact JSON, shown as "name: value" pairs
};

inline bool isNumericFormat(ReportFormat f) {
    return f == ReportFormat::Number || f == ReportFormat::Amount || f == ReportFormat::Grouped;
}

// One detail box under its page-header caption; `bind` is the statement column it shows.
struct ReportColumn {
    QString caption;
    int bind = 0;
    ReportFormat format = ReportFormat::Text;
};

// A report-footer function or caption, printed under page column `column`.
struct FooterCell {
    enum Kind { Caption, Count, Sum };
    Kind kind = Caption;
    int column = 0;
    int span = 1;
    QString text; // Caption
    int bind = 0; // Sum: the statement column summed
    ReportFormat format = ReportFormat::Number;
};

// A card field: a caption with a bound box, or with a label (bind < 0).
struct CardField {
    QString caption;
    int bind = -1;
    QString text; // template used when bind < 0
    ReportFormat format = ReportFormat::Text;
};

struct CardSection {
    QString title; // template
    QList<CardField> fields;
};

// A line of the report header: left text and an optional right text (templates).
struct HeaderLine {
    QString left;
    QString right;
};

// One printed layout. Texts are templates: "{Label12}" prints the label of that name
// (set by the printing window, else the layout's default), "%D" the printing date.
struct ReportLayout {
    QString name;
    QString caption;      // preview window caption
    QString title;        // centred at the top
    QString dateLine;     // report header, under the heading block
    QString pageDateLine; // repeated above the captions on every page
    QList<HeaderLine> headerLines;
    QHash<QString, QString> labels;
    QList<ReportColumn> columns; // in page order
    QList<FooterCell> footer;    // one row under the last detail row
    QStringList footerLines;     // after the table
    QList<CardSection> card;     // card layouts: one card per row, no page header

    bool isCard() const { return !card.isEmpty(); }
    // How many detail boxes the statement must feed.
    int boxCount() const;
};

// The layout of that name (case-insensitive), or null.
const ReportLayout* findLayout(const QString& name);
QStringList layoutNames();

} // namespace velkor
