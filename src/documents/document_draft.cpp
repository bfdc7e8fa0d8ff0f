/*
 * Holds the state of one stock document being entered: the text of each entry field, which fields
 * may be typed in, the two pick lists, the document's mode, state and number, and where the
 * current line comes from. Every change is sent out through Qt signals, and setting the price or
 * the quantity recomputes the amount. The stock helpers combine Devices.Qty, this document's
 * stored lines and the workstation's other pending lines, so a reopened document does not count
 * its own movement twice. Messages go through the Prompter, parented to the widget the editor
 * sets.
 */
#include "documents/document_draft.h"
#include "data/database.h"
#include "data/number_rule.h"
#include "documents/device_lookup.h"
#include "users/session.h"

#include <QSqlRecord>

namespace velkor {

using F = DocField;

// From-stock kinds close the company, model and all four IMEI fields. Other kinds close only the
// company and model names, IMEIs 2 to 4 and the quantity, leaving the codes and the first IMEI
// open.
DocumentDraft::DocumentDraft(Database& db, const Session& session, Prompter& prompter, const DocumentKind& kind,
                             QObject* parent)
    : QObject(parent), db_(db), session_(session), prompter_(prompter), kind_(kind) {
    // Empty, never null: a blank field is stored as an empty text, not as NULL.
    values_.fill(QStringLiteral(""));
    editable_.fill(true);
    // Read-only at first; the entry steps open them.
    for (F f : {F::partyName, F::address, F::cnic, F::contact, F::lineNumber, F::deviceCode, F::amount})
        editable_[size_t(f)] = false;
    if (kind_.fromStock) {
        for (F f : {F::company, F::companyName, F::model, F::modelName, F::imei1, F::imei2, F::imei3, F::imei4})
            editable_[size_t(f)] = false;
    } else {
        for (F f : {F::companyName, F::modelName, F::imei2, F::imei3, F::imei4, F::quantity})
            editable_[size_t(f)] = false;
    }
}

// Defined here, where DeviceFinder is a complete type, because the header only declares it and
// unique_ptr needs the full type to delete it.
DocumentDraft::~DocumentDraft() = default;

QString DocumentDraft::tag() const {
    return session_.computerTag;
}

double DocumentDraft::number(DocField f) const {
    return leadingNumber(value(f));
}

// A null text becomes empty, so clear() stores empty text. Text equal to the current value sends
// no signal. A change to the price or the quantity recomputes the amount: a price of 1400 with a
// quantity of 2 gives 2800.
void DocumentDraft::set(DocField f, const QString& text) {
    QString& v = values_[size_t(f)];
    if (v == text)
        return;
    v = text.isNull() ? QStringLiteral("") : text;
    emit fieldChanged(f);
    if (f == priceField() || f == F::quantity)
        computeLineAmount();
}

void DocumentDraft::setEditable(DocField f, bool editable) {
    editable_[size_t(f)] = editable;
    emit editableChanged(f, editable);
}

// A new lookup list drops the kept finder, so moreListRows cannot append rows from an earlier
// search. Call keepListFinder after this, not before.
void DocumentDraft::showList(DocList l, GridData data, std::vector<int> hidden, std::vector<int> imei) {
    if (l == DocList::lookup)
        deviceFinder_.reset();
    lists_[size_t(l)] = std::move(data);
    hidden_[size_t(l)] = std::move(hidden);
    imeiColumns_[size_t(l)] = std::move(imei);
    emit listShown(l);
}

// Query column 2 becomes grid column 3.
void DocumentDraft::showList(DocList l, GridData data, const QStringList& hidden, const QStringList& imei) {
    // Grid column 0 is the grid's own; the query's columns follow it.
    const auto gridColumns = [&data](const QStringList& names) {
        std::vector<int> columns;
        for (const QString& name : names)
            columns.push_back(data.column(name) + 1);
        return columns;
    };
    std::vector<int> hiddenColumns = gridColumns(hidden);
    std::vector<int> imeiColumns = gridColumns(imei);
    showList(l, std::move(data), std::move(hiddenColumns), std::move(imeiColumns));
}

void DocumentDraft::keepListFinder(std::unique_ptr<DeviceFinder> finder) {
    deviceFinder_ = std::move(finder);
}

// Only the lookup list pages. The new rows are appended to the stored list, so list() matches what
// the grid shows, and are also returned for the grid to add. The result is empty when there is no
// finder or it has nothing more.
std::vector<std::vector<QVariant>> DocumentDraft::moreListRows(DocList l) {
    if (l != DocList::lookup || !deviceFinder_)
        return {};
    std::vector<std::vector<QVariant>> rows = deviceFinder_->nextPage();
    auto& values = lists_[size_t(l)].values;
    values.insert(values.end(), rows.begin(), rows.end());
    return rows;
}

void DocumentDraft::inform(const QString& text, const QString& caption, Icon icon) {
    prompter_.inform(dialogParent_, text, caption, icon);
}

bool DocumentDraft::ask(const QString& text, const QString& caption, Icon icon) {
    return prompter_.ask(dialogParent_, text, caption, icon, Answer::No);
}

void DocumentDraft::refuse(const QString& text, const QString& caption, DocField focusTo) {
    inform(text, caption);
    focus(focusTo);
}

// Text of spaces alone counts as empty.
bool DocumentDraft::requireText(DocField f) {
    if (!trimmed(f).isEmpty())
        return true;
    refuse(QStringLiteral("Complete the entry please."), QStringLiteral("Incomplete"), f);
    return false;
}

namespace {

struct NumericField {
    DocField field;
    NumberKind kind;
};
// Only these fields have a number rule; any other field passes numberRefused unchecked.
constexpr NumericField kNumericFields[] = {
    {F::costPrice, NumberKind::Amount}, {F::salePrice, NumberKind::Amount}, {F::quantity, NumberKind::Quantity}};

} // namespace

// A true result from parseNumber means the text is accepted. A refusal shows one message and moves
// focus to the field.
bool DocumentDraft::numberRefused(DocField f) {
    for (const NumericField& n : kNumericFields) {
        if (n.field != f || parseNumber(trimmed(f), n.kind))
            continue;
        const QString caption = f == F::salePrice   ? kind_.priceLabel
                                : f == F::costPrice ? QStringLiteral("Cost Pr")
                                                    : QStringLiteral("Qty");
        refuse(numberRuleMessage(caption, n.kind), caption, f);
        return true;
    }
    return false;
}

// Stops at the first refused field, so only one message appears.
bool DocumentDraft::numbersRefused(std::initializer_list<DocField> fields) {
    for (DocField f : fields)
        if (numberRefused(f))
            return true;
    return false;
}

// Sums this code's quantity over the document's stored lines, found by its number in the kind's
// line table.
double DocumentDraft::heldByThisDocument(const QString& code) const {
    // After a Save a further line goes to the next document, which has moved nothing yet.
    if (mode_ != DocumentMode::reopened || state_ == DocumentState::saved)
        return 0;
    return db_
        .scalar(QStringLiteral("SELECT COALESCE(SUM(Qty), 0) FROM %1 WHERE %2 = ? AND Rndt = ?")
                    .arg(kind_.lineTable, kind_.numberColumn),
                {number_, code})
        .toDouble();
}

// A reopened sale that sold 2 of a device now at Qty 3 started from 5; a reopened purchase that
// brought in 2 started from 1.
double DocumentDraft::stockBeforeThisDocument(const QString& code) const {
    const double qty = leadingNumber(cellText(
        lookupValue(db_, QStringLiteral("Devices"), QStringLiteral("Qty"), QStringLiteral("RNDT = ?"), {code})));
    // A sale or a return to the supplier took its lines out of stock; the other kinds brought them in.
    return kind_.stockRefusal < 0 ? qty + heldByThisDocument(code) : qty - heldByThisDocument(code);
}

// The current line's own number is left out, so a line being rewritten is not counted against
// itself.
double DocumentDraft::onOtherPendingLines(const QString& code) const {
    // The lines of a saved document are stored: they no longer wait to take anything.
    if (state_ == DocumentState::saved)
        return 0;
    return db_
        .scalar(QStringLiteral("SELECT COALESCE(SUM(Qty), 0) FROM %1 WHERE CompN = ? AND RNDT = ? AND SNO <> ?")
                    .arg(kind_.pendingTable),
                {tag(), code, qint64(number(F::lineNumber))})
        .toDouble();
}

// A handset sold or sent back may be bought again.
bool DocumentDraft::imeiInHand(const QString& imei) const {
    // Several device rows can carry the same IMEI. The IMEI is in hand when any one of them has at
    // least 1 in stock before this document.
    const QList<QSqlRecord> rows =
        db_.rows(QStringLiteral("SELECT RNDT FROM Devices WHERE IME1 = ? OR IME2 = ? OR IME3 = ? OR IME4 = ?"),
                 {imei, imei, imei, imei});
    for (const QSqlRecord& r : rows)
        if (stockBeforeThisDocument(r.value(QStringLiteral("RNDT")).toString()) >= 1)
            return true;
    return false;
}

void DocumentDraft::endBoxScan() {
    if (lineSource_ == LineSource::boxScan)
        lineSource_ = LineSource::typed;
}

void DocumentDraft::recall(const QString& code) {
    recalledCode_ = code;
    lineSource_ = LineSource::recalled;
}

QString DocumentDraft::replacedLineCode() const {
    return lineSource_ == LineSource::recalled ? recalledCode_ : QString();
}

// Uses the kind's price field: the sale price for from-stock kinds, the cost price otherwise.
void DocumentDraft::computeLineAmount() {
    set(F::amount, plainNumber(number(priceField()) * number(F::quantity)));
}

// The names and IMEI 1 are trimmed, while the device code and IMEIs 2 to 4 are taken as typed. itm
// is 1 only on the item path.
PendingLine DocumentDraft::lineFromFields() const {
    PendingLine l;
    l.sno = qint64(number(F::lineNumber));
    l.rndt = value(F::deviceCode);
    l.pname = value(F::itemName);
    l.cmp = qint64(number(F::company));
    l.cname = trimmed(F::companyName);
    l.mdid = qint64(number(F::model));
    l.mdname = trimmed(F::modelName);
    l.qty = number(F::quantity);
    l.cost = number(F::costPrice);
    l.sale = number(F::salePrice);
    l.ime1 = trimmed(F::imei1);
    l.ime2 = value(F::imei2);
    l.ime3 = value(F::imei3);
    l.ime4 = value(F::imei4);
    l.net = number(F::amount);
    l.itm = lineKind_ == LineKind::item ? 1 : 0;
    return l;
}

} // namespace velkor
