/*
 * Runs a report's statement on a second connection to the same target, and feeds its rows into a
 * ReportBook in time-boxed slices. The frame is filled on the caller's connection first. The
 * private connection then applies the dialect's settings and runs the statement. When the rows
 * end, the book is finished with the footer, and the query and connection are released.
 */
#include "reports/report_stream.h"

#include "data/database.h"
#include "data/dialect.h"

#include <QElapsedTimer>
#include <QSqlRecord>

namespace velkor {

ReportStream::ReportStream(Database& db, const ReportRequest& request, const QDate& today)
    : own_(std::make_unique<Database>()) {
    FilledReport frame = fillFrame(db, request, today);
    own_->open(db.target());
    for (const QString& setting : own_->dialect().firstRowsFirst())
        own_->exec(setting);
    query_ = own_->exec(request.statement, request.binds);
    // The column count is checked before any book exists, so a short statement throws before rows
    // are read.
    checkColumnCount(*frame.layout, query_->record().count());
    book_ = std::make_unique<ReportBook>(std::move(frame));
    format_ = std::make_unique<ReportRowFormatter>(book_->frame());
}

ReportStream::~ReportStream() {
    query_.reset(); // before its connection closes
}

// Returns true while rows remain and the slice stopped on time or pages; it returns false when
// already done or once it finishes the book itself.
bool ReportStream::readSome(int budgetMs, int pagesWanted) {
    if (done())
        return false;
    QElapsedTimer clock;
    clock.start();
    const bool cards = book_->frame().layout->isCard();
    for (int n = 0;; ++n) {
        // The clock is read every few rows: a row costs microseconds.
        if (n % 32 == 31 && (clock.elapsed() >= budgetMs || book_->pageCount() >= pagesWanted))
            return true;
        if (!query_->next())
            break;
        const QSqlRecord row = query_->record();
        if (cards)
            book_->addCard(format_->card(row));
        else
            book_->addRow(format_->cells(row));
    }
    // Reached only when next() finds no more rows, so finish runs once; later calls see done() and
    // return at once.
    book_->finish(format_->footer());
    query_.reset();
    own_->close();
    return false;
}

void ReportStream::readUntilPage(int page) {
    // Slices of 100 ms stop early once enough pages exist, so asking for page 3 reads little
    // beyond it.
    while (book_->pageCount() < page && readSome(100, page)) {
    }
}

void ReportStream::readAll() {
    while (readSome(1000)) {
    }
}

} // namespace velkor
