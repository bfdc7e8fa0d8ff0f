/*
 * Shows a report in a window while its rows are still being read. A ReportStream lays the
 * statement's rows into a ReportBook, and the canvas paints one page of that book at the chosen
 * zoom. A zero-interval timer reads more rows in short slices between user events. Printing,
 * saving to PDF and asking for the total page count first read all rows. showReport builds the
 * stream, fills the first page, and closes any preview of the same layout on the same host. It
 * then hands the new window to the host. The two static hooks choose the PDF path and the printer;
 * an empty hook means nothing is printed or saved.
 */
#include "reports/report_preview.h"

#include "ui/named_controls.h"
#include "data/database.h"
#include "reports/report_book.h"
#include "reports/report_fill.h"
#include "reports/report_stream.h"
#include "ui/app_context.h"
#include "ui/keys.h"
#include "ui/prompter.h"
#include "ui/file_dialogs.h"
#include "ui/window_host.h"

#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QPrintDialog>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace velkor {

// An empty returned path means the user gave up; savePdfAs then writes nothing.
std::function<QString(QWidget*, const QString&)> ReportPreview::choosePdfPath = [](QWidget* parent,
                                                                                   const QString& suggested) {
    return chooseFileToSave(parent, QStringLiteral("Save as PDF"), suggested, QStringLiteral("PDF files (*.pdf)"));
};

// Returns true only when the print dialog is accepted; print() stops on any other result.
std::function<bool(QWidget*, QPrinter&)> ReportPreview::choosePrinter = [](QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
};

namespace {

// The previews open on each workstation: a layout shows in one preview at a time.
QList<QPointer<ReportPreview>>& openPreviews() {
    // QPointer entries turn null when their preview is destroyed; showReport prunes them before
    // each use.
    static QList<QPointer<ReportPreview>> previews;
    return previews;
}

// Property holding the host as void*, so a new report only replaces previews that belong to the
// same host.
const char* const kHostProperty = "velkorReportHost";

// A preview inside an MDI subwindow is closed through that frame, so the frame goes too; otherwise
// the widget closes itself.
void closePreview(ReportPreview* preview) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(preview->parentWidget()))
        sub->close();
    else
        preview->close();
}

} // namespace

