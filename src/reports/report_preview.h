#pragma once

#include "reports/report.h"

#include <QPointer>
#include <QTextDocument>
#include <QWidget>
#include <functional>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QSpinBox;

namespace velkor {

struct AppContext;
class Prompter;

// The print preview of one filled report; stays open beside the other windows.
// Print, Save as PDF, zoom and page navigation all use the same document.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `document`.
    ReportPreview(const ReportRequest& request, QTextDocument* document, Prompter& prompter, QWidget* parent = nullptr);

    // The rendered document's text, as printed.
    QString plainText() const;
    const ReportRequest& request() const { return request_; }
    const QTextDocument* document() const { return document_; }
    int pageCount() const;
    int currentPage() const;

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

private:
    void updatePageLabel();

    ReportRequest request_;
    QPointer<QTextDocument> document_;
    Prompter& prompter_;
    QPrintPreviewWidget* pages_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* pageTotal_ = nullptr;
};

// PrepareReport: fills the layout and shows it in a non-modal preview window
// (objectName "ReportPreview") beside the other windows. A statement the engine
// refuses, or one with fewer columns than the layout prints, is shown as a message
// and no preview opens (returns null).
ReportPreview* showReport(AppContext& ctx, QWidget* parent, const ReportRequest& request);

} // namespace velkor
