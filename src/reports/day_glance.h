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

// The shop's day at a glance, as the button board shows it.
struct DayGlance {
    QDate today;
    SalesFigures salesToday;
    SalesFigures salesMonth;
    double receivedToday = 0; // payments taken from customers in the accounts window
    double paidToday = 0;     // payments made to suppliers
    double receivedMonth = 0;
    double paidMonth = 0;
    double customersOwe = 0;    // positive balances of regular customers
    double owedToSuppliers = 0; // positive balances of regular suppliers
    double stockAtCost = 0;
    double stockAtSale = 0;
    QList<ModelStock> topModels;     // the five models with most handsets in stock
    QList<ModelStock> soldOutModels; // models whose handsets are all gone
    QList<DaySales> last30Days;      // oldest first, one entry per day, days without sales at 0
};

DayGlance computeDayGlance(Database& db, const QDate& today);

} // namespace velkor
