#pragma once

#include "data/trade_model.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

namespace velkor {

class Database;

// The header of a saved document brought back for editing.
struct ReopenedHeader {
    qint64 number = 0;
    qint64 partyCode = 0;
    QString name, address, cnic, contact;
    QDate date;
    QTime time;         // null for the Purchase, which keeps no clock
    QString partyType;  // the party's Typ as text; empty when the kind does not read it
    double balance = 0; // the party row's stored balance
};

// Replaces this workstation's pending lines of the kind with the stored lines of the
// document (their numbers kept; a null number becomes 0, a null text "") and gives
// its header; nothing when no line of that number is stored.
std::optional<ReopenedHeader> reopenDocumentLines(Database& db, DocumentType type, qint64 number, const QString& tag);

} // namespace velkor
