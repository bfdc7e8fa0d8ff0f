#pragma once

#include "accounts/bank_editor.h"
#include "accounts/spreadsheet_export_grid.h"

#include <QWidget>
#include <utility>
#include <vector>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace velkor {

struct AppContext;
class Grid;

// frmBank, "Bank Ledger": the bank accounts, their deposits and withdrawals, and the
// statement by period with its report and spreadsheet export.
class BankWindow : public QWidget {
    Q_OBJECT
public:
    explicit BankWindow(AppContext& ctx, QWidget* parent = nullptr);

    // The bank that deposits and withdrawals go to.
    qint64 currentBank() const { return editor_.currentBank(); }
    // The export's save dialog and spreadsheet program (tests replace them).
    SpreadsheetExporter& exporter() { return exporter_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Deposits and withdrawals share one page; this is what differs.
    struct EntryPage {
        EntryKind kind;
        QComboBox* bank = nullptr;
        QLineEdit* serial = nullptr;
        QDateEdit* date = nullptr;
        QPlainTextEdit* details = nullptr;
        QLineEdit* amount = nullptr;
        QLabel* heading = nullptr;
        QLabel* balance = nullptr;
        Grid* grid = nullptr;
        QPushButton* save = nullptr;
        QPushButton* remove = nullptr;
        QPushButton* clear = nullptr;
    };
    EntryPage& page(EntryKind k) { return k == EntryKind::Deposit ? deposits_ : withdrawals_; }

    QWidget* buildBankPage();
    QWidget* buildEntryPage(EntryPage& page);
    QWidget* buildStatementPage();
    void bindEditor();
    void bindEntryPages();
    void bindStatementPage();

    // Runs a command of the editor; an engine error is shown.
    void run(const std::function<void()>& command);
    QLineEdit* bankBox(BankField f) const;
    QWidget* entryBox(EntryKind k, EntryField f);
    void showBankField(BankField f);
    void showEntryField(EntryKind k, EntryField f);
    void showRights();
    void showBankList();
    void showEntries();
    void showStatement();
    StatementType checkedType() const;
    void exportClicked();

    AppContext& ctx_;
    BankEditor editor_;
    bool maximised_ = false;
    SpreadsheetExporter exporter_;

    QTabWidget* tabs_ = nullptr;
    // Page 0
    QLineEdit* bankCode_ = nullptr;
    QLineEdit* bankName_ = nullptr;
    QLineEdit* accountNo_ = nullptr;
    QLineEdit* accountTitle_ = nullptr;
    QLineEdit* contact_ = nullptr;
    Grid* bankList_ = nullptr;
    QPushButton* saveBank_ = nullptr;
    QPushButton* deleteBank_ = nullptr;
    QPushButton* bankReport_ = nullptr;
    // Pages 1 and 2
    EntryPage deposits_{EntryKind::Deposit};
    EntryPage withdrawals_{EntryKind::Withdrawal};
    // Page 3
    QComboBox* statementBank_ = nullptr;
    QDateEdit* fromDate_ = nullptr;
    QDateEdit* toDate_ = nullptr;
    std::vector<std::pair<StatementType, QRadioButton*>> typeOptions_;
    QProgressBar* progress_ = nullptr;
    QLabel* exported_ = nullptr; // where the last export went
    Grid* statement_ = nullptr;
    QPushButton* showList_ = nullptr;
    QPushButton* statementReport_ = nullptr;
    QPushButton* toExcel_ = nullptr;
};

} // namespace velkor
