#pragma once

#include "data/trade_model.h"

#include <QString>

namespace velkor {

// The kind a stock document's acts carry in the trail ("Sale Invoice" ...): what writes them
// and what looks a document's history up agree through this one name.
QString documentAuditKind(DocumentType type);

} // namespace velkor
