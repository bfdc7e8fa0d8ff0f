#include "reports/report_render.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

namespace velkor {

namespace {

const QString kLogoResource = QStringLiteral("velkor-report://logo");

QTextCharFormat charFormat(qreal pointSize = 0, bool bold = false) {
    QTextCharFormat f;
    if (pointSize > 0)
        f.setFontPointSize(pointSize);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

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
    QTextCursor c = table->cellAt(row, column).firstCursorPosition();
    QTextBlockFormat b;
    b.setAlignment(align);
    c.setBlockFormat(b);
    c.insertText(text, format);
}

QTextTableFormat tableFormat(bool borders) {
    QTextTableFormat t;
    t.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    t.setCellSpacing(0);
    t.setCellPadding(2);
    t.setBorder(borders ? 0.5 : 0);
    t.setBorderStyle(borders ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
    return t;
}

void moveAfter(QTextCursor& c, QTextTable* table) {
    c = table->lastCursorPosition();
    c.movePosition(QTextCursor::NextBlock);
}

void headingBlock(QTextCursor& c, QTextDocument* doc, const FilledReport& r) {
    if (!r.logo.isNull()) {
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
    bool twoSided = false;
    for (const auto& l : r.headerLines)
        twoSided = twoSided || !l.right.isEmpty();
    if (!twoSided) {
        for (const auto& l : r.headerLines)
            paragraph(c, l.left, Qt::AlignLeft, charFormat());
        return;
    }
    c.insertBlock();
    QTextTable* t = c.insertTable(int(r.headerLines.size()), 2, tableFormat(false));
    for (int i = 0; i < r.headerLines.size(); ++i) {
        setCell(t, i, 0, r.headerLines[i].left, Qt::AlignLeft, charFormat(0, i == 0));
        setCell(t, i, 1, r.headerLines[i].right, Qt::AlignLeft, charFormat());
    }
    moveAfter(c, t);
}

void detailTable(QTextCursor& c, const FilledReport& r) {
    const auto& columns = r.layout->columns;
    const int cols = int(columns.size());
    const int headerRows = r.pageDateLine.isEmpty() ? 1 : 2;
    const int rows = headerRows + int(r.rows.size()) + (r.footer.isEmpty() ? 0 : 1);
    QTextTableFormat format = tableFormat(true);
    format.setHeaderRowCount(headerRows);
    // Share the width by the longest text of each column, so short columns do not wrap long ones.
    QList<int> widest(cols, 0);
    for (int i = 0; i < cols; ++i)
        widest[i] = int(columns[i].caption.size());
    for (const QStringList& cells : r.rows)
        for (int i = 0; i < cols; ++i)
            widest[i] = std::max(widest[i], int(cells.value(i).size()));
    for (const auto& f : r.footer)
        if (f.span == 1 && f.column < cols)
            widest[f.column] = std::max(widest[f.column], int(f.text.size()) + 1);
    int total = 0;
    for (int& w : widest)
        total += (w = std::clamp(w, 6, 40));
    QList<QTextLength> widths;
    for (int w : widest)
        widths << QTextLength(QTextLength::PercentageLength, 100.0 * w / total);
    format.setColumnWidthConstraints(widths);
    c.insertBlock();
    QTextTable* t = c.insertTable(rows, cols, format);
    int row = 0;
    if (headerRows == 2) {
        t->mergeCells(0, 0, 1, cols);
        setCell(t, 0, 0, r.pageDateLine, Qt::AlignRight, charFormat());
        ++row;
    }
    const QTextCharFormat bold = charFormat(0, true);
    auto alignOf = [&](int col) { return isNumericFormat(columns[col].format) ? Qt::AlignRight : Qt::AlignLeft; };
    for (int i = 0; i < cols; ++i)
        setCell(t, row, i, columns[i].caption, alignOf(i), bold);
    ++row;
    const QTextCharFormat plain = charFormat();
    for (const QStringList& cells : r.rows) {
        for (int i = 0; i < cols; ++i)
            setCell(t, row, i, cells.value(i), alignOf(i), plain);
        ++row;
    }
    if (!r.footer.isEmpty()) {
        for (const auto& f : r.footer) {
            if (f.span > 1)
                t->mergeCells(row, f.column, 1, f.span);
            setCell(t, row, f.column, f.text, f.numeric ? Qt::AlignRight : Qt::AlignLeft, bold);
        }
    }
    moveAfter(c, t);
}

void cards(QTextCursor& c, const FilledReport& r) {
    for (int i = 0; i < r.cards.size(); ++i) {
        QTextBlockFormat b;
        if (i > 0)
            b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        c.insertBlock(b);
        for (const auto& s : r.cards[i].sections) {
            paragraph(c, s.title, Qt::AlignLeft, charFormat(11, true));
            c.insertBlock();
            QTextTable* t = c.insertTable(int(s.fields.size()), 2, tableFormat(false));
            for (int f = 0; f < s.fields.size(); ++f) {
                setCell(t, f, 0, s.fields[f].first, Qt::AlignLeft, charFormat(0, true));
                setCell(t, f, 1, s.fields[f].second, Qt::AlignLeft, charFormat());
            }
            moveAfter(c, t);
        }
    }
}

} // namespace

QTextDocument* renderReport(const FilledReport& r) {
    auto* doc = new QTextDocument;
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(9);
    doc->setDefaultFont(font);
    doc->setDocumentMargin(0);
    QTextCursor c(doc);

    paragraph(c, r.title, Qt::AlignHCenter, charFormat(16, true), true);
    headingBlock(c, doc, r);
    if (!r.dateLine.isEmpty())
        paragraph(c, r.dateLine, Qt::AlignLeft, charFormat());
    headerLines(c, r);
    if (r.layout->isCard())
        cards(c, r);
    else
        detailTable(c, r);
    for (const QString& line : r.footerLines)
        paragraph(c, line, Qt::AlignLeft, charFormat(0, true));
    return doc;
}

void printReport(QTextDocument& document, QPagedPaintDevice& device) {
    // Lay the pages out at screen resolution in the device's printable size; print() scales them.
    const QSizeF points = device.pageLayout().paintRect(QPageLayout::Point).size();
    constexpr qreal kScreenDpi = 96.0;
    document.setPageSize(points * (kScreenDpi / 72.0));
    document.print(&device);
}

bool writeReportPdf(QTextDocument& document, const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                                         QPageLayout::Millimeter));
        printReport(document, writer);
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace velkor
