#pragma once

#include <QString>
#include <QVariant>
#include <Qt>
#include <functional>
#include <vector>

namespace velkor {

class DocumentDraft;
class LineSink;
class PartyHeader;
class ScanSession;
enum class DocField;

// The Purchase's line entry: a new handset by its IMEIs, or a quantity item by code or name,
// with company and model picked from their list. Each IMEI is tested against the stock, the
// pending lines and its check digit before the line is written.
class PurchaseLine {
public:
    PurchaseLine(DocumentDraft& draft, LineSink& sink, PartyHeader& party, ScanSession& scan)
        : draft_(draft), sink_(sink), party_(party), scan_(scan) {}

    // Enter in the named field.
    void enterCode();
    void enterName();
    void enterCompany();
    void enterModel();
    void enterImei(DocField f);
    // "+" in an IMEI field, or Enter in IMEI4: the line is written.
    void plus();
    // A name typed means a quantity item, not a new handset.
    void typedInName();
    // A device row of the lookup list.
    void pick(size_t row);
    // Enter or Escape on a row (0-based) of the company and model list.
    void modelListKey(Qt::Key key, int row);

private:
    void closingNameSteps();
    // RNDT, CMP, MDID, Cost, Sale, IME1 to IME4 of a device row, by name: `cell` gives a named column.
    void fillFromDevice(const std::function<QVariant(const QString& column)>& cell, const QString& name);
    void imeiStep(int position);
    bool imeiAlreadyEntered(const QString& imei, int position) const;
    bool imeiRefused(int position);
    // A 15-digit IMEI failing its check digit is taken only when the user says so, once per line.
    bool checkDigitTaken(const QString& imei);
    void scanStep();
    void takeReturningHandset();
    void settleHandsetCode();
    // The device is named by this reopened document's lines and by no other document's.
    bool deviceOnlyOnThisDocument(const QString& code) const;
    void add();
    bool isItem() const;

    DocumentDraft& draft_;
    LineSink& sink_;
    PartyHeader& party_;
    ScanSession& scan_;
};

} // namespace velkor
