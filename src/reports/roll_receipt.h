#pragma once

#include "data/trade_model.h"

#include <QSizeF>
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QTextDocument;

namespace velkor {

class Database;

// Where sale invoices and sale returns print: the A4 layout, or a receipt on a thermal roll.
enum class ReceiptPaper { A4, Roll80, Roll58 };

struct ReceiptSettings {
    ReceiptPaper paper = ReceiptPaper::A4;
    QString footer; // printed at the foot of every roll receipt
};

// Kept in Info rows 19 (paper: "A4", "80" or "58") and 20 (footer); missing rows read as A4
// and no footer.
ReceiptSettings loadReceiptSettings(Database& db);
void saveReceiptSettings(Database& db, const ReceiptSettings& settings);

// The paper's width in millimetres (0 for A4).
double rollWidthMm(ReceiptPaper paper);

// A stored sale invoice or sale return laid out for the roll: business name, address and
// contact, kind and number, date and time, party, each line (a handset by company and model,
// with its IMEIs) and amount, the total, a regular customer's balance and the footer. The page
// is as long as the receipt and a little more, so that no printer cuts its last line.
struct RollReceipt {
    std::unique_ptr<QTextDocument> document;
    QSizeF pageMm; // the one page, margins included
};
RollReceipt rollReceipt(Database& db, DocumentType type, qint64 number, const ReceiptSettings& settings);

// The business name, address and contact, centred, as every roll print begins.
QString rollHeadingHtml(Database& db);
// Lays out a roll print of that text on the paper (Roll80 for A4): its one page is as long as
// the text and a little more.
RollReceipt layOutRoll(const QString& html, ReceiptPaper paper);

// Preview, printer and PDF all draw the receipt here, on one page of its own size.
void printRollReceipt(const RollReceipt& receipt, QPagedPaintDevice& device);
bool writeRollReceiptPdf(const RollReceipt& receipt, const QString& path, const QString& title);

} // namespace velkor
