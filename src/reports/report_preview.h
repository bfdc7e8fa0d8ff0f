#pragma once

#include "reports/report.h"

#include <QPointer>
#include <QWidget>

class QTextDocument;

namespace velkor {

struct AppContext;

// The print preview of one filled report; stays open beside the other windows.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    ReportPreview(const ReportRequest& request, QTextDocument* document, QWidget* parent = nullptr);

    // The rendered document's text, as printed.
    QString plainText() const;
    const ReportRequest& request() const { return request_; }

private:
    ReportRequest request_;
    QPointer<QTextDocument> document_;
};

// PrepareReport: fills the layout and shows it in a non-modal preview window
// (objectName "ReportPreview") beside the other windows. A statement the engine
// refuses is shown as a message and no preview opens (returns null).
ReportPreview* showReport(AppContext& ctx, QWidget* parent, const ReportRequest& request);

} // namespace velkor
