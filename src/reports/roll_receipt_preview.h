#pragma once

#include "data/trade_model.h"

#include <QtGlobal>

class QWidget;

namespace velkor {

struct AppContext;

// Prints a stored sale invoice or sale return as a roll receipt when the business prints on a
// roll: opens its preview (objectName "RollReceiptPreview"), from which it goes to the
// printer or a PDF, and returns true. On A4 paper, and for the purchase kinds, does nothing
// and returns false.
bool showRollReceipt(AppContext& ctx, QWidget* parent, DocumentType type, qint64 number);

} // namespace velkor
