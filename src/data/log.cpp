#include "data/log.h"

namespace velkor {

Q_LOGGING_CATEGORY(lcDb, "velkor.db")

} // namespace velkor
