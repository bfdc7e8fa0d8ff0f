#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace velkor {

struct AppContext;
struct BookDifference;

// frmBooksCheck: the administrator's check of the books, with its differences listed and
// the repair of the derived figures.
class BooksCheckWindow : public QWidget {
    Q_OBJECT
public:
    explicit BooksCheckWindow(AppContext& ctx, QWidget* parent = nullptr);

    void check();
    void repair();

private:
    void list(const std::vector<BookDifference>& found);

    AppContext& ctx_;
    QTableWidget* list_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* repair_ = nullptr;
    int derived_ = 0;
};

} // namespace velkor
