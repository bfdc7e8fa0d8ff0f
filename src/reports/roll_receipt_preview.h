#pragma once

#include "data/trade_model.h"

#include <QString>
#include <QtGlobal>

#include <memory>

class QWidget;

namespace velkor {

struct AppContext;
struct RollReceipt;

// Prints a stored sale invoice or sale return as a roll receipt when the business prints on a
// roll: opens its preview (objectName "RollReceiptPreview"), from which it goes to the
// printer or a PDF, and returns true. On A4 paper, and for the purchase kinds, does nothing
// and returns false.
bool showRollReceipt(AppContext& ctx, QWidget* parent, DocumentType type, qint64 number);

// The same preview for any roll print already laid out.
void showRollPrint(AppContext& ctx, QWidget* parent, std::shared_ptr<RollReceipt> receipt, const QString& title);

} // namespace velkor
