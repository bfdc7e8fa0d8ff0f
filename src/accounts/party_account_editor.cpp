/*
 * Drives a customer or supplier account window. Every field change goes through set, which signals
 * the window and, for the code, reruns the live search or, for Recovery and Payments, recomputes
 * the new balance. Choosing a party, by Enter in the code field or from the pick list, loads its
 * summary, its next serial and the first ledger page; editEntry instead loads a hand-made ledger
 * line and keeps its EntryID, so the next Save rewrites that entry in place. Save checks its
 * fields in a fixed order, writes through saveHandEntry and reloads the ledger. The side's
 * AccountRules decide the wording, the rights section, the sign of Recovery and where the focus
 * goes after clearing.
 */
#include "accounts/party_account_editor.h"

#include "accounts/grid_rows.h"
#include "data/database.h"
#include "data/dialect.h"
#include "data/logging.h"
#include "data/number_rule.h"
#include "users/session.h"

namespace velkor {

namespace {

// What differs between the customer and the supplier rules.
struct AccountRules {
    const char* partyWord; // in the refusal of an unknown code
    int section;           // rights section
    int headingRow;        // Info row of the report-heading flag
    bool editNeedsRight;
    bool recoveryRaises; // Recovery raises the balance (supplier) or lowers it (customer)
    bool clearFocusesCode;
    const char* layout;
    const char* namePrefix;
};

// Fields follow AccountRules' order: the customer needs the Edit right to load a ledger line, and
// its Recovery lowers the balance; the supplier reverses both and sends the focus to the code
// field on clearing.
const AccountRules kCustomer{"customer", CustomerAccounts, 5, true, false, false, "rptCustAcc", "Customer Name : "};
const AccountRules kSupplier{"supplier", SupplierAccounts, 4, false, true, true, "rptSuppAcc", "Supplier Name : "};

const AccountRules& rulesOf(PartySide side) {
    return side == PartySide::Customer ? kCustomer : kSupplier;
}

// Fills the ledger of no party: headings only.
constexpr qint64 kNoParty = 999124121;
// Ledger rows read at a time: more than a screen, so scrolling asks for the next page
// well before its end.
constexpr qint64 kLedgerPage = 200;

} // namespace

PartyAccountEditor::PartyAccountEditor(Database& db, const Session& session, Prompter& prompter, PartySide side,
                                       QObject* parent)
    : QObject(parent), db_(db), session_(session), prompter_(prompter), side_(side) {}

bool PartyAccountEditor::canSave() const {
    return canSave_;
}

bool PartyAccountEditor::canReport() const {
    return canReport_;
}

// An unchanged value returns at once, so no signal is sent and no search or balance is recomputed.
void PartyAccountEditor::set(AccountField f, const QString& text) {
    if (values_[size_t(f)] == text)
        return;
    values_[size_t(f)] = text;
    emit fieldChanged(f);
    switch (f) {
    case AccountField::code: liveSearch(); break;
    case AccountField::recovery:
    case AccountField::payments: recomputeNewBalance(); break;
    default: break;
    }
}

void PartyAccountEditor::input(AccountField f, const QString& text) {
    set(f, text);
}

// The rights are read even when the heading flag cannot be, because the catch covers only the
// heading read.
void PartyAccountEditor::clearStep() {
    for (AccountField f : {AccountField::code, AccountField::details, AccountField::recovery, AccountField::payments,
                           AccountField::newBalance})
        set(f, {});
    entryId_.reset();
    const AccountRules& rules = rulesOf(side_);
    try {
        heading_ = velkor::headingFlag(db_, rules.headingRow);
    } catch (const DbError& e) {
        // The clear step goes on without what it could not read.
        qCWarning(lcDb).noquote() << e.text();
    }
    canSave_ = session_.can(rules.section, Right::Save);
    canReport_ = session_.can(rules.section, Right::Reports);
    emit commandsChanged();
}

void PartyAccountEditor::showNoLedger() {
    fillLedger(kNoParty);
}

// Dropping entryId_ makes the next Save insert a new entry instead of rewriting the one last
// loaded or saved.
void PartyAccountEditor::clearEntry() {
    set(AccountField::serial, {});
    entryId_.reset();
    emptyEntryFields();
    if (rulesOf(side_).clearFocusesCode)
        emit focusRequested(AccountFocus::code);
}

void PartyAccountEditor::emptyEntryFields() {
    for (AccountField f :
         {AccountField::recovery, AccountField::payments, AccountField::newBalance, AccountField::address,
          AccountField::name, AccountField::previousBalance, AccountField::details})
        set(f, {});
}

// Runs on every change to the code, including the ones choose and pick make; an empty result hides
// the list, otherwise it is shown without taking the focus.
void PartyAccountEditor::liveSearch() {
    refill(pickList_, [&] {
        return openQuery(db_, liveSearchStatement(side_), {Dialect::containsPattern(value(AccountField::code))});
    });
    if (pickList_.rows.empty())
        emit pickListHidden();
    else
        emit pickListShown(false);
}

// The code field's text serves both as a code, through its leading number, and as a name pattern;
// with no match the entry fields are emptied but the typed code stays, and with several matches
// the wider pick list is shown and takes the focus.
void PartyAccountEditor::enterInCode() {
    const QString text = value(AccountField::code);
    const QList<PartySummary> found = findRegularParties(db_, side_, qint64(leadingNumber(text)), text);
    if (found.isEmpty()) {
        emptyEntryFields();
    } else if (found.size() == 1) {
        choose(found.first());
    } else {
        // This list also shows counter parties, with the balance as a whole number.
        pickList_ = openQuery(db_, pickListStatement(side_), {Dialect::containsPattern(text)},
                              [](int column, const QVariant& v) {
                                  // Column 3 is Balance, shown rounded halves to even: 2.5 reads 2
                                  // and 3.5 reads 4; other cells read as usual.
                                  return column == 3 ? plainNumber(double(roundHalfEven(v.toDouble()))) : cellText(v);
                              });
        emit pickListShown(true);
    }
}

qint64 PartyAccountEditor::pickedCode(int row) const {
    return valueAt(pickList_, row, ledgerNames(side_).code).toLongLong();
}

// Rows outside the pick list's values are ignored.
void PartyAccountEditor::pick(int row) {
    if (row < 0 || size_t(row) >= pickList_.values.size())
        return;
    // The code is read before setting the field, because setting it reruns the live search, which
    // refills pickList_ and would shift the rows.
    const qint64 code = pickedCode(row);
    set(AccountField::code, QString::number(code));
    // The row picked is the party chosen, whatever other names hold its digits.
    struct HideAtEnd {
        PartyAccountEditor* editor;
        // Runs on every way out of pick, including a DbError from the lookup below, so the list is
        // always hidden and the focus moved to Details.
        ~HideAtEnd() {
            emit editor->pickListHidden();
            emit editor->focusRequested(AccountFocus::details);
        }
    } hide{this};
    // The picked row may be a counter party, since the pick-list statement does not filter on Typ;
    // regularParty then finds nothing and the entry fields are emptied.
    if (const std::optional<PartySummary> party = regularParty(db_, side_, code))
        choose(*party);
    else
        emptyEntryFields();
}

void PartyAccountEditor::choose(const PartySummary& party) {
    set(AccountField::code, QString::number(party.code));
    set(AccountField::name, party.name);
    set(AccountField::address, party.address);
    set(AccountField::previousBalance, plainNumber(party.balance));
    set(AccountField::details, {});
    set(AccountField::recovery, QStringLiteral("0"));
    set(AccountField::payments, QStringLiteral("0"));
    // Called directly because set skips unchanged values: if Recovery and Payments already read
    // "0", no recomputation would follow the new previous balance.
    recomputeNewBalance();
    entryId_.reset();
    set(AccountField::serial, QString::number(nextEntrySerial(db_, side_, party.code)));
    fillLedger(party.code);
    emit focusRequested(AccountFocus::details);
}

CellFormatter PartyAccountEditor::ledgerFormat() {
    return datesAt({1});
}

// Starts from an empty ledger marked complete, so a failed read leaves moreLedgerRows with nothing
// to fetch.
void PartyAccountEditor::fillLedger(qint64 code) {
    lines_.clear();
    ledger_ = {};
    ledgerParty_ = code;
    ledgerComplete_ = true;
    try {
        readLedgerPage(ledgerGridStatement(side_), {code, kLedgerPage});
    } catch (const DbError&) {
        // On a read error the grid is emptied and signalled before the error is passed on, so the
        // window never keeps the previous party's rows.
        ledger_ = {};
        lines_.clear();
        emit ledgerChanged();
        throw;
    }
    emit ledgerChanged();
}

// Continues after the last row read: ledgerPageStatement asks for rows with a lower SNO, or the
// same SNO and a lower EntryID, matching the grid's SNO DESC, EntryID DESC order; the serial is
// bound twice for its two placeholders.
std::vector<std::vector<QVariant>> PartyAccountEditor::moreLedgerRows() {
    if (ledgerComplete_ || lines_.empty())
        return {};
    const qint64 serial = valueAt(ledger_, int(ledger_.values.size()) - 1, QStringLiteral("SNO")).toLongLong();
    return readLedgerPage(ledgerPageStatement(side_),
                          {ledgerParty_, serial, serial, lines_.back().entryId, kLedgerPage});
}

std::vector<std::vector<QVariant>> PartyAccountEditor::readLedgerPage(const QString& statement,
                                                                      const QVariantList& binds) {
    GridData page = openQuery(db_, statement, binds, ledgerFormat());
    // A short page marks the end; a page of exactly 200 rows leaves the ledger open, and the next
    // call reads an empty page and then marks it complete.
    ledgerComplete_ = qint64(page.values.size()) < kLedgerPage;
    const LedgerNames& n = ledgerNames(side_);
    for (int r = 0; r < int(page.values.size()); ++r) {
        LedgerLine line;
        line.serialText = textAt(page, r, QStringLiteral("SNO"));
        line.details = textAt(page, r, QStringLiteral("Details"));
        line.dueText = textAt(page, r, QStringLiteral("AmtDue"));
        line.loweringText = textAt(page, r, n.lowering);
        line.due = valueAt(page, r, QStringLiteral("AmtDue")).toDouble();
        line.lowering = valueAt(page, r, n.lowering).toDouble();
        line.balance = valueAt(page, r, QStringLiteral("Balance")).toDouble();
        line.origin = valueAt(page, r, QStringLiteral("LOC")).toInt();
        line.entryId = valueAt(page, r, QStringLiteral("EntryID")).toLongLong();
        lines_.push_back(line);
    }
    // Headings are taken from the first page only; later pages add rows and values.
    if (ledger_.headers.isEmpty())
        ledger_.headers = page.headers;
    ledger_.rows.insert(ledger_.rows.end(), page.rows.begin(), page.rows.end());
    ledger_.values.insert(ledger_.values.end(), page.values.begin(), page.values.end());
    return std::move(page.values);
}

void PartyAccountEditor::recomputeNewBalance() {
    // Example: previous 1000, Recovery 200, Payments 0 gives 1200 for a supplier and 800 for a
    // customer.
    const double sign = rulesOf(side_).recoveryRaises ? 1 : -1;
    const double result = number(AccountField::previousBalance) + sign * number(AccountField::recovery) -
                          sign * number(AccountField::payments);
    set(AccountField::newBalance, plainNumber(result));
}

// Leaving one amount while it is nonzero zeroes the other, so at most one of them holds a value.
void PartyAccountEditor::focusLeft(AccountField f) {
    // An entry is either a recovery or a payment.
    if (f == AccountField::recovery && number(AccountField::recovery) != 0)
        set(AccountField::payments, QStringLiteral("0"));
    if (f == AccountField::payments && number(AccountField::payments) != 0)
        set(AccountField::recovery, QStringLiteral("0"));
}

void PartyAccountEditor::refuse(const QString& text, const QString& caption, AccountFocus focus) {
    prompter_.inform(dialogParent_, text, caption, Icon::Critical);
    emit focusRequested(focus);
}

// Checks in this order: the Save right, the code, the details, both amounts as whole numbers
// (Recovery named first when both fail), at least one amount nonzero, then a regular party with
// that code.
void PartyAccountEditor::save() {
    if (!canSave_)
        return;
    if (value(AccountField::code).trimmed().isEmpty()) {
        refuse(QStringLiteral("Enter Code Please."), QStringLiteral("Code"), AccountFocus::code);
        return;
    }
    if (value(AccountField::details).trimmed().isEmpty()) {
        refuse(QStringLiteral("Enter Details"), QStringLiteral("Details"), AccountFocus::details);
        return;
    }
    const std::optional<qint64> recovery = parseNumber(value(AccountField::recovery), NumberKind::Amount);
    const std::optional<qint64> payments = parseNumber(value(AccountField::payments), NumberKind::Amount);
    if (!recovery || !payments) {
        const bool recoveryWrong = !recovery;
        refuse(numberRuleMessage(recoveryWrong ? QStringLiteral("Recovery") : QStringLiteral("Payments"),
                                 NumberKind::Amount),
               QStringLiteral("Amount"), recoveryWrong ? AccountFocus::recovery : AccountFocus::payments);
        return;
    }
    if (*recovery == 0 && *payments == 0) {
        refuse(QStringLiteral("Enter Amount please."), QStringLiteral("Amount"), AccountFocus::recovery);
        return;
    }
    HandEntry entry;
    entry.entryId = entryId_;
    // The serial typed or shown is stored only when a new entry is inserted.
    entry.serial = qint64(number(AccountField::serial));
    entry.party = partyCode();
    entry.details = value(AccountField::details).trimmed();
    entry.recovery = double(*recovery);
    entry.payments = double(*payments);
    // Entries that no party owns would be lost to every ledger.
    if (!regularParty(db_, side_, entry.party)) {
        refuse(QStringLiteral("There is no regular %1 with the code %2.")
                   .arg(QString::fromLatin1(rulesOf(side_).partyWord), value(AccountField::code).trimmed()),
               QStringLiteral("Code"), AccountFocus::code);
        return;
    }
    const qint64 id = saveHandEntry(db_, side_, entry, QDate::currentDate(), session_.computerTag);
    emit saved();
    // Keeping the stored id makes a second Save rewrite this same entry.
    entryId_ = id;
    set(AccountField::serial, QString::number(entrySerial(db_, side_, id)));
    fillLedger(entry.party);
    prompter_.inform(dialogParent_, QStringLiteral("Record Saved."), QStringLiteral("Save"), Icon::Information);
    emit focusRequested(AccountFocus::clearCommand);
}

// The Edit right is checked before the row, and only the customer side requires it.
void PartyAccountEditor::editEntry(int row) {
    const AccountRules& rules = rulesOf(side_);
    if (rules.editNeedsRight && !session_.can(rules.section, Right::Edit)) {
        prompter_.inform(dialogParent_, QStringLiteral("User rights restrictions."), QStringLiteral("User Rights"),
                         Icon::Critical);
        return;
    }
    if (row < 0 || size_t(row) >= lines_.size())
        return;
    const LedgerLine& line = lines_[size_t(row)];
    // Only lines entered by hand (LOC 0) are loaded; document lines are refused and the focus
    // returns to the ledger.
    if (line.origin != 0) {
        prompter_.inform(dialogParent_, QStringLiteral("Invoice Record cannot be updated here."),
                         QStringLiteral("Invoice Record"), Icon::Critical);
        emit focusRequested(AccountFocus::ledger);
        return;
    }
    set(AccountField::serial, line.serialText);
    set(AccountField::details, line.details);
    set(rules.recoveryRaises ? AccountField::recovery : AccountField::payments, line.dueText);
    set(rules.recoveryRaises ? AccountField::payments : AccountField::recovery, line.loweringText);
    // The balance before this entry: its own balance less what it did.
    set(AccountField::previousBalance, plainNumber(line.balance - line.due + line.lowering));
    recomputeNewBalance();
    entryId_ = line.entryId;
    // Name and address are read for the code now in the code field.
    const PartyNameAddress party = partyNameAddress(db_, side_, partyCode());
    set(AccountField::name, party.name);
    set(AccountField::address, party.address);
}

// Returns nothing without the Reports right or with an empty code field; the party's name, address
// and balance are each looked up by the code's leading number to fill the report labels.
std::optional<ReportRequest> PartyAccountEditor::report() {
    const QString text = value(AccountField::code).trimmed();
    if (!canReport_ || text.isEmpty())
        return std::nullopt;
    const qint64 code = qint64(leadingNumber(text));
    const AccountRules& rules = rulesOf(side_);
    const LedgerNames& n = ledgerNames(side_);
    const QString where = n.code + QStringLiteral(" = ?");
    ReportRequest request;
    request.layout = QString::fromLatin1(rules.layout);
    request.statement = ledgerReportStatement(side_);
    request.binds = {code};
    request.heading = heading_;
    request.labels.insert(QStringLiteral("Label11"), QString::fromLatin1(rules.namePrefix) +
                                                         lookupValue(db_, n.party, n.name, where, {code}).toString());
    request.labels.insert(QStringLiteral("Label15"),
                          QStringLiteral("Address : ") +
                              lookupValue(db_, n.party, QStringLiteral("Address"), where, {code}).toString());
    request.labels.insert(QStringLiteral("Label12"),
                          cellText(lookupValue(db_, n.party, QStringLiteral("Balance"), where, {code})));
    return request;
}

} // namespace velkor