// One page on its paper, at the preview's zoom; only that page's rows are read to paint it.
class ReportPageCanvas : public QWidget {
public:
    static constexpr int kGap = 8; // grey around the paper
    // Opaque painting is correct because paintEvent fills the whole rectangle.
    explicit ReportPageCanvas(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

    // The widget is the page plus a 12 mm margin on each side, scaled by zoom, plus the grey gap.
    // At zoom 1 each margin is about 45.35 px, so the width is the page width plus about 90.7 +
    // 16.
    void show(const ReportBook* book, int page, qreal zoom) {
        book_ = book;
        page_ = page;
        zoom_ = zoom;
        const QSizeF paper = (ReportBook::pageSize() + QSizeF(2 * margin(), 2 * margin())) * zoom;
        setFixedSize(paper.toSize() + QSize(2 * kGap, 2 * kGap));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        p.fillRect(QRect(kGap, kGap, width() - 2 * kGap, height() - 2 * kGap), Qt::white);
        if (!book_)
            return;
        // Translating before scaling keeps the offset in widget pixels (the margin is scaled by
        // hand), while the book then paints in unscaled page units.
        p.translate(kGap + margin() * zoom_, kGap + margin() * zoom_);
        p.scale(zoom_, zoom_);
        book_->paintPage(p, page_);
    }

private:
    // The paper's 12 mm margin, in 1/96 inch.
    static qreal margin() { return 12.0 / 25.4 * 96.0; }

    const ReportBook* book_ = nullptr;
    int page_ = 0;
    qreal zoom_ = 1.0;
};

ReportPreview::ReportPreview(const ReportRequest& request, std::unique_ptr<ReportStream> stream, Prompter& prompter,
                             QWidget* parent)
    : QWidget(parent), request_(request), stream_(std::move(stream)), prompter_(prompter) {
    setObjectName(QStringLiteral("ReportPreview"));

    auto* printButton = namedButton(this, "cmdPrint", QStringLiteral("&Print"));
    auto* pdfButton = namedButton(this, "cmdPdf", QStringLiteral("Save as P&DF"));
    auto* zoomInButton = namedButton(this, "cmdZoomIn", QStringLiteral("Zoom &In"));
    auto* zoomOutButton = namedButton(this, "cmdZoomOut", QStringLiteral("Zoom &Out"));
    auto* fitButton = namedButton(this, "cmdFitWidth", QStringLiteral("&Fit Width"));
    auto* firstButton = namedButton(this, "cmdFirstPage", QStringLiteral("|<"));
    auto* previousButton = namedButton(this, "cmdPreviousPage", QStringLiteral("<"));
    auto* nextButton = namedButton(this, "cmdNextPage", QStringLiteral(">"));
    auto* lastButton = namedButton(this, "cmdLastPage", QStringLiteral(">|"));
    auto* closeButton = namedButton(this, "cmdClose", QStringLiteral("&Close"));
    // Page numbers start at 1; updatePageLabel sets the maximum as pages are laid out.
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

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("pages"));
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    canvas_ = new ReportPageCanvas(scroll_);
    scroll_->setWidget(canvas_);
    // Watching the viewport's resizes lets Fit Width follow the window.
    scroll_->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    connect(printButton, &QPushButton::clicked, this, &ReportPreview::print);
    connect(pdfButton, &QPushButton::clicked, this, &ReportPreview::saveAsPdf);
    connect(zoomInButton, &QPushButton::clicked, this, &ReportPreview::zoomIn);
    connect(zoomOutButton, &QPushButton::clicked, this, &ReportPreview::zoomOut);
    connect(fitButton, &QPushButton::clicked, this, &ReportPreview::fitWidth);
    connect(firstButton, &QPushButton::clicked, this, [this] { showPage(1); });
    connect(previousButton, &QPushButton::clicked, this, [this] { showPage(currentPage() - 1); });
    connect(nextButton, &QPushButton::clicked, this, [this] { showPage(currentPage() + 1); });
    connect(lastButton, &QPushButton::clicked, this, [this] { showPage(pageCount()); });
    // Only a page typed by the user triggers showPage; updatePageLabel also blocks signals while
    // it sets the value.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != currentPage())
            showPage(page);
    });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    auto* pageDown = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    // The page keys press the navigation buttons, so they behave exactly like clicks.
    connect(pageDown, &QShortcut::activated, nextButton, &QPushButton::click);
    auto* pageUp = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
    connect(pageUp, &QShortcut::activated, previousButton, &QPushButton::click);

    // The later rows come in slices between the user's own events.
    reader_ = new QTimer(this);
    // With interval 0 the timer fires whenever the event loop is idle. Each timeout reads one
    // slice, and the timer stops once readSome reports no more rows.
    reader_->setInterval(0);
    connect(reader_, &QTimer::timeout, this, &ReportPreview::readOn);
    // When reading the first page already finished the stream, the timer never starts.
    if (!stream_->done())
        reader_->start();

    applyKeyConventions(this);
    resize(900, 700);
    // Fitting last uses the finished scroll area; once the window gets its real size, the viewport
    // resize refits, because fitWidth_ is then true.
    fitWidth();
}

ReportPreview::~ReportPreview() = default;

// The label is refreshed after every slice, so the "of N+" total grows as pages are laid out.
void ReportPreview::readOn() {
    constexpr int kSliceMs = 25;
    if (!stream_->readSome(kSliceMs))
        reader_->stop();
    updatePageLabel();
}

void ReportPreview::readUntilPage(int page) const {
    stream_->readUntilPage(page);
}

// Blocking read of all remaining rows under a wait cursor; it returns at once when the stream is
// done.
void ReportPreview::readAll() const {
    if (stream_->done())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    stream_->readAll();
    QGuiApplication::restoreOverrideCursor();
}

QString ReportPreview::plainText() const {
    readAll();
    return stream_->book().plainText();
}

// Reads every row first so the total is final, which can be slow for a long report; pagesReady
// gives the count so far without reading.
int ReportPreview::pageCount() const {
    readAll();
    return stream_->book().pageCount();
}

int ReportPreview::pagesReady() const {
    return stream_->book().pageCount();
}

bool ReportPreview::isComplete() const {
    return stream_->done();
}

