#pragma once

#include "reports/day_glance.h"
#include "reports/report.h"
#include "reports/roll_receipt.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace velkor {

class Database;

// The rupee notes a drawer is counted by, largest first; coins are counted as one sum.
inline constexpr std::array<int, 7> kNoteValues{5000, 1000, 500, 100, 50, 20, 10};

struct DrawerCount {
    bool byNotes = true;
    std::array<qint64, 7> notes{}; // how many of each note, in kNoteValues' order
    double coins = 0;
    double sum = 0; // the whole count as one sum, when not counted by notes
    double counted() const;
};

// What one drawer should hold at the end of a day. `workstation` empty: the whole shop.
struct DayCloseFigures {
    QDate day;
    QString workstation;
    double openingFloat = 0;
    bool floatCarried = false; // counted at the drawer's last close; otherwise entered
    DrawerCash cash;
    double expected() const { return openingFloat + cash.total(); }
};

// The cash the drawer's last close before `day` counted: the next day opens with it.
std::optional<double> carriedFloat(Database& db, const QDate& day, const QString& workstation);

// The day's figures; the float is carried when an earlier close exists, else `enteredFloat`.
DayCloseFigures dayCloseFigures(Database& db, const QDate& day, const QString& workstation, double enteredFloat);

// The workstations that saved anything on the day, in order.
QStringList drawerWorkstations(Database& db, const QDate& day);

struct StoredDayClose {
    qint64 id = 0;
    DayCloseFigures figures;
    DrawerCount count;
    double counted = 0;
    double difference = 0; // counted less expected: below zero the drawer is short
    QString note;
    qint64 userId = 0;
    QDateTime closedAt; // the database's clock, local time
};

std::optional<StoredDayClose> storedDayClose(Database& db, const QDate& day, const QString& workstation);

// Closes the drawer: the figures worked out again under the shop's write lock, the count,
// the difference and the note, in one transaction. A close of the same day and drawer made
// before is replaced (the window asks the administrator first).
StoredDayClose saveDayClose(Database& db, const QDate& day, const QString& workstation, double enteredFloat,
                            const DrawerCount& count, const QString& note, qint64 userId);

// Whose the drawer is, as printed: "Whole shop" or the workstation's tag.
QString drawerName(const QString& workstation);

// The Z report of a stored close on A4 (layout rptDayClose), and on the receipt roll.
ReportRequest dayCloseReport(const StoredDayClose& close, const QString& userName);
RollReceipt dayCloseRoll(Database& db, const StoredDayClose& close, const QString& userName, ReceiptPaper paper);

} // namespace velkor
