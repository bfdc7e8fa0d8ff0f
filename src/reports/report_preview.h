#pragma once

#include "reports/report.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QTimer;

namespace velkor {

struct AppContext;
class Prompter;
class ReportStream;
class ReportPageCanvas;

// The print preview of one filled report; stays open beside the other windows. It shows
// the first page as soon as it is laid out while the later rows keep coming in; print,
// Save as PDF, zoom and page turns all paint from the same pages.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    ReportPreview(const ReportRequest& request, std::unique_ptr<ReportStream> stream, Prompter& prompter,
                  QWidget* parent = nullptr);
    ~ReportPreview() override;

    // The report's text, as printed (waits for the last rows).
    QString plainText() const;
    const ReportRequest& request() const { return request_; }
    // Every page of the report (waits for the last rows).
    int pageCount() const;
    // Pages laid out so far, and whether every row is in.
    int pagesReady() const;
    bool isComplete() const;
    int currentPage() const { return current_; }
    qreal zoomFactor() const { return zoom_; }
    // The name a saved PDF gets, and its title: the report or document and, for the file, the date.
    QString documentTitle() const;
    QString suggestedFileName(const QDate& day) const;

    // Asks where to save the PDF (empty: cancelled). Tests replace it; the default is a file dialog.
    static std::function<QString(QWidget* parent, const QString& suggested)> choosePdfPath;
    // Lets the user pick a printer (false: cancelled). Tests replace it; the default is the print dialog.
    static std::function<bool(QWidget* parent, QPrinter& printer)> choosePrinter;

public slots:
    void print();
    // Saves through choosePdfPath; true when a file was written.
    bool saveAsPdf();
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void showPage(int page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readOn();
    void readUntilPage(int page) const;
    void readAll() const;
    void setZoom(qreal zoom);
    void updatePageLabel();

    ReportRequest request_;
    std::unique_ptr<ReportStream> stream_;
    Prompter& prompter_;
    QScrollArea* scroll_ = nullptr;
    ReportPageCanvas* canvas_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* pageTotal_ = nullptr;
    QTimer* reader_ = nullptr;
    int current_ = 1;
    qreal zoom_ = 1.0;
    bool fitWidth_ = true;
};

// Asks through ReportPreview::choosePdfPath where a PDF goes (suggested: that name in the
// Documents folder), writes it and tells the user where it went or why not. False when the user
// cancelled or the file could not be written; nothing is said when `cancelled` is set by then (the
// user stopped the writing).
bool savePdfAs(QWidget* parent, Prompter& prompter, const QString& suggestedName,
               const std::function<bool(const QString& path, QString* error)>& write, const bool* cancelled = nullptr);

// PrepareReport: fills the layout and shows it in a non-modal preview window
// (objectName "ReportPreview") beside the other windows. A statement the engine
// refuses, or one with fewer columns than the layout prints, is shown as a message
// and no preview opens (returns null).
ReportPreview* showReport(AppContext& ctx, QWidget* parent, const ReportRequest& request);

} // namespace velkor
