// Line entry from stock: Sale Invoice, Sale Return and Purchase Return.
#include "documents/document_stock_line.h"
#include "documents/document_draft.h"
#include "data/database.h"
#include "documents/device_lookup.h"

namespace velkor {

using F = DocField;

namespace {

// QDevDetail columns after the list's marker column Ty.
enum DevCol { RNDT = 1, PName, CMP, CName, MDid, MdName, IME1, IME2, IME3, IME4, Qty, Cost, Sale, ITM };

} // namespace

bool StockLine::stockRefused(const QString& code, bool fromList) {
    // A reopened document counts the handsets it moved itself as they stood before it.
    const double q = draft_.stockBeforeThisDocument(code);
    // The sign of stockRefusal picks the rule. A negative value refuses when nothing is in hand (q
    // = 0 refuses). Otherwise the code refuses once one or more is in hand (q = 1 refuses, q = 0.5
    // does not).
    const bool refused = draft_.kind().stockRefusal < 0 ? q <= 0 : q >= 1;
    // The message and caption differ for a device picked from the list and one found by search.
    if (refused)
        draft_.inform(fromList ? draft_.kind().listRefusalText : draft_.kind().searchRefusalText,
                      fromList ? draft_.kind().listRefusalCaption : draft_.kind().searchRefusalCaption);
    return refused;
}

// A handset must be in stock and on no pending line of any workstation; an item on a
// pending line asks first.
bool StockLine::mayTake(const QString& code, bool handset, bool fromList) {
    // Only handsets are checked against stock; items go straight to the pending-line check.
    if (handset && stockRefused(code, fromList))
        return false;
    // The lines of a saved document are stored, no longer pending: only other workstations' count.
    if (pendingLinesWithDevice(draft_.db(), draft_.kind().type, code, draft_.tag(),
                               draft_.state() != DocumentState::saved) == 0)
        return true;
    // On a pending line already, a handset is refused outright, while for an item the user's
    // answer decides.
    if (handset) {
        draft_.inform(QStringLiteral("This Item is already entered. Cannot enter again."), QStringLiteral("Double"));
        return false;
    }
    return draft_.ask(QStringLiteral("This Item is already entered. Do you want to enter again."),
                      QStringLiteral("Double"));
}

// Values are read by DevCol position, so index 0 is the marker column and is never read. Qty and
// ITM do not go into Device.
StockLine::Device StockLine::deviceOf(const std::vector<QVariant>& row) {
    return {row[RNDT].toString(),
            row[PName].toString(),
            cellText(row[CMP]),
            row[CName].toString(),
            cellText(row[MDid]),
            row[MdName].toString(),
            {row[IME1].toString(), row[IME2].toString(), row[IME3].toString(), row[IME4].toString()},
            row[Cost].toDouble(),
            row[Sale].toDouble()};
}

void StockLine::take(const Device& d) {
    draft_.set(F::deviceCode, d.code);
    draft_.set(F::itemName, d.name);
    draft_.set(F::company, d.company);
    draft_.set(F::companyName, d.companyName);
    draft_.set(F::model, d.model);
    draft_.set(F::modelName, d.modelName);
    // The four IMEI fields follow one another in DocField, so imei1 + i reaches IMEI1 to IMEI4.
    // QStringList::value gives an empty string past the list's end.
    for (int i = 0; i < 4; ++i)
        draft_.set(F(int(F::imei1) + i), d.imeis.value(i));
    // With pricesSwapped, the device's cost goes into the sale field and its sale price into the
    // cost field.
    draft_.set(F::salePrice, plainNumber(draft_.kind().pricesSwapped ? d.cost : d.sale));
    draft_.set(F::costPrice, plainNumber(draft_.kind().pricesSwapped ? d.sale : d.cost));
}

void StockLine::search() {
    // One query serves both the single device and the pick list's first rows.
    auto finder = std::make_unique<DeviceFinder>(draft_.db(), draft_.trimmed(F::itemName));
    GridData found = finder->firstPage();
    // No match closes the list and moves entry to the company, for a device typed in by hand.
    if (found.values.empty()) {
        draft_.hideList(DocList::lookup);
        draft_.focus(F::company);
        return;
    }
    if (found.values.size() > 1) {
        // Grid columns count from 1 while value index 0 is the marker column, so a DevCol's column
        // is its value plus one; RNDT shows in column 2. Every other column, the marker included,
        // is hidden.
        const int price = draft_.kind().pricesSwapped ? Cost + 1 : Sale + 1;
        std::vector<int> hidden;
        for (int c = 1; c <= int(found.headers.size()); ++c) {
            const bool shown = c == RNDT + 1 || c == PName + 1 || c == CName + 1 || c == MdName + 1 || c == IME1 + 1 ||
                               c == IME2 + 1 || c == Qty + 1 || c == price;
            if (!shown)
                hidden.push_back(c);
        }
        // The last argument names the IME1 and IME2 columns, which the window widens to the IMEI
        // width.
        draft_.showList(DocList::lookup, std::move(found), std::move(hidden), {IME1 + 1, IME2 + 1});
        draft_.keepListFinder(std::move(finder));
        return;
    }
    const std::vector<QVariant>& v = found.values.front();
    const QString code = v[RNDT].toString();
    // An ITM of 0 marks a handset; any other value is an item counted by quantity.
    const bool handset = v[ITM].toLongLong() == 0;
    if (!mayTake(code, handset, false)) {
        draft_.focus(F::itemName);
        return;
    }
    take(deviceOf(v));
    // An empty quantity becomes 0 before askQuantity sets or asks for it.
    if (draft_.trimmed(F::quantity).isEmpty())
        draft_.set(F::quantity, QStringLiteral("0"));
    askQuantity(handset);
}

// A handset is one unit: the price is next. An item's quantity is asked.
void StockLine::askQuantity(bool handset) {
    if (handset) {
        draft_.set(F::quantity, QStringLiteral("1"));
        // A handset's quantity is fixed at 1 and locked.
        draft_.setEditable(F::quantity, false);
        draft_.focus(F::salePrice);
    } else {
        draft_.setEditable(F::quantity, true);
        draft_.focus(F::quantity);
    }
}

void StockLine::pick(const std::vector<QVariant>& cells) {
    const QString code = cells[RNDT].toString();
    const bool handset = cells[ITM].toLongLong() == 0;
    // On refusal the focus returns to the list, so another row can be picked.
    if (!mayTake(code, handset, true)) {
        draft_.focusList(DocList::lookup);
        return;
    }
    take(deviceOf(cells));
    draft_.hideList(DocList::lookup);
    askQuantity(handset);
}

void StockLine::add() {
    for (DocField f : {F::company, F::companyName, F::model, F::modelName, F::salePrice})
        if (!draft_.requireText(f))
            return;
    if (draft_.trimmed(F::itemName).isEmpty())
        return draft_.refuse(QStringLiteral("Enter Item Name Please."), QStringLiteral("Name"), F::itemName);
    if (draft_.trimmed(F::deviceCode).isEmpty())
        return draft_.refuse(QStringLiteral("Enter Itemcode Please."), QStringLiteral("Code"), F::deviceCode);
    // numbersRefused checks quantity and price before they are read as numbers below.
    if (draft_.numbersRefused({F::quantity, F::salePrice}))
        return;
    const double qty = draft_.number(F::quantity);
    if (qty == 0)
        return draft_.refuse(QStringLiteral("Enter Quantity Please."), QStringLiteral("Quantity"), F::quantity);
    if (draft_.kind().checksInHand) {
        // What this document already takes on its other lines is no longer in hand.
        const QString code = draft_.trimmed(F::deviceCode);
        // Both counts are cut to whole numbers. With 5 in hand and 3 on other lines, a quantity of
        // 3 is refused (3 + 3 > 5), and the message shows both counts.
        const qint64 inHand = qint64(draft_.stockBeforeThisDocument(code));
        const qint64 entered = qint64(draft_.onOtherPendingLines(code));
        if (qty + double(entered) > double(inHand)) {
            const QString text =
                entered > 0 ? QStringLiteral("Inhand quantity is : %1. Already entered : %2").arg(inHand).arg(entered)
                            : QStringLiteral("Inhand quantity is : %1").arg(inHand);
            return draft_.refuse(text, QStringLiteral("Qty??"), F::quantity);
        }
    }
    const double price = draft_.number(F::salePrice);
    if (price == 0)
        return draft_.refuse(QStringLiteral("Enter Sale price, please."), QStringLiteral("Sale"), F::salePrice);
    const double cost = draft_.number(F::costPrice);
    // Only kinds with asksLoss ask. The loss is quantity times the shortfall: 2 units costing 100
    // sold at 90 show 20. Declining returns focus to the price.
    if (draft_.kind().asksLoss && price < cost &&
        !draft_.ask(
            QStringLiteral("You have loss of Rs. %1. Do you want to proceed?").arg(plainNumber(qty * (cost - price))),
            QStringLiteral("Loss in Item"))) {
        draft_.focus(F::salePrice);
        return;
    }
    // The sink can stop the write before anything changes.
    if (!sink_.mayWriteLine())
        return;
    // The amount is worked out before the sink writes the line. Then the device fields are cleared
    // and quantity reset to 0 for the next search, and lineDone comes last.
    draft_.computeLineAmount();
    sink_.writeLine();
    for (DocField f : {F::company, F::companyName, F::model, F::modelName, F::deviceCode, F::itemName})
        draft_.clear(f);
    draft_.set(F::quantity, QStringLiteral("0"));
    draft_.focus(F::itemName);
    sink_.lineDone();
}

} // namespace velkor
