/*
 * Builds the report's page-one header as a QTextDocument, and appends card sections to a document
 * through a cursor. All text uses one sans-serif font sized in 96-per-inch pixels. One cursor
 * passes through small helpers, and each helper inserts a paragraph or a borderless full-width
 * table. After each table the cursor moves to the block that follows it, so later text does not
 * land in the last cell. The header goes in this order: title, logo and business block, date line,
 * header lines.
 */
#include "reports/report_render.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

namespace velkor {

namespace {

// The logo is registered as a document resource under this name, and the image format refers to it
// by the same name; the two must match for the image to draw.
const QString kLogoResource = QStringLiteral("velkor-report://logo");

// Points convert to layout pixels at kReportDpi: 14 points becomes 14 × 96 / 72 ≈ 18.67 pixels,
// which reportFont rounds to 19. Zero or negative points give the body size.
QTextCharFormat charFormat(qreal points = 0, bool bold = false) {
    QTextCharFormat f;
    f.setFont(reportFont(points > 0 ? points * kReportDpi / 72.0 : kBodyPixels, bold),
              QTextCharFormat::FontPropertiesAll);
    return f;
}

// With `first` set, the paragraph reuses the document's initial empty block instead of inserting
// one, so the document does not open with a blank line.
void paragraph(QTextCursor& c, const QString& text, Qt::Alignment align, const QTextCharFormat& format,
               bool first = false) {
    QTextBlockFormat b;
    b.setAlignment(align);
    if (first)
        c.setBlockFormat(b);
    else
        c.insertBlock(b);
    c.setBlockCharFormat(format);
    c.insertText(text, format);
}

void setCell(QTextTable* table, int row, int column, const QString& text, Qt::Alignment align,
             const QTextCharFormat& format) {
    // Text goes into the cell's first block, and the alignment applies to that block only.
    QTextCursor c = table->cellAt(row, column).firstCursorPosition();
    QTextBlockFormat b;
    b.setAlignment(align);
    c.setBlockFormat(b);
    c.insertText(text, format);
}

QTextTableFormat plainTable() {
    QTextTableFormat t;
    t.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    t.setCellSpacing(0);
    t.setCellPadding(2);
    t.setBorder(0);
    t.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    return t;
}

void moveAfter(QTextCursor& c, QTextTable* table) {
    // lastCursorPosition lies inside the last cell; stepping to the next block leaves the table
    // frame.
    c = table->lastCursorPosition();
    c.movePosition(QTextCursor::NextBlock);
}

void headingBlock(QTextCursor& c, QTextDocument* doc, const FilledReport& r) {
    if (!r.logo.isNull()) {
        // A logo taller than 80 pixels is scaled to 80 with its aspect ratio kept; a smaller one
        // keeps its size. The format's width and height come from the scaled image.
        const QImage logo = r.logo.height() > 80 ? r.logo.scaledToHeight(80, Qt::SmoothTransformation) : r.logo;
        doc->addResource(QTextDocument::ImageResource, QUrl(kLogoResource), logo);
        QTextImageFormat image;
        image.setName(kLogoResource);
        image.setWidth(logo.width());
        image.setHeight(logo.height());
        QTextBlockFormat b;
        b.setAlignment(Qt::AlignHCenter);
        c.insertBlock(b);
        c.insertImage(image);
    }
    paragraph(c, r.businessName, Qt::AlignHCenter, charFormat(14, true));
    paragraph(c, r.address, Qt::AlignHCenter, charFormat());
    paragraph(c, r.contacts, Qt::AlignHCenter, charFormat());
}

void headerLines(QTextCursor& c, const FilledReport& r) {
    // If any header line has a right part, every line goes into a two-column table. Otherwise each
    // line becomes a left-aligned paragraph of its left text.
    bool twoSided = false;
    for (const auto& l : r.headerLines)
        twoSided = twoSided || !l.right.isEmpty();
    if (!twoSided) {
        for (const auto& l : r.headerLines)
            paragraph(c, l.left, Qt::AlignLeft, charFormat());
        return;
    }
    c.insertBlock();
    QTextTable* t = c.insertTable(int(r.headerLines.size()), 2, plainTable());
    for (int i = 0; i < r.headerLines.size(); ++i) {
        // Only the first row's left cell is bold.
        setCell(t, i, 0, r.headerLines[i].left, Qt::AlignLeft, charFormat(0, i == 0));
        setCell(t, i, 1, r.headerLines[i].right, Qt::AlignLeft, charFormat());
    }
    moveAfter(c, t);
}

} // namespace

QFont reportFont(qreal pixelSize, bool bold) {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
    // The size is rounded to whole pixels: 12 stays 12, and 18.67 becomes 19.
    font.setPixelSize(qRound(pixelSize));
    font.setBold(bold);
    return font;
}

std::unique_ptr<QTextDocument> renderReportHeader(const FilledReport& r, qreal width, bool tableFollows) {
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(reportFont());
    // With a zero margin and the given text width, the layout spans exactly the width the caller
    // prints at.
    doc->setDocumentMargin(0);
    doc->setTextWidth(width);
    QTextCursor c(doc.get());
    paragraph(c, r.title, Qt::AlignHCenter, charFormat(16, true), true);
    headingBlock(c, doc.get(), r);
    if (!r.dateLine.isEmpty())
        paragraph(c, r.dateLine, Qt::AlignLeft, charFormat());
    headerLines(c, r);
    // This extra empty block is the lead-in line before the table.
    if (tableFollows)
        c.insertBlock();
    return doc;
}

void appendCard(QTextCursor& c, const FilledReport::Card& card, bool pageBreak) {
    QTextBlockFormat b;
    // PageBreak_AlwaysBefore on the card's first block makes a paged layout start the card on a
    // fresh page.
    if (pageBreak)
        b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(b);
    for (const auto& s : card.sections) {
        // Each section is an 11-point bold title, then a two-column table: bold label on the left,
        // value on the right.
        paragraph(c, s.title, Qt::AlignLeft, charFormat(11, true));
        c.insertBlock();
        QTextTable* t = c.insertTable(int(s.fields.size()), 2, plainTable());
        for (int f = 0; f < s.fields.size(); ++f) {
            setCell(t, f, 0, s.fields[f].first, Qt::AlignLeft, charFormat(0, true));
            setCell(t, f, 1, s.fields[f].second, Qt::AlignLeft, charFormat());
        }
        moveAfter(c, t);
    }
}

} // namespace velkor
