/*
 * Drives the expenses window without widgets. It holds the typed fields, the date, the chosen
 * heads and the search criteria, turns user actions into calls on the expense book, and reports
 * every change through signals. open() runs the clear step, lists entries from the first of the
 * month and loads both head lists. save() checks the head, the details and the amount in that
 * order, then sets state to storedExpense, so a second save rewrites the same SNO. The search
 * list, its total and the report are all built from search_, so they apply the same filter.
 */
#include "accounts/expense_editor.h"

#include "accounts/grid_rows.h"
#include "data/database.h"
#include "data/logging.h"
#include "users/session.h"

namespace velkor {

namespace {

const QString kCaption = QStringLiteral("Expenses");
const QString kEntryHeads = QStringLiteral("SELECT EHead, HName FROM ExpHead ORDER BY EHead");
const QString kSearchHeads = QStringLiteral("SELECT DISTINCT EHead, HName FROM ExpHead ORDER BY EHead");

QDate firstOfMonth() {
    return QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
}

qint64 entryHeadCode(const QString& item) {
    return codeOfListItem(item);
}
// The name after the code and its blanks.
QString entryHeadName(const QString& item) {
    // Example: "  12    Rent " trims to "12    Rent", the loop stops at i = 2, and
    // mid(2).trimmed() gives "Rent". An item with no leading digits is returned whole.
    const QString t = item.trimmed();
    qsizetype i = 0;
    while (i < t.size() && t.at(i).isDigit())
        ++i;
    return t.mid(i).trimmed();
}

// An index of -1 or out of range gives an empty string. head() is then empty, and save() refuses
// it as a missing head.
QString itemAt(const QStringList& items, int index) {
    return index >= 0 && index < items.size() ? items.at(index) : QString();
}

} // namespace

ExpenseEditor::ExpenseEditor(Database& db, const Session& session, Prompter& prompter, QObject* parent)
    : QObject(parent), db_(db), session_(session), prompter_(prompter) {
    // Both search dates start at today; open() later moves `from` to the first of the month.
    search_.from = search_.to = QDate::currentDate();
}

std::optional<NumberKind> ExpenseEditor::numberRule(ExpenseField f) {
    if (f == ExpenseField::amount)
        return NumberKind::Amount;
    return std::nullopt;
}

QString ExpenseEditor::head() const {
    return itemAt(headItems_, headIndex_);
}

void ExpenseEditor::set(ExpenseField f, const QString& text) {
    // A signal is emitted only when the text really changes, so setting the same value again is
    // silent.
    if (values_[size_t(f)] == text)
        return;
    values_[size_t(f)] = text;
    emit fieldChanged(f);
}

void ExpenseEditor::input(ExpenseField f, const QString& text) {
    set(f, text);
}

void ExpenseEditor::setDate(const QDate& date) {
    if (date_ == date)
        return;
    date_ = date;
    emit dateChanged();
}

void ExpenseEditor::chooseHead(int index) {
    headIndex_ = index;
}

void ExpenseEditor::setListFrom(const QDate& date) {
    if (listFrom_ == date)
        return;
    listFrom_ = date;
    emit listFromChanged();
    refreshEntryList();
}

void ExpenseEditor::setSearch(const ExpenseSearch& search) {
    // The head passed in is ignored and the current code is kept. Only chooseSearchHead and
    // fillHeadSelections set it from the list.
    const qint64 head = search_.head;
    search_ = search;
    search_.head = head;
}

void ExpenseEditor::chooseSearchHead(int index) {
    searchHeadIndex_ = index;
    search_.head = searchHeadCode();
}

qint64 ExpenseEditor::searchHeadCode() const {
    return codeOfListItem(searchHeadText());
}

QString ExpenseEditor::searchHeadText() const {
    return itemAt(searchHeadItems_, searchHeadIndex_);
}

void ExpenseEditor::open() {
    clearStep();
    // The list starts at the first of the month, shown once.
    listFrom_ = firstOfMonth();
    emit listFromChanged();
    refreshEntryList();
    // setDate emits dateChanged only if today differs from the date already held.
    setDate(QDate::currentDate());
    search_.from = firstOfMonth();
    search_.to = QDate::currentDate();
    emit searchChanged();
    fillHeadSelections();
}

void ExpenseEditor::clearStep() {
    set(ExpenseField::serial, {});
    set(ExpenseField::details, {});
    set(ExpenseField::amount, {});
    set(ExpenseField::serial, QString::number(nextNumber(db_, QStringLiteral("Expenses"), QStringLiteral("SNO"))));
    state_ = State::newExpense;
    headingFlag_ = velkor::headingFlag(db_, 6);
    // Rights are read from the session on every clear step. commandsChanged then tells the view to
    // update its commands.
    canSave_ = session_.can(ExpensesSection, Right::Save);
    canEdit_ = session_.can(ExpensesSection, Right::Edit);
    canDelete_ = session_.can(ExpensesSection, Right::Delete);
    canReport_ = session_.can(ExpensesSection, Right::Reports);
    emit commandsChanged();
}

void ExpenseEditor::fillHeadSelections() {
    // Both lists start at their first item, or at -1 when empty. Refilling headItems_ also drops
    // any item that loadRow appended.
    searchHeadItems_ = listItems(db_, kSearchHeads, true, false);
    searchHeadIndex_ = searchHeadItems_.isEmpty() ? -1 : 0;
    search_.head = searchHeadCode();
    emit searchHeadsChanged();
    headItems_ = listItems(db_, kEntryHeads, true, false);
    headIndex_ = headItems_.isEmpty() ? -1 : 0;
    emit headChanged();
}

void ExpenseEditor::refreshEntryList() {
    const BoundStatement list = expenseListFrom(listFrom_);
    // Column 1 is Dated in expenseListFrom's SELECT.
    refill(entries_, [&] { return openQuery(db_, list.sql, list.binds, datesAt({1})); });
    const BoundStatement amounts = expenseAmountsFrom(listFrom_);
    // The total comes from a separate amounts query with the same date bind, so it covers exactly
    // the listed rows.
    entriesTotal_ = sumColumnFixed2(db_, amounts.sql, amounts.binds);
    emit entriesChanged();
}

void ExpenseEditor::refuse(const QString& text, std::optional<ExpenseFocus> focus) {
    prompter_.inform(dialogParent_, text, kCaption, Icon::Critical);
    if (focus)
        emit focusRequested(*focus);
}

void ExpenseEditor::save() {
    const QString headItem = head().trimmed();
    if (headItem.isEmpty()) {
        refuse(QStringLiteral("Enter expense head Please"), std::nullopt);
        // A head can be added there.
        emit pageRequested(ExpensePage::heads);
        return;
    }
    if (value(ExpenseField::details).trimmed().isEmpty()) {
        refuse(QStringLiteral("Enter Details Please"), ExpenseFocus::details);
        return;
    }
    // The amount is parsed here but used only after the emptiness check. An empty amount therefore
    // gets "Enter Amount Please" rather than the number-rule message.
    const std::optional<qint64> amount = parseNumber(value(ExpenseField::amount), NumberKind::Amount);
    if (value(ExpenseField::amount).trimmed().isEmpty()) {
        refuse(QStringLiteral("Enter Amount Please"), ExpenseFocus::amount);
        return;
    }
    if (!amount) {
        refuse(numberRuleMessage(QStringLiteral("Amount"), NumberKind::Amount), ExpenseFocus::amount);
        return;
    }
    // The SNO is the leading number of the serial field. In the new state saveExpense ignores it
    // and takes the next number. The amount is parsed as an integer of NumberKind::Amount, then
    // stored as a double.
    const Expense expense{qint64(leadingNumber(value(ExpenseField::serial))),
                          date_,
                          entryHeadCode(headItem),
                          entryHeadName(headItem),
                          value(ExpenseField::details),
                          double(*amount)};
    // Only the new state saves as fresh. The session's computerTag marks a row only when it is
    // inserted.
    const qint64 sno = saveExpense(db_, expense, state_ == State::newExpense, session_.computerTag);
    // Saving again rewrites this expense.
    set(ExpenseField::serial, QString::number(sno));
    state_ = State::storedExpense;
    refreshEntryList();
    emit focusRequested(ExpenseFocus::clearCommand);
}

void ExpenseEditor::loadRow(int row) {
    // Without the Edit right, or with a row outside the list, nothing changes.
    if (!session_.can(ExpensesSection, Right::Edit) || row < 0 || size_t(row) >= entries_.rows.size())
        return;
    set(ExpenseField::serial, textAt(entries_, row, QStringLiteral("SNO")));
    state_ = State::storedExpense;
    // List dates are parsed as dd-MMM-yyyy. If the text does not parse, the current date is kept.
    const QDate dated =
        QDate::fromString(textAt(entries_, row, QStringLiteral("Dated")), QStringLiteral("dd-MMM-yyyy"));
    if (dated.isValid())
        setDate(dated);
    // The head as the expense stored it; a renamed head keeps the stored name on saving again.
    const QString code = textAt(entries_, row, QStringLiteral("HD"));
    const QString name = textAt(entries_, row, QStringLiteral("Name"));
    int index = -1;
    // A head item must match both code and name. Example: an expense stored as 3 "Fuel", while
    // head 3 is now "Petrol", matches nothing. "3    Fuel" is then appended and chosen, so saving
    // again keeps HName "Fuel".
    for (int i = 0; i < headItems_.size() && index < 0; ++i)
        if (entryHeadCode(headItems_.at(i)) == qint64(leadingNumber(code)) && entryHeadName(headItems_.at(i)) == name)
            index = i;
    if (index < 0) {
        headItems_ << code + QStringLiteral("    ") + name;
        index = int(headItems_.size()) - 1;
    }
    headIndex_ = index;
    emit headChanged();
    set(ExpenseField::details, textAt(entries_, row, QStringLiteral("Details")));
    set(ExpenseField::amount, textAt(entries_, row, QStringLiteral("Amount")));
}

void ExpenseEditor::deleteCommand() {
    const qint64 sno = qint64(leadingNumber(value(ExpenseField::serial)));
    // Nothing happens when no stored row has this SNO, for example the forecast number of a new
    // expense.
    if (!expenseExists(db_, sno))
        return;
    // The question defaults to No.
    if (!prompter_.ask(dialogParent_, QStringLiteral("Are you sure to delete this record?"), kCaption, Icon::Question,
                       Answer::No))
        return;
    deleteExpense(db_, sno);
    // The clear step returns to a new expense under the next number before the list is refreshed.
    clearStep();
    refreshEntryList();
}

void ExpenseEditor::showList() {
    const BoundStatement list = expenseSearchList(search_);
    refill(results_, [&] { return openQuery(db_, list.sql, list.binds, datesAt({1})); });
    emit resultsChanged();
    const BoundStatement amounts = expenseSearchAmounts(search_);
    resultsTotal_ = sumColumnFixed2(db_, amounts.sql, amounts.binds);
    emit resultsTotalChanged();
}

void ExpenseEditor::report(const std::function<void(const ReportRequest&)>& show) {
    // The total is recomputed here, so the window's total matches the report's rows. A DbError
    // from the queries or from `show` is logged and shown.
    try {
        const BoundStatement list = expenseSearchList(search_);
        const BoundStatement amounts = expenseSearchAmounts(search_);
        resultsTotal_ = sumColumnFixed2(db_, amounts.sql, amounts.binds);
        emit resultsTotalChanged();
        const QString f = QStringLiteral("dd/MM/yyyy");
        ReportRequest request;
        request.layout = QStringLiteral("rptExp");
        request.statement = list.sql;
        request.binds = list.binds;
        request.heading = headingFlag_;
        // Label1 shows the period only when the date filter is on, with both dates written as
        // dd/MM/yyyy.
        request.labels.insert(QStringLiteral("Label1"), search_.byDate
                                                            ? QStringLiteral("From : ") + search_.from.toString(f) +
                                                                  QStringLiteral("   To : ") + search_.to.toString(f)
                                                            : QStringLiteral("Date  : All"));
        // Label2 uses the chosen search head's list text as it appears in the selection.
        request.labels.insert(QStringLiteral("Label2"),
                              search_.byHead ? searchHeadText() : QStringLiteral("Exp. Head  : All"));
        show(request);
    } catch (const DbError& e) {
        qCWarning(lcDb).noquote() << e.text();
        prompter_.inform(dialogParent_, e.text(), QStringLiteral("Error"), Icon::Critical);
    }
}

} // namespace velkor
