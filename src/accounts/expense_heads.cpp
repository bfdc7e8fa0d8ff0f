/*
 * A two-column QTableWidget of expense heads, with ExpenseHeadEditor deciding what each edit and
 * each Delete key does. load() refills the rows from the editor and adds a blank last row when
 * adding is allowed. While the grid writes its own items, loading_ keeps itemChanged from reaching
 * the editor. cellEdited hands each user edit to the editor. A stored outcome reloads on a
 * zero-delay timer and emits headsChanged, so other views can pick up the new heads.
 */
#include "accounts/expense_heads.h"

#include "ui/app_context.h"
#include "ui/prompter.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

namespace velkor {

namespace {
// Widths are given in twips and divided by 15: 800 gives 53 px and 3500 gives 233 px, after
// integer division.
constexpr int kTwipsPerPixel = 15;
} // namespace

ExpenseHeadGrid::ExpenseHeadGrid(AppContext& ctx, QWidget* parent)
    : QTableWidget(parent), ctx_(ctx), editor_(ctx.db, ctx.prompter) {
    editor_.setDialogParent(this);
    setObjectName(QStringLiteral("DGEx"));
    setColumnCount(2);
    setHorizontalHeaderLabels({QStringLiteral("EHead"), QStringLiteral("HName")});
    horizontalHeader()->setMinimumSectionSize(0); // the designed widths, whatever the font
    setColumnWidth(0, 800 / kTwipsPerPixel);
    setColumnWidth(1, 3500 / kTwipsPerPixel);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // With AnyKeyPressed, typing starts an edit. The Delete key is caught in keyPressEvent when no
    // edit is open.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(this, &QTableWidget::itemChanged, this, &ExpenseHeadGrid::cellEdited);
}

void ExpenseHeadGrid::load() {
    // The flag stays set through setRowCount and setItem, so the grid's own writes are not treated
    // as edits.
    loading_ = true;
    setRowCount(0);
    editor_.load();
    const std::vector<ExpenseHead>& heads = editor_.heads();
    // The blank row sits at index heads.size(), the same row the editor reports as new.
    setRowCount(int(heads.size()) + (editor_.canAdd() ? 1 : 0));
    const Qt::ItemFlags stored =
        Qt::ItemIsSelectable | Qt::ItemIsEnabled | (editor_.canChange() ? Qt::ItemIsEditable : Qt::NoItemFlags);
    for (int r = 0; r < int(heads.size()); ++r) {
        auto* codeItem = new QTableWidgetItem(QString::number(heads[size_t(r)].code));
        auto* nameItem = new QTableWidgetItem(heads[size_t(r)].name);
        for (QTableWidgetItem* item : {codeItem, nameItem})
            item->setFlags(stored);
        setItem(r, 0, codeItem);
        setItem(r, 1, nameItem);
    }
    if (editor_.canAdd())
        for (int c = 0; c < 2; ++c)
            setItem(int(heads.size()), c, new QTableWidgetItem);
    loading_ = false;
}

void ExpenseHeadGrid::restore(int row, int column, const QString& text) {
    loading_ = true;
    // The restored text is written under loading_, so it does not come back as an edit.
    if (QTableWidgetItem* it = item(row, column))
        it->setText(text);
    loading_ = false;
}

void ExpenseHeadGrid::reloadSoon() {
    // Not from inside the edit that is still being committed.
    QTimer::singleShot(0, this, [this] {
        guarded(ctx_, this, [&] { load(); });
        emit headsChanged();
    });
}

void ExpenseHeadGrid::cellEdited(QTableWidgetItem* changed) {
    if (loading_)
        return;
    const int row = changed->row();
    const QString codeText = item(row, 0) ? item(row, 0)->text() : QString();
    const QString name = item(row, 1) ? item(row, 1)->text() : QString();
    switch (editor_.edit(row, changed->column() == 0, codeText, name)) {
    case ExpenseHeadEditor::Outcome::stored: reloadSoon(); break;
    case ExpenseHeadEditor::Outcome::refused:
        // Only a stored row's code cell is put back to its stored code. A refused new row keeps
        // what was typed.
        if (row != newRow() && row >= 0 && row < int(editor_.heads().size()))
            restore(row, 0, QString::number(editor_.heads()[size_t(row)].code));
        break;
    case ExpenseHeadEditor::Outcome::waiting: break;
    }
}

bool ExpenseHeadGrid::deleteHeadAt(int row) {
    const bool deleted = editor_.deleteAt(row);
    if (deleted) {
        // deleteAt has already read the heads again; load() also rebuilds the rows and the blank
        // new row.
        load();
        emit headsChanged();
    }
    return deleted;
}

void ExpenseHeadGrid::keyPressEvent(QKeyEvent* event) {
    // Outside an edit, Delete removes the current row. Inside an open editor the key goes to the
    // base class, so it still deletes text.
    if (event->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
        deleteHeadAt(currentRow());
        return;
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace velkor
