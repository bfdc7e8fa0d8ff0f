/*
 * Holds the state of the bank window's four pages and carries out their commands against the
 * database: bank accounts, deposit and withdrawal entries, and the statement by period. Every
 * field change goes through set, which stores the text and emits a change signal only when the
 * text differs, so a window can mirror the editor without loops. Deposits and withdrawals share
 * one current bank, chosen on either entry page, and refreshEntries reloads both pages' lists and
 * the balance for it. Commands check their inputs in a fixed order, report the first problem
 * through the prompter with a focus request, and reload the lists after writing.
 */
#include "accounts/bank_editor.h"

#include "accounts/grid_rows.h"
#include "accounts/spreadsheet_export.h"
#include "data/database.h"
#include "users/session.h"

namespace velkor {

namespace {

// Both entry pages' bank selections and the statement's selection are filled from this query, in
// bank-code order.
const QString kBankItems = QStringLiteral("SELECT BID, Name FROM Bank ORDER BY BID");

// Any kind other than Deposit reads the withdrawal column of the page's list.
QString amountColumn(EntryKind k) {
    return k == EntryKind::Deposit ? QStringLiteral("Deposite") : QStringLiteral("Withdrawal");
}

} // namespace

BankEditor::BankEditor(Database& db, const Session& session, Prompter& prompter, QObject* parent)
    : QObject(parent), db_(db), session_(session), prompter_(prompter) {
    deposits_.date = withdrawals_.date = QDate::currentDate();
}

// On the bank page only the code is numeric; on the entry pages the serial follows the Code rule
// and the amount the Amount rule.
std::optional<NumberKind> BankEditor::numberRule(BankField f) {
    if (f == BankField::code)
        return NumberKind::Code;
    return std::nullopt;
}

std::optional<NumberKind> BankEditor::numberRule(EntryField f) {
    switch (f) {
    case EntryField::serial: return NumberKind::Code;
    case EntryField::amount: return NumberKind::Amount;
    case EntryField::details: break;
    }
    return std::nullopt;
}

// Writing the same text again does nothing and emits nothing, so a window that writes back what it
// shows does not loop.
void BankEditor::set(BankField f, const QString& text) {
    if (bank_[size_t(f)] == text)
        return;
    bank_[size_t(f)] = text;
    emit bankFieldChanged(f);
}

void BankEditor::set(EntryKind k, EntryField f, const QString& text) {
    if (page(k).values[size_t(f)] == text)
        return;
    page(k).values[size_t(f)] = text;
    emit entryFieldChanged(k, f);
}

void BankEditor::input(BankField f, const QString& text) {
    set(f, text);
}

void BankEditor::input(EntryKind k, EntryField f, const QString& text) {
    set(k, f, text);
}

// After this the next Save treats the serial as an existing entry's number rather than as a new
// one.
void BankEditor::serialTyped(EntryKind k) {
    page(k).state = EntryState::chosenEntry;
}

void BankEditor::setDate(EntryKind k, const QDate& date) {
    if (page(k).date == date)
        return;
    page(k).date = date;
    emit dateChanged(k);
}

void BankEditor::setSerialLocked(EntryKind k, bool locked) {
    if (page(k).serialLocked == locked)
        return;
    page(k).serialLocked = locked;
    emit serialLockChanged(k);
}

void BankEditor::inform(const QString& text, const QString& caption) {
    prompter_.inform(dialogParent_, text, caption, Icon::Critical);
}

// Order matters: clearStep forecasts numbers and reads rights first, and the balances are rebuilt
// before refreshEntries shows the current balance.
void BankEditor::open() {
    clearStep();
    rebuildBankBalances(db_);
    // Page 1's selection is still empty here, so the first bank is current.
    currentBank_ = deposits_.bankItems.isEmpty() ? 1 : codeOfListItem(deposits_.heading);
    refreshEntries();
    fillBankList();
}

// Fields are emptied one at a time through set, so each change is signalled. Each entry page gets
// a fresh forecast number and today's date, and the bank code shows the next free BID.
void BankEditor::clearStep() {
    for (int f = 0; f < kBankFieldCount; ++f)
        set(BankField(f), {});
    for (EntryKind k : {EntryKind::Deposit, EntryKind::Withdrawal}) {
        newEntry(k);
        setDate(k, QDate::currentDate());
    }
    set(BankField::code, QString::number(nextNumber(db_, QStringLiteral("Bank"), QStringLiteral("BID"))));
    // Rights and the heading flag are read again on every clear, and commandsChanged tells the
    // window to update its commands.
    headingFlag_ = velkor::headingFlag(db_, 6);
    canSave_ = session_.can(BankSection, Right::Save);
    canDelete_ = session_.can(BankSection, Right::Delete);
    canReport_ = session_.can(BankSection, Right::Reports);
    emit commandsChanged();
}

// Entering an entry page reloads its bank selection. Entering the statement page resets the period
// to run from the first of the current month through today; for example, the 17th of a month gives
// the 1st through the 17th. Every page change ends with the clear step.
void BankEditor::pageChanged(int index) {
    switch (BankPage(index)) {
    case BankPage::deposits: fillBankItems(EntryKind::Deposit); break;
    case BankPage::withdrawals: fillBankItems(EntryKind::Withdrawal); break;
    case BankPage::statement: {
        const QDate today = QDate::currentDate();
        from_ = QDate(today.year(), today.month(), 1);
        to_ = today;
        emit statementCriteriaChanged();
        statementBanks_ = listItems(db_, kBankItems, true, false);
        // The index is reset before the list is shown, so with no banks the statement is built for
        // empty bank text.
        statementIndex_ = -1;
        emit statementBanksChanged();
        // Filling the selection chooses its first bank, which shows the list.
        if (!statementBanks_.isEmpty())
            chooseStatementBank(0);
        showList();
        break;
    }
    case BankPage::banks: break;
    }
    clearStep();
}

void BankEditor::fillBankItems(EntryKind k) {
    EntryPage& p = page(k);
    p.bankItems = listItems(db_, kBankItems, true, false);
    emit bankItemsChanged(k);
    // Filling the selection chooses its first bank.
    if (!p.bankItems.isEmpty())
        chooseBank(k, 0);
}

// An index outside the items, such as -1, leaves an empty heading. The current bank falls back to
// 1 only when the selection has no items. Changing it on either entry page changes it for both
// pages.
void BankEditor::chooseBank(EntryKind k, int index) {
    EntryPage& p = page(k);
    p.heading = index >= 0 && index < p.bankItems.size() ? p.bankItems.at(index) : QString();
    currentBank_ = p.bankItems.isEmpty() ? 1 : codeOfListItem(p.heading);
    refreshEntries();
    emit headingChanged(k);
}

void BankEditor::fillBankList() {
    refill(bankList_, [&] { return openQuery(db_, bankListStatement()); });
    emit bankListChanged();
}

void BankEditor::refreshEntries() {
    for (EntryKind k : {EntryKind::Deposit, EntryKind::Withdrawal}) {
        const BoundStatement list = entryListStatement(k, currentBank_);
        refill(page(k).list, [&] { return openQuery(db_, list.sql, list.binds, datesAt({1})); });
    }
    // A bank with no entries shows "0"; otherwise the last balance is shown with two decimals, so
    // 1500 becomes "1500.00".
    balance_ = bankHasEntries(db_, currentBank_) ? QString::number(lastBankBalance(db_, currentBank_), 'f', 2)
                                                 : QStringLiteral("0");
    emit entriesChanged();
}

// Required fields are checked in display order, and only the first empty one is reported and
// focused. The code must then pass the Code rule before anything is written.
void BankEditor::saveBankCommand() {
    const struct {
        BankField field;
        const char* caption;
    } required[] = {{BankField::code, "SNO"},
                    {BankField::name, "Name"},
                    {BankField::accountNo, "Ac/No"},
                    {BankField::accountTitle, "Title"},
                    {BankField::contact, "Contact"}};
    for (const auto& r : required) {
        if (value(r.field).trimmed().isEmpty()) {
            inform(QStringLiteral("Enter the Box please"), QString::fromLatin1(r.caption));
            emit bankFocusRequested(r.field);
            return;
        }
    }
    const std::optional<qint64> code = parseNumber(value(BankField::code), NumberKind::Code);
    if (!code) {
        inform(numberRuleMessage(QStringLiteral("Code"), NumberKind::Code), QStringLiteral("SNO"));
        return;
    }
    // Only the bank list is reloaded here; the entry pages' selections keep their old items until
    // the page is entered again.
    saveBank(db_, BankAccount{*code, value(BankField::name), value(BankField::accountNo), value(BankField::contact),
                              value(BankField::accountTitle)});
    fillBankList();
}

// A bank that still has entries is not deleted, and a code that matches no bank sends focus to the
// name.
void BankEditor::deleteBankCommand() {
    // The bank shown in the Code field is the one the user means.
    switch (deleteBank(db_, qint64(leadingNumber(value(BankField::code))))) {
    case BankDeletion::Missing:
        inform(QStringLiteral("Enter a valid Bank  please"), QStringLiteral("Bank"));
        emit bankFocusRequested(BankField::name);
        return;
    case BankDeletion::HasEntries:
        inform(QStringLiteral("Bank Can not be deleted. Some records are attached to the Bank."),
               QStringLiteral("Bank"));
        return;
    case BankDeletion::Deleted: fillBankList(); return;
    }
}

void BankEditor::loadBank(int row) {
    // Without the Edit right a double-click changes nothing, and neither does a row outside the
    // list.
    if (!session_.can(BankSection, Right::Edit) || row < 0 || size_t(row) >= bankList_.rows.size())
        return;
    set(BankField::code, textAt(bankList_, row, QStringLiteral("BID")));
    set(BankField::name, textAt(bankList_, row, QStringLiteral("Name")));
    set(BankField::accountNo, textAt(bankList_, row, QStringLiteral("AccNo")));
    set(BankField::accountTitle, textAt(bankList_, row, QStringLiteral("AcTitle")));
    set(BankField::contact, textAt(bankList_, row, QStringLiteral("PhNo")));
}

ReportRequest BankEditor::bankReport() const {
    ReportRequest request;
    request.layout = QStringLiteral("rptBank");
    request.statement = bankReportStatement();
    request.heading = headingFlag_;
    return request;
}

// Checks stop at the first failure, in this order: serial present, details present, serial
// numeric, amount numeric, amount not zero, current bank stored, then confirmation for a stored
// entry.
void BankEditor::saveEntry(EntryKind k) {
    const bool deposit = k == EntryKind::Deposit;
    const QString serialCaption = deposit ? QStringLiteral("SNO") : QStringLiteral("BID");
    if (value(k, EntryField::serial).trimmed().isEmpty()) {
        inform(QStringLiteral("Fill the box Please"), serialCaption);
        // An empty serial is unlocked for typing, but focus is requested only on the deposit page.
        setSerialLocked(k, false);
        if (deposit)
            emit entryFocusRequested(k, EntryField::serial);
        return;
    }
    if (value(k, EntryField::details).trimmed().isEmpty()) {
        inform(QStringLiteral("Fill the box Please"), QStringLiteral("Details"));
        emit entryFocusRequested(k, EntryField::details);
        return;
    }
    const std::optional<qint64> serial = parseNumber(value(k, EntryField::serial), NumberKind::Code);
    if (!serial) {
        inform(numberRuleMessage(deposit ? QStringLiteral("S.No.") : QStringLiteral("TSNO."), NumberKind::Code),
               serialCaption);
        setSerialLocked(k, false);
        emit entryFocusRequested(k, EntryField::serial);
        return;
    }
    const std::optional<qint64> typedAmount = parseNumber(value(k, EntryField::amount), NumberKind::Amount);
    if (!typedAmount) {
        inform(numberRuleMessage(QStringLiteral("Amount"), NumberKind::Amount), QStringLiteral("Amount"));
        emit entryFocusRequested(k, EntryField::amount);
        return;
    }
    // The Amount rule yields a whole number, which is stored as a double. Zero passes that rule
    // but is refused here.
    const double amount = double(*typedAmount);
    if (amount == 0) {
        inform(QStringLiteral("Enter the Amount, please"), QStringLiteral("Null Value"));
        emit entryFocusRequested(k, EntryField::amount);
        return;
    }
    // An entry under a bank that is not stored would belong to no account.
    if (currentBank_ == 0 || !bankExists(db_, currentBank_)) {
        inform(QStringLiteral("Bank does not exist. Enter the Bank Name, please"), QStringLiteral("Bank ?"));
        // Only the deposit page sends the user to the banks page to enter a name.
        if (deposit) {
            emit pageRequested(BankPage::banks);
            emit bankFocusRequested(BankField::name);
        }
        return;
    }
    // A new entry never prompts. A chosen entry prompts only when the current bank already holds a
    // row with its number, so a typed number that is not stored is saved without asking.
    const bool fresh = state(k) == EntryState::newEntry;
    const BankEntry entry{*serial, currentBank_, date(k), value(k, EntryField::details), amount};
    // A stored entry is only ever changed on purpose: one loaded by a double-click, confirmed.
    const bool stored = !fresh && rowCount(db_, QStringLiteral("BStat"), QStringLiteral("BID = ? AND Nbr = ?"),
                                           {currentBank_, *serial}) > 0;
    // Declining leaves the stored entry and the page as they were.
    if (stored && !prompter_.ask(dialogParent_,
                                 QStringLiteral("Entry %1 is already saved. Do you want to change it?").arg(*serial),
                                 QStringLiteral("Bank"), Icon::Question, Answer::No))
        return;
    saveBankEntry(db_, k, entry, fresh);
    // The page moves on to a new entry, so a second Save never overwrites this one.
    newEntry(k);
    refreshEntries();
    fillBankList();
}

// The forecast number comes from BStat for both kinds, so both pages can show the same number
// until one of them saves.
void BankEditor::newEntry(EntryKind k) {
    set(k, EntryField::details, {});
    set(k, EntryField::amount, {});
    setSerialLocked(k, true);
    set(k, EntryField::serial, QString::number(nextNumber(db_, QStringLiteral("BStat"), QStringLiteral("Nbr"))));
    page(k).state = EntryState::newEntry;
}

void BankEditor::deleteEntry(EntryKind k) {
    // The entry is picked by the number at the start of the serial field under the current bank,
    // whatever the page's state. Declining deletes nothing.
    if (!prompter_.ask(dialogParent_, QStringLiteral("Are you sure to delete the Entry?"), programTitle(),
                       Icon::Question, Answer::No))
        return;
    deleteBankEntry(db_, currentBank_, qint64(leadingNumber(value(k, EntryField::serial))));
    refreshEntries();
    fillBankList();
}

// Loading marks the entry as chosen, so Save updates it after asking. Without the Edit right, or
// for a row outside the list, nothing changes.
void BankEditor::loadEntry(EntryKind k, int row) {
    const GridData& list = page(k).list;
    if (!session_.can(BankSection, Right::Edit) || row < 0 || size_t(row) >= list.rows.size())
        return;
    set(k, EntryField::serial, textAt(list, row, QStringLiteral("Nbr")));
    page(k).state = EntryState::chosenEntry;
    set(k, EntryField::details, textAt(list, row, QStringLiteral("Detail")));
    set(k, EntryField::amount, textAt(list, row, amountColumn(k)));
}

// Choosing a bank refreshes the list at once, while date and type changes wait for showList.
void BankEditor::chooseStatementBank(int index) {
    statementIndex_ = index;
    showList();
}

void BankEditor::setStatementFrom(const QDate& date) {
    from_ = date;
}

void BankEditor::setStatementTo(const QDate& date) {
    to_ = date;
}

void BankEditor::setStatementType(StatementType type) {
    type_ = type;
}

// Index -1, or one past the end, gives empty text.
QString BankEditor::statementBankText() const {
    return statementIndex_ >= 0 && statementIndex_ < statementBanks_.size() ? statementBanks_.at(statementIndex_)
                                                                            : QString();
}

qint64 BankEditor::statementBank() const {
    return codeOfListItem(statementBankText());
}

void BankEditor::showList() {
    const BoundStatement s = bankStatement(type_, statementBank(), from_, to_);
    refill(statement_, [&] { return openQuery(db_, s.sql, s.binds, datesAt({1})); });
    // What the list shows, for the sheet's title: the pickers may change before the export.
    statementTitle_ = QStringLiteral("Bank : ") + statementBankText() + QStringLiteral("   ") +
                      statementPeriodText(from_, to_, type_);
    emit statementChanged();
}

// The statement is rebuilt from the current pickers rather than taken from the shown list, so the
// report reflects changes made since the last showList. The labels carry the bank, the period and
// the opening balance as of the start date.
ReportRequest BankEditor::statementReport() {
    const BoundStatement s = bankStatement(type_, statementBank(), from_, to_);
    ReportRequest request;
    request.layout = QStringLiteral("rptBankStat");
    request.statement = s.sql;
    request.binds = s.binds;
    request.heading = headingFlag_;
    request.labels.insert(QStringLiteral("Label11"), QStringLiteral("Bank : ") + statementBankText());
    request.labels.insert(QStringLiteral("Label15"), statementPeriodText(from_, to_, type_));
    request.labels.insert(QStringLiteral("Label6"), openingBalanceText(db_, statementBank(), from_));
    return request;
}

} // namespace velkor
