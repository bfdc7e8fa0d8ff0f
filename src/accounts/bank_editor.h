#pragma once

#include "accounts/bank_ledger.h"
#include "data/number_rule.h"
#include "data/prompter.h"
#include "data/query_ops.h"
#include "reports/report.h"

#include <QDate>
#include <QObject>
#include <QStringList>
#include <array>
#include <optional>

class QWidget;

namespace velkor {

class Database;
struct Session;

// The pages of the bank window.
enum class BankPage { banks = 0, deposits = 1, withdrawals = 2, statement = 3 };

// The fields of a bank account (page 0).
enum class BankField { code, name, accountNo, accountTitle, contact };
inline constexpr int kBankFieldCount = int(BankField::contact) + 1;

// The fields of a deposit or a withdrawal (pages 1 and 2).
enum class EntryField { serial, details, amount };
inline constexpr int kEntryFieldCount = int(EntryField::amount) + 1;

// The bank accounts, their deposits and withdrawals, and the statement by period: what may
// be entered, what each command checks and in which order, and the lists shown. Messages
// go through the prompter; a window shows what this says.
class BankEditor : public QObject {
    Q_OBJECT
public:
    // A deposit or withdrawal page holds a new entry under the forecast number, or an entry
    // chosen by its number (loaded from the list, or typed), which Save corrects.
    enum class EntryState { newEntry, chosenEntry };

    BankEditor(Database& db, const Session& session, Prompter& prompter, QObject* parent = nullptr);

    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }

    // The rule of a numeric field; none for free text.
    static std::optional<NumberKind> numberRule(BankField f);
    static std::optional<NumberKind> numberRule(EntryField f);

    QString value(BankField f) const { return bank_[size_t(f)]; }
    QString value(EntryKind k, EntryField f) const { return page(k).values[size_t(f)]; }
    QDate date(EntryKind k) const { return page(k).date; }
    EntryState state(EntryKind k) const { return page(k).state; }
    bool isSerialLocked(EntryKind k) const { return page(k).serialLocked; }
    // The bank selection of a page and its heading (the chosen item).
    const QStringList& bankItems(EntryKind k) const { return page(k).bankItems; }
    QString heading(EntryKind k) const { return page(k).heading; }
    // The bank deposits and withdrawals go to.
    qint64 currentBank() const { return currentBank_; }
    bool headingFlag() const { return headingFlag_; }
    bool canSave() const { return canSave_; }
    bool canDelete() const { return canDelete_; }
    bool canReport() const { return canReport_; }

    const GridData& bankList() const { return bankList_; }
    const GridData& entries(EntryKind k) const { return page(k).list; }
    // "Current Balance:" of both entry pages.
    QString balanceText() const { return balance_; }

    // The statement page.
    const QStringList& statementBanks() const { return statementBanks_; }
    QDate statementFrom() const { return from_; }
    QDate statementTo() const { return to_; }
    StatementType statementType() const { return type_; }
    const GridData& statement() const { return statement_; }
    // The bank and period the statement list shows, for the sheet's title.
    QString statementTitle() const { return statementTitle_; }

    // Opening: the clear step, the balances rebuilt, the first bank current, the lists.
    void open();
    // The clear step, also every Clear command.
    void clearStep();
    void pageChanged(int page);

    // What the user did.
    void input(BankField f, const QString& text);
    void input(EntryKind k, EntryField f, const QString& text);
    void serialTyped(EntryKind k); // a number typed in the serial chooses that entry
    void setDate(EntryKind k, const QDate& date);
    void chooseBank(EntryKind k, int index); // an item of bankItems(k), or -1
    void chooseStatementBank(int index);     // an item of statementBanks(), or -1
    void setStatementFrom(const QDate& date);
    void setStatementTo(const QDate& date);
    void setStatementType(StatementType type);

    // Commands of page 0.
    void saveBankCommand();
    void deleteBankCommand();
    void loadBank(int row); // double-click on the bank list; 0-based row
    ReportRequest bankReport() const;
    // Commands of pages 1 and 2.
    void saveEntry(EntryKind k);
    void deleteEntry(EntryKind k);
    void loadEntry(EntryKind k, int row); // double-click on the page's list; 0-based row
    // Commands of page 3.
    void showList();
    ReportRequest statementReport();

signals:
    void bankFieldChanged(velkor::BankField field);
    void entryFieldChanged(velkor::EntryKind kind, velkor::EntryField field);
    void dateChanged(velkor::EntryKind kind);
    void serialLockChanged(velkor::EntryKind kind);
    void bankFocusRequested(velkor::BankField field);
    void entryFocusRequested(velkor::EntryKind kind, velkor::EntryField field);
    void pageRequested(velkor::BankPage page);
    void bankItemsChanged(velkor::EntryKind kind);
    void headingChanged(velkor::EntryKind kind);
    void statementBanksChanged();
    void statementCriteriaChanged();
    void bankListChanged();
    void entriesChanged(); // both pages' lists and the current balance
    void statementChanged();
    void commandsChanged();

private:
    struct EntryPage {
        explicit EntryPage(EntryKind k) : kind(k) {}
        EntryKind kind;
        std::array<QString, kEntryFieldCount> values{};
        QDate date;
        EntryState state = EntryState::newEntry;
        bool serialLocked = true;
        QStringList bankItems;
        QString heading;
        GridData list;
    };
    EntryPage& page(EntryKind k) { return k == EntryKind::Deposit ? deposits_ : withdrawals_; }
    const EntryPage& page(EntryKind k) const { return k == EntryKind::Deposit ? deposits_ : withdrawals_; }

    void set(BankField f, const QString& text);
    void set(EntryKind k, EntryField f, const QString& text);
    void setSerialLocked(EntryKind k, bool locked);
    void inform(const QString& text, const QString& caption);
    // Empties the page's details and amount and shows the next free number.
    void newEntry(EntryKind k);
    void fillBankList();
    void refreshEntries();
    void fillBankItems(EntryKind k);
    qint64 statementBank() const;
    QString statementBankText() const;

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    QWidget* dialogParent_ = nullptr;

    std::array<QString, kBankFieldCount> bank_{};
    EntryPage deposits_{EntryKind::Deposit};
    EntryPage withdrawals_{EntryKind::Withdrawal};
    qint64 currentBank_ = 1;
    bool headingFlag_ = false;
    bool canSave_ = false;
    bool canDelete_ = false;
    bool canReport_ = false;
    GridData bankList_;
    QString balance_ = QStringLiteral("0");

    QStringList statementBanks_;
    int statementIndex_ = -1;
    QDate from_ = QDate::currentDate();
    QDate to_ = QDate::currentDate();
    StatementType type_ = StatementType::All;
    GridData statement_;
    QString statementTitle_;
};

} // namespace velkor
