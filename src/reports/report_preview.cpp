#include "reports/report_preview.h"

#include "data/database.h"
#include "ui/app_context.h"
#include "ui/prompter.h"
#include "ui/window_host.h"

#include <QSqlRecord>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace velkor {

ReportPreview::ReportPreview(const ReportRequest& request, QTextDocument* document, QWidget* parent)
    : QWidget(parent), request_(request) {
    setObjectName(QStringLiteral("ReportPreview"));
    document->setParent(this);
    document_ = document;
    auto* layout = new QVBoxLayout(this);
    auto* view = new QTextEdit(this);
    view->setReadOnly(true);
    view->setDocument(document_);
    layout->addWidget(view);
}

QString ReportPreview::plainText() const { return document_->toPlainText(); }

ReportPreview* showReport(AppContext& ctx, QWidget* parent, const ReportRequest& request) {
    auto* doc = new QTextDocument;
    QString text;
    bool ok = guarded(ctx, parent, [&] {
        const auto rows = ctx.db.rows(request.statement, request.binds);
        for (const QSqlRecord& r : rows) {
            QStringList cells;
            for (int i = 0; i < r.count(); ++i) cells << r.value(i).toString();
            text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
    });
    if (!ok) {
        delete doc;
        return nullptr;
    }
    doc->setPlainText(text);
    auto* preview = new ReportPreview(request, doc, parent);
    ctx.host.adopt(preview);
    return preview;
}

} // namespace velkor
