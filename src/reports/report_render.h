#pragma once

#include "reports/report_fill.h"

class QPagedPaintDevice;
class QTextDocument;

namespace velkor {

// The printed pages of a filled report: tables repeat their caption rows on every page,
// a card layout starts each card on a new page. The caller owns the document.
QTextDocument* renderReport(const FilledReport& report);

// The one print path: preview, printer and PDF all paginate the same document here.
void printReport(QTextDocument& document, QPagedPaintDevice& device);

// Writes the document as a PDF file; false with a reason when the file cannot be written.
bool writeReportPdf(QTextDocument& document, const QString& path, QString* error = nullptr);

} // namespace velkor
