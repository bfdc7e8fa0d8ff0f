// Line entry from stock: Sale Invoice, Sale Return and Purchase Return.
#include "documents/document_editor.h"
#include "data/database.h"
#include "documents/device_lookup.h"

namespace velkor {

using F = DocField;

namespace {

// QDevDetail columns after the list's marker column Ty.
enum DevCol { RNDT = 1, PName, CMP, CName, MDid, MdName, IME1, IME2, IME3, IME4, Qty, Cost, Sale, ITM };

} // namespace

bool DocumentEditor::stockRefused(const QString& code, bool fromList) {
    // A reopened document counts the handsets it moved itself as they stood before it.
    const double q = stockBeforeThisDocument(code);
    // A negative stockRefusal refuses when nothing is in hand (q <= 0); any other value, zero
    // included, refuses once at least one is in hand (q >= 1). With q = 1 the first rule lets the
    // handset through and the second refuses it. Message and caption are picked by whether the
    // pick came from the list or the search box.
    const bool refused = kind_.stockRefusal < 0 ? q <= 0 : q >= 1;
    if (refused)
        inform(fromList ? kind_.listRefusalText : kind_.searchRefusalText,
               fromList ? kind_.listRefusalCaption : kind_.searchRefusalCaption);
    return refused;
}

// A handset must be in stock and on no pending line of any workstation; an item on a
// pending line asks first.
bool DocumentEditor::mayTakeDevice(const QString& code, bool handset, bool fromList) {
    if (handset && stockRefused(code, fromList))
        return false;
    // The lines of a saved document are stored, no longer pending: only other workstations' count.
    if (pendingLinesWithDevice(db_, kind_.type, code, tag(), state_ != State::saved) == 0)
        return true;
    // A duplicate handset is refused outright, while a duplicate non-handset item returns the
    // user's answer, which defaults to No.
    if (handset) {
        inform(QStringLiteral("This Item is already entered. Cannot enter again."), QStringLiteral("Double"));
        return false;
    }
    return prompter_.ask(dialogParent_, QStringLiteral("This Item is already entered. Do you want to enter again."),
                         QStringLiteral("Double"), Icon::Question, Answer::No);
}

// Copies one stock row into the entry fields. The four IMEI fields are reached by adding 0 to 3 to
// imei1, so they must stay consecutive in DocField. With pricesSwapped, cost and sale trade
// places: a row with cost 100 and sale 120 shows 100 in salePrice and 120 in costPrice.
void DocumentEditor::takeStockDevice(const StockDevice& d) {
    set(F::deviceCode, d.code);
    set(F::itemName, d.name);
    set(F::company, d.company);
    set(F::companyName, d.companyName);
    set(F::model, d.model);
    set(F::modelName, d.modelName);
    for (int i = 0; i < 4; ++i)
        set(F(int(F::imei1) + i), d.imeis.value(i));
    set(F::salePrice, plainNumber(kind_.pricesSwapped ? d.cost : d.sale));
    set(F::costPrice, plainNumber(kind_.pricesSwapped ? d.sale : d.cost));
}

void DocumentEditor::deviceSearch() {
    // One query serves both the single device and the pick list's first rows.
    auto finder = std::make_unique<DeviceFinder>(db_, trimmed(F::itemName));
    GridData found = finder->firstPage();
    // A failed query surfaces as DbError rather than as an empty result.
    if (found.failed)
        throw DbError(found.error.toStdString());
    if (found.values.empty()) {
        hideList(DocList::lookup);
        focus(F::company);
        return;
    }
    if (found.values.size() > 1) {
        // List columns are numbered one above the DevCol indexes, hence the +1 throughout. Only
        // code, name, company and model names, the first two IMEIs, quantity and one price column
        // stay visible, that price being Cost for a swapped kind and Sale otherwise.
        const int price = kind_.pricesSwapped ? Cost + 1 : Sale + 1;
        std::vector<int> hidden;
        for (int c = 1; c <= int(found.headers.size()); ++c) {
            const bool shown = c == RNDT + 1 || c == PName + 1 || c == CName + 1 || c == MdName + 1 || c == IME1 + 1 ||
                               c == IME2 + 1 || c == Qty + 1 || c == price;
            if (!shown)
                hidden.push_back(c);
        }
        showList(DocList::lookup, std::move(found), std::move(hidden), {IME1 + 1, IME2 + 1});
        // Ownership passes to deviceFinder_, replacing any earlier finder, only when the list is
        // shown.
        deviceFinder_ = std::move(finder);
        return;
    }
    const std::vector<QVariant>& v = found.values.front();
    const QString code = v[RNDT].toString();
    // A single match is taken directly; an ITM of 0 marks a handset, which then goes through the
    // stock and duplicate checks.
    const bool handset = v[ITM].toLongLong() == 0;
    if (!mayTakeDevice(code, handset, false)) {
        focus(F::itemName);
        return;
    }
    takeStockDevice({code,
                     v[PName].toString(),
                     cellText(v[CMP]),
                     v[CName].toString(),
                     cellText(v[MDid]),
                     v[MdName].toString(),
                     {v[IME1].toString(), v[IME2].toString(), v[IME3].toString(), v[IME4].toString()},
                     v[Cost].toDouble(),
                     v[Sale].toDouble()});
    // An empty quantity becomes 0 first; a handset then overrides it with a read-only 1 and skips
    // to the price, while other items keep their quantity and get focus there.
    if (trimmed(F::quantity).isEmpty())
        set(F::quantity, QStringLiteral("0"));
    if (handset) {
        set(F::quantity, QStringLiteral("1"));
        setEditable(F::quantity, false);
        focus(F::salePrice);
    } else {
        setEditable(F::quantity, true);
        focus(F::quantity);
    }
}

void DocumentEditor::pickStockDevice(const std::vector<QVariant>& cells) {
    auto cell = [&](int c) { return cells[size_t(c)]; };
    const QString code = cell(RNDT).toString();
    const bool handset = cell(ITM).toLongLong() == 0;
    // On refusal the list stays open and regains focus so another row can be picked.
    if (!mayTakeDevice(code, handset, true)) {
        emit listFocusRequested(DocList::lookup);
        return;
    }
    takeStockDevice({code,
                     cell(PName).toString(),
                     cellText(cell(CMP)),
                     cell(CName).toString(),
                     cellText(cell(MDid)),
                     cell(MdName).toString(),
                     {cell(IME1).toString(), cell(IME2).toString(), cell(IME3).toString(), cell(IME4).toString()},
                     cell(Cost).toDouble(),
                     cell(Sale).toDouble()});
    hideList(DocList::lookup);
    if (handset) {
        setEditable(F::quantity, false);
        set(F::quantity, QStringLiteral("1"));
        focus(F::salePrice);
    } else {
        setEditable(F::quantity, true);
        focus(F::quantity);
    }
}

void DocumentEditor::addLineFromStock() {
    // The checks run in order and stop at the first failure.
    for (DocField f : {F::company, F::companyName, F::model, F::modelName, F::salePrice})
        if (!requireText(f))
            return;
    if (trimmed(F::itemName).isEmpty())
        return refuse(QStringLiteral("Enter Item Name Please."), QStringLiteral("Name"), F::itemName);
    if (trimmed(F::deviceCode).isEmpty())
        return refuse(QStringLiteral("Enter Itemcode Please."), QStringLiteral("Code"), F::deviceCode);
    if (numbersRefused({F::quantity, F::salePrice}))
        return;
    const double qty = number(F::quantity);
    if (qty == 0)
        return refuse(QStringLiteral("Enter Quantity Please."), QStringLiteral("Quantity"), F::quantity);
    if (kind_.checksInHand) {
        // What this document already takes on its other lines is no longer in hand.
        const QString code = trimmed(F::deviceCode);
        // Stock is truncated to whole units before comparing. With 5 in hand, 3 already on other
        // pending lines and a new quantity of 3, the total 6 > 5 is refused with "Inhand quantity
        // is : 5. Already entered : 3"; with nothing entered elsewhere only the in-hand figure is
        // shown.
        const qint64 inHand = qint64(stockBeforeThisDocument(code));
        const qint64 entered = qint64(onOtherPendingLines(code));
        if (qty + double(entered) > double(inHand)) {
            const QString text =
                entered > 0 ? QStringLiteral("Inhand quantity is : %1. Already entered : %2").arg(inHand).arg(entered)
                            : QStringLiteral("Inhand quantity is : %1").arg(inHand);
            return refuse(text, QStringLiteral("Qty??"), F::quantity);
        }
    }
    const double price = number(F::salePrice);
    if (price == 0)
        return refuse(QStringLiteral("Enter Sale price, please."), QStringLiteral("Sale"), F::salePrice);
    const double cost = number(F::costPrice);
    // The loss shown is quantity times the per-unit shortfall: 2 units costing 100 sold at 80
    // report a loss of 40. Answering No, the default, returns focus to the price.
    if (kind_.asksLoss && price < cost &&
        !prompter_.ask(
            dialogParent_,
            QStringLiteral("You have loss of Rs. %1. Do you want to proceed?").arg(plainNumber(qty * (cost - price))),
            QStringLiteral("Loss in Item"), Icon::Question, Answer::No)) {
        focus(F::salePrice);
        return;
    }
    if (!mayWriteLine())
        return;
    // The amount is computed before lineFromFields reads the fields, so the stored pending line
    // includes it.
    computeLineAmount();
    savePendingLine(db_, kind_.type, tag(), lineFromFields(), replacedLineCode());
    lineWritten();
    // Only the device fields are cleared; prices and IMEI fields are left as they are, and
    // quantity resets to 0 for the next entry.
    for (DocField f : {F::company, F::companyName, F::model, F::modelName, F::deviceCode, F::itemName})
        clear(f);
    set(F::quantity, QStringLiteral("0"));
    focus(F::itemName);
    lineDone();
}

} // namespace velkor
