#pragma once

#include "reports/report.h"

class QWidget;

namespace velkor {

struct AppContext;
class ReportPreview;

// PrepareReport: fills the layout and shows it in a non-modal preview window
// (objectName "ReportPreview") beside the other windows. A statement the engine
// refuses is shown as a message and no preview opens (returns null).
ReportPreview* showReport(AppContext& ctx, QWidget* parent, const ReportRequest& request);

} // namespace velkor
