#pragma once

#include "data/user_error.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

namespace velkor {

// The caption of messages that name none: the program's title.
QString programTitle();

// Horizontal alignment of a sheet column.
enum class SheetAlign { General, Left, Centre, Right };

// What goes on the sheet: a title row when a title is given (what the sheet covers), a
// heading row and the data rows, cell by cell, with one alignment per column.
struct SheetData {
    QString title;
    QStringList headers;
    std::vector<QStringList> rows;
    std::vector<SheetAlign> alignments;
};

// A workbook that could not be written; what() describes why.
class SpreadsheetError : public UserError {
public:
    explicit SpreadsheetError(const std::string& text) : UserError(text, QStringLiteral("Error")) {}
};

// Column widths in the sheet's character units, fitted to the longest text of each column.
std::vector<double> fittedColumnWidths(const SheetData& sheet);

// Writes one sheet into a new .xlsx: the title row bold, the heading row bold with thin
// borders, the data rows with hairline borders, each column aligned as given and as wide
// as its contents. Plain numbers become number cells, dates shown as dd-MMM-yyyy date
// cells; every other text is stored as text (never a formula).
// `cellWritten` runs after each data cell. Throws SpreadsheetError.
void writeSpreadsheet(const QString& path, const SheetData& sheet, const std::function<void()>& cellWritten = {});

} // namespace velkor
