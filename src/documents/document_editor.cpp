/*
 * Drives the entry of one document. It passes the draft's and scan session's signals on to the
 * window and sends each Enter, "+", focus and list key to the party header, stock line or purchase
 * line, depending on the document kind. Lines are stored as pending lines under the draft's tag
 * through the LineSink calls (mayWriteLine, writeLine, lineDone), and the grid and totals are
 * reread after every write or delete. Save posts all pending lines in one postDocument call.
 * clearDocument resets the fields, pending lines, party and number; clearing, reopening and
 * starting a next document all run it. The state goes from untouched to changed when a line is
 * done, and to saved after a post.
 */
#include "documents/document_editor.h"
#include "data/database.h"
#include "data/number_rule.h"
#include "documents/pending_lines.h"
#include "documents/posting.h"
#include "documents/closed_days.h"
#include "documents/reopen.h"
#include "users/session.h"

#include <algorithm>
#include <span>
#include <utility>

namespace velkor {

using F = DocField;

namespace {

// Enter in a field that only moves on.
struct EnterMove {
    // Enter in field from only moves the focus to field to, with no other action.
    DocField from, to;
};
// Party name, address, CNIC and contact form one chain. Enter in contact is handled in enter()
// itself, because its target depends on the kind and the line kind.
constexpr EnterMove kHeaderMoves[] = {{F::partyName, F::address}, {F::address, F::cnic}, {F::cnic, F::contact}};
// In a stock document, sale price is not in this table, so Enter there falls through to
// stock_.add().
constexpr EnterMove kStockMoves[] = {{F::quantity, F::salePrice}};
// Entries are matched by from, so their order does not matter: quantity goes to cost, cost to
// sale, and sale on to IMEI1.
constexpr EnterMove kPurchaseMoves[] = {
    {F::costPrice, F::salePrice}, {F::salePrice, F::imei1}, {F::quantity, F::costPrice}};

} // namespace

// The parts are built in the header's declaration order, so party_ and scan_ exist before
// purchase_ takes references to them. *this is handed over as their LineSink.
DocumentEditor::DocumentEditor(Database& db, const Session& session, Prompter& prompter, DocumentType type,
                               QObject* parent)
    : QObject(parent), draft_(db, session, prompter, documentKind(type)), party_(draft_), stock_(draft_, *this),
      scan_(draft_), purchase_(draft_, *this, party_, scan_) {
    // Every draft and scan signal is forwarded, so a window connects only to the editor.
    connect(&draft_, &DocumentDraft::fieldChanged, this, &DocumentEditor::fieldChanged);
    connect(&draft_, &DocumentDraft::editableChanged, this, &DocumentEditor::editableChanged);
    connect(&draft_, &DocumentDraft::focusRequested, this, &DocumentEditor::focusRequested);
    connect(&draft_, &DocumentDraft::listShown, this, &DocumentEditor::listShown);
    connect(&draft_, &DocumentDraft::listHidden, this, &DocumentEditor::listHidden);
    connect(&draft_, &DocumentDraft::listFocusRequested, this, &DocumentEditor::listFocusRequested);
    connect(&draft_, &DocumentDraft::headerChanged, this, &DocumentEditor::headerChanged);
    connect(&scan_, &ScanSession::sameModelChanged, this, &DocumentEditor::sameModelChanged);
    connect(&scan_, &ScanSession::scanRefused, this, &DocumentEditor::scanRefused);
}

bool DocumentEditor::canSave() const {
    // Rights are checked per kind through its rightsSection: Save here, Reports for printing.
    return draft_.session().can(kind().rightsSection, Right::Save);
}

bool DocumentEditor::canPrint() const {
    return draft_.session().can(kind().rightsSection, Right::Reports);
}

void DocumentEditor::input(DocField f, const QString& text) {
    // IMEIs of new handsets are kept in capitals, as the devices print them.
    const bool upper = !kind().fromStock && f >= F::imei1 && f <= F::imei4;
    draft_.set(f, upper ? text.toUpper() : text);
}

void DocumentEditor::refreshPendingLines() {
    // Only the lines stored under this draft's tag are read.
    GridData lines = openQuery(draft_.db(), pendingGridStatement(kind().type), {tag()});
    lines_ = std::move(lines);
    totals_ = pendingTotals(draft_.db(), kind().type, tag());
    emit linesChanged();
}

void DocumentEditor::clearDocument() {
    Database& db = draft_.db();
    // Every field is cleared by index, from 0 up to kDocFieldCount.
    for (int f = 0; f < kDocFieldCount; ++f)
        draft_.clear(F(f));
    draft_.set(F::quantity, QStringLiteral("1"));
    // This deletes the tag's pending lines from the database; callers that must keep unsaved work
    // ask through confirmDiscard first.
    clearPendingLines(db, kind().type, tag());
    // The date goes back to today, the stored time to null, and the clock runs again.
    date_ = QDate::currentDate();
    storedTime_ = {};
    clockRuns_ = true;
    party_.clear();
    draft_.set(F::lineNumber, QStringLiteral("1"));
    refreshPendingLines();
    // A purchase starts on a handset line: a fresh random device code, the default name, and
    // quantity locked at 1.
    if (!kind().fromStock) {
        draft_.set(F::deviceCode, randomDeviceCode(db));
        draft_.set(F::itemName, QStringLiteral("Mobile Device"));
        draft_.setEditable(F::quantity, false);
    }
    draft_.setMode(DocumentMode::newDocument);
    draft_.setState(State::untouched);
    closedDayUnlocked_ = false;
    draft_.setLineKind(LineKind::handset);
    draft_.setLineSource(LineSource::typed);
    scan_.clearRefusals();
    draft_.checkDigitAnswered().clear();
    emit recallChanged();
    // Reads Info.Vallu2 on the kind's headingRow; any nonzero leading number turns the heading on.
    headingFlag_ = leadingNumber(lookupValue(db, QStringLiteral("Info"), QStringLiteral("Vallu2"),
                                             QStringLiteral("nbr = ?"), {kind().headingRow})
                                     .toString()) != 0;
    draft_.setDocumentNumber(nextDocumentNumber(db, kind().type));
    emit headerChanged();
    // Both pick lists are hidden, so no list from the previous document stays open.
    draft_.hideList(DocList::lookup);
    draft_.hideList(DocList::models);
}

bool DocumentEditor::confirmDiscard(const QString& text, const QString& caption, bool critical) {
    // Untouched and saved documents are discarded without asking; only a changed one prompts.
    if (state() != State::changed)
        return true;
    // Yes throws the lines away: an Enter pressed without reading keeps them.
    return draft_.ask(text, caption, critical ? Icon::Critical : Icon::Question);
}

bool DocumentEditor::clearCommand() {
    // Clearing uses the critical icon, closing the question icon.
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
    const bool purchase = !kind().fromStock;
    // When the field's number is refused, the focus does not move.
    if (draft_.numberRefused(f))
        return;
    for (const EnterMove& m : kHeaderMoves)
        if (m.from == f)
            return focus(m.to);
    if (f == F::contact)
        return focus(kind().fromStock ? F::itemName : (isItemMode() ? F::deviceCode : F::company));
    for (const EnterMove& m :
         purchase ? std::span<const EnterMove>(kPurchaseMoves) : std::span<const EnterMove>(kStockMoves))
        if (m.from == f)
            return focus(m.to);
    if (f == F::partyCode)
        return party_.lookup();
    if (!purchase) {
        // In a stock document only sale price (add the line) and item name (search) act on Enter;
        // other fields do nothing.
        if (f == F::salePrice)
            stock_.add();
        else if (f == F::itemName)
            stock_.search();
        return;
    }
    switch (f) {
    case F::company: return purchase_.enterCompany();
    case F::model: return purchase_.enterModel();
    case F::deviceCode: return purchase_.enterCode();
    case F::itemName: return purchase_.enterName();
    case F::imei1:
    case F::imei2:
    case F::imei3: return purchase_.enterImei(f);
    // IMEI4 has no next field, so Enter there writes the line like "+".
    case F::imei4: return purchase_.plus();
    default: return;
    }
}

void DocumentEditor::plus(DocField f) {
    // Only a purchase's IMEI fields react to "+"; elsewhere it is ignored.
    if (!kind().fromStock && f >= F::imei1 && f <= F::imei4)
        purchase_.plus();
}

void DocumentEditor::typedInItemName() {
    if (!kind().fromStock)
        purchase_.typedInName();
}

void DocumentEditor::focusEntered(DocField f) {
    // Device code is editable only while it has focus, and is locked again in focusLeft.
    if (f == F::deviceCode)
        draft_.setEditable(F::deviceCode, true);
}

void DocumentEditor::focusLeft(DocField f) {
    if (f == F::deviceCode)
        draft_.setEditable(F::deviceCode, false);
    // A blank item name reverts to the default name when focus leaves it.
    if (f == F::itemName && draft_.trimmed(F::itemName).isEmpty())
        draft_.set(F::itemName, QStringLiteral("Mobile Device"));
}

void DocumentEditor::listKey(DocList l, Qt::Key key, int row) {
    // The models list is handled entirely by the purchase line, for every key.
    if (l == DocList::models)
        return purchase_.modelListKey(key, row);
    if (key == Qt::Key_Escape) {
        draft_.hideList(DocList::lookup);
        focus(F::partyCode);
        return;
    }
    const GridData& list = draft_.list(DocList::lookup);
    // Only Return or Enter on a non-empty list acts; other keys are ignored.
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || list.values.empty())
        return;
    // The row is clamped into range: in a 5-row list, row 7 becomes 4 and row -1 becomes 0.
    row = std::clamp(row, 0, int(list.values.size()) - 1);
    // The lists mark their party rows with 1: parties and devices share the list.
    const QString marker = kind().fromStock ? QStringLiteral("Ty") : QStringLiteral("PN");
    // A row whose marker cell holds 1 is a party; any other row is a device, taken by the stock or
    // purchase part.
    if (list.value(size_t(row), marker).toInt() == 1)
        party_.pick(size_t(row));
    else if (kind().fromStock)
        stock_.pick(list.values[size_t(row)]);
    else
        purchase_.pick(size_t(row));
}

