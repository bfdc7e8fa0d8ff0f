#include "reports/report_preview.h"

#include "data/database.h"
#include "reports/report_fill.h"
#include "reports/report_render.h"
#include "ui/app_context.h"
#include "ui/keys.h"
#include "ui/prompter.h"
#include "ui/file_dialogs.h"
#include "ui/window_host.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTextDocument>
#include <QVBoxLayout>

namespace velkor {

std::function<QString(QWidget*, const QString&)> ReportPreview::choosePdfPath = [](QWidget* parent,
                                                                                   const QString& suggested) {
    return chooseFileToSave(parent, QStringLiteral("Save as PDF"), suggested, QStringLiteral("PDF files (*.pdf)"));
};

std::function<bool(QWidget*, QPrinter&)> ReportPreview::choosePrinter = [](QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
};

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The previews open on each workstation: a layout shows in one preview at a time.
QList<QPointer<ReportPreview>>& openPreviews() {
    static QList<QPointer<ReportPreview>> previews;
    return previews;
}

const char* const kHostProperty = "velkorReportHost";

void closePreview(ReportPreview* preview) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(preview->parentWidget()))
        sub->close();
    else
        preview->close();
}

} // namespace

ReportPreview::ReportPreview(const ReportRequest& request, QTextDocument* document, Prompter& prompter, QWidget* parent)
    : QWidget(parent), request_(request), prompter_(prompter) {
    setObjectName(QStringLiteral("ReportPreview"));
    document->setParent(this);
    document_ = document;

    auto* printButton = button(this, "cmdPrint", QStringLiteral("&Print"));
    auto* pdfButton = button(this, "cmdPdf", QStringLiteral("Save as P&DF"));
    auto* zoomInButton = button(this, "cmdZoomIn", QStringLiteral("Zoom &In"));
    auto* zoomOutButton = button(this, "cmdZoomOut", QStringLiteral("Zoom &Out"));
    auto* fitButton = button(this, "cmdFitWidth", QStringLiteral("&Fit Width"));
    auto* firstButton = button(this, "cmdFirstPage", QStringLiteral("|<"));
    auto* previousButton = button(this, "cmdPreviousPage", QStringLiteral("<"));
    auto* nextButton = button(this, "cmdNextPage", QStringLiteral(">"));
    auto* lastButton = button(this, "cmdLastPage", QStringLiteral(">|"));
    auto* closeButton = button(this, "cmdClose", QStringLiteral("&Close"));
    pageBox_ = new QSpinBox(this);
    pageBox_->setObjectName(QStringLiteral("txtPage"));
    pageBox_->setMinimum(1);
    pageTotal_ = new QLabel(this);
    pageTotal_->setObjectName(QStringLiteral("lblPages"));

    auto* bar = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{printButton, pdfButton, zoomInButton, zoomOutButton, fitButton, firstButton,
                                         previousButton, pageBox_, pageTotal_, nextButton, lastButton})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(closeButton);

    pages_ = new QPrintPreviewWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
    pages_->setViewMode(QPrintPreviewWidget::SinglePageView);
    connect(pages_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        if (document_)
            printReport(*document_, *printer);
    });
    connect(pages_, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updatePageLabel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(pages_, 1);

    connect(printButton, &QPushButton::clicked, this, &ReportPreview::print);
    connect(pdfButton, &QPushButton::clicked, this, &ReportPreview::saveAsPdf);
    connect(zoomInButton, &QPushButton::clicked, this, &ReportPreview::zoomIn);
    connect(zoomOutButton, &QPushButton::clicked, this, &ReportPreview::zoomOut);
    connect(fitButton, &QPushButton::clicked, this, &ReportPreview::fitWidth);
    connect(firstButton, &QPushButton::clicked, this, [this] { showPage(1); });
    connect(previousButton, &QPushButton::clicked, this, [this] { showPage(currentPage() - 1); });
    connect(nextButton, &QPushButton::clicked, this, [this] { showPage(currentPage() + 1); });
    connect(lastButton, &QPushButton::clicked, this, [this] { showPage(pageCount()); });
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != currentPage())
            showPage(page);
    });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    auto* pageDown = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    connect(pageDown, &QShortcut::activated, nextButton, &QPushButton::click);
    auto* pageUp = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
    connect(pageUp, &QShortcut::activated, previousButton, &QPushButton::click);

    applyKeyConventions(this);
    resize(900, 700);
}

QString ReportPreview::plainText() const {
    return document_ ? document_->toPlainText() : QString();
}

int ReportPreview::pageCount() const {
    // The pages are laid out when the preview is first painted; ask for them earlier if needed.
    if (pages_->pageCount() == 0)
        pages_->updatePreview();
    return pages_->pageCount();
}

int ReportPreview::currentPage() const {
    return pages_->currentPage();
}

void ReportPreview::showPage(int page) {
    const int count = pageCount();
    if (count == 0)
        return;
    pages_->setCurrentPage(std::clamp(page, 1, count));
    updatePageLabel();
}

void ReportPreview::updatePageLabel() {
    const int count = pages_->pageCount();
    pageBox_->blockSignals(true);
    pageBox_->setMaximum(std::max(1, count));
    pageBox_->setValue(std::max(1, pages_->currentPage()));
    pageBox_->blockSignals(false);
    pageTotal_->setText(QStringLiteral("of %1").arg(count));
}

void ReportPreview::zoomIn() {
    pages_->zoomIn();
}
void ReportPreview::zoomOut() {
    pages_->zoomOut();
}
void ReportPreview::fitWidth() {
    pages_->fitToWidth();
}

void ReportPreview::print() {
    if (!document_)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    if (!choosePrinter || !choosePrinter(this, printer))
        return;
    printReport(*document_, printer);
}

bool ReportPreview::saveAsPdf() {
    if (!document_ || !choosePdfPath)
        return false;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = choosePdfPath(this, QDir(documents).filePath(windowTitle() + QStringLiteral(".pdf")));
    if (path.isEmpty())
        return false;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    QString error;
    if (!writeReportPdf(*document_, path, &error)) {
        prompter_.inform(this, QStringLiteral("The PDF file could not be written:\n%1\n%2").arg(path, error),
                         QStringLiteral("Save as PDF"), Icon::Critical);
        return false;
    }
    return true;
}

ReportPreview* showReport(AppContext& ctx, QWidget* parent, const ReportRequest& request) {
    FilledReport filled;
    bool refused = false;
    const bool ok = guarded(ctx, parent, [&] {
        try {
            filled = fillReport(ctx.db, request);
        } catch (const ReportError& e) {
            refused = true;
            ctx.prompter.inform(parent, e.text(), QStringLiteral("Report"), Icon::Critical);
        }
    });
    if (!ok || refused)
        return nullptr;

    // Printing a layout again replaces its open preview, as the one report of that layout is refilled.
    auto& open = openPreviews();
    open.removeAll(nullptr);
    for (const QPointer<ReportPreview>& old : QList<QPointer<ReportPreview>>(open))
        if (old && old->property(kHostProperty).value<void*>() == &ctx.host &&
            old->request().layout.compare(request.layout, Qt::CaseInsensitive) == 0)
            closePreview(old);

    auto* preview = new ReportPreview(request, renderReport(filled), ctx.prompter);
    preview->setWindowTitle(filled.layout->caption);
    preview->setProperty(kHostProperty, QVariant::fromValue<void*>(&ctx.host));
    open.append(preview);
    ctx.host.adopt(preview);
    return preview;
}

} // namespace velkor