// Reads only as far as the requested page, then clamps to the pages that exist: asking for page 12
// of a 9-page report shows page 9. An empty book leaves the window unchanged.
void ReportPreview::showPage(int page) {
    readUntilPage(page);
    const int count = stream_->book().pageCount();
    if (count == 0)
        return;
    current_ = std::clamp(page, 1, count);
    canvas_->show(&stream_->book(), current_ - 1, zoom_);
    scroll_->verticalScrollBar()->setValue(0);
    updatePageLabel();
}

void ReportPreview::updatePageLabel() {
    const int count = stream_->book().pageCount();
    // Signals are blocked so setting the value does not fire valueChanged and call showPage again.
    pageBox_->blockSignals(true);
    // At least 1, because the box's minimum is 1 even before any page exists.
    pageBox_->setMaximum(std::max(1, count));
    pageBox_->setValue(current_);
    pageBox_->blockSignals(false);
    // While rows are still coming the count is only what is laid out so far.
    pageTotal_->setText(stream_->done() ? QStringLiteral("of %1").arg(count) : QStringLiteral("of %1+").arg(count));
}

// Zoom stays between 0.1 and 8. The vertical scroll position is restored after the canvas changes
// size.
void ReportPreview::setZoom(qreal zoom) {
    zoom_ = std::clamp(zoom, 0.1, 8.0);
    const int top = scroll_->verticalScrollBar()->value();
    canvas_->show(&stream_->book(), current_ - 1, zoom_);
    scroll_->verticalScrollBar()->setValue(top);
    updatePageLabel();
}

void ReportPreview::zoomIn() {
    fitWidth_ = false;
    // Zooming in and then out by 1.25 returns to the same zoom unless the clamp was hit.
    setZoom(zoom_ * 1.25);
}
void ReportPreview::zoomOut() {
    fitWidth_ = false;
    setZoom(zoom_ / 1.25);
}
void ReportPreview::fitWidth() {
    fitWidth_ = true;
    // The paper width uses the same 12 mm margin on each side as the canvas.
    const qreal paper = ReportBook::pageSize().width() + 2 * 12.0 / 25.4 * 96.0;
    // Leave room for the vertical scroll bar, which a page at that width needs.
    const QScrollBar* bar = scroll_->verticalScrollBar();
    // A visible scroll bar already narrows the viewport, so its width is subtracted only while it
    // is hidden. For example, a 900 px viewport with a hidden 17 px bar leaves 900 − 17 − 16 = 867
    // px; below 100 px the room is taken as 100.
    const int room =
        scroll_->viewport()->width() - (bar->isVisible() ? 0 : bar->sizeHint().width()) - 2 * ReportPageCanvas::kGap;
    setZoom(qreal(std::max(room, 100)) / paper);
    scroll_->verticalScrollBar()->setValue(0);
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event) {
    // Page width follows the window until the user zooms.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize && fitWidth_)
        fitWidth();
    return QWidget::eventFilter(watched, event);
}

// Label15 is trimmed, so a blank number falls back to the caption alone.
QString ReportPreview::documentTitle() const {
    // A document carries its number in label 15; a list report is named by its caption.
    const QString number = request_.labels.value(QStringLiteral("Label15")).trimmed();
    const QString caption = windowTitle();
    return number.isEmpty() ? caption : caption + u' ' + number;
}

QString ReportPreview::suggestedFileName(const QDate& day) const {
    // Caption "Invoice" and Label15 "A/7" give "Invoice A-7 " plus the ISO date and ".pdf",
    // because '/' is replaced.
    QString name = documentTitle() + u' ' + day.toString(Qt::ISODate);
    // Keep the suggestion a plain file name whatever a label holds.
    static const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
    // Control characters below 32 are replaced as well as the reserved characters.
    for (QChar& c : name)
        if (kForbidden.contains(c) || c.unicode() < 32)
            c = u'-';
    return name + QStringLiteral(".pdf");
}

void ReportPreview::print() {
    // All rows are read before the dialog, so the whole book is printed.
    readAll();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentTitle());
    if (!choosePrinter || !choosePrinter(this, printer))
        return;
    printBook(stream_->book(), printer);
}

