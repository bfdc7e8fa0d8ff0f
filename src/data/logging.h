#pragma once

#include <QLoggingCategory>

namespace velkor {

// What a shop's support person reads in the standard log: engine errors the user was
// shown, and problems while the program starts.
Q_DECLARE_LOGGING_CATEGORY(lcDb)
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

} // namespace velkor
