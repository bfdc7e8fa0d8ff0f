// The party header: lookup by code or part of a name, the pick list, counter parties.
#include "documents/document_party_header.h"
#include "documents/document_draft.h"
#include "documents/reopen.h"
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
    // The text's leading number becomes the key only when it is whole and within 1e15, which keeps
    // the conversion inside qint64; "12" binds 12, while "12.5" binds the smallest qint64, so only
    // the name half of a lookup can still match it.
    const double v = leadingNumber(text);
    if (v != std::floor(v) || std::abs(v) > 1e15)
        return std::numeric_limits<qint64>::min();
    return qint64(v);
}

// These four details are cleared, unlocked or locked together; the party code is not among them,
// so what was typed in it stays.
constexpr DocField kPartyDetails[] = {F::partyName, F::address, F::cnic, F::contact};

} // namespace

// newBalance_ turns on in saved(), and clear() turns it off again only for kinds that ask for it.
QString PartyHeader::balanceCaption() const {
    return newBalance_ ? QStringLiteral("New Balance") : QStringLiteral("Balance");
}

// The type and the caption go back to their starting values only when the kind's flags say so;
// otherwise the last party's type and caption carry into the next document.
void PartyHeader::clear() {
    balance_ = QStringLiteral("0");
    if (draft_.kind().clearResetsPartyType)
        partyType_ = QStringLiteral("-99");
    if (draft_.kind().clearResetsBalanceCaption)
        newBalance_ = false;
}

// The party type is taken from the reopened header only by kinds that also reset it on clear; the
// balance is shown through plainNumber.
void PartyHeader::reopened(const ReopenedHeader& h) {
    draft_.set(F::partyCode, QString::number(h.partyCode));
    draft_.set(F::partyName, h.name);
    draft_.set(F::address, h.address);
    draft_.set(F::cnic, h.cnic);
    draft_.set(F::contact, h.contact);
    if (draft_.kind().clearResetsPartyType)
        partyType_ = h.partyType;
    balance_ = plainNumber(h.balance);
}

// Called after posting with the party's stored balance, so the header then reads "New Balance".
void PartyHeader::saved(double newBalance) {
    balance_ = plainNumber(newBalance);
    newBalance_ = true;
}

void PartyHeader::restore(const Kept& k) {
    partyType_ = k.partyType;
    balance_ = k.balance;
}

// A party of type 1 is a counter party, which shows 0 without a query; any other party's Bal is
// read from the kind's balance view by its code key.
void PartyHeader::showBalance() {
    const DocumentKind& kind = draft_.kind();
    if (leadingNumber(partyType_) == 1) {
        balance_ = QStringLiteral("0");
    } else {
        balance_ =
            cellText(lookupValue(draft_.db(), kind.balanceView, QStringLiteral("Bal"),
                                 kind.partyCode + QStringLiteral(" = ?"), {codeKey(draft_.value(F::partyCode))}));
    }
    // The balance and its caption live here, not in the draft's fields, so headerChanged is what
    // makes the window show them.
    emit draft_.headerChanged();
}

// The type must be stored before showBalance runs, because showBalance decides by it whether to
// query at all.
void PartyHeader::fill(const Party& party) {
    draft_.set(F::partyCode, party.code);
    draft_.set(F::partyName, party.name);
    draft_.set(F::address, party.address);
    draft_.set(F::cnic, party.cnic);
    draft_.set(F::contact, party.contact);
    partyType_ = party.type;
    showBalance();
}

// A counter party's details belong to this document alone, so whatever fill wrote is wiped and
// every detail is left open to type.
void PartyHeader::openCounterParty() {
    for (DocField f : kPartyDetails) {
        draft_.clear(f);
        draft_.setEditable(f, true);
    }
}

// A detail that already has text is locked, and an empty one stays editable; for example, a party
// with no CNIC lets only CNIC be typed.
void PartyHeader::lockFields() {
    for (DocField f : kPartyDetails)
        draft_.setEditable(f, draft_.trimmed(f).isEmpty());
}

// A party of positive type goes to its name; otherwise an item line goes to its quantity and a
// handset line to its company.
void PartyHeader::lockAndMoveOn() {
    lockFields();
    if (leadingNumber(partyType_) > 0)
        draft_.focus(F::partyName);
    else if (draft_.lineKind() == LineKind::item)
        draft_.focus(F::quantity);
    else
        draft_.focus(F::company);
}

