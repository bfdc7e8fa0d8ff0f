/*
 * Writes a SheetData into a single-sheet .xlsx through libxlsxwriter, deciding cell by cell
 * whether the text becomes a number, a date or a string. Column formats are created first, then
 * the optional title row, the heading row, the data rows and the fitted widths, in that order. Any
 * failed library call becomes a SpreadsheetError; before that error leaves, the workbook is closed
 * and the partial file removed.
 */
#include "accounts/spreadsheet_export.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <xlsxwriter.h>

namespace velkor {

QString programTitle() {
    return QStringLiteral("Velkor");
}

namespace {

// Whole numbers up to 15 digits and decimals: they read back exactly as numbers.
// Leading zeros (account numbers) stay text.
bool isPlainNumber(const QString& text, double& value) {
    // Examples: "-12.5" and "100" become numbers; "007" and "1e5" stay text, as does any number
    // with more than 15 integer digits or 6 decimals.
    static const QRegularExpression re(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.[0-9]{1,6})?$"));
    if (!re.match(text).hasMatch())
        return false;
    bool ok = false;
    value = text.toDouble(&ok);
    return ok;
}

// The grids show dates as dd-MMM-yyyy (English month names).
bool isShownDate(const QString& text, lxw_datetime& when) {
    // Exactly 11 characters, as "dd-MMM-yyyy" always gives; any other length is rejected before
    // parsing.
    if (text.size() != 11)
        return false;
    const QDate d = QDate::fromString(text, QStringLiteral("dd-MMM-yyyy"));
    if (!d.isValid() || d.year() < 1900) // the sheet's calendar starts in 1900
        return false;
    // The time fields are zero, so the cell holds the day alone.
    when = lxw_datetime{d.year(), d.month(), d.day(), 0, 0, 0.0};
    return true;
}

uint8_t sheetAlignment(SheetAlign a) {
    switch (a) {
    case SheetAlign::Left: return LXW_ALIGN_LEFT;
    case SheetAlign::Centre: return LXW_ALIGN_CENTER;
    case SheetAlign::Right: return LXW_ALIGN_RIGHT;
    case SheetAlign::General: break;
    }
    return LXW_ALIGN_NONE;
}

// Turns any libxlsxwriter error code into a SpreadsheetError carrying the library's own
// description.
void check(lxw_error err) {
    if (err != LXW_NO_ERROR)
        throw SpreadsheetError(lxw_strerror(err));
}

// Excel measures widths in characters of its default font; a little room on each side.
constexpr double kPadding = 2.0;
// Headings are written bold, so their length counts 10% more.
constexpr double kBoldFactor = 1.1;
constexpr double kNarrowest = 4.0;
constexpr double kWidest = 255.0;

} // namespace

// Example: a heading of 7 characters counts 7.7; if its longest cell has 10, the width is 10 + 2 =
// 12. An empty heading with empty cells gives 2, raised to 4. Only columns with a heading get a
// width, and rows shorter than the headings skip the missing cells.
std::vector<double> fittedColumnWidths(const SheetData& sheet) {
    std::vector<double> widths;
    for (int c = 0; c < sheet.headers.size(); ++c) {
        double longest = sheet.headers[c].size() * kBoldFactor;
        for (const QStringList& row : sheet.rows)
            if (c < row.size())
                longest = std::max(longest, double(row[c].size()));
        widths.push_back(std::clamp(longest + kPadding, kNarrowest, kWidest));
    }
    return widths;
}

void writeSpreadsheet(const QString& path, const SheetData& sheet, const std::function<void()>& cellWritten) {
    const QByteArray file = QFile::encodeName(path);
    // QFile::encodeName gives the path in the file system's encoding, as the C library expects.
    lxw_workbook* book = workbook_new(file.constData());
    if (!book)
        throw SpreadsheetError("The workbook could not be created.");

    const int columns = int(sheet.headers.size());
    auto alignmentOf = [&](int c) {
        // Columns beyond the alignments given fall back to General, which leaves the sheet's
        // default alignment.
        return c < int(sheet.alignments.size()) ? sheet.alignments[size_t(c)] : SheetAlign::General;
    };
    // Formats per column: a column's cells carry its alignment (a cell format overrides the column's).
    std::vector<lxw_format*> heading(static_cast<size_t>(columns), nullptr);
    std::vector<lxw_format*> data(static_cast<size_t>(columns), nullptr);
    std::vector<lxw_format*> dates(static_cast<size_t>(columns), nullptr);
    lxw_worksheet* ws = workbook_add_worksheet(book, nullptr);
    try {
        if (!ws)
            throw SpreadsheetError("The worksheet could not be added.");
        for (int c = 0; c < columns; ++c) {
            heading[size_t(c)] = workbook_add_format(book);
            format_set_bold(heading[size_t(c)]);
            format_set_border(heading[size_t(c)], LXW_BORDER_THIN);
            data[size_t(c)] = workbook_add_format(book);
            format_set_border(data[size_t(c)], LXW_BORDER_HAIR);
            dates[size_t(c)] = workbook_add_format(book);
            format_set_border(dates[size_t(c)], LXW_BORDER_HAIR);
            format_set_num_format(dates[size_t(c)], "dd-mmm-yyyy");
            if (const uint8_t a = sheetAlignment(alignmentOf(c)); a != LXW_ALIGN_NONE) {
                format_set_align(heading[size_t(c)], a);
                format_set_align(data[size_t(c)], a);
                format_set_align(dates[size_t(c)], a);
            }
        }
        // With a title the headings move down to row 1 and the data starts at row 2; without one
        // the data starts at row 1.
        lxw_row_t headingRow = 0;
        if (!sheet.title.isEmpty()) {
            lxw_format* title = workbook_add_format(book);
            format_set_bold(title);
            check(worksheet_write_string(ws, 0, 0, sheet.title.toUtf8().constData(), title));
            headingRow = 1;
        }
        for (int c = 0; c < columns; ++c)
            check(worksheet_write_string(ws, headingRow, lxw_col_t(c), sheet.headers[c].toUtf8().constData(),
                                         heading[size_t(c)]));
        for (size_t r = 0; r < sheet.rows.size(); ++r) {
            const QStringList& row = sheet.rows[r];
            for (int c = 0; c < columns; ++c) {
                // Rows shorter than the headings are padded with empty text cells, and cells
                // beyond the last heading are dropped.
                const QString text = c < row.size() ? row[c] : QString();
                double number = 0;
                lxw_datetime when{};
                const lxw_row_t sheetRow = lxw_row_t(headingRow + 1 + r);
                if (isPlainNumber(text, number))
                    check(worksheet_write_number(ws, sheetRow, lxw_col_t(c), number, data[size_t(c)]));
                else if (isShownDate(text, when))
                    check(worksheet_write_datetime(ws, sheetRow, lxw_col_t(c), &when, dates[size_t(c)]));
                else
                    check(
                        worksheet_write_string(ws, sheetRow, lxw_col_t(c), text.toUtf8().constData(), data[size_t(c)]));
                // Runs once per data cell, padded cells included, so a caller counting calls sees
                // rows × columns.
                if (cellWritten)
                    cellWritten();
            }
        }
        const std::vector<double> widths = fittedColumnWidths(sheet);
        for (int c = 0; c < columns; ++c)
            check(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[size_t(c)], nullptr));
    } catch (...) {
        workbook_close(book);
        QFile::remove(path);
        throw;
    }
    check(workbook_close(book));
}

} // namespace velkor
