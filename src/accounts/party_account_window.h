#pragma once

#include "accounts/ledger.h"

#include <QWidget>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velkor {

struct AppContext;
struct AccountKind;
struct PartySummary;
class Grid;

// frmCustAcc / frmSuppAcc: money received from customers or paid to suppliers by hand,
// and the chosen party's ledger. One class; the side decides tables and arithmetic.
class PartyAccountWindow : public QWidget {
    Q_OBJECT
public:
    PartyAccountWindow(AppContext& ctx, PartySide side, QWidget* parent = nullptr);

    PartySide side() const { return side_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildFields();
    void clearStep();
    void clearEntry();
    // No party found: the entry's fields empty; serial, code and ledger stay.
    void emptyEntryFields();
    void liveSearch(const QString& text);
    void lookupCode();
    void pickFromList();
    void choose(const PartySummary& party);
    void hidePickList();
    void fillLedger(qint64 code);
    void recomputeNewBalance();
    void save();
    void editEntry(int row);
    void report();
    bool refuse(QWidget* field, const QString& text, const QString& caption);

    AppContext& ctx_;
    const PartySide side_;
    const AccountKind& kind_;
    bool heading_ = false;
    bool maximised_ = false;
    // The entry Save rewrites: the one edited or last saved here (none for a new entry).
    std::optional<qint64> entryId_;

    QLabel* serial_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* address_ = nullptr;
    QLabel* previousBalance_ = nullptr;
    QLineEdit* details_ = nullptr;
    QLineEdit* recovery_ = nullptr;
    QLineEdit* payments_ = nullptr;
    QLineEdit* newBalance_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QPushButton* reportButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QGroupBox* pickFrame_ = nullptr;
    Grid* pickList_ = nullptr;
    Grid* ledger_ = nullptr;
};

class WindowHost;
// frmCustAcc and frmSuppAcc.
void registerPartyAccountWindows(WindowHost& host);

} // namespace velkor
