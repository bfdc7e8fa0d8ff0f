/*
 * Lays a filled report out on A4 pages while its rows arrive, and paints or prints any page later.
 * Table rows wait in a sample until 200 have come or finish runs; then the column widths are
 * fixed. After that, each row is measured, written with QDataStream to a temporary spool file and
 * counted into the open page. A full page keeps only its spool offset and row count. Cards are
 * spooled one per page. Painting reads a page back through a second handle on the same spool and
 * caches the last page read; printBook and writeBookPdf call paintPage for every page.
 */
#include "reports/report_book.h"

#include "reports/report_render.h"

#include <QAbstractTextDocumentLayout>
#include <QDataStream>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace velkor {

namespace {

// Space inside each cell border, in the same 1/96-inch units as pageSize.
constexpr qreal kPadding = 2.0;
constexpr qreal kBorder = 0.5;
// Rows read before the column widths are settled by their longest texts.
constexpr int kSampleRows = 200;

// Breaks the text into lines of the given width, stacked down from y = 0, at word boundaries or
// mid-word when a word is too long. It returns the same layout so callers can chain boundingRect
// or draw.
QTextLayout* wrapped(QTextLayout& layout, qreal width, Qt::Alignment align) {
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return &layout;
}

Qt::Alignment columnAlignment(const ReportColumn& c) {
    // Numeric formats are right-aligned so their digits line up; all other formats are
    // left-aligned.
    return isNumericFormat(c.format) ? Qt::AlignRight : Qt::AlignLeft;
}

} // namespace

ReportBook::ReportBook(FilledReport frame)
    : frame_(std::move(frame)), font_(reportFont()), bold_(reportFont(kBodyPixels, true)) {
    // The header is built once and painted only on page 0, where its height decides where the
    // table starts.
    header_ = renderReportHeader(frame_, pageSize().width(), !frame_.layout->isCard());
    // The spool gets its file name only once it is open. reader_ then opens that same file
    // separately, so reading seeks never move the writing position.
    spool_.open();
    reader_.setFileName(spool_.fileName());
}

ReportBook::~ReportBook() = default;

QSizeF ReportBook::pageSize() {
    const QPageLayout page(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                           QPageLayout::Millimeter);
    // For example, A4 is 210 mm wide; less the two 12 mm margins this leaves 186 mm, about 7.32
    // inches, which is then scaled to report units.
    return page.paintRect(QPageLayout::Inch).size() * kReportDpi;
}

void ReportBook::addRow(const QStringList& cells) {
    // Rows cannot be measured before the widths exist, so they wait in sample_. The 200th row
    // fixes the widths, which also places every held row in arrival order.
    if (widths_.isEmpty()) {
        sample_.append(cells);
        if (sample_.size() >= kSampleRows)
            fixColumnWidths();
        return;
    }
    place(cells);
}

void ReportBook::addCard(const FilledReport::Card& card) {
    QStringList values;
    for (const auto& s : card.sections)
        for (const auto& f : s.fields)
            values << f.second;
    // Each card becomes its own one-row page starting at the current spool position. Only the
    // field values are stored, and cardOf puts them back into the template.
    open_ = {spool_.pos(), 1};
    QDataStream out(&spool_);
    out << values;
    pages_.append(open_);
    ++rowCount_;
}

void ReportBook::finish(const QList<FilledReport::FooterText>& footer) {
    footer_ = footer;
    // A card book with no cards still gets one empty page, so page 0 paints the header.
    if (frame_.layout->isCard()) {
        if (pages_.isEmpty())
            pages_.append({spool_.pos(), 0});
    } else {
        // With fewer than 200 rows, the widths are fixed here. footer_ was set just above, so the
        // footer texts count toward the widths.
        if (widths_.isEmpty())
            fixColumnWidths();
        // With no rows at all a page is still opened, so the captions and the footer appear.
        if (!pageOpen_)
            startPage();
        // The totals stay with the last rows when they fit; otherwise they open a page of their own.
        if (open_.rows > 0 && used_ + footerHeight() > pageSize().height()) {
            pages_.append(open_);
            startPage();
        }
        // The last page is recorded only here, so pageCount includes it only after finish.
        pages_.append(open_);
        pageOpen_ = false;
    }
    // Flushed so that reader_ sees every spooled byte.
    spool_.flush();
    complete_ = true;
}

