/*
 * Declares the account window's widget, which owns a PartyAccountEditor and the controls that
 * mirror it, and keeps the side and its captions fixed for the window's life. The header also
 * declares the registration that publishes the customer and supplier windows to the window host.
 */
#pragma once

#include "accounts/party_account_editor.h"

#include <QWidget>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velkor {

struct AppContext;
struct AccountCaptions;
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
    void bindEditor();
    QWidget* control(AccountField f) const;
    void showField(AccountField f);
    void showPickList(bool focus);
    void hidePickList();
    void showLedger();
    void moveFocus(AccountFocus focus);
    void report();

    AppContext& ctx_;
    const PartySide side_;
    // Bound in the constructor to one of two namespace-level caption sets, so it never dangles.
    const AccountCaptions& captions_;
    // Constructed in the initializer list after captions_ and before any control; it holds the
    // entry's state while the widgets only display it.
    PartyAccountEditor editor_;
    // Set on the first show so the window is maximised only once.
    bool maximised_ = false;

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
    // Hidden inside pickFrame_ until the editor asks for it.
    Grid* pickList_ = nullptr;
    Grid* ledger_ = nullptr;
};

class WindowHost;
// frmCustAcc and frmSuppAcc.
void registerPartyAccountWindows(WindowHost& host);

} // namespace velkor