void DocumentEditor::deleteLine(int row) {
    // An empty grid deletes nothing and asks nothing.
    if (lines_.rows.empty())
        return;
    if (!draft_.ask(QStringLiteral("Do you want to delete the selected record?"), QStringLiteral("Delete")))
        return;
    // The row is clamped like in listKey, and the line is deleted by the SNO held in that row's
    // values.
    row = std::clamp(row, 0, int(lines_.rows.size()) - 1);
    deletePendingLine(draft_.db(), kind().type, tag(), lines_.values[size_t(row)][PendingColumn::SNO].toLongLong());
    refreshPendingLines();
}

void DocumentEditor::recallLine(int row) {
    // Unlike deleteLine, a row out of range is ignored rather than clamped.
    if (row < 0 || row >= int(lines_.rows.size()))
        return;
    const QStringList& cells = lines_.rows[size_t(row)];
    namespace C = PendingColumn;
    // A row whose SNO cell is blank is not recalled.
    if (cells.value(C::SNO).trimmed().isEmpty())
        return;
    // Each field is filled from its grid column, using the row's display text.
    static constexpr std::pair<DocField, size_t> columns[] = {
        {F::lineNumber, C::SNO},    {F::deviceCode, C::RNDT}, {F::itemName, C::PName},   {F::company, C::CMP},
        {F::companyName, C::CName}, {F::model, C::MDID},      {F::modelName, C::MDName}, {F::quantity, C::Qty},
        {F::costPrice, C::Cost},    {F::salePrice, C::Sale},  {F::imei1, C::IME1},       {F::imei2, C::IME2},
        {F::imei3, C::IME3},        {F::imei4, C::IME4},      {F::amount, C::Net}};
    for (const auto& [field, column] : columns)
        draft_.set(field, cells.value(qsizetype(column)));
    // Its IMEIs were taken when the line was first written: no check-digit question again.
    QSet<QString>& answered = draft_.checkDigitAnswered();
    // The answered set is replaced by this line's four IMEIs, blank ones included.
    answered.clear();
    for (DocField f : {F::imei1, F::imei2, F::imei3, F::imei4})
        answered.insert(draft_.trimmed(f));
    draft_.recall(draft_.value(F::deviceCode));
    emit recallChanged();
    // ITM is read from the row's values; a nonzero ITM marks an item line.
    if (lines_.values[size_t(row)][C::ITM].toLongLong() != 0) {
        // A purchase switches to item mode and a stock document keeps its mode; both open item
        // name for editing.
        if (!kind().fromStock)
            draft_.setLineKind(LineKind::item);
        draft_.setEditable(F::itemName, true);
        focus(F::itemName);
    } else if (kind().fromStock) {
        focus(F::quantity);
    } else {
        draft_.setLineKind(LineKind::handset);
        // A purchase handset line goes back to handset mode, with the focus on cost price.
        focus(F::costPrice);
    }
}

