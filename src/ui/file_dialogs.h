#pragma once

#include <QString>

class QWidget;

namespace velkor {

// Every file dialog of the program goes through these. They list a folder without opening
// any file in it: a file's icon and type come from its name alone. Reading a file to guess
// its type would open and close the live shop database, and closing any descriptor of a
// file drops every lock this process holds on it.

QString chooseFileToOpen(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
QString chooseFileToSave(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter);
QString chooseFolder(QWidget* parent, const QString& caption, const QString& start);

} // namespace velkor
