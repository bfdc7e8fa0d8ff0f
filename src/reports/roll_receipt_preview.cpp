/*
 * Opens a Qt print preview of a sale invoice or sale return receipt when the saved paper setting
 * is a roll, and adds a Save as PDF action to the dialog's tool bar. The receipt and printer are
 * held in shared pointers captured by the dialog's lambdas, so they live as long as the dialog,
 * which deletes itself on close. Each paint request redraws the receipt onto the printer the
 * dialog passes in.
 */
#include "reports/roll_receipt_preview.h"

#include "reports/report_preview.h"
#include "reports/roll_receipt.h"
#include "ui/app_context.h"

#include <QAction>
#include <QDate>
#include <QLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStyle>
#include <QTextDocument>
#include <QToolBar>

#include <memory>

namespace velkor {

namespace {

// Save as PDF beside Print, and a width that shows the whole tool bar: no command hides behind
// an overflow button.
void addPdfCommand(QPrintPreviewDialog* preview, Prompter& prompter, std::shared_ptr<RollReceipt> receipt,
                   const QString& title) {
    // Only the first tool bar found gets the action; with none, the dialog keeps its own commands
    // and size.
    auto* bar = preview->findChild<QToolBar*>();
    if (!bar)
        return;
    auto* pdf =
        bar->addAction(preview->style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Save as PDF"));
    pdf->setObjectName(QStringLiteral("cmdPdf"));
    // The prompter is captured by reference and must outlive the dialog. The suggested name is the
    // title, a space, today's date in ISO form and ".pdf". The writer's error text is not filled.
    QObject::connect(pdf, &QAction::triggered, preview, [preview, &prompter, receipt, title] {
        savePdfAs(preview, prompter, title + u' ' + QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(".pdf"),
                  [&](const QString& path, QString*) { return writeRollReceiptPdf(*receipt, path, title); });
    });
    const QMargins m = preview->layout() ? preview->layout()->contentsMargins() : QMargins();
    const int width = bar->sizeHint().width() + m.left() + m.right();
    // The dialog is at least 480 pixels wide, 720 high.
    preview->resize(std::max(480, width), 720);
}

} // namespace

bool showRollReceipt(AppContext& ctx, QWidget* parent, DocumentType type, qint64 number) {
    // Other document types return false without reading settings.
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
    // Returns false for A4, so the caller prints the A4 layout. Returns true with no preview when
    // roll paper is set but the receipt was not built.
    if (!roll || !receipt->document)
        return roll;

    const QString title =
        QStringLiteral("%1 %2")
            .arg(type == DocumentType::SaleReturn ? QStringLiteral("Sale Return") : QStringLiteral("Sale Invoice"))
            .arg(number);
    showRollPrint(ctx, parent, receipt, title);
    return true;
}

void showRollPrint(AppContext& ctx, QWidget* parent, std::shared_ptr<RollReceipt> receipt, const QString& title) {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(title);
    // The dialog takes the caller's window as parent, and is freed on close by WA_DeleteOnClose.
    auto* preview = new QPrintPreviewDialog(printer.get(), parent);
    preview->setObjectName(QStringLiteral("RollReceiptPreview"));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    // The connection keeps the printer as long as the preview that prints on it.
    QObject::connect(preview, &QPrintPreviewDialog::paintRequested, preview,
                     [receipt, printer](QPrinter* p) { printRollReceipt(*receipt, *p); });
    addPdfCommand(preview, ctx.prompter, receipt, title);
    preview->open();
}

} // namespace velkor
