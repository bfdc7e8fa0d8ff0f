// The party header: lookup by code or part of a name, the pick list, counter parties.
#include "documents/document_window.h"
#include "data/database.h"
#include "data/dialect.h"
#include "data/query_ops.h"
#include "ui/app_context.h"
#include "ui/grid.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <cmath>
#include <limits>

namespace velkor {

namespace {

// A typed code as the key it names; text that is not a whole number names no party.
QVariant codeKey(const QString& text) {
    // leadingNumber gives the number the text starts with. A value with a fraction, such as 12.5
    // against its floor 12, or one larger than 1e15 in size, is bound as the lowest qint64 instead
    // of a truncated code.
    const double v = leadingNumber(text);
    if (v != std::floor(v) || std::abs(v) > 1e15)
        return std::numeric_limits<qint64>::min();
    return qint64(v);
}

} // namespace

// The party type lives only as the text of its label, so every reader of the type parses that
// label again.
QString DocumentWindow::partyType() const {
    return partyTypeLabel_->text();
}
void DocumentWindow::setPartyType(const QString& t) {
    partyTypeLabel_->setText(t);
}

void DocumentWindow::showBalance() {
    // A type whose leading number is 1 is treated as the counter party. It shows a balance of 0
    // with no query; any other type reads Bal from the kind's balance view.
    if (leadingNumber(partyType()) == 1) {
        balance_->setText(QStringLiteral("0"));
        return;
    }
    // The code in box 1 is bound through codeKey, so a code that is not whole matches no balance
    // row.
    const QVariant bal = lookupValue(ctx_.db, kind_.balanceView, QStringLiteral("Bal"),
                                     kind_.partyCode + QStringLiteral(" = ?"), {codeKey(box(1)->text())});
    balance_->setText(cellText(bal));
}

void DocumentWindow::fillParty(const QString& code, const QString& name, const QString& address, const QString& cnic,
                               const QString& contact, const QString& type) {
    box(1)->setText(code);
    box(2)->setText(name);
    box(3)->setText(address);
    box(4)->setText(cnic);
    box(5)->setText(contact);
    // The type has to be set before showBalance, because showBalance reads it back from the label
    // to choose between 0 and a query.
    setPartyType(type);
    showBalance();
}

void DocumentWindow::lockPartyFields() {
    // Each of boxes 2 to 5 stays editable only while it is empty. Data from the party record is
    // fixed, but missing parts can still be typed.
    for (int n = 2; n <= 5; ++n)
        setEditable(n, box(n)->text().trimmed().isEmpty());
}

void DocumentWindow::applyPartyLocks() {
    lockPartyFields();
    // After locking, focus goes to the name box for a positive type, else to quantity (19) in item
    // mode, else to the company box (6).
    if (leadingNumber(partyType()) > 0)
        focusBox(2);
    else if (itemMode_)
        focusBox(19);
    else
        focusBox(6);
}

void DocumentWindow::partyLookup() {
    const QVariant code = codeKey(box(1)->text());
    const QString search = box(1)->text().trimmed();
    // A row matches either the exact code or a name containing the typed text. The same WHERE and
    // binds feed the pick list below, so both see the same rows.
    const QString where = QStringLiteral("%1 = ? OR %2").arg(kind_.partyCode, Dialect::like(kind_.partyName));
    const QVariantList binds{code, Dialect::containsPattern(search)};
    const QList<QSqlRecord> rows =
        ctx_.db.rows(QStringLiteral("SELECT %1, %2, Address, CNIC, Contact, Typ FROM %3 WHERE %4 ORDER BY %2")
                         .arg(kind_.partyCode, kind_.partyName, kind_.partyTable, where),
                     binds);
    // With no match the rest of the header is cleared and the balance zeroed, but the typed code
    // is kept.
    if (rows.isEmpty()) {
        for (int n = 2; n <= 5; ++n)
            box(n)->clear();
        balance_->setText(QStringLiteral("0"));
        hideLookup();
        return;
    }
    if (rows.size() == 1) {
        const QSqlRecord& r = rows.first();
        fillParty(cellText(r.value(0)), r.value(1).toString(), r.value(2).toString(), r.value(3).toString(),
                  r.value(4).toString(), r.value(5).isNull() ? QString() : cellText(r.value(5)));
        const bool counter = leadingNumber(partyType()) == 1;
        // For a counter party the name, address, CNIC and contact from its record are cleared and
        // left editable, so they are typed for this document.
        if (counter) {
            for (int n = 2; n <= 5; ++n) {
                box(n)->clear();
                setEditable(n, true);
            }
            focusBox(2);
        } else if (kind_.fromStock) {
            lockPartyFields();
            focusBox(18);
        } else {
            applyPartyLocks();
        }
        return;
    }
    // With several matches the shared lookup grid is filled. The constant 1 column is the marker
    // onLookupKey reads to tell a party row from a device row: column 1 for stock kinds, column 7
    // for purchase.
    const QString list = kind_.fromStock ? QStringLiteral("SELECT 1 AS Ty, %1, %2 AS \"Name\", Address, CNIC, Contact, "
                                                          "Balance, Typ FROM %3 WHERE %4 ORDER BY %2")
                                         : QStringLiteral("SELECT %1, %2 AS \"Name\", Address, CNIC, Contact, Balance, "
                                                          "1 AS PN, Typ FROM %3 WHERE %4 ORDER BY %2");
    lookup_->fill(ctx_.db, list.arg(kind_.partyCode, kind_.partyName, kind_.partyTable, where), binds);
    // The width of 0 hides the marker column.
    lookup_->setColWidth(kind_.fromStock ? 1 : 7, 0);
    lookup_->show();
    // Row 1 is the first listed row; elsewhere rows() of 1 or less means the grid lists nothing.
    lookup_->setRow(1);
    lookup_->setFocus(Qt::OtherFocusReason);
}

void DocumentWindow::pickParty(int row) {
    // Columns after the marker: code, name, address, CNIC, contact, balance, type.
    const int c = kind_.fromStock ? 2 : 1;
    auto cell = [&](int i) { return lookup_->value(row, i); };
    const QVariant typ = cell(8); // Typ is the last column in both lists
    const QString type = typ.isNull() ? QString() : cellText(typ);
    fillParty(cellText(cell(c)), cell(c + 1).toString(), cell(c + 2).toString(), cell(c + 3).toString(),
              cell(c + 4).toString(), type);
    const bool counter = leadingNumber(type) == 1;
    if (counter) {
        for (int n = 2; n <= 5; ++n) {
            box(n)->clear();
            setEditable(n, true);
        }
    } else {
        lockPartyFields();
    }
    // After a party is picked, a purchase sets the quantity to 1 and locks it.
    if (!kind_.fromStock) {
        box(19)->setText(QStringLiteral("1"));
        setEditable(19, false);
    }
    lookup_->clearAll();
    lookup_->hide();
    focusBox(counter ? 2 : (kind_.fromStock ? 18 : 6));
}

void DocumentWindow::hideLookup() {
    lookup_->hide();
}

void DocumentWindow::onLookupKey(int key) {
    // Key 27 closes the list and returns focus to the code box.
    if (key == 27) {
        hideLookup();
        focusBox(1);
        return;
    }
    // Only key 13 picks, and only when the grid has a row past row 0.
    if (key != 13 || lookup_->rows() <= 1)
        return;
    // A current row below 1 falls back to the first listed row.
    const int row = std::max(1, lookup_->row());
    const int marker = kind_.fromStock ? 1 : 7;
    // A marker of 1 is a party row. Any other value is a device row from deviceSearch or nameStep,
    // which goes to the stock or the purchase pick depending on the kind.
    if (lookup_->value(row, marker).toInt() == 1)
        pickParty(row);
    else if (kind_.fromStock)
        pickStockDevice(row);
    else
        pickPurchaseDevice(row);
}

} // namespace velkor
