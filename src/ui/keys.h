#pragma once

#include "data/number_rule.h"

#include <QStringList>

#include <optional>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QListWidget;
class QWidget;

namespace velkor {

struct AppContext;

// Enter moves the focus on to the next field (as a Tab would).
void enterMovesOn(QWidget* field);
// The whole text is selected whenever the box gets the focus.
void selectAllOnFocus(QLineEdit* box);
// Only digits reach the box, whether typed, pasted or dropped (Backspace and Enter work as usual).
// In an amount or a quantity a "," is a thousands separator and is dropped, and a "." ends the
// whole number: the digits after it are not taken, and a note beside the box says so. A code
// takes digits alone.
void digitsOnly(QLineEdit* box, NumberKind kind = NumberKind::Code);
// No control character (NUL, escape, …) reaches a text box, whether pasted or dropped; a
// refused text is told beside the box. A box of several lines keeps line breaks and tabs.
// Boxes with a rule of their own (digitsOnly) keep it.
void plainTextOnly(QWidget* box);
// A list that is only chosen from: typed characters neither search nor change it (Tab,
// Enter and the arrows work as usual).
void ignoreTyping(QWidget* list);
// The number in a box under its kind's rule. Outside the rule the user is told the field and
// its limits, the box gets the focus, and nothing comes back.
std::optional<qint64> numberIn(AppContext& ctx, QLineEdit* box, const QString& field, NumberKind kind);
// Enter and Space act as a click.
void actOnEnter(QAbstractButton* button);
// Escape that no control of the window takes closes it, asking what its close asks.
void escapeCloses(QWidget* window);
// The window's conventions: every push button acts on Enter, every text box but the
// named ones selects its text on focus, and Ctrl+S clicks the Save button shown.
void applyKeyConventions(QWidget* window, const QStringList& noSelectAll = {});

// FillList onto a widget: replaces the items and selects item 0 (so the list's own
// choice action runs); an empty list selects nothing.
void setListItems(QComboBox* combo, const QStringList& items);
void setListItems(QListWidget* list, const QStringList& items);
// The code at the start of a chosen "code     name" item (the first `digits` characters).
QString leadingCode(const QString& item, int digits);

} // namespace velkor