// For example, a column captioned Qty with values of up to 5 characters clamps to 6, and a
// 60-character name clamps to 40. Widths of 6, 40 and 14 (total 60) get 10%, 66.7% and 23.3% of
// the page width.
void ReportBook::fixColumnWidths() {
    // Share the width by the longest text of each column, so short columns do not wrap long ones.
    const auto& columns = frame_.layout->columns;
    const int cols = int(columns.size());
    QList<int> widest(cols, 0);
    for (int i = 0; i < cols; ++i)
        widest[i] = int(columns[i].caption.size());
    for (const QStringList& cells : std::as_const(sample_))
        for (int i = 0; i < cols; ++i)
            widest[i] = std::max(widest[i], int(cells.value(i).size()));
    // Single-column footer texts count one extra character. When the 200th row triggers this,
    // footer_ is still empty and the footer does not count.
    for (const auto& f : std::as_const(footer_))
        if (f.span == 1 && f.column < cols)
            widest[f.column] = std::max(widest[f.column], int(f.text.size()) + 1);
    int total = 0;
    for (int& w : widest)
        total += (w = std::clamp(w, 6, 40));
    const qreal width = pageSize().width();
    for (int w : widest)
        widths_ << width * w / total;
    // Moves the held rows out, so from here sample_ is empty and widths_ is filled, which sends
    // later rows straight to place.
    const QList<QStringList> held = std::exchange(sample_, {});
    for (const QStringList& cells : held)
        place(cells);
}

void ReportBook::startPage() {
    open_ = {spool_.pos(), 0};
    // Only page 0 starts below the report header. Every page repeats the date line and the
    // captions before its rows.
    used_ = tableTop(int(pages_.size())) + tableHeaderHeight();
    pageOpen_ = true;
}

void ReportBook::place(const QStringList& cells) {
    if (!pageOpen_)
        startPage();
    const qreal h = rowHeight(cells, font_);
    // A row taller than a whole page stays on the page it opens, because open_.rows is 0 there.
    // Without that check it would keep opening new pages.
    if (open_.rows > 0 && used_ + h > pageSize().height()) {
        pages_.append(open_);
        startPage();
    }
    // Rows are appended at the spool's current position, so each page's offset from startPage
    // points to its first row.
    QDataStream out(&spool_);
    out << cells;
    ++open_.rows;
    ++rowCount_;
    used_ += h;
}

qreal ReportBook::cellHeight(const QString& text, qreal width, const QFont& font) const {
    const QFontMetricsF fm(font);
    // Text that fits on one line is one font height tall, with no layout built.
    if (text.isEmpty() || fm.horizontalAdvance(text) <= width)
        return fm.height();
    QTextLayout layout(text, font);
    return wrapped(layout, width, Qt::AlignLeft)->boundingRect().height();
}

qreal ReportBook::rowHeight(const QStringList& cells, const QFont& font) const {
    qreal h = QFontMetricsF(font).height();
    for (int i = 0; i < widths_.size(); ++i)
        h = std::max(h, cellHeight(cells.value(i), widths_[i] - 2 * kPadding, font));
    return h + 2 * kPadding;
}

qreal ReportBook::tableHeaderHeight() const {
    QStringList captions;
    for (const ReportColumn& c : frame_.layout->columns)
        captions << c.caption;
    // Has to match paintTable, which draws the date line above the captions on every page.
    const qreal dateRow = frame_.pageDateLine.isEmpty() ? 0 : QFontMetricsF(font_).height() + 2 * kPadding;
    return dateRow + rowHeight(captions, bold_);
}

// Mirrors paintFooter: one row as tall as the tallest footer cell, then an empty line plus one
// line per footer text line.
qreal ReportBook::footerHeight() const {
    qreal h = 0;
    if (!footer_.isEmpty()) {
        qreal tallest = QFontMetricsF(bold_).height();
        for (const auto& f : footer_) {
            qreal w = 0;
            // A span running past the last column is cut off at that column.
            for (int i = f.column; i < f.column + f.span && i < widths_.size(); ++i)
                w += widths_[i];
            tallest = std::max(tallest, cellHeight(f.text, w - 2 * kPadding, bold_));
        }
        h += tallest + 2 * kPadding;
    }
    if (!frame_.footerLines.isEmpty())
        h += (frame_.footerLines.size() + 1) * QFontMetricsF(bold_).lineSpacing();
    return h;
}

qreal ReportBook::tableTop(int page) const {
    return page == 0 ? header_->size().height() : 0.0;
}

