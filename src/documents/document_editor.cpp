#include "documents/document_editor.h"
#include "data/database.h"
#include "data/number_rule.h"
#include "documents/posting.h"
#include "documents/reopen.h"
#include "users/session.h"

#include <algorithm>
#include <span>

namespace velkor {

using F = DocField;

namespace {

// Enter in a field that only moves on.
struct EnterMove {
    DocField from, to;
};
constexpr EnterMove kHeaderMoves[] = {{F::partyName, F::address}, {F::address, F::cnic}, {F::cnic, F::contact}};
constexpr EnterMove kStockMoves[] = {{F::quantity, F::salePrice}};
constexpr EnterMove kPurchaseMoves[] = {
    {F::costPrice, F::salePrice}, {F::salePrice, F::imei1}, {F::quantity, F::costPrice}};

// Enter in a field that runs a step of the entry.
struct EnterStep {
    DocField field;
    void (DocumentEditor::*step)();
};

} // namespace

DocumentEditor::DocumentEditor(Database& db, const Session& session, Prompter& prompter, DocumentType type,
                               QObject* parent)
    : QObject(parent), db_(db), session_(session), prompter_(prompter), kind_(documentKind(type)) {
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

QString DocumentEditor::balanceCaption() const {
    return newBalance_ ? QStringLiteral("New Balance") : QStringLiteral("Balance");
}

bool DocumentEditor::canSave() const {
    return session_.can(kind_.rightsSection, Right::Save);
}

bool DocumentEditor::canPrint() const {
    return session_.can(kind_.rightsSection, Right::Reports);
}

QString DocumentEditor::tag() const {
    return session_.computerTag;
}

double DocumentEditor::number(DocField f) const {
    return leadingNumber(value(f));
}

void DocumentEditor::set(DocField f, const QString& text) {
    QString& v = values_[size_t(f)];
    if (v == text)
        return;
    v = text.isNull() ? QStringLiteral("") : text;
    emit fieldChanged(f);
    if (f == priceField() || f == F::quantity)
        computeLineAmount();
}

void DocumentEditor::input(DocField f, const QString& text) {
    // IMEIs of new handsets are kept in capitals, as the devices print them.
    const bool upper = !kind_.fromStock && f >= F::imei1 && f <= F::imei4;
    set(f, upper ? text.toUpper() : text);
}

void DocumentEditor::setEditable(DocField f, bool editable) {
    editable_[size_t(f)] = editable;
    emit editableChanged(f, editable);
}

void DocumentEditor::inform(const QString& text, const QString& caption, Icon icon) {
    prompter_.inform(dialogParent_, text, caption, icon);
}

void DocumentEditor::refuse(const QString& text, const QString& caption, DocField focusTo) {
    inform(text, caption);
    focus(focusTo);
}

bool DocumentEditor::requireText(DocField f) {
    if (!trimmed(f).isEmpty())
        return true;
    refuse(QStringLiteral("Complete the entry please."), QStringLiteral("Incomplete"), f);
    return false;
}

void DocumentEditor::computeLineAmount() {
    set(F::amount, plainNumber(number(priceField()) * number(F::quantity)));
}

namespace {

struct NumericField {
    DocField field;
    NumberKind kind;
};
constexpr NumericField kNumericFields[] = {
    {F::costPrice, NumberKind::Amount}, {F::salePrice, NumberKind::Amount}, {F::quantity, NumberKind::Quantity}};

} // namespace

bool DocumentEditor::numberRefused(DocField f) {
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

bool DocumentEditor::numbersRefused(std::initializer_list<DocField> fields) {
    for (DocField f : fields)
        if (numberRefused(f))
            return true;
    return false;
}

double DocumentEditor::heldByThisDocument(const QString& code) const {
    // After a Save a further line goes to the next document, which has moved nothing yet.
    if (!editing_ || state_ == State::saved)
        return 0;
    return db_
        .scalar(QStringLiteral("SELECT COALESCE(SUM(Qty), 0) FROM %1 WHERE %2 = ? AND Rndt = ?")
                    .arg(kind_.lineTable, kind_.numberColumn),
                {number_, code})
        .toDouble();
}

double DocumentEditor::stockBeforeThisDocument(const QString& code) const {
    const double qty = leadingNumber(cellText(
        lookupValue(db_, QStringLiteral("Devices"), QStringLiteral("Qty"), QStringLiteral("RNDT = ?"), {code})));
    // A sale or a return to the supplier took its lines out of stock; the other kinds brought them in.
    return kind_.stockRefusal < 0 ? qty + heldByThisDocument(code) : qty - heldByThisDocument(code);
}

double DocumentEditor::onOtherPendingLines(const QString& code) const {
    // The lines of a saved document are stored: they no longer wait to take anything.
    if (state_ == State::saved)
        return 0;
    return db_
        .scalar(QStringLiteral("SELECT COALESCE(SUM(Qty), 0) FROM %1 WHERE CompN = ? AND RNDT = ? AND SNO <> ?")
                    .arg(kind_.pendingTable),
                {tag(), code, qint64(number(F::lineNumber))})
        .toDouble();
}

void DocumentEditor::showList(DocList l, GridData data, std::vector<int> hidden, std::vector<int> imei) {
    if (l == DocList::lookup)
        deviceFinder_.reset();
    lists_[size_t(l)] = std::move(data);
    hidden_[size_t(l)] = std::move(hidden);
    imeiColumns_[size_t(l)] = std::move(imei);
    emit listShown(l);
}

std::vector<std::vector<QVariant>> DocumentEditor::moreListRows(DocList l) {
    if (l != DocList::lookup || !deviceFinder_)
        return {};
    std::vector<std::vector<QVariant>> rows = deviceFinder_->nextPage();
    auto& values = lists_[size_t(l)].values;
    values.insert(values.end(), rows.begin(), rows.end());
    return rows;
}

void DocumentEditor::refreshPendingLines() {
    GridData lines = openQuery(db_, pendingGridStatement(kind_.type), {tag()});
    if (lines.failed)
        throw DbError(lines.error.toStdString());
    lines_ = std::move(lines);
    totals_ = pendingTotals(db_, kind_.type, tag());
    emit linesChanged();
}

void DocumentEditor::clearDocument() {
    for (int f = 0; f < kDocFieldCount; ++f)
        clear(F(f));
    set(F::quantity, QStringLiteral("1"));
    clearPendingLines(db_, kind_.type, tag());
    date_ = QDate::currentDate();
    storedTime_ = {};
    clockRuns_ = true;
    balance_ = QStringLiteral("0");
    set(F::lineNumber, QStringLiteral("1"));
    refreshPendingLines();
    if (!kind_.fromStock) {
        set(F::deviceCode, randomDeviceCode(db_));
        set(F::itemName, QStringLiteral("Mobile Device"));
        setEditable(F::quantity, false);
    }
    if (kind_.clearResetsPartyType)
        partyType_ = QStringLiteral("-99");
    editing_ = false;
    recalled_ = false;
    state_ = State::untouched;
    itemMode_ = false;
    scanReady_ = false;
    refusedScans_.clear();
    checkDigitAnswered_.clear();
    emit recallChanged();
    headingFlag_ = leadingNumber(lookupValue(db_, QStringLiteral("Info"), QStringLiteral("Vallu2"),
                                             QStringLiteral("nbr = ?"), {kind_.headingRow})
                                     .toString()) != 0;
    if (kind_.clearResetsBalanceCaption)
        newBalance_ = false;
    number_ = nextDocumentNumber(db_, kind_.type);
    emit headerChanged();
    hideList(DocList::lookup);
    hideList(DocList::models);
}

bool DocumentEditor::confirmDiscard(const QString& text, const QString& caption, bool critical) {
    if (state_ != State::changed)
        return true;
    // Yes throws the lines away: an Enter pressed without reading keeps them.
    return prompter_.ask(dialogParent_, text, caption, critical ? Icon::Critical : Icon::Question, Answer::No);
}

bool DocumentEditor::clearCommand() {
    if (!confirmDiscard(QStringLiteral("This record is not saved. Do you want to clear it?"), QStringLiteral("Clear"),
                        true))
        return false;
    clearDocument();
    focus(F::partyCode);
    return true;
}

bool DocumentEditor::mayClose() {
    return confirmDiscard(QStringLiteral("This record is not saved. Do you want to close it?"), QStringLiteral("Close"),
                          false);
}

void DocumentEditor::enter(DocField f) {
    const bool purchase = !kind_.fromStock;
    if (numberRefused(f))
        return;
    for (const EnterMove& m : kHeaderMoves)
        if (m.from == f)
            return focus(m.to);
    if (f == F::contact)
        return focus(kind_.fromStock ? F::itemName : (itemMode_ ? F::deviceCode : F::company));
    for (const EnterMove& m :
         purchase ? std::span<const EnterMove>(kPurchaseMoves) : std::span<const EnterMove>(kStockMoves))
        if (m.from == f)
            return focus(m.to);
    static constexpr EnterStep stockSteps[] = {
        {F::partyCode, &DocumentEditor::partyLookup},
        {F::salePrice, &DocumentEditor::addLineFromStock},
        {F::itemName, &DocumentEditor::deviceSearch},
    };
    static constexpr EnterStep purchaseSteps[] = {
        {F::partyCode, &DocumentEditor::partyLookup}, {F::company, &DocumentEditor::companyLookup},
        {F::model, &DocumentEditor::modelLookup},     {F::deviceCode, &DocumentEditor::codeStep},
        {F::itemName, &DocumentEditor::nameStep},     {F::imei4, &DocumentEditor::plusAddsLine},
    };
    for (const EnterStep& s :
         purchase ? std::span<const EnterStep>(purchaseSteps) : std::span<const EnterStep>(stockSteps))
        if (s.field == f)
            return (this->*s.step)();
    if (purchase && f >= F::imei1 && f <= F::imei3)
        imeiStep(int(f) - int(F::imei1) + 1);
}

void DocumentEditor::plus(DocField f) {
    if (!kind_.fromStock && f >= F::imei1 && f <= F::imei4)
        plusAddsLine();
}

// Typing a name in the Purchase means a quantity item, not a new handset.
void DocumentEditor::typedInItemName() {
    if (kind_.fromStock)
        return;
    itemMode_ = true;
    scanReady_ = false;
}

void DocumentEditor::focusEntered(DocField f) {
    if (f == F::deviceCode)
        setEditable(F::deviceCode, true);
}

void DocumentEditor::focusLeft(DocField f) {
    if (f == F::deviceCode)
        setEditable(F::deviceCode, false);
    if (f == F::itemName && trimmed(F::itemName).isEmpty())
        set(F::itemName, QStringLiteral("Mobile Device"));
}

void DocumentEditor::listKey(DocList l, int key, int row) {
    if (l == DocList::models)
        return modelListKey(key, row);
    if (key == 27) {
        hideList(DocList::lookup);
        focus(F::partyCode);
        return;
    }
    const GridData& list = lists_[size_t(DocList::lookup)];
    if (key != 13 || list.values.empty())
        return;
    row = std::clamp(row, 1, int(list.values.size()));
    const std::vector<QVariant>& cells = list.values[size_t(row - 1)];
    // The lists mark their party rows with 1: parties and devices share the list.
    const int marker = kind_.fromStock ? 0 : 6;
    if (cells[size_t(marker)].toInt() == 1)
        pickParty(cells);
    else if (kind_.fromStock)
        pickStockDevice(cells);
    else
        takePurchaseDevice(cells);
}

void DocumentEditor::deleteLine(int row) {
    if (lines_.rows.empty())
        return;
    if (!prompter_.ask(dialogParent_, QStringLiteral("Do you want to delete the selected record?"),
                       QStringLiteral("Delete"), Icon::Question, Answer::No))
        return;
    row = std::clamp(row, 1, int(lines_.rows.size()));
    deletePendingLine(db_, kind_.type, tag(), lines_.values[size_t(row - 1)][0].toLongLong());
    refreshPendingLines();
}

void DocumentEditor::recallLine(int row) {
    if (row < 1 || row > int(lines_.rows.size()))
        return;
    const QStringList& cells = lines_.rows[size_t(row - 1)];
    if (cells.value(0).trimmed().isEmpty())
        return;
    // Grid columns of the pending lines, in order.
    static constexpr DocField columns[] = {F::lineNumber, F::deviceCode, F::itemName, F::company,   F::companyName,
                                           F::model,      F::modelName,  F::quantity, F::costPrice, F::salePrice,
                                           F::imei1,      F::imei2,      F::imei3,    F::imei4,     F::amount};
    for (size_t c = 0; c < std::size(columns); ++c)
        set(columns[c], cells.value(int(c)));
    recalledCode_ = value(F::deviceCode);
    // Its IMEIs were taken when the line was first written: no check-digit question again.
    checkDigitAnswered_.clear();
    for (DocField f : {F::imei1, F::imei2, F::imei3, F::imei4})
        checkDigitAnswered_.insert(trimmed(f));
    scanReady_ = false;
    recalled_ = true;
    emit recallChanged();
    if (lines_.values[size_t(row - 1)][15].toLongLong() != 0) {
        if (!kind_.fromStock)
            itemMode_ = true;
        setEditable(F::itemName, true);
        focus(F::itemName);
    } else if (kind_.fromStock) {
        focus(F::quantity);
    } else {
        itemMode_ = false;
        focus(F::costPrice);
    }
}

PendingLine DocumentEditor::lineFromFields() const {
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
    l.itm = itemMode_ ? 1 : 0;
    return l;
}

// After a line is written: the next number, and the line fields ready for the next one.
void DocumentEditor::lineWritten() {
    set(F::lineNumber, QString::number(nextPendingLineNumber(db_, kind_.type)));
}

// The line is on the list: its IMEIs go, its prices too unless the next handset of a box
// takes them, and the document has changed.
void DocumentEditor::lineDone(bool keepPrices) {
    for (DocField f : {F::imei1, F::imei2, F::imei3, F::imei4})
        clear(f);
    if (keepPrices) {
        computeLineAmount();
    } else {
        clear(F::costPrice);
        clear(F::salePrice);
        set(F::amount, QStringLiteral("0"));
    }
    checkDigitAnswered_.clear();
    recalled_ = false;
    state_ = State::changed;
    emit recallChanged();
    refreshPendingLines();
}

bool DocumentEditor::mayWriteLine() {
    if (state_ != State::saved)
        return true;
    if (!prompter_.ask(dialogParent_,
                       QStringLiteral("This document is already saved. Start the next document with this line?"),
                       QStringLiteral("Saved"), Icon::Question, Answer::No))
        return false;
    startNextDocument();
    return true;
}

// A new document for the same party, with the line being entered as its first line. The
// saved document stays as it was stored.
void DocumentEditor::startNextDocument() {
    const auto values = values_;
    const auto editable = editable_;
    const bool itemMode = itemMode_;
    const bool scanReady = scanReady_;
    const QSet<QString> answered = checkDigitAnswered_;
    const QString partyType = partyType_;
    const QString balance = balance_;
    clearDocument();
    for (int f = 0; f < kDocFieldCount; ++f) {
        if (F(f) == F::lineNumber)
            continue;
        set(F(f), values[size_t(f)]);
        if (editable_[size_t(f)] != editable[size_t(f)])
            setEditable(F(f), editable[size_t(f)]);
    }
    itemMode_ = itemMode;
    scanReady_ = scanReady;
    checkDigitAnswered_ = answered;
    partyType_ = partyType;
    balance_ = balance;
    emit headerChanged();
}

void DocumentEditor::save() {
    const QString& party = kind_.partyWord;
    if (lines_.rows.empty()) {
        refuse(QStringLiteral("No record to save."), QStringLiteral("No Record"), F::address);
        return;
    }
    if (state_ == State::saved) {
        inform(QStringLiteral("Record already saved."), QStringLiteral("Saved"), Icon::Information);
        return;
    }
    const QString code = trimmed(F::partyCode);
    bool numeric = false;
    code.toDouble(&numeric);
    if (code.isEmpty() || !numeric) {
        refuse(code.isEmpty() ? QStringLiteral("Enter %1 Code please.").arg(party)
                              : QStringLiteral("Enter correc Code please."),
               party, F::partyCode);
        return;
    }
    // A party is named by a whole number: "1.5" or "-5" must not reach party 1 or make party -5.
    const std::optional<qint64> partyCode = parseNumber(code, NumberKind::Code);
    if (!partyCode) {
        refuse(numberRuleMessage(party + QStringLiteral(" Code"), NumberKind::Code), party, F::partyCode);
        return;
    }
    lockPartyFields();
    const std::pair<DocField, const char*> required[] = {
        {F::partyName, "Name"}, {F::address, "Address"}, {F::cnic, "CNIC"}, {F::contact, "Contact"}};
    for (const auto& [f, what] : required) {
        if (trimmed(f).isEmpty()) {
            refuse(QStringLiteral("Enter %1 %2, please.").arg(party, QLatin1String(what)), party, f);
            return;
        }
    }
    const QString missing = missingPartyRefusal(db_, kind_.type, *partyCode);
    if (!missing.isEmpty()) {
        refuse(missing, party, F::partyCode);
        return;
    }
    if (!prompter_.ask(dialogParent_, kind_.saveQuestion, QStringLiteral("Save"), Icon::Question, Answer::No))
        return;

    PostingInput in;
    in.type = kind_.type;
    in.tag = tag();
    in.partyCode = *partyCode;
    in.name = value(F::partyName);
    in.address = value(F::address);
    in.cnic = value(F::cnic);
    in.contact = value(F::contact);
    in.editing = editing_;
    in.number = number_;
    in.ledgerDate = date_;
    in.userId = session_.userId;
    // A failure throws before anything here changes; the transaction leaves nothing written.
    PostingResult r;
    try {
        r = postDocument(db_, in);
    } catch (const PostingRefused& refused) {
        // The stock or number rules said no inside the transaction: nothing was stored.
        inform(refused.text(), refused.caption(), Icon::Critical);
        return;
    }

    number_ = r.number;
    clockRuns_ = false;
    balance_ = plainNumber(r.newBalance);
    newBalance_ = true;
    state_ = State::saved;
    emit headerChanged();
    emit posted();
    inform(QStringLiteral("Record Saved"), QStringLiteral("Saved"), Icon::Information);
}

void DocumentEditor::reopen(qint64 number) {
    clearDocument();
    const std::optional<ReopenedHeader> h = reopenDocumentLines(db_, kind_.type, number, tag());
    if (!h)
        return;
    set(F::partyCode, QString::number(h->partyCode));
    set(F::partyName, h->name);
    set(F::address, h->address);
    set(F::cnic, h->cnic);
    set(F::contact, h->contact);
    date_ = h->date;
    if (kind_.hasClock) {
        clockRuns_ = false;
        storedTime_ = h->time;
    }
    if (kind_.clearResetsPartyType)
        partyType_ = h->partyType;
    balance_ = plainNumber(h->balance);
    refreshPendingLines();
    lineWritten();
    editing_ = true;
    number_ = number;
    emit headerChanged();
    focus(kind_.fromStock ? F::itemName : F::deviceCode);
}

bool DocumentEditor::readyToPrint() {
    if (state_ == State::changed) {
        inform(kind_.printNotSavedText, QStringLiteral("Print"));
        return false;
    }
    return !lines_.rows.empty();
}

} // namespace velkor
