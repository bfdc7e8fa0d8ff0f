#pragma once

#include "data/trade_model.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

namespace velkor {

class Database;
struct DocumentKind;

// One line of a document being entered, as its pending-line row holds it.
struct PendingLine {
    qint64 sno = 0;
    QString rndt;
    QString pname;
    qint64 cmp = 0;
    QString cname;
    qint64 mdid = 0;
    QString mdname;
    double qty = 0;
    double cost = 0;
    double sale = 0;
    QString ime1, ime2, ime3, ime4;
    double net = 0;
    qint64 itm = 0;
};

// Totals under the grid of one workstation's pending lines.
struct PendingTotals {
    int count = 0;
    double cost = 0; // unit prices added, one per line
    double sale = 0;
    double net = 0; // the document total
};

// Drops this workstation's pending lines of the kind.
void clearPendingLines(Database& db, DocumentType type, const QString& tag);

// Writes a line: this workstation's line with the same code (and, in the from-stock
// kinds, the same number) is overwritten, else a row is added under the line's number,
// or the next free one when another workstation has taken it. The Purchase also
// writes ITM; the other kinds leave it as it was. A recalled line written back under
// another code replaces its line of code `replaces`, keeping its number.
void savePendingLine(Database& db, DocumentType type, const QString& tag, const PendingLine& line,
                     const QString& replaces = {});

// Removes this workstation's line of that number and closes the gap in its numbering.
void deletePendingLine(Database& db, DocumentType type, const QString& tag, qint64 sno);

// This workstation's lines in SNO order.
std::vector<PendingLine> pendingLines(Database& db, DocumentType type, const QString& tag);
PendingTotals pendingTotals(Database& db, DocumentType type, const QString& tag);

// The grid statement (newest first) with its binds, and which columns it shows.
QString pendingGridStatement(DocumentType type);
// The grid statement's columns, in its order (its headers differ between the kinds).
namespace PendingColumn {
enum : size_t { SNO, RNDT, PName, CMP, CName, MDID, MDName, Qty, Cost, Sale, IME1, IME2, IME3, IME4, Net, ITM };
}
bool pendingColumnShown(DocumentType type, int column); // 1-based query column

// The number the next line gets: taken over every workstation's pending lines.
qint64 nextPendingLineNumber(Database& db, DocumentType type);

// Pending lines of the kind that carry this device code and still hold it: this
// workstation's (`ownTag`, unless `ownLinesCount` is false) and those of every other
// workstation whose window is alive.
int pendingLinesWithDevice(Database& db, DocumentType type, const QString& code, const QString& ownTag = {},
                           bool ownLinesCount = true);

// Some device in stock (quantity above 0) carries the IMEI in one of its four columns;
// the device `ownCode` (the line being written back) does not count. A handset sold or
// returned to its supplier may come in again: posting receives it on its own row.
bool imeiInStock(Database& db, const QString& imei, const QString& ownCode = {});
// Some pending purchase line that still holds its device (this workstation's, or one of a
// workstation whose window is alive) carries the IMEI; this workstation's line of `ownCode`
// (the line being written back) does not count.
bool imeiOnPendingPurchase(Database& db, const QString& imei, const QString& ownTag = {}, const QString& ownCode = {});
// The computer tag of the workstation whose pending purchase line (as above) carries the IMEI;
// none when no such line does.
std::optional<QString> pendingPurchaseHolder(Database& db, const QString& imei, const QString& ownTag = {},
                                             const QString& ownCode = {});

// A new device code: 20 characters, a capital letter then digits and capitals, unused.
QString randomDeviceCode(Database& db);

} // namespace velkor
