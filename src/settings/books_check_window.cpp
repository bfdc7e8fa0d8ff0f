/*
 * Shows what the check of the books finds in a four-column table and lets the administrator
 * rewrite the derived figures. The constructor builds the widgets and queues check() on the event
 * loop. check() passes the result of checkBooks to list(), which fills the table, counts the
 * derived differences into derived_ and enables Repair only when that count is above zero.
 * repair() asks first, quoting derived_, then runs repairBooks into the folder from
 * repairCopyFolder and lists what the second check still finds. Both actions run inside guarded
 * with a wait cursor.
 */
#include "settings/books_check_window.h"

#include "ui/named_controls.h"
#include "settings/books_check.h"
#include "ui/app_context.h"
#include "ui/prompter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace velkor {

namespace {

// Used both as the window title and as the caption of every prompt this window shows.
const QString kCaption = QStringLiteral("Check the Books");

// The wait cursor for as long as a piece of work runs.
struct Busy {
    // The destructor also runs when the work throws, so the wait cursor is lifted on error as well
    // as on success.
    Busy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Busy() { QApplication::restoreOverrideCursor(); }
};

} // namespace

BooksCheckWindow::BooksCheckWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("frmBooksCheck"));
    setWindowTitle(kCaption);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("LbSummary"));
    summary_->setWordWrap(true);
    // Starts with no rows; list() sets the row count, and the four columns take a difference's
    // table, key, stored and computed texts in that order.
    list_ = new QTableWidget(0, 4, this);
    list_->setObjectName(QStringLiteral("GrdDifferences"));
    list_->setHorizontalHeaderLabels({QStringLiteral("Table"), QStringLiteral("Row and figure"),
                                      QStringLiteral("Stored"), QStringLiteral("Computed")});
    // Only the row-and-figure column stretches, since its keys such as "CID=12 SNO=3 Balance" are
    // the longest texts.
    list_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the table for the buttons instead of moving from cell to cell.
    list_->setTabKeyNavigation(false);
    auto* checkButton = namedButton(this, "cmdCheck", QStringLiteral("&Check"));
    repair_ = namedButton(this, "cmdRepair", QStringLiteral("&Repair"));
    auto* closeButton = namedButton(this, "cmdClose", QStringLiteral("Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(checkButton);
    buttons->addWidget(repair_);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    connect(checkButton, &QPushButton::clicked, this, &BooksCheckWindow::check);
    connect(repair_, &QPushButton::clicked, this, &BooksCheckWindow::repair);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    // Repair stays off until a check has listed at least one derived figure.
    repair_->setEnabled(false);
    // Opened to be used: the check runs as soon as the window stands.
    QTimer::singleShot(0, this, &BooksCheckWindow::check);
}

// setRowCount replaces the previous list, and derived_ restarts at zero, so both always describe
// this list alone. Example: 5 differences, 3 with a repair statement, give "5 differences: 3
// figures ..., 2 broken links" and Repair enabled; 5 broken links and no derived figure leave
// Repair disabled.
void BooksCheckWindow::list(const std::vector<BookDifference>& found) {
    list_->setRowCount(int(found.size()));
    derived_ = 0;
    for (int r = 0; r < int(found.size()); ++r) {
        const BookDifference& d = found[size_t(r)];
        derived_ += d.derived() ? 1 : 0;
        const QStringList cells{d.table, d.key, d.stored, d.computed};
        for (int c = 0; c < cells.size(); ++c)
            list_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    list_->resizeColumnToContents(0);
    const int links = int(found.size()) - derived_;
    if (found.empty())
        summary_->setText(QStringLiteral("The books agree."));
    else
        summary_->setText(QStringLiteral("%1 differences: %2 figures that Repair rewrites from the documents and "
                                         "entries, %3 broken links that Repair lists and never deletes.")
                              .arg(found.size())
                              .arg(derived_)
                              .arg(links));
    repair_->setEnabled(derived_ > 0);
}

// Busy sits inside the lambda, so the cursor is restored before any error reaches guarded and is
// shown.
void BooksCheckWindow::check() {
    guarded(ctx_, this, [&] {
        const Busy busy;
        list(checkBooks(ctx_.db));
    });
}

// The question defaults to No, and the count it quotes is derived_ from the list now on screen.
void BooksCheckWindow::repair() {
    if (!ctx_.prompter.ask(this,
                           QStringLiteral("Repair makes a copy of the shop, then rewrites %1 figures (quantities, "
                                          "running balances, balances, serials) from the documents and entries. "
                                          "Broken links are not changed. Repair now?")
                               .arg(derived_),
                           kCaption, Icon::Question, Answer::No))
        return;
    guarded(ctx_, this, [&] {
        RepairOutcome outcome;
        // Only RepairRefused is caught here and shown with its own text and caption; other errors
        // pass on to guarded. Busy ends with the try block, so the message is never under the wait
        // cursor.
        try {
            const Busy busy;
            outcome = repairBooks(ctx_.db, repairCopyFolder(ctx_.db));
        } catch (const RepairRefused& e) {
            ctx_.prompter.inform(this, e.text(), e.caption(), Icon::Critical);
            return;
        }
        // The table now shows the second check, so Repair stays enabled only if derived figures
        // are still found.
        list(outcome.remaining);
        ctx_.prompter.inform(this,
                             QStringLiteral("The shop was copied to %1.\n%2 figures were rewritten.")
                                 .arg(outcome.copyPath)
                                 .arg(outcome.repaired),
                             kCaption, Icon::Information);
    });
}

} // namespace velkor
