#pragma once

#include <QString>

namespace velkor {

class Database;

// A synthetic shop with `years` of history ending today, written with bulk SQL that
// leaves the same rows posting would: devices with their recounted quantities,
// headers and lines of the four documents, ledgers with consistent running balances.
// Per year: about 10 000 handsets, 30 000 document lines and 10 000 ledger entries,
// half of them the counter customer's; 240 models and 200 accessories.
struct ShopFacts {
    qint64 counterCustomer = 0;
    qint64 regularCustomer = 0;
    qint64 regularSupplier = 0;
    QString inStockImei; // a handset still in stock
    QString inStockCode;
    QString nameFragment; // part of a device name
    // The customer with the longest ledger among those who buy on account.
    qint64 heavyCustomer = 0;
    QString supplierName = QStringLiteral("Supplier 1"); // of regularSupplier
    QString everyHandsetName = QStringLiteral("Phone");  // a part of the name of many handsets
    QString commonName = QStringLiteral("Phone");        // the name a search finds most devices by
    QString colourName = QStringLiteral("Accessory");    // a word many handsets and items share
    // What the Purchase's company and model boxes take to find one model alone.
    QString scanCompany = QStringLiteral("1");
    QString scanModel = QStringLiteral("30");
};

ShopFacts generateShop(Database& db, int years);

} // namespace velkor