void DocumentEditor::writeLine() {
    // The line is built from the current fields and stored under the tag, passing replacedLineCode
    // so the recalled line can be written over.
    savePendingLine(draft_.db(), kind().type, tag(), draft_.lineFromFields(), draft_.replacedLineCode());
    lineWritten();
}

// After a line is written: the next number, and the line fields ready for the next one.
void DocumentEditor::lineWritten() {
    // The number is read from the database after the write, so it follows the lines already
    // stored.
    draft_.set(F::lineNumber, QString::number(nextPendingLineNumber(draft_.db(), kind().type)));
}

// keepPrices is true only for the next handset of a same-model box: the prices stay and the amount
// is recomputed.
void DocumentEditor::lineDone(bool keepPrices) {
    for (DocField f : {F::imei1, F::imei2, F::imei3, F::imei4})
        draft_.clear(f);
    if (keepPrices) {
        draft_.computeLineAmount();
    } else {
        draft_.clear(F::costPrice);
        draft_.clear(F::salePrice);
        draft_.set(F::amount, QStringLiteral("0"));
    }
    draft_.checkDigitAnswered().clear();
    draft_.setLineSource(LineSource::typed);
    // Marking the document changed is what makes confirmDiscard ask before clearing or closing.
    draft_.setState(State::changed);
    emit recallChanged();
    refreshPendingLines();
}

