#pragma once

#include <QIcon>

namespace velkor {

// The program's own icon, drawn from its SVG at the sizes window frames and task bars use.
QIcon programIcon();

} // namespace velkor
