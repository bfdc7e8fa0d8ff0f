#pragma once

#include "reports/report_book.h"

#include <QDate>
#include <QSqlQuery>
#include <limits>
#include <memory>
#include <optional>

namespace velkor {

class Database;

// A report's rows read on a connection of their own, a slice at a time, into its book:
// the first page shows while later rows are still coming, and the shared connection
// stays free for the windows meanwhile.
class ReportStream {
public:
    // Runs the statement. Throws DbError for a statement the engine refuses, ReportError
    // for an unknown layout or a statement with fewer columns than the layout prints.
    ReportStream(Database& db, const ReportRequest& request, const QDate& today = QDate::currentDate());
    ~ReportStream();
    ReportStream(const ReportStream&) = delete;
    ReportStream& operator=(const ReportStream&) = delete;

    ReportBook& book() { return *book_; }
    const ReportBook& book() const { return *book_; }
    bool done() const { return book_->isComplete(); }
    // Reads rows for about `budgetMs` milliseconds, or until `pagesWanted` pages are laid
    // out; false once every row is in the book.
    bool readSome(int budgetMs, int pagesWanted = std::numeric_limits<int>::max());
    // Reads until page `page` (from 1) is laid out, or the rows end.
    void readUntilPage(int page);
    void readAll();

private:
    std::unique_ptr<Database> own_;
    std::optional<QSqlQuery> query_;
    std::unique_ptr<ReportBook> book_;
    std::unique_ptr<ReportRowFormatter> format_;
};

} // namespace velkor