bool DocumentEditor::mayWriteLine() {
    // Only a saved document holds a line back. Answering No refuses the line, and Yes moves it
    // into a new document.
    if (state() != State::saved)
        return true;
    if (!draft_.ask(QStringLiteral("This document is already saved. Start the next document with this line?"),
                    QStringLiteral("Saved")))
        return false;
    startNextDocument();
    return true;
}

// A new document for the same party, with the line being entered as its first line. The
// saved document stays as it was stored.
void DocumentEditor::startNextDocument() {
    // All of this is taken before clearDocument wipes it: field values, editable flags, line kind,
    // box-scan source, answered IMEIs and party.
    const DocumentDraft::Snapshot kept = draft_.snapshot();
    const LineKind lineKind = draft_.lineKind();
    const bool boxScan = draft_.lineSource() == LineSource::boxScan;
    const QSet<QString> answered = draft_.checkDigitAnswered();
    const PartyHeader::Kept party = party_.kept();
    clearDocument();
    for (int f = 0; f < kDocFieldCount; ++f) {
        // The line number keeps the 1 set by clearDocument, since the new document has no lines
        // yet.
        if (F(f) == F::lineNumber)
            continue;
        draft_.set(F(f), kept.values[size_t(f)]);
        if (draft_.isEditable(F(f)) != kept.editable[size_t(f)])
            draft_.setEditable(F(f), kept.editable[size_t(f)]);
    }
    draft_.setLineKind(lineKind);
    // Only the box-scan source is carried over; any other source stays typed, as clearDocument
    // left it.
    if (boxScan)
        draft_.setLineSource(LineSource::boxScan);
    draft_.checkDigitAnswered() = answered;
    party_.restore(party);
    emit headerChanged();
}

