#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace velkor {

// A push button with its designed object name and caption.
QPushButton* namedButton(QWidget* parent, const QString& name, const QString& caption);

} // namespace velkor
