/*
 * Bridges the grids to the spreadsheet writer: it copies a grid into a SheetData, suggests a file
 * name, asks where to save, writes the file while advancing a progress bar, then opens it.
 * SpreadsheetExporter supplies the desktop steps, so the same flow can run without a dialog or a
 * launched program.
 */
#include "accounts/spreadsheet_export_grid.h"

#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/file_dialogs.h"
#include "ui/prompter.h"

#include <QDesktopServices>
#include <QDir>
#include <QProgressBar>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <limits>

namespace velkor {

SpreadsheetExporter::SpreadsheetExporter()
    : choosePath([](QWidget* parent, const QString& suggested) {
          return chooseFileToSave(parent, QStringLiteral("Save As"), suggested,
                                  QStringLiteral("Excel Workbook (*.xlsx)"));
      }),
      openFile([](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }) {}

QString suggestedExportPath(const QString& baseName, const QDate& day) {
    // Falls back to the home folder when the platform reports no documents folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(baseName + QLatin1Char(' ') + day.toString(QStringLiteral("yyyy-MM-dd")) +
                                 QStringLiteral(".xlsx"));
}

// Right or trailing wins over centre and centre over left; justified text counts as left, and no
// horizontal flag gives General.
SheetAlign sheetAlignment(int qtAlignment) {
    const int horizontal = qtAlignment & Qt::AlignHorizontal_Mask;
    if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
        return SheetAlign::Right;
    if (horizontal & Qt::AlignHCenter)
        return SheetAlign::Centre;
    if (horizontal & (Qt::AlignLeft | Qt::AlignLeading | Qt::AlignJustify))
        return SheetAlign::Left;
    return SheetAlign::General;
}

// Grid row 0 becomes the headings and rows 1 onward the data, so a grid with only its heading row
// gives a sheet with no rows.
SheetData sheetFromGrid(const Grid& grid) {
    SheetData sheet;
    for (int c = 0; c < grid.cols(); ++c) {
        sheet.headers << grid.textMatrix(0, c);
        sheet.alignments.push_back(sheetAlignment(int(grid.colAlignment(c))));
    }
    for (int r = 1; r < grid.rows(); ++r) {
        QStringList row;
        for (int c = 0; c < grid.cols(); ++c)
            row << grid.textMatrix(r, c);
        sheet.rows.push_back(row);
    }
    return sheet;
}

QString exportGridToSpreadsheet(AppContext& ctx, QWidget* parent, const Grid& grid, QProgressBar* progress,
                                const SpreadsheetExporter& exporter, const QString& title) {
    SheetData sheet = sheetFromGrid(grid);
    sheet.title = title;
    return exportSheetToSpreadsheet(ctx, parent, sheet, progress, exporter);
}

QString exportSheetToSpreadsheet(AppContext& ctx, QWidget* parent, const SheetData& sheet, QProgressBar* progress,
                                 const SpreadsheetExporter& exporter) {
    // Example: 10 data rows and 5 columns give a maximum of (10 + 1) × 5 = 55. The clamp keeps the
    // maximum at least 1, since a zero maximum makes a QProgressBar show a busy indicator.
    const qsizetype cells = qsizetype(sheet.rows.size() + 1) * sheet.headers.size();
    progress->setMaximum(int(std::clamp<qsizetype>(cells, 1, std::numeric_limits<int>::max())));
    progress->setValue(0);
    progress->setVisible(true);
    // The guard hides the bar on every way out: the empty-sheet message, a cancelled dialog, a
    // handled error or an exception passing through.
    struct HideAtEnd {
        QProgressBar* bar;
        ~HideAtEnd() { bar->setVisible(false); }
    } hide{progress};

    // The bar is shown before this check, so even an empty sheet flashes it until the guard hides
    // it.
    if (sheet.rows.empty()) {
        ctx.prompter.inform(parent, QStringLiteral("Zero records to export"), programTitle(), Icon::Critical);
        return {};
    }
    QString path = exporter.choosePath(parent, suggestedExportPath(exporter.baseName, QDate::currentDate()));
    if (path.isEmpty())
        return {};
    // A name typed without the extension gets ".xlsx" added; any case of ".xlsx" is accepted as it
    // stands.
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");

    try {
        writeSpreadsheet(path, sheet, [progress] { progress->setValue(progress->value() + 1); });
    } catch (const SpreadsheetError& e) {
        ctx.prompter.inform(parent, e.text(), e.caption(), Icon::Critical);
        return {};
    }
    exporter.openFile(path);
    return path;
}

} // namespace velkor