QList<QStringList> ReportBook::readRows(int page) const {
    // Keeps one page of rows, so repainting the same page does not reread the spool.
    if (page == cachedPage_)
        return cachedRows_;
    QList<QStringList> rows;
    if (!reader_.isOpen())
        reader_.open(QIODevice::ReadOnly);
    // Rows written through spool_ may still be buffered. Flushing lets reader_ see them, including
    // while the book is still being filled.
    const_cast<QTemporaryFile&>(spool_).flush();
    const Page& p = pages_.at(page);
    reader_.seek(p.offset);
    QDataStream in(&reader_);
    for (int i = 0; i < p.rows; ++i) {
        QStringList cells;
        in >> cells;
        rows.append(cells);
    }
    cachedPage_ = page;
    cachedRows_ = rows;
    return rows;
}

FilledReport::Card ReportBook::cardOf(const QStringList& values) const {
    // Fills the fields in the same section-and-field order that addCard flattened them. A shorter
    // list leaves the remaining fields empty.
    FilledReport::Card card = frame_.cardTemplate;
    int i = 0;
    for (auto& s : card.sections)
        for (auto& f : s.fields)
            f.second = values.value(i++);
    return card;
}

void ReportBook::paintPage(QPainter& p, int page) const {
    // A page outside the laid-out range paints nothing.
    if (page < 0 || page >= pages_.size())
        return;
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    if (page == 0)
        header_->drawContents(&p);
    if (frame_.layout->isCard()) {
        const QList<QStringList> rows = readRows(page);
        if (!rows.isEmpty()) {
            QTextDocument card;
            card.setDefaultFont(font_);
            card.setDocumentMargin(0);
            card.setTextWidth(pageSize().width());
            QTextCursor c(&card);
            // A card page holds at most one card, its first and only row.
            appendCard(c, cardOf(rows.first()), false);
            p.translate(0, tableTop(page));
            card.drawContents(&p);
        }
    } else {
        paintTable(p, page);
    }
    p.restore();
}

qreal ReportBook::paintRow(QPainter& p, qreal y, const QStringList& cells, const QFont& font) const {
    const qreal h = rowHeight(cells, font);
    p.setFont(font);
    qreal x = 0;
    const auto& columns = frame_.layout->columns;
    for (int i = 0; i < widths_.size(); ++i) {
        const QRectF cell(x, y, widths_[i], h);
        p.drawRect(cell);
        const QRectF inner = cell.adjusted(kPadding, kPadding, -kPadding, -kPadding);
        const QString text = cells.value(i);
        const Qt::Alignment align = columnAlignment(columns[i]);
        // Short texts are drawn on a single line; longer ones wrap through QTextLayout in the
        // column's alignment.
        if (QFontMetricsF(font).horizontalAdvance(text) <= inner.width()) {
            p.drawText(inner, int(align | Qt::AlignTop | Qt::TextSingleLine), text);
        } else {
            QTextLayout layout(text, font);
            wrapped(layout, inner.width(), align)->draw(&p, inner.topLeft());
        }
        x += widths_[i];
    }
    return y + h;
}

qreal ReportBook::paintFooter(QPainter& p, qreal y) const {
    if (!footer_.isEmpty()) {
        p.setFont(bold_);
        // Subtracts the footer-lines share of footerHeight, so the totals row gets only its own
        // height.
        const qreal h =
            footerHeight() -
            (frame_.footerLines.isEmpty() ? 0 : (frame_.footerLines.size() + 1) * QFontMetricsF(bold_).lineSpacing());
        QList<qreal> lefts{0};
        for (qreal w : widths_)
            lefts << lefts.last() + w;
        // Walks the columns left to right. A footer text covers its span, clamped so it never
        // passes the last column, and columns with no text become empty bordered cells. If two
        // texts start at the same column, the later one wins.
        for (int col = 0; col < widths_.size();) {
            int span = 1;
            QString text;
            bool numeric = false;
            for (const auto& f : footer_)
                if (f.column == col) {
                    span = std::clamp(f.span, 1, int(widths_.size()) - col);
                    text = f.text;
                    numeric = f.numeric;
                }
            // lefts holds one more entry than widths_, so lefts[col + span] is the right edge of
            // the last spanned column.
            const QRectF cell(lefts[col], y, lefts[col + span] - lefts[col], h);
            p.drawRect(cell);
            const QRectF inner = cell.adjusted(kPadding, kPadding, -kPadding, -kPadding);
            QTextLayout layout(text, bold_);
            wrapped(layout, inner.width(), numeric ? Qt::AlignRight : Qt::AlignLeft)->draw(&p, inner.topLeft());
            col += span;
        }
        y += h;
    }
    if (!frame_.footerLines.isEmpty()) {
        p.setFont(bold_);
        const qreal line = QFontMetricsF(bold_).lineSpacing();
        y += line; // the empty line after the table
        for (const QString& text : frame_.footerLines) {
            p.drawText(QRectF(0, y, pageSize().width(), line), int(Qt::AlignLeft | Qt::AlignTop), text);
            y += line;
        }
    }
    return y;
}

