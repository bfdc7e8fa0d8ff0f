#pragma once

#include "data/user_error.h"

#include "reports/report.h"
#include "reports/report_layout.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

class QSqlRecord;

namespace velkor {

class Database;

// A report that cannot be filled (unknown layout, too few columns); what() is the message shown.
class ReportError : public UserError {
public:
    explicit ReportError(const std::string& text) : UserError(text, QStringLiteral("Report")) {}
};

// A filled layout, every text resolved and formatted: what the renderer prints.
struct FilledReport {
    struct Line {
        QString left;
        QString right;
    };
    struct FooterText {
        int column = 0;
        int span = 1;
        QString text;
        bool numeric = false;
    };
    struct Card {
        struct Section {
            QString title;
            QList<QPair<QString, QString>> fields;
        };
        QList<Section> sections;
    };

    const ReportLayout* layout = nullptr;
    bool heading = false;
    QString businessName, address, contacts;
    QImage logo;
    QString title;
    QString dateLine;
    QString pageDateLine;
    QList<Line> headerLines;
    QList<QStringList> rows;  // page order
    QList<FooterText> footer; // one row under the details; empty when the layout has none
    QStringList footerLines;
    QList<Card> cards;
    Card cardTemplate; // resolved titles and label fields of a card layout
};

// The printing date as the workstation writes it in long form.
QString reportDateText(const QDate& day = QDate::currentDate());

// A value as a detail box shows it (nulls print empty).
QString formatReportValue(const QVariant& value, ReportFormat format);

// PrepareReport without the window: heading (business name, address and contacts read
// from Info rows 1-3, the logo file when present) when the request asks for it, the rows
// of the statement bound to the boxes by position, the footer functions over all rows.
// Throws DbError for a statement the engine refuses, ReportError for an unknown layout or
// a statement with fewer columns than the layout has boxes.
FilledReport fillReport(Database& db, const ReportRequest& request, const QDate& today = QDate::currentDate());

// Everything of the report but its rows: heading, title, labels and card templates.
FilledReport fillFrame(Database& db, const ReportRequest& request, const QDate& today = QDate::currentDate());

// Throws ReportError when the statement gives fewer columns than the layout prints.
void checkColumnCount(const ReportLayout& layout, int given);

// Formats the statement's rows one at a time and keeps the footer functions over them.
class ReportRowFormatter {
public:
    explicit ReportRowFormatter(const FilledReport& frame);
    QStringList cells(const QSqlRecord& row);
    FilledReport::Card card(const QSqlRecord& row);
    // The footer over the rows formatted so far.
    QList<FilledReport::FooterText> footer() const;
    qint64 rowCount() const { return count_; }

private:
    void tally(const QSqlRecord& row);

    const FilledReport& frame_;
    QList<double> sums_;
    qint64 count_ = 0;
};

} // namespace velkor
