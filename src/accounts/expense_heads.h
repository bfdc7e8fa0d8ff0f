#pragma once

#include <QTableWidget>
#include <vector>

namespace velkor {

struct AppContext;

// DGEx: the expense heads as an editable table. Heads are changed in place, added in
// the blank last row and deleted with the Delete key, each as the rights allow; a head
// that expenses use is never deleted.
class ExpenseHeadGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit ExpenseHeadGrid(AppContext& ctx, QWidget* parent = nullptr);

    // Reads the heads again (code order), with a blank row for a new head when adding is allowed.
    void load();
    void setPermissions(bool add, bool change, bool remove);
    // The row of the blank new head, or -1.
    int newRow() const { return add_ ? int(codes_.size()) : -1; }
    // Asks, checks that no expense uses the head, and deletes it. False when nothing was deleted.
    bool deleteHeadAt(int row);

signals:
    void headsChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cellEdited(QTableWidgetItem* item);
    bool readCode(const QString& text, qint64& code, qint64 allowedExisting);
    void restore(int row, int column, const QString& text);
    void reloadSoon();

    AppContext& ctx_;
    bool add_ = false;
    bool change_ = false;
    bool remove_ = false;
    bool loading_ = false;
    std::vector<qint64> codes_; // stored code of each head row, in row order
};

} // namespace velkor
