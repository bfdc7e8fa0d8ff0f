/*
 * Makes a push button inside the given parent widget, with the given object name and caption.
 */
#include "ui/named_controls.h"

#include <QPushButton>

namespace velkor {

QPushButton* namedButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace velkor