bool ReportPreview::saveAsPdf() {
    // Shared with savePdfAs so that a cancelled save shows no error message.
    bool cancelled = false;
    return savePdfAs(
        this, prompter_, suggestedFileName(QDate::currentDate()),
        [this, &cancelled](const QString& path, QString* error) {
            // A long report takes a while: its progress shows, the window keeps painting, and
            // Cancel stops it without a file.
            QProgressDialog progress(QStringLiteral("Reading the report..."), QStringLiteral("Cancel"), 0, 0, this);
            progress.setObjectName(QStringLiteral("PdfProgress"));
            progress.setWindowTitle(QStringLiteral("Save as PDF"));
            progress.setWindowModality(Qt::WindowModal);
            progress.setMinimumDuration(400);
            // Processing events keeps the window painting and lets a Cancel click be seen; the
            // result also records whether the user cancelled.
            const auto goOn = [&progress, &cancelled] {
                QCoreApplication::processEvents();
                cancelled = progress.wasCanceled();
                return !cancelled;
            };
            // Reads 50 ms slices until the stream is done; a cancel returns false before any PDF
            // is written.
            while (stream_->readSome(50))
                if (!goOn())
                    return false;
            progress.setLabelText(QStringLiteral("Saving the PDF..."));
            // From here the progress counts written pages, and the callback's false result asks
            // the writer to stop.
            progress.setRange(0, stream_->book().pageCount());
            return writeBookPdf(stream_->book(), path, documentTitle(), error, [&](int done, int) {
                progress.setValue(done);
                return goOn();
            });
        },
        &cancelled);
}

// The suggested name is placed in the user's documents folder. Returns true only when the file was
// written; a failed write shows its error unless `cancelled` is set.
bool savePdfAs(QWidget* parent, Prompter& prompter, const QString& suggestedName,
               const std::function<bool(const QString& path, QString* error)>& write, const bool* cancelled) {
    if (!ReportPreview::choosePdfPath)
        return false;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = ReportPreview::choosePdfPath(parent, QDir(documents).filePath(suggestedName));
    if (path.isEmpty())
        return false;
    // "report" becomes "report.pdf", while "Report.PDF" is kept as typed.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    QString error;
    if (!write(path, &error)) {
        if (cancelled && *cancelled)
            return false;
        prompter.inform(parent, QStringLiteral("The PDF file could not be written:\n%1\n%2").arg(path, error),
                        QStringLiteral("Save as PDF"), Icon::Critical);
        return false;
    }
    prompter.inform(parent, QStringLiteral("The PDF file was saved as\n%1").arg(QDir::toNativeSeparators(path)),
                    QStringLiteral("Save as PDF"), Icon::Information);
    return true;
}

ReportPreview* showReport(AppContext& ctx, QWidget* parent, const ReportRequest& request) {
    std::unique_ptr<ReportStream> stream;
    bool refused = false;
    // A ReportError is shown here and gives null. Any other failure leaves ok false and also gives
    // null, so no window opens.
    const bool ok = guarded(ctx, parent, [&] {
        try {
            stream = std::make_unique<ReportStream>(ctx.db, request);
            // Filling the first page before any window exists makes errors from that fill surface
            // here.
            stream->readUntilPage(1);
        } catch (const ReportError& e) {
            refused = true;
            ctx.prompter.inform(parent, e.text(), e.caption(), Icon::Critical);
        }
    });
    if (!ok || refused)
        return nullptr;

    // Printing a layout again replaces its open preview, as the one report of that layout is refilled.
    auto& open = openPreviews();
    open.removeAll(nullptr);
    // A preview is closed only when it has the same host and the same layout name, ignoring case.
    for (const QPointer<ReportPreview>& old : QList<QPointer<ReportPreview>>(open))
        if (old && old->property(kHostProperty).value<void*>() == &ctx.host &&
            old->request().layout.compare(request.layout, Qt::CaseInsensitive) == 0)
            closePreview(old);

    // The caption is read now, because `stream` is empty once it is moved into the preview.
    const QString caption = stream->book().frame().layout->caption;
    auto* preview = new ReportPreview(request, std::move(stream), ctx.prompter);
    preview->setWindowTitle(caption);
    preview->showPage(1);
    // The host is recorded before the preview joins the list, so a later showReport can match it.
    preview->setProperty(kHostProperty, QVariant::fromValue<void*>(&ctx.host));
    open.append(preview);
    ctx.host.adopt(preview);
    return preview;
}

} // namespace velkor
