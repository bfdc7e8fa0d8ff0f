#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace velkor {

struct AppContext;

// Opens the particulars window frmAdd; a tab >= 0 turns it to that page
// (companies 0, device models 1, suppliers 2, customers 3).
void openParticulars(AppContext& ctx, int tab);

// The desktop calculators tried in order.
QStringList calculatorPrograms();
// The first of them found on the search path, or empty text.
QString findCalculator();
// Starts the calculator on its own (never through a shell), or says it is missing.
void startCalculator(AppContext& ctx, QWidget* parent);

} // namespace velkor
