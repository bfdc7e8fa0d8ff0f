/*
 * Registers the bank and expense windows with the window host under their form names; each is
 * built on demand from the application context.
 */
#include "accounts/bank_expenses_windows.h"

#include "accounts/bank_window.h"
#include "accounts/expense_window.h"
#include "ui/window_host.h"

namespace velkor {

void registerBankWindows(WindowHost& host) {
    host.registerWindow(QStringLiteral("frmBank"), [](AppContext& ctx) { return new BankWindow(ctx); });
    host.registerWindow(QStringLiteral("frmExpenses"), [](AppContext& ctx) { return new ExpenseWindow(ctx); });
}

} // namespace velkor
