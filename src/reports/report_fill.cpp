/*
 * Turns a report request into a FilledReport. fillFrame finds the named layout, reads the business
 * heading from Info rows 1 to 3 and the logo, and resolves every title, date line, header and
 * footer line, and card label template. ReportRowFormatter formats each statement row into cells
 * or a card by column format, while counting rows and summing the footer's Sum cells; footer()
 * then formats those tallies. fillReport runs the whole sequence into memory, after
 * checkColumnCount has rejected a statement with too few columns.
 */
#include "reports/report_fill.h"

#include "data/database.h"
#include "data/dialect.h"
#include "data/query_ops.h"
#include "reports/readable_values.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace velkor {

namespace {

// For example, 1234567.6 rounds to 1234568 and becomes 1,234,568, and -1500 becomes -1,500. Commas
// are inserted from the right every three digits of the magnitude, then the sign is put back.
QString grouped(double value) {
    const qint64 n = std::llround(value);
    QString digits = QString::number(n < 0 ? -n : n);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return n < 0 ? u'-' + digits : digits;
}

bool asNumber(const QVariant& value, double* out) {
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    // Booleans are never treated as numbers, whatever their text converts to.
    if (value.typeId() == QMetaType::Bool)
        return false;
    if (ok)
        *out = d;
    return ok;
}

double numberOf(const QVariant& value) {
    double d = 0;
    // A value that is not a number counts as 0 in sums.
    return asNumber(value, &d) ? d : 0.0;
}

class Resolver {
public:
    Resolver(const ReportLayout& layout, const ReportRequest& request, QString date)
        : layout_(layout), request_(request), date_(std::move(date)) {}

