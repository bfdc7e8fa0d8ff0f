#pragma once

#include "data/trade_model.h"
#include "documents/stock_recount.h"

#include <QHash>
#include <QString>
#include <vector>

namespace velkor {

class Database;
struct DocumentKind;
struct PendingLine;

// How many units of the device `code` a line of a Sale Invoice or Purchase Return may take
// while the document is entered or corrected: the stock as last posted, plus what the
// reopened document `editingNumber` itself took out before (0 for a new document), less what
// the outgoing pending lines hold (this workstation's, but for its line `ownSno` being written
// back, and those of every workstation whose window is alive). Never below 0.
qint64 inHandForLine(Database& db, DocumentType type, const QString& tag, const QString& code, qint64 editingNumber,
                     qint64 ownSno);

// What one save does to the stock of each device it names: the stored lines it replaces and
// the lines it writes. Posting collects them, changes the quantities by them and checks
// the stock after.
class StockMoves {
public:
    void replaced(const QString& code, qint64 sno, double qty);
    void written(const QString& code, qint64 sno, double qty);
    // Each device's move in units of stock, for a kind whose lines count `stockSign`.
    std::vector<DeviceStockMove> deviceMoves(int stockSign) const;

    // Inside the posting transaction, with the quantities the save left: refuses
    // (PostingRefused) a save that takes a device's stock below zero, or puts a handset in
    // stock twice. A save within the rules reads nothing more.
    void check(Database& db, const DocumentKind& kind, const QHash<QString, qint64>& recounted) const;

private:
    struct Move {
        QString code;
        qint64 sno = 0;
        bool onDocument = false; // the save writes a line of it
        qint64 oldQty = 0, newQty = 0;
        int oldLines = 0, newLines = 0;
        bool oldWhole = true;
    };
    Move& move(const QString& code);
    QHash<QString, size_t> index_; // lower-case code -> moves_
    std::vector<Move> moves_;
};

// Refuses (PostingRefused) a line whose quantity is not a whole number from 1 up to the
// quantity limit.
void checkLineQuantity(const PendingLine& line);

// Purchase: a handset line under a code no device has, whose IMEI a known handset carries
// (sold, or returned to its supplier), is received on that handset's own row: the line and
// its pending row take the handset's code, so the device keeps one identity for life.
void receiveKnownHandsets(Database& db, const QString& tag, std::vector<PendingLine>& lines);

} // namespace velkor
