#pragma once

#include "reports/report_fill.h"

#include <QFont>
#include <memory>

class QTextCursor;
class QTextDocument;

namespace velkor {

// Reports are laid out in pixels of 1/96 inch whatever the screen or printer, so a page
// breaks at the same row in the preview, on paper and in a PDF.
constexpr qreal kReportDpi = 96.0;
constexpr qreal kBodyPixels = 12.0; // 9 points

// The report font: shaped text off for scripts that do not need it, so "fi" stays two
// letters and a PDF reader finds words as they were typed.
QFont reportFont(qreal pixelSize = kBodyPixels, bool bold = false);

// Page one's top: title, heading block, date line and header lines. A table that follows
// gets its empty lead-in line, as it prints.
std::unique_ptr<QTextDocument> renderReportHeader(const FilledReport& report, qreal width, bool tableFollows);

// One card of a card layout; `pageBreak` starts it on a page of its own.
void appendCard(QTextCursor& cursor, const FilledReport::Card& card, bool pageBreak);

} // namespace velkor
