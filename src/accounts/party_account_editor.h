#pragma once

#include "accounts/ledger.h"
#include "accounts/party_account_store.h"
#include "data/prompter.h"
#include "data/query_ops.h"
#include "reports/report.h"

#include <QObject>
#include <array>
#include <optional>
#include <vector>

class QWidget;

namespace velkor {

class Database;
struct Session;

// The fields of a customer or supplier account window, by what they hold.
enum class AccountField {
    serial,
    code, // also the search text
    name,
    address,
    previousBalance,
    details,
    recovery,
    payments,
    newBalance,
};
inline constexpr int kAccountFieldCount = int(AccountField::newBalance) + 1;

// Where a rule sends the focus.
enum class AccountFocus { code, details, recovery, payments, clearCommand, ledger, pickList };

// One line of the ledger grid, read by name.
struct LedgerLine {
    QString serialText; // SNO as shown
    QString details;
    QString dueText;      // AmtDue as shown
    QString loweringText; // AmtRec / AmtPaid as shown
    double due = 0;
    double lowering = 0;
    double balance = 0;
    int origin = 0; // LOC: 0 by hand, else a document's
    qint64 entryId = 0;
};

// The money received from customers or paid to suppliers by hand: what may be entered,
// what Save checks and in which order, which entry Save writes, and the ledger shown.
// Messages go through the prompter; a window shows what this says.
class PartyAccountEditor : public QObject {
    Q_OBJECT
public:
    // A new entry, or one Save rewrites in place (loaded from the ledger, or saved here).
    enum class State { newEntry, editingEntry };

    PartyAccountEditor(Database& db, const Session& session, Prompter& prompter, PartySide side,
                       QObject* parent = nullptr);

    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }

    PartySide side() const { return side_; }
    State state() const { return entryId_ ? State::editingEntry : State::newEntry; }
    QString value(AccountField f) const { return values_[size_t(f)]; }
    bool canSave() const;
    bool canReport() const;
    bool headingFlag() const { return heading_; }

    // The ledger grid (newest serial first) and the party pick list.
    const GridData& ledger() const { return ledger_; }
    const GridData& pickList() const { return pickList_; }
    const std::vector<LedgerLine>& ledgerLines() const { return lines_; }
    // The ledger's next page (none after its last), added to ledger() and ledgerLines().
    std::vector<std::vector<QVariant>> moreLedgerRows();
    // How the ledger's cells read.
    static CellFormatter ledgerFormat();

    // The clear step of opening: empties the typed fields, reads the heading flag and the
    // rights. What it cannot read it goes on without.
    void clearStep();
    // The ledger of no party: its headings only.
    void showNoLedger();

    // What the user did.
    void input(AccountField f, const QString& text); // typed, or set by the window
    void enterInCode();                              // chooses the party
    void focusLeft(AccountField f);                  // an entry is a recovery or a payment
    void pick(int row);                              // Enter on the pick list; 0-based row

    // Commands.
    void clearEntry();
    void save();
    void editEntry(int row); // double-click on the ledger; 0-based row
    // The printed ledger of the party in the code field; none when the field is empty.
    std::optional<ReportRequest> report();

signals:
    void fieldChanged(velkor::AccountField field);
    void focusRequested(velkor::AccountFocus focus);
    void ledgerChanged();
    void pickListShown(bool focus); // filled anew; `focus`: the list takes the focus on its first row
    void pickListHidden();
    void commandsChanged();
    void saved(); // an entry was stored

private:
    void set(AccountField f, const QString& text);
    double number(AccountField f) const { return leadingNumber(value(f)); }
    qint64 partyCode() const { return qint64(number(AccountField::code)); }
    void emptyEntryFields();
    void liveSearch();
    void choose(const PartySummary& party);
    void fillLedger(qint64 code);
    // Reads one page into ledger_ and lines_; returns the page's values.
    std::vector<std::vector<QVariant>> readLedgerPage(const QString& statement, const QVariantList& binds);
    void recomputeNewBalance();
    void refuse(const QString& text, const QString& caption, AccountFocus focus);
    // The pick list's party code at a 0-based row.
    qint64 pickedCode(int row) const;

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    const PartySide side_;
    QWidget* dialogParent_ = nullptr;
    std::array<QString, kAccountFieldCount> values_{};
    bool heading_ = false;
    bool canSave_ = false;
    bool canReport_ = false;
    // The entry Save rewrites: the one edited or last saved here (none for a new entry).
    std::optional<qint64> entryId_;
    GridData ledger_;
    std::vector<LedgerLine> lines_;
    qint64 ledgerParty_ = 0;
    bool ledgerComplete_ = true;
    GridData pickList_;
};

} // namespace velkor
