#pragma once

#include <QString>
#include <QVariant>
#include <vector>

namespace velkor {

class DocumentDraft;
struct ReopenedHeader;

// The party header of a stock document: the party found by code or part of its name, its
// details, its type and its balance. A counter party is named anew on every document.
class PartyHeader {
public:
    explicit PartyHeader(DocumentDraft& draft) : draft_(draft) {}

    QString balance() const { return balance_; }
    QString balanceCaption() const;
    QString partyType() const { return partyType_; }

    // Enter in the party code.
    void lookup();
    // A party row of the lookup list.
    void pick(size_t row);
    // A detail the party has is kept as it is; an empty one may be typed.
    void lockFields();
    // The details locked, the focus goes on to what the entry needs next.
    void lockAndMoveOn();

    // A new document: no balance, and the type and caption as the kind starts them.
    void clear();
    // The header of a document brought back.
    void reopened(const ReopenedHeader& h);
    // The party's balance after the document was stored.
    void saved(double newBalance);

    // What a next document started from a saved one keeps of the party.
    struct Kept {
        QString partyType, balance;
    };
    Kept kept() const { return {partyType_, balance_}; }
    void restore(const Kept& k);

private:
    struct Party {
        QString code, name, address, cnic, contact, type;
    };
    void fill(const Party& party);
    void openCounterParty();
    void showBalance();

    DocumentDraft& draft_;
    QString balance_ = QStringLiteral("0");
    bool newBalance_ = false;
    QString partyType_ = QStringLiteral("-99");
};

} // namespace velkor
