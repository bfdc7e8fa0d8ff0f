#include "reports/roll_receipt_preview.h"

#include "reports/roll_receipt.h"
#include "ui/app_context.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

#include <memory>

namespace velkor {

bool showRollReceipt(AppContext& ctx, QWidget* parent, DocumentType type, qint64 number) {
    if (type != DocumentType::SaleInvoice && type != DocumentType::SaleReturn)
        return false;
    auto receipt = std::make_shared<RollReceipt>();
    bool roll = false;
    guarded(ctx, parent, [&] {
        const ReceiptSettings settings = loadReceiptSettings(ctx.db);
        roll = settings.paper != ReceiptPaper::A4;
        if (roll)
            *receipt = rollReceipt(ctx.db, type, number, settings);
    });
    if (!roll || !receipt->document)
        return roll;

    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(
        QStringLiteral("%1 %2")
            .arg(type == DocumentType::SaleReturn ? QStringLiteral("Sale Return") : QStringLiteral("Sale Invoice"))
            .arg(number));
    auto* preview = new QPrintPreviewDialog(printer.get(), parent);
    preview->setObjectName(QStringLiteral("RollReceiptPreview"));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    // The connection keeps the printer as long as the preview that prints on it.
    QObject::connect(preview, &QPrintPreviewDialog::paintRequested, preview,
                     [receipt, printer](QPrinter* p) { printRollReceipt(*receipt, *p); });
    preview->resize(480, 720);
    preview->open();
    return true;
}

} // namespace velkor
