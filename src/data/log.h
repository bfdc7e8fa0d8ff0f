#pragma once

#include <QLoggingCategory>

namespace velkor {

// Engine errors, besides being shown to the user, go to this category ("velkor.db").
Q_DECLARE_LOGGING_CATEGORY(lcDb)

} // namespace velkor
