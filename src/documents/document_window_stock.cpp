// Line entry from stock: Sale Invoice, Sale Return and Purchase Return.
#include "documents/document_window.h"
#include "documents/device_lookup.h"
#include "data/database.h"
#include "data/dialect.h"
#include "data/query_ops.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/prompter.h"

#include <QLineEdit>

namespace velkor {

namespace {

// QDevDetail columns after the marker of the list (list column = index + 2).
enum DevCol { RNDT = 0, PName, CMP, CName, MDid, MdName, IME1, IME2, IME3, IME4, Qty, Cost, Sale, ITM };

} // namespace

bool DocumentWindow::stockRefused(const QString& code, bool fromList) {
    // The quantity is the device's stock count in QDevDetail, read through cellText and
    // leadingNumber.
    const double q = leadingNumber(cellText(
        lookupValue(ctx_.db, QStringLiteral("QDevDetail"), QStringLiteral("Qty"), QStringLiteral("RNDT = ?"), {code})));
    // stockRefusal chooses the test. A negative value refuses a device with nothing in stock (q <=
    // 0); any other value refuses one already in stock (q >= 1). So q = 0 passes the second test
    // and fails the first.
    const bool refused = kind_.stockRefusal < 0 ? q <= 0 : q >= 1;
    // The message and caption differ for a pick from the list and for a typed search.
    if (refused)
        ctx_.prompter.inform(this, fromList ? kind_.listRefusalText : kind_.searchRefusalText,
                             fromList ? kind_.listRefusalCaption : kind_.searchRefusalCaption, Icon::Critical);
    return refused;
}

// On a pending line of any workstation: a handset is refused, an item asks.
bool DocumentWindow::onPendingLine(const QString& code) {
    return pendingLinesWithDevice(ctx_.db, kind_.type, code) > 0;
}

void DocumentWindow::fillStockPrices(double cost, double sale) {
    // Kinds with pricesSwapped put cost in the sale box (16) and sale in the cost box (15). For
    // example, cost 80 and sale 100 give box 16 = 80 and box 15 = 100.
    box(16)->setText(plainNumber(kind_.pricesSwapped ? cost : sale));
    box(15)->setText(plainNumber(kind_.pricesSwapped ? sale : cost));
}

void DocumentWindow::deviceSearch() {
    // One query serves both the single device and the pick list.
    const GridData found = findDevices(ctx_.db, box(18)->text().trimmed());
    // A failed query is raised as a DbError rather than read as an empty result.
    if (found.failed)
        throw DbError(found.error.toStdString());
    // When no device is found, entry moves on to the company box.
    if (found.rows.empty()) {
        hideLookup();
        focusBox(6);
        return;
    }
    if (found.rows.size() > 1) {
        lookup_->fill(found);
        // The visible columns are code, name, company, model, IME1, IME2, quantity and one price.
        // The price shown is the one that lands in box 16: cost (13) for swapped kinds, sale (14)
        // otherwise.
        const int price = kind_.pricesSwapped ? 13 : 14;
        for (int c = 1; c < lookup_->cols(); ++c) {
            const bool shown = c == 2 || c == 3 || c == 5 || c == 7 || c == 8 || c == 9 || c == 12 || c == price;
            if (!shown)
                lookup_->setColWidth(c, 0);
            else if (c == 8 || c == 9) // IME1, IME2
                lookup_->setColWidth(c, kImeiTwips);
        }
        lookup_->show();
        lookup_->setRow(1);
        lookup_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Past the list's marker column Ty, the columns follow the DevCol order.
    struct Row {
        const std::vector<QVariant>& v;
        // For example, value(RNDT) reads v[1], since v[0] holds the marker.
        QVariant value(int col) const { return v[size_t(col + 1)]; }
    } const r{found.values.front()};
    const QString code = r.value(RNDT).toString();
    // An ITM of 0 marks a handset; any other value is a quantity item.
    const bool handset = r.value(ITM).toLongLong() == 0;
    // Only handsets face the stock test here; an item's quantity is checked when the line is
    // added, for kinds that check it.
    if (handset && stockRefused(code, false)) {
        focusBox(18);
        return;
    }
    if (onPendingLine(code)) {
        if (handset) {
            ctx_.prompter.inform(this, QStringLiteral("This Item is already entered. Cannot enter again."),
                                 QStringLiteral("Double"), Icon::Critical);
            focusBox(18);
            return;
        }
        if (!ctx_.prompter.ask(this, QStringLiteral("This Item is already entered. Do you want to enter again."),
                               QStringLiteral("Double"), Icon::Question, Answer::No)) {
            focusBox(18);
            return;
        }
    }
    box(17)->setText(code);
    box(18)->setText(r.value(PName).toString());
    box(6)->setText(cellText(r.value(CMP)));
    box(7)->setText(r.value(CName).toString());
    box(8)->setText(cellText(r.value(MDid)));
    box(9)->setText(r.value(MdName).toString());
    fillStockPrices(r.value(Cost).toDouble(), r.value(Sale).toDouble());
    // An empty quantity becomes 0, while a quantity already typed is kept for an item.
    if (box(19)->text().trimmed().isEmpty())
        box(19)->setText(QStringLiteral("0"));
    for (int i = 0; i < 4; ++i)
        box(11 + i)->setText(r.value(IME1 + i).toString());
    // A handset gets quantity 1, locked, and goes straight to the sale box.
    if (handset) {
        box(19)->setText(QStringLiteral("1"));
        setEditable(19, false);
        focusBox(16);
    } else {
        setEditable(19, true);
        focusBox(19);
    }
}

void DocumentWindow::pickStockDevice(int row) {
    auto cell = [&](int c) { return lookup_->value(row, c); };
    // Grid columns are the DevCol index plus 2, because column 1 holds the marker.
    const QString code = cell(RNDT + 2).toString();
    const bool handset = cell(ITM + 2).toLongLong() == 0;
    if (handset && stockRefused(code, true)) {
        // On a refusal focus stays in the list, so another row can be picked.
        lookup_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (onPendingLine(code)) {
        if (handset) {
            ctx_.prompter.inform(this, QStringLiteral("This Item is already entered. Cannot enter again."),
                                 QStringLiteral("Double"), Icon::Critical);
            lookup_->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (!ctx_.prompter.ask(this, QStringLiteral("This Item is already entered. Do you want to enter again."),
                               QStringLiteral("Double"), Icon::Question, Answer::No)) {
            lookup_->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    box(17)->setText(code);
    box(18)->setText(cell(PName + 2).toString());
    box(6)->setText(cellText(cell(CMP + 2)));
    box(7)->setText(cell(CName + 2).toString());
    box(8)->setText(cellText(cell(MDid + 2)));
    box(9)->setText(cell(MdName + 2).toString());
    for (int i = 0; i < 4; ++i)
        box(11 + i)->setText(cell(IME1 + 2 + i).toString());
    fillStockPrices(cell(Cost + 2).toDouble(), cell(Sale + 2).toDouble());
    lookup_->clearAll();
    lookup_->hide();
    if (handset) {
        setEditable(19, false);
        box(19)->setText(QStringLiteral("1"));
        focusBox(16);
    } else {
        setEditable(19, true);
        focusBox(19);
    }
}

void DocumentWindow::addLineFromStock() {
    auto refuse = [&](const QString& text, const char* caption, int focus) {
        ctx_.prompter.inform(this, text, QString::fromLatin1(caption), Icon::Critical);
        focusBox(focus);
    };
    // Company, model and sale boxes must each pass requireText before the name and code checks.
    for (int n : {6, 7, 8, 9, 16})
        if (!requireText(n))
            return;
    if (box(18)->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Enter Item Name Please."), "Name", 18);
    if (box(17)->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Enter Itemcode Please."), "Code", 17);
    const double qty = leadingNumber(box(19)->text());
    if (qty == 0)
        return refuse(QStringLiteral("Enter Quantity Please."), "Quantity", 19);
    // Only kinds with checksInHand compare with Devices.Qty, truncated to a whole number. With 3
    // in hand, a quantity of 4 is refused and the message shows 3.
    if (kind_.checksInHand) {
        const qint64 inHand =
            qint64(leadingNumber(cellText(lookupValue(ctx_.db, QStringLiteral("Devices"), QStringLiteral("Qty"),
                                                      QStringLiteral("RNDT = ?"), {box(17)->text().trimmed()}))));
        if (qty > double(inHand))
            return refuse(QStringLiteral("Inhand quantity is : %1").arg(inHand), "Qty??", 19);
    }
    // A sale price is required, while the cost may be zero.
    const double price = leadingNumber(box(16)->text());
    if (price == 0)
        return refuse(QStringLiteral("Enter Sale price, please."), "Sale", 16);
    const double cost = leadingNumber(box(15)->text());
    // The loss is the quantity times the shortfall: 2 items at cost 500 sold at 450 show 100. Only
    // asksLoss kinds ask, and No leaves the line unsaved.
    if (kind_.asksLoss && price < cost &&
        !ctx_.prompter.ask(
            this,
            QStringLiteral("You have loss of Rs. %1. Do you want to proceed?").arg(plainNumber(qty * (cost - price))),
            QStringLiteral("Loss in Item"), Icon::Question, Answer::No)) {
        focusBox(16);
        return;
    }
    // The line is written the same way as a purchase line: the amount first, then the pending
    // line, then the next number.
    computeLineAmount();
    savePendingLine(ctx_.db, kind_.type, tag(), lineFromFields());
    nextLine_ = nextPendingLineNumber(ctx_.db, kind_.type);
    box(10)->setText(QString::number(nextLine_));
    // Every line from stock clears the item boxes and returns to the name box, where deviceSearch
    // starts the next line.
    for (int n : {6, 7, 8, 9, 17, 18})
        box(n)->clear();
    box(19)->setText(QStringLiteral("0"));
    focusBox(18);
    for (int n : {15, 16, 11, 12, 13, 14})
        box(n)->clear();
    box(20)->setText(QStringLiteral("0"));
    // A new line marks the document Changed, so print refuses until it is saved, and it clears the
    // recalled colour.
    recalled_ = false;
    state_ = Changed;
    showRecallColour();
    refreshPendingLines();
}

} // namespace velkor
