#pragma once

#include "ui/named_controls.h"

#include <QString>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QWidget;

namespace velkor {

// Small builders shared by the bank and expenses windows.
QLineEdit* namedLineEdit(QWidget* parent, const QString& name, bool locked = false);
// A date picker with its calendar, showing "dd-MMM-yyyy", set to today.
QDateEdit* namedDatePicker(QWidget* parent, const QString& name);
// A selection that discards typed characters (arrows still move through it).
QComboBox* namedSelection(QWidget* parent, const QString& name, bool takesTyping = false);
// Maximises the MDI frame the window sits in, once.
void maximiseFrameOnce(QWidget* window, bool& done);

} // namespace velkor
