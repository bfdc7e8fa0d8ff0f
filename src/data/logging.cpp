#include "data/logging.h"

namespace velkor {

Q_LOGGING_CATEGORY(lcDb, "velkor.db", QtWarningMsg)
Q_LOGGING_CATEGORY(lcStartup, "velkor.startup", QtWarningMsg)

} // namespace velkor
