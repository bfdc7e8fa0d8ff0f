#pragma once

#include <QString>

class QWidget;

namespace velkor {

class Database;
class Prompter;

// Asks for the administrator's password in a box of its own, under the wait that follows
// refused passwords. True when it was given right; a wrong one, or a try made while the wait
// lasts, is told and gives false, as does cancelling the box.
bool askAdministratorPassword(Database& db, Prompter& prompter, QWidget* parent, const QString& question,
                              const QString& caption);

} // namespace velkor