    // "%D" first, then "{LabelN}" in one pass, so a label's own text is printed as it stands.
    QString operator()(const QString& templ) const {
        QString dated = templ;
        dated.replace(QStringLiteral("%D"), date_);
        static const QRegularExpression re(QStringLiteral("\\{(\\w+)\\}"));
        QString out;
        qsizetype last = 0;
        for (auto it = re.globalMatch(dated); it.hasNext();) {
            const auto m = it.next();
            out += dated.mid(last, m.capturedStart() - last);
            // Each {Name} is replaced by the label's text. Text produced by "%D" or by a label is
            // never scanned again.
            out += label(m.captured(1));
            last = m.capturedEnd();
        }
        out += dated.mid(last);
        return out;
    }

private:
    QString label(const QString& name) const {
        // Request labels take precedence over the layout's and match by name ignoring case; the
        // layout's labels are looked up by the name as written.
        for (auto it = request_.labels.begin(); it != request_.labels.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        return layout_.labels.value(name);
    }

    const ReportLayout& layout_;
    const ReportRequest& request_;
    QString date_;
};

// Info rows 1, 2 and 3 supply the business name, address and contacts for the heading.
QString infoText(Database& db, int row) {
    return db.scalar(QStringLiteral("SELECT Vallu FROM Info WHERE nbr = ?"), {row}).toString();
}

} // namespace

QString reportDateText(const QDate& day) {
    return QLocale::system().toString(day, QLocale::LongFormat);
}

QString formatReportValue(const QVariant& value, ReportFormat format) {
    // Null or invalid values print as empty cells, whatever the format.
    if (!value.isValid() || value.isNull())
        return {};
    double d = 0;
    switch (format) {
    case ReportFormat::Text:
    case ReportFormat::Number: return cellText(value);
    // Amounts show two decimals. A value that is not numeric is printed as its text.
    case ReportFormat::Amount: return asNumber(value, &d) ? QString::number(d, 'f', 2) : value.toString();
    case ReportFormat::Grouped: return asNumber(value, &d) ? grouped(d) : value.toString();
    case ReportFormat::Date: {
        const QDate day = Dialect::readDate(value);
        return day.isValid() ? day.toString(QStringLiteral("dd-MMM-yyyy")) : value.toString();
    }
    case ReportFormat::Time: {
        const QTime t = Dialect::readTime(value);
        // An unreadable time falls back to the plain cell text rather than the raw string.
        return t.isValid() ? t.toString(QStringLiteral("hh:mm:ss AP")) : cellText(value);
    }
    case ReportFormat::Stamp: return localStampText(value.toString());
    case ReportFormat::Data: return readableData(value.toString());
    }
    // Reached only when the format holds a value outside the listed cases.
    return value.toString();
}

FilledReport fillFrame(Database& db, const ReportRequest& request, const QDate& today) {
    const ReportLayout* layout = findLayout(request.layout);
    // An unknown layout name is an error, not an empty report.
    if (!layout)
        throw ReportError(QStringLiteral("There is no report layout named \"%1\".").arg(request.layout).toStdString());

    FilledReport out;
    out.layout = layout;
    out.heading = request.heading;
    const Resolver resolve(*layout, request, reportDateText(today));

    // Without the heading, no Info rows or logo are read, so the business fields stay empty.
    if (request.heading) {
        out.businessName = infoText(db, 1);
        out.address = infoText(db, 2);
        out.contacts = infoText(db, 3);
        const QString logo = logoFilePath();
        if (QFileInfo::exists(logo))
            out.logo.load(logo); // an unreadable file prints no logo
    }
    out.title = resolve(layout->title);
    out.dateLine = resolve(layout->dateLine);
    out.pageDateLine = resolve(layout->pageDateLine);
    for (const HeaderLine& h : layout->headerLines)
        out.headerLines.append({resolve(h.left), resolve(h.right)});
    for (const QString& f : layout->footerLines)
        out.footerLines << resolve(f);
    // Card sections keep their resolved titles and label fields; the rows fill the rest.
    for (const CardSection& s : layout->card) {
        FilledReport::Card::Section section{resolve(s.title), {}};
        for (const CardField& f : s.fields)
            section.fields.append({f.caption, f.bind < 0 ? resolve(f.text) : QString()});
        out.cardTemplate.sections.append(section);
    }
    return out;
}

void checkColumnCount(const ReportLayout& layout, int given) {
    // Extra statement columns are accepted; only too few fail, since columns and footer cells read
    // the record by position.
    const int needed = layout.boxCount();
    if (given < needed)
        throw ReportError(QStringLiteral("The report \"%1\" prints %2 columns, but its statement gives only %3.")
                              .arg(layout.caption)
                              .arg(needed)
                              .arg(given)
                              .toStdString());
}

ReportRowFormatter::ReportRowFormatter(const FilledReport& frame)
    : frame_(frame), sums_(frame.layout->footer.size(), 0.0) {}

QStringList ReportRowFormatter::cells(const QSqlRecord& r) {
    // Every row is counted and summed before it is formatted, whether it becomes cells or a card.
    tally(r);
    QStringList out;
    for (const ReportColumn& c : frame_.layout->columns)
        out << formatReportValue(r.value(c.bind), c.format);
    return out;
}

FilledReport::Card ReportRowFormatter::card(const QSqlRecord& r) {
    tally(r);
    FilledReport::Card card = frame_.cardTemplate;
    for (int s = 0; s < frame_.layout->card.size(); ++s) {
        const CardSection& section = frame_.layout->card[s];
        for (int f = 0; f < section.fields.size(); ++f)
            if (section.fields[f].bind >= 0)
                card.sections[s].fields[f].second =
                    formatReportValue(r.value(section.fields[f].bind), section.fields[f].format);
    }
    return card;
}

void ReportRowFormatter::tally(const QSqlRecord& r) {
    ++count_;
    const auto& footer = frame_.layout->footer;
    for (int i = 0; i < footer.size(); ++i)
        if (footer[i].kind == FooterCell::Sum)
            sums_[i] += numberOf(r.value(footer[i].bind));
}

QList<FilledReport::FooterText> ReportRowFormatter::footer() const {
    QList<FilledReport::FooterText> out;
    const auto& footer = frame_.layout->footer;
    for (int i = 0; i < footer.size(); ++i) {
        const FooterCell& f = footer[i];
        // Count and Sum cells are flagged numeric, which right-aligns them when painted; captions
        // are not.
        FilledReport::FooterText t{f.column, f.span, {}, f.kind != FooterCell::Caption};
        switch (f.kind) {
        case FooterCell::Caption: t.text = f.text; break;
        // The row count uses the cell's format too. For example, Grouped prints 1500 rows as
        // 1,500.
        case FooterCell::Count: t.text = formatReportValue(count_, f.format); break;
        case FooterCell::Sum: t.text = formatReportValue(sums_[i], f.format); break;
        }
        out.append(t);
    }
    return out;
}

FilledReport fillReport(Database& db, const ReportRequest& request, const QDate& today) {
    FilledReport out = fillFrame(db, request, today);
    QSqlQuery q = db.exec(request.statement, request.binds);
    // Checked before any row is read, so a statement with too few columns fails with no partial
    // report.
    checkColumnCount(*out.layout, q.record().count());
    ReportRowFormatter format(out);
    // Each row becomes either a card or a table row, according to the layout kind.
    while (q.next()) {
        if (out.layout->isCard())
            out.cards.append(format.card(q.record()));
        else
            out.rows.append(format.cells(q.record()));
    }
    out.footer = format.footer();
    return out;
}

} // namespace velkor
