#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace velkor {

class Database;

// Sale invoices of a period, and the sale returns dated within it.
struct SalesFigures {
    qint64 count = 0;
    double amount = 0;
    double profit = 0;
    double returns = 0;       // the amount of the goods taken back
    double returnsProfit = 0; // the profit those goods had carried, at the return lines' prices
    double net() const { return amount - returns; }
    double netProfit() const { return profit - returnsProfit; }
};

struct ModelStock {
    QString company;
    QString model;
    qint64 handsets = 0;
};

struct DaySales {
    QDate date;
    double amount = 0;
    double profit = 0;
};

// What the cash drawer should hold at the end of one day: walk-in trade (documents of counter
// parties) is paid in cash at the counter, hand entries in the account windows are payments,
// and expenses are paid from the drawer.
struct DrawerCash {
    double walkInSales = 0;
    double walkInReturns = 0;         // paid back to walk-in buyers
    double walkInPurchases = 0;       // paid to walk-in sellers
    double walkInPurchaseReturns = 0; // taken back from walk-in sellers
    double received = 0;              // "Recovery" entries of both account windows
    double paid = 0;                  // "Payments" entries of both account windows
    double expenses = 0;
    double total() const {
        return walkInSales - walkInReturns - walkInPurchases + walkInPurchaseReturns + received - paid - expenses;
    }
};

// The parts of a drawer, in the order they are shown.
enum class DrawerPart { WalkInSales, WalkInReturns, WalkInPurchases, WalkInPurchaseReturns, Received, Paid, Expenses };
inline constexpr DrawerPart kDrawerParts[] = {
    DrawerPart::WalkInSales, DrawerPart::WalkInReturns, DrawerPart::WalkInPurchases, DrawerPart::WalkInPurchaseReturns,
    DrawerPart::Received,    DrawerPart::Paid,          DrawerPart::Expenses};
QString drawerPartName(DrawerPart part);
double drawerPartAmount(const DrawerCash& cash, DrawerPart part);
// +1 for what comes into the drawer, -1 for what goes out.
int drawerPartSign(DrawerPart part);

// The drawer of one day: the whole shop's when `workstation` is empty, else the documents,
// hand entries and expenses that workstation saved (rows saved before workstations were
// recorded count for the whole shop only).
DrawerCash drawerCash(Database& db, const QDate& day, const QString& workstation = {});

// One document or entry behind a part of the drawer.
struct DrawerEntry {
    QString source; // "Sale Invoice", "Customer Accounts", "Expenses" ...
    qint64 number = 0;
    QString party;   // the party's name, or the expense head's
    QString details; // the entry's details; empty for documents
    double amount = 0;
};
QList<DrawerEntry> drawerEntries(Database& db, DrawerPart part, const QDate& day, const QString& workstation = {});

// The shop's day at a glance, as the button board shows it.
struct DayGlance {
    QDate today;
    SalesFigures salesToday;
    SalesFigures salesMonth;
    double receivedToday = 0; // payments taken from customers in the accounts window
    double paidToday = 0;     // payments made to suppliers
    double receivedMonth = 0;
    double paidMonth = 0;
    double expensesToday = 0;
    double expensesMonth = 0;
    DrawerCash drawer;          // today's
    double customersOwe = 0;    // positive balances of regular customers
    double owedToSuppliers = 0; // positive balances of regular suppliers
    qint64 customersOwing = 0;  // how many regular customers owe
    qint64 suppliersOwed = 0;   // how many regular suppliers are owed
    double stockAtCost = 0;
    double stockAtSale = 0;
    qint64 handsetsInStock = 0;
    qint64 itemsInStock = 0;         // units of accessories
    QList<ModelStock> topModels;     // the five models with most handsets in stock
    qint64 soldOutCount = 0;         // models whose handsets are all gone
    QList<ModelStock> soldOutModels; // the first kSoldOutShown of them, by company and model
    QList<DaySales> last30Days;      // oldest first, one entry per day, days without sales at 0
};

// Sold-out models the glance names; the rest are read on demand.
inline constexpr int kSoldOutShown = 5;

DayGlance computeDayGlance(Database& db, const QDate& today);
// The models whose handsets are all gone, by company and model: the first `count`, or all (0).
QList<ModelStock> soldOutModels(Database& db, int count = 0);

} // namespace velkor