// One query matches the code key exactly or the typed text anywhere in the name, with both values
// bound as parameters.
void PartyHeader::lookup() {
    const DocumentKind& kind = draft_.kind();
    const QVariant code = codeKey(draft_.value(F::partyCode));
    const QString search = draft_.trimmed(F::partyCode);
    const QString where = QStringLiteral("%1 = ? OR %2").arg(kind.partyCode, Dialect::like(kind.partyName));
    const QVariantList binds{code, Dialect::containsPattern(search)};
    const QList<QSqlRecord> rows =
        draft_.db().rows(QStringLiteral("SELECT %1, %2, Address, CNIC, Contact, Typ FROM %3 WHERE %4 ORDER BY %2")
                             .arg(kind.partyCode, kind.partyName, kind.partyTable, where),
                         binds);
    // When nobody matches, the details and balance are emptied but the typed code is left in place
    // to be corrected.
    if (rows.isEmpty()) {
        for (DocField f : kPartyDetails)
            draft_.clear(f);
        balance_ = QStringLiteral("0");
        emit draft_.headerChanged();
        draft_.hideList(DocList::lookup);
        return;
    }
    // An empty box names nobody: even a lone party is offered in the list, never taken.
    if (rows.size() == 1 && !search.isEmpty()) {
        const QSqlRecord& r = rows.first();
        const QVariant typ = r.value(QStringLiteral("Typ"));
        fill({cellText(r.value(kind.partyCode)), r.value(kind.partyName).toString(),
              r.value(QStringLiteral("Address")).toString(), r.value(QStringLiteral("CNIC")).toString(),
              r.value(QStringLiteral("Contact")).toString(), typ.isNull() ? QString() : cellText(typ)});
        // A counter party found by its code gets its details wiped by openCounterParty at once, so
        // the user names it anew.
        if (leadingNumber(partyType_) == 1) {
            openCounterParty();
            draft_.focus(F::partyName);
        } else if (kind.fromStock) {
            lockFields();
            draft_.focus(F::itemName);
        } else {
            lockAndMoveOn();
        }
        return;
    }
    // Both list queries add a constant marker column, Ty for stock kinds and PN otherwise, and its
    // name is handed to showList with the rows.
    const QString list = kind.fromStock ? QStringLiteral("SELECT 1 AS Ty, %1, %2 AS \"Name\", Address, CNIC, Contact, "
                                                         "Balance, Typ FROM %3 WHERE %4 ORDER BY %2")
                                        : QStringLiteral("SELECT %1, %2 AS \"Name\", Address, CNIC, Contact, Balance, "
                                                         "1 AS PN, Typ FROM %3 WHERE %4 ORDER BY %2");
    GridData found = openQuery(draft_.db(), list.arg(kind.partyCode, kind.partyName, kind.partyTable, where), binds);
    draft_.showList(DocList::lookup, std::move(found),
                    QStringList{kind.fromStock ? QStringLiteral("Ty") : QStringLiteral("PN")});
}

// The row is taken just as a single lookup match is, but from the list's cells, whose name column
// is aliased "Name".
void PartyHeader::pick(size_t row) {
    const DocumentKind& kind = draft_.kind();
    const GridData& list = draft_.list(DocList::lookup);
    const QVariant typ = list.value(row, QStringLiteral("Typ"));
    const QString type = typ.isNull() ? QString() : cellText(typ);
    fill({list.text(row, kind.partyCode), list.value(row, QStringLiteral("Name")).toString(),
          list.value(row, QStringLiteral("Address")).toString(), list.value(row, QStringLiteral("CNIC")).toString(),
          list.value(row, QStringLiteral("Contact")).toString(), type});
    const bool counter = leadingNumber(type) == 1;
    if (counter)
        openCounterParty();
    else
        lockFields();
    // For the Purchase, a picked party fixes the quantity at 1 and locks it.
    if (!kind.fromStock) {
        draft_.set(F::quantity, QStringLiteral("1"));
        draft_.setEditable(F::quantity, false);
    }
    draft_.hideList(DocList::lookup);
    draft_.focus(counter ? F::partyName : (kind.fromStock ? F::itemName : F::company));
}

} // namespace velkor
