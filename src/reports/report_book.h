#pragma once

#include "reports/report_fill.h"

#include <QFile>
#include <QFont>
#include <QList>
#include <QSizeF>
#include <QTemporaryFile>
#include <functional>
#include <memory>

class QPainter;
class QPagedPaintDevice;
class QTextDocument;

namespace velkor {

// A filled report laid out on fixed pages while its rows arrive. The rows go to a spool
// file and only where each page starts stays in memory, so a report of any length costs
// the same memory, and any page is painted from its own rows alone.
class ReportBook {
public:
    explicit ReportBook(FilledReport frame);
    ~ReportBook();
    ReportBook(const ReportBook&) = delete;
    ReportBook& operator=(const ReportBook&) = delete;

    void addRow(const QStringList& cells);
    void addCard(const FilledReport::Card& card);
    // No more rows: the footer goes under the last one.
    void finish(const QList<FilledReport::FooterText>& footer);

    bool isComplete() const { return complete_; }
    // Pages laid out for good; the page being filled counts once it is full or the rows end.
    int pageCount() const { return int(pages_.size()); }
    qint64 rowCount() const { return rowCount_; }
    const FilledReport& frame() const { return frame_; }

    // A page's printable area, in 1/96 inch: A4 less 12 mm on each side.
    static QSizeF pageSize();
    // Paints page `page` (from 0) at the painter's origin, in 1/96 inch.
    void paintPage(QPainter& painter, int page) const;
    // The whole report as text, in print order: one line per paragraph and per table cell.
    QString plainText() const;

private:
    struct Page {
        qint64 offset = 0;
        int rows = 0;
    };

    void fixColumnWidths();
    void place(const QStringList& cells);
    void startPage();
    qreal rowHeight(const QStringList& cells, const QFont& font) const;
    qreal cellHeight(const QString& text, qreal width, const QFont& font) const;
    qreal footerHeight() const;
    qreal tableHeaderHeight() const;
    qreal tableTop(int page) const;
    QList<QStringList> readRows(int page) const;
    void paintTable(QPainter& p, int page) const;
    qreal paintRow(QPainter& p, qreal y, const QStringList& cells, const QFont& font) const;
    qreal paintFooter(QPainter& p, qreal y) const;
    FilledReport::Card cardOf(const QStringList& values) const;

    FilledReport frame_;
    QFont font_, bold_;
    std::unique_ptr<QTextDocument> header_;
    QList<qreal> widths_;
    QList<QStringList> sample_; // rows held back until the column widths are known
    QTemporaryFile spool_;
    mutable QFile reader_;
    QList<Page> pages_;
    Page open_;
    bool pageOpen_ = false;
    qreal used_ = 0;
    qint64 rowCount_ = 0;
    bool complete_ = false;
    QList<FilledReport::FooterText> footer_;
    mutable int cachedPage_ = -1;
    mutable QList<QStringList> cachedRows_;
};

// Told after each page printed, with the pages done and the pages in all; false stops the printing.
using PageProgress = std::function<bool(int done, int pages)>;

// Prints every page on the device, one at a time, scaled into its printable area; false when
// `progress` stopped it.
bool printBook(const ReportBook& book, QPagedPaintDevice& device, const PageProgress& progress = {});

// Writes the book as a PDF file titled `title`; false with a reason when it cannot be written,
// and without one when `progress` stopped it. The file appears only when it is whole: a stopped
// or failed writing leaves no file and keeps one that was there.
bool writeBookPdf(const ReportBook& book, const QString& path, const QString& title, QString* error = nullptr,
                  const PageProgress& progress = {});

} // namespace velkor
