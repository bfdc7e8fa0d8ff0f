#pragma once

#include <QString>
#include <QVariant>
#include <vector>

namespace velkor {

class DocumentDraft;
class LineSink;

// Line entry from stock (Sale Invoice, Sale Return, Purchase Return): a device found by code,
// IMEI or name, or picked from the list, then its quantity and price. A handset must be in
// stock and on no pending line; an item already on a line asks first.
class StockLine {
public:
    StockLine(DocumentDraft& draft, LineSink& sink) : draft_(draft), sink_(sink) {}

    // Enter in the search box.
    void search();
    // A device row of the lookup list.
    void pick(const std::vector<QVariant>& cells);
    // Enter in the price: the line is checked and written.
    void add();

private:
    struct Device {
        QString code, name, company, companyName, model, modelName;
        QStringList imeis;
        double cost = 0, sale = 0;
    };
    static Device deviceOf(const std::vector<QVariant>& row);
    void take(const Device& d);
    void askQuantity(bool handset);
    bool mayTake(const QString& code, bool handset, bool fromList);
    bool stockRefused(const QString& code, bool fromList);

    DocumentDraft& draft_;
    LineSink& sink_;
};

} // namespace velkor
