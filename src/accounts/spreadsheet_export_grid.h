#pragma once

#include "accounts/spreadsheet_export.h"

#include <QDate>
#include <QString>
#include <functional>

class QProgressBar;
class QWidget;

namespace velkor {

struct AppContext;
class Grid;

// FlexExcel's dealings with the desktop, replaceable so tests neither ask nor launch.
struct SpreadsheetExporter {
    // Where to save: the suggested path, or empty when the user cancels. Default: a save dialog.
    std::function<QString(QWidget* parent, const QString& suggested)> choosePath;
    // Shows the written file. Default: the desktop's program for spreadsheets.
    std::function<void(const QString& path)> openFile;
    // The start of the suggested file name; the date follows.
    QString baseName = QStringLiteral("Bank Statement");

    SpreadsheetExporter();
};

// "<documents folder>/<base name> yyyy-MM-dd.xlsx"
QString suggestedExportPath(const QString& baseName, const QDate& day);

// The grid's sheet: every column in order (the hidden serial column too), its heading,
// its cells and its alignment.
SheetData sheetFromGrid(const Grid& grid);
SheetAlign sheetAlignment(int qtAlignment);

// FlexExcel: writes the grid to a new .xlsx chosen by the user, under a title row when a
// title is given, advancing the progress bar per cell, then opens it. "Zero records to
// export" for an empty grid; a failure shows its description (caption "Error"). Returns
// the path written, or empty.
QString exportGridToSpreadsheet(AppContext& ctx, QWidget* parent, const Grid& grid, QProgressBar* progress,
                                const SpreadsheetExporter& exporter, const QString& title = {});
// The same for a sheet made elsewhere: "Zero records to export" when it has no row.
QString exportSheetToSpreadsheet(AppContext& ctx, QWidget* parent, const SheetData& sheet, QProgressBar* progress,
                                 const SpreadsheetExporter& exporter);

} // namespace velkor