void DocumentEditor::save() {
    const QString& party = kind().partyWord;
    // The checks run in order, and the first failure refuses and returns: no lines, already saved,
    // party code, party details, a database refusal, a closed day, then the save question.
    if (lines_.rows.empty()) {
        draft_.refuse(QStringLiteral("No record to save."), QStringLiteral("No Record"), F::address);
        return;
    }
    if (state() == State::saved) {
        draft_.inform(QStringLiteral("Record already saved."), QStringLiteral("Saved"), Icon::Information);
        return;
    }
    const QString code = draft_.trimmed(F::partyCode);
    bool numeric = false;
    // This test refuses text such as "abc". A code like "1.5" passes it and is refused by
    // parseNumber below.
    code.toDouble(&numeric);
    if (code.isEmpty() || !numeric) {
        draft_.refuse(code.isEmpty() ? QStringLiteral("Enter %1 Code please.").arg(party)
                                     : QStringLiteral("Enter correc Code please."),
                      party, F::partyCode);
        return;
    }
    // A party is named by a whole number: "1.5" or "-5" must not reach party 1 or make party -5.
    const std::optional<qint64> partyCode = parseNumber(code, NumberKind::Code);
    if (!partyCode) {
        draft_.refuse(numberRuleMessage(party + QStringLiteral(" Code"), NumberKind::Code), party, F::partyCode);
        return;
    }
    party_.lockFields();
    const std::pair<DocField, const char*> required[] = {
        {F::partyName, "Name"}, {F::address, "Address"}, {F::cnic, "CNIC"}, {F::contact, "Contact"}};
    for (const auto& [f, what] : required) {
        if (draft_.trimmed(f).isEmpty()) {
            draft_.refuse(QStringLiteral("Enter %1 %2, please.").arg(party, QLatin1String(what)), party, f);
            return;
        }
    }
    // A non-empty text is the database's reason to refuse this party code.
    const QString missing = missingPartyRefusal(draft_.db(), kind().type, *partyCode);
    if (!missing.isEmpty()) {
        draft_.refuse(missing, party, F::partyCode);
        return;
    }
    // The closed-day password is asked before the save question, so refusing it does not ask to
    // save.
    if (!mayChangeClosedDay())
        return;
    if (!draft_.ask(kind().saveQuestion, QStringLiteral("Save")))
        return;

    PostingInput in;
    in.type = kind().type;
    in.tag = tag();
    in.partyCode = *partyCode;
    in.name = draft_.value(F::partyName);
    in.address = draft_.value(F::address);
    in.cnic = draft_.value(F::cnic);
    in.contact = draft_.value(F::contact);
    // editing makes postDocument post again under number() rather than as a new document.
    in.editing = isEditing();
    in.number = number();
    in.ledgerDate = date_;
    in.userId = draft_.session().userId;
    // A failure throws before anything here changes; the transaction leaves nothing written.
    PostingResult r;
    try {
        r = postDocument(draft_.db(), in);
    } catch (const PostingRefused& refused) {
        // The stock or number rules said no inside the transaction: nothing was stored.
        draft_.inform(refused.text(), refused.caption(), Icon::Critical);
        return;
    }

    // The shown number is replaced by the one the posting returned.
    draft_.setDocumentNumber(r.number);
    // The clock stops once the document is stored.
    clockRuns_ = false;
    party_.saved(r.newBalance);
    // In the saved state, the next line written asks to start a next document.
    draft_.setState(State::saved);
    emit headerChanged();
    emit posted();
    draft_.inform(QStringLiteral("Record Saved"), QStringLiteral("Saved"), Icon::Information);
}

bool DocumentEditor::mayChangeClosedDay() {
    // Once unlocked, the document is not asked about again until clearDocument resets the flag.
    if (closedDayUnlocked_)
        return true;
    Database& db = draft_.db();
    // A new document is dated today, on this workstation.
    const QDate today = QDate::currentDate();
    // A reopened document uses its own stored closed day, if it has one. A new document is dated
    // today, and is held back only when today is closed under this tag.
    const std::optional<QDate> day = isEditing()                     ? closedDayOfDocument(db, kind().type, number())
                                     : dayIsClosed(db, today, tag()) ? std::optional<QDate>(today)
                                                                     : std::nullopt;
    if (!day)
        return true;
    // A new document passes 0 as its number.
    closedDayUnlocked_ = unlockClosedDay(db, draft_.prompter(), draft_.dialogParent(), draft_.session(), kind().type,
                                         isEditing() ? number() : 0, *day);
    return closedDayUnlocked_;
}

void DocumentEditor::reopen(qint64 number) {
    // The password is asked before clearDocument, so a refusal leaves the current document as it
    // was.
    const std::optional<QDate> closedDay = closedDayOfDocument(draft_.db(), kind().type, number);
    if (closedDay && !unlockClosedDay(draft_.db(), draft_.prompter(), draft_.dialogParent(), draft_.session(),
                                      kind().type, number, *closedDay))
        return;
    clearDocument();
    const std::optional<ReopenedHeader> h = reopenDocumentLines(draft_.db(), kind().type, number, tag());
    // When no header comes back, the editor stays cleared.
    if (!h)
        return;
    // A reopened closed-day document is already unlocked, so Save does not ask for the password
    // again.
    closedDayUnlocked_ = closedDay.has_value();
    party_.reopened(*h);
    date_ = h->date;
    // Only kinds with a clock freeze it at the stored time.
    if (kind().hasClock) {
        clockRuns_ = false;
        storedTime_ = h->time;
    }
    refreshPendingLines();
    // The line number continues after the reopened lines.
    lineWritten();
    draft_.setMode(DocumentMode::reopened);
    draft_.setDocumentNumber(number);
    emit headerChanged();
    focus(kind().fromStock ? F::itemName : F::deviceCode);
}

bool DocumentEditor::readyToPrint() {
    // A changed document is refused with the kind's message. Otherwise printing needs at least one
    // pending line, and none means false with no message.
    if (state() == State::changed) {
        draft_.inform(kind().printNotSavedText, QStringLiteral("Print"));
        return false;
    }
    return !lines_.rows.empty();
}

} // namespace velkor
