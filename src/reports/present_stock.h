#pragma once

#include "reports/report.h"

class QWidget;

namespace velkor {

struct AppContext;
class ReportPreview;

// What the shop holds now, in company, model and name order, always with the heading.
ReportRequest presentStockReport();

// Menu "Present Stock": straight to the preview.
ReportPreview* showPresentStock(AppContext& ctx, QWidget* parent);

} // namespace velkor