void ReportBook::paintTable(QPainter& p, int page) const {
    p.setPen(QPen(Qt::black, kBorder));
    p.setBrush(Qt::NoBrush);
    qreal y = tableTop(page);
    if (!frame_.pageDateLine.isEmpty()) {
        const qreal h = QFontMetricsF(font_).height() + 2 * kPadding;
        const QRectF cell(0, y, pageSize().width(), h);
        p.drawRect(cell);
        p.setFont(font_);
        p.drawText(cell.adjusted(kPadding, kPadding, -kPadding, -kPadding), int(Qt::AlignRight | Qt::AlignTop),
                   frame_.pageDateLine);
        y += h;
    }
    QStringList captions;
    for (const ReportColumn& c : frame_.layout->columns)
        captions << c.caption;
    y = paintRow(p, y, captions, bold_);
    for (const QStringList& cells : readRows(page))
        y = paintRow(p, y, cells, font_);
    // The footer is painted only on the last page, and only after finish has run.
    if (complete_ && page == pages_.size() - 1)
        paintFooter(p, y);
}

QString ReportBook::plainText() const {
    if (frame_.layout->isCard()) {
        // Card books rebuild the header with the last argument false and append every card after
        // it. Cards after the first page are passed true.
        std::unique_ptr<QTextDocument> doc = renderReportHeader(frame_, pageSize().width(), false);
        QTextCursor c(doc.get());
        c.movePosition(QTextCursor::End);
        for (int i = 0; i < pages_.size(); ++i)
            for (const QStringList& values : readRows(i))
                appendCard(c, cardOf(values), i > 0);
        return doc->toPlainText();
    }
    // One line per table cell: the date line, the captions, every spooled row, then the footer
    // texts.
    QStringList cells;
    if (!frame_.pageDateLine.isEmpty())
        cells << frame_.pageDateLine;
    for (const ReportColumn& c : frame_.layout->columns)
        cells << c.caption;
    for (int i = 0; i < pages_.size(); ++i)
        for (const QStringList& row : readRows(i))
            for (int col = 0; col < widths_.size(); ++col)
                cells << row.value(col);
    if (!footer_.isEmpty()) {
        for (int col = 0; col < widths_.size();) {
            int span = 1;
            QString text;
            for (const auto& f : footer_)
                if (f.column == col) {
                    // A column covered by a wider footer text is skipped by advancing the full
                    // span.
                    span = std::max(1, f.span);
                    text = f.text;
                }
            cells << text;
            col += span;
        }
    }
    QString text = header_->toPlainText() + u'\n' + cells.join(u'\n') + u'\n';
    for (const QString& line : frame_.footerLines)
        text += u'\n' + line;
    return text;
}

// Draws in report units and scales each page uniformly; the smaller of the two ratios keeps the
// page inside the device's area.
bool printBook(const ReportBook& book, QPagedPaintDevice& device, const PageProgress& progress) {
    QPainter p(&device);
    const QSizeF page = ReportBook::pageSize();
    const QRectF area = QRectF(QPointF(0, 0), QSizeF(device.width(), device.height()));
    const qreal scale = std::min(area.width() / page.width(), area.height() / page.height());
    const int pages = book.pageCount();
    for (int i = 0; i < pages; ++i) {
        // The painter starts on the first page, so newPage runs only between pages.
        if (i > 0)
            device.newPage();
        p.save();
        p.scale(scale, scale);
        book.paintPage(p, i);
        p.restore();
        // Progress is asked after each page. Returning false stops the run, leaving the device
        // with the pages already drawn.
        if (progress && !progress(i + 1, pages))
            return false;
    }
    return true;
}

bool writeBookPdf(const ReportBook& book, const QString& path, const QString& title, QString* error,
                  const PageProgress& progress) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    bool whole = false;
    {
        // The writer lives in its own scope, so it finishes the PDF in the file before the file is
        // committed or cancelled.
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Velkor"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                                         QPageLayout::Millimeter));
        whole = printBook(book, writer, progress);
    }
    if (!whole) {
        // After cancelWriting, commit discards the temporary output and leaves any existing file
        // at the path untouched.
        file.cancelWriting();
        file.commit(); // removes what was written
        if (error)
            error->clear();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace velkor
