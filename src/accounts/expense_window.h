#pragma once

#include "accounts/expense_editor.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace velkor {

struct AppContext;
class ExpenseHeadGrid;
class Grid;

// frmExpenses, "Expenses Details": expenses under heads, the list from a date, the
// search by period and head with its report, and the heads themselves.
class ExpenseWindow : public QWidget {
    Q_OBJECT
public:
    explicit ExpenseWindow(AppContext& ctx, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildEntryPage();
    QWidget* buildSearchPage();
    QWidget* buildHeadPage();

    void bindEditor();
    // Runs a command of the editor; an engine error is shown.
    void run(const std::function<void()>& command);
    QWidget* box(ExpenseField f) const;
    void showField(ExpenseField f);
    void showRights();
    void showEntries();
    void sendSearch();

    AppContext& ctx_;
    ExpenseEditor editor_;
    bool maximised_ = false;

    QTabWidget* tabs_ = nullptr;
    // Page 0
    QLineEdit* serial_ = nullptr;
    QDateEdit* date_ = nullptr;
    QComboBox* head_ = nullptr;
    QPlainTextEdit* details_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QDateEdit* listFrom_ = nullptr;
    Grid* entries_ = nullptr;
    QLabel* entriesTotal_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* print_ = nullptr;
    // Page 1
    QCheckBox* byDate_ = nullptr;
    QCheckBox* byHead_ = nullptr;
    QLabel* fromLabel_ = nullptr;
    QLabel* toLabel_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QComboBox* searchHead_ = nullptr;
    Grid* results_ = nullptr;
    QLabel* resultsTotal_ = nullptr;
    QPushButton* showList_ = nullptr;
    QPushButton* report_ = nullptr;
    // Page 2
    ExpenseHeadGrid* heads_ = nullptr;
};

} // namespace velkor
