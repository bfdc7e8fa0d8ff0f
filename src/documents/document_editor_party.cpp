// The party header: lookup by code or part of a name, the pick list, counter parties.
#include "documents/document_editor.h"
#include "data/database.h"
#include "data/dialect.h"

#include <QSqlRecord>
#include <cmath>
#include <limits>

namespace velkor {

using F = DocField;

namespace {

// A typed code as the key it names; text that is not a whole number names no party.
QVariant codeKey(const QString& text) {
    // Fractions and values beyond 1e15 in magnitude become the lowest qint64: "12" gives 12, while
    // "12.5" and "-3.5" give that minimum.
    const double v = leadingNumber(text);
    if (v != std::floor(v) || std::abs(v) > 1e15)
        return std::numeric_limits<qint64>::min();
    return qint64(v);
}

constexpr DocField kPartyDetails[] = {F::partyName, F::address, F::cnic, F::contact};

} // namespace

void DocumentEditor::showBalance() {
    // A party of type 1 has balance 0 with no query; any other type reads Bal from the kind's
    // balance view by code.
    if (leadingNumber(partyType_) == 1) {
        balance_ = QStringLiteral("0");
    } else {
        balance_ = cellText(lookupValue(db_, kind_.balanceView, QStringLiteral("Bal"),
                                        kind_.partyCode + QStringLiteral(" = ?"), {codeKey(value(F::partyCode))}));
    }
    emit headerChanged();
}

void DocumentEditor::fillParty(const QStringList& party) {
    set(F::partyCode, party.value(0));
    for (int i = 0; i < 4; ++i)
        set(kPartyDetails[i], party.value(i + 1));
    partyType_ = party.value(5);
    showBalance();
}

// A counter party is named anew on every document.
void DocumentEditor::openCounterParty() {
    // Each detail is blanked and opened, so it is typed anew.
    for (DocField f : kPartyDetails) {
        clear(f);
        setEditable(f, true);
    }
}

void DocumentEditor::lockPartyFields() {
    // Only blank details stay editable: stored details are locked, and missing ones can still be
    // filled.
    for (DocField f : kPartyDetails)
        setEditable(f, trimmed(f).isEmpty());
}

void DocumentEditor::applyPartyLocks() {
    lockPartyFields();
    // A party with a positive type goes to the name; otherwise the focus goes to quantity in item
    // mode and to company for a handset.
    if (leadingNumber(partyType_) > 0)
        focus(F::partyName);
    else if (itemMode_)
        focus(F::quantity);
    else
        focus(F::company);
}

void DocumentEditor::partyLookup() {
    const QVariant code = codeKey(value(F::partyCode));
    const QString search = trimmed(F::partyCode);
    // A party matches on its exact code or on a name containing the typed text.
    const QString where = QStringLiteral("%1 = ? OR %2").arg(kind_.partyCode, Dialect::like(kind_.partyName));
    const QVariantList binds{code, Dialect::containsPattern(search)};
    const QList<QSqlRecord> rows =
        db_.rows(QStringLiteral("SELECT %1, %2, Address, CNIC, Contact, Typ FROM %3 WHERE %4 ORDER BY %2")
                     .arg(kind_.partyCode, kind_.partyName, kind_.partyTable, where),
                 binds);
    if (rows.isEmpty()) {
        // When nothing matches, the details and balance are cleared but the typed code is kept.
        for (DocField f : kPartyDetails)
            clear(f);
        balance_ = QStringLiteral("0");
        emit headerChanged();
        hideList(DocList::lookup);
        return;
    }
    // An empty box names nobody: even a lone party is offered in the list, never taken.
    if (rows.size() == 1 && !search.isEmpty()) {
        const QSqlRecord& r = rows.first();
        fillParty({cellText(r.value(0)), r.value(1).toString(), r.value(2).toString(), r.value(3).toString(),
                   r.value(4).toString(), r.value(5).isNull() ? QString() : cellText(r.value(5))});
        // A counter party has its details opened; a stock document locks them and moves to item
        // name; a purchase uses applyPartyLocks.
        if (leadingNumber(partyType_) == 1) {
            openCounterParty();
            focus(F::partyName);
        } else if (kind_.fromStock) {
            lockPartyFields();
            focus(F::itemName);
        } else {
            applyPartyLocks();
        }
        return;
    }
    // Stock rows carry marker Ty first and Typ at index 7. Purchase rows put code first, marker PN
    // at index 6 and Typ at index 7.
    const QString list = kind_.fromStock ? QStringLiteral("SELECT 1 AS Ty, %1, %2 AS \"Name\", Address, CNIC, Contact, "
                                                          "Balance, Typ FROM %3 WHERE %4 ORDER BY %2")
                                         : QStringLiteral("SELECT %1, %2 AS \"Name\", Address, CNIC, Contact, Balance, "
                                                          "1 AS PN, Typ FROM %3 WHERE %4 ORDER BY %2");
    GridData found = openQuery(db_, list.arg(kind_.partyCode, kind_.partyName, kind_.partyTable, where), binds);
    // A failed list query throws DbError rather than showing an empty list.
    if (found.failed)
        throw DbError(found.error.toStdString());
    showList(DocList::lookup, std::move(found), {kind_.fromStock ? 1 : 7});
}

void DocumentEditor::pickParty(const std::vector<QVariant>& cells) {
    // After the marker: code, name, address, CNIC, contact, balance; Typ is last in both lists.
    const size_t c = kind_.fromStock ? 1 : 0;
    // Typ is at index 7 in both lists; a null Typ gives an empty type.
    const QVariant& typ = cells[7];
    const QString type = typ.isNull() ? QString() : cellText(typ);
    fillParty({cellText(cells[c]), cells[c + 1].toString(), cells[c + 2].toString(), cells[c + 3].toString(),
               cells[c + 4].toString(), type});
    const bool counter = leadingNumber(type) == 1;
    if (counter)
        openCounterParty();
    else
        lockPartyFields();
    // A purchase goes back to a handset line with quantity locked at 1.
    if (!kind_.fromStock) {
        set(F::quantity, QStringLiteral("1"));
        setEditable(F::quantity, false);
    }
    hideList(DocList::lookup);
    focus(counter ? F::partyName : (kind_.fromStock ? F::itemName : F::company));
}

} // namespace velkor
