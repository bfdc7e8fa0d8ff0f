#pragma once

#include "accounts/expense_head_editor.h"

#include <QTableWidget>

namespace velkor {

struct AppContext;

// DGEx: the expense heads as an editable table, a view of ExpenseHeadEditor: heads are
// changed in place, added in the blank last row and deleted with the Delete key.
class ExpenseHeadGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit ExpenseHeadGrid(AppContext& ctx, QWidget* parent = nullptr);

    // Reads the heads again (code order), with a blank row for a new head when adding is allowed.
    void load();
    void setPermissions(bool add, bool change, bool remove) { editor_.setPermissions(add, change, remove); }
    // The row of the blank new head, or -1.
    int newRow() const { return editor_.newRow(); }
    // Asks, checks that no expense uses the head, and deletes it. False when nothing was deleted.
    bool deleteHeadAt(int row);

signals:
    void headsChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cellEdited(QTableWidgetItem* item);
    void restore(int row, int column, const QString& text);
    void reloadSoon();

    AppContext& ctx_;
    ExpenseHeadEditor editor_;
    bool loading_ = false;
};

} // namespace velkor
