#pragma once

#include "data/prompter.h"
#include "data/query_ops.h"
#include "documents/device_lookup.h"
#include "documents/document_kind.h"
#include "documents/pending_lines.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTime>
#include <array>
#include <memory>

class QSqlRecord;
class QWidget;

namespace velkor {

class Database;
struct Session;

// The entry fields of a stock document, by what they hold.
enum class DocField {
    partyCode,
    partyName,
    address,
    cnic,
    contact,
    company,
    companyName,
    model,
    modelName,
    imei1,
    imei2,
    imei3,
    imei4,
    lineNumber,
    costPrice,
    salePrice,
    deviceCode,
    itemName, // the device search in the from-stock kinds
    quantity,
    amount,
};
inline constexpr int kDocFieldCount = int(DocField::amount) + 1;

// The two pick lists: parties and devices, and the Purchase's companies and models.
enum class DocList { lookup, models };

// A scanned IMEI the same-model path did not take, and why.
struct RefusedScan {
    QString imei;
    QString reason;
};

// One stock document being entered: its header, the line being entered, the pending
// lines and every rule that decides what may be entered, what Save checks and what the
// state allows. Messages go through the prompter; a window shows what this says.
class DocumentEditor : public QObject {
    Q_OBJECT
public:
    enum class State { untouched, changed, saved };

    DocumentEditor(Database& db, const Session& session, Prompter& prompter, DocumentType type,
                   QObject* parent = nullptr);

    // The window messages are shown over.
    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }

    const DocumentKind& kind() const { return kind_; }
    State state() const { return state_; }
    bool isEditing() const { return editing_; }
    bool isItemMode() const { return itemMode_; }
    bool isRecalled() const { return recalled_; }
    // Lines were entered since the last Save or clearing.
    bool hasUnsavedLines() const { return state_ == State::changed; }
    qint64 number() const { return number_; }
    QDate date() const { return date_; }
    // The time a reopened document was stored; null while the clock runs.
    QTime storedTime() const { return storedTime_; }
    bool clockRuns() const { return kind_.hasClock && clockRuns_; }
    QString balance() const { return balance_; }
    QString balanceCaption() const;
    QString partyType() const { return partyType_; }
    bool canSave() const;
    bool canPrint() const;
    bool headingFlag() const { return headingFlag_; } // the printed document carries the heading

    QString value(DocField f) const { return values_[size_t(f)]; }
    bool isEditable(DocField f) const { return editable_[size_t(f)]; }

    // The pending lines as the grid shows them, and their totals.
    const GridData& lines() const { return lines_; }
    const PendingTotals& totals() const { return totals_; }
    // A pick list's rows and the grid columns it keeps out of sight.
    const GridData& list(DocList l) const { return lists_[size_t(l)]; }
    const std::vector<int>& hiddenColumns(DocList l) const { return hidden_[size_t(l)]; }
    const std::vector<int>& imeiColumns(DocList l) const { return imeiColumns_[size_t(l)]; }
    // The list's next rows, kept with it, when there are more than it was shown with (a
    // device search finding many); empty when it has them all.
    std::vector<std::vector<QVariant>> moreListRows(DocList l);

    // The Purchase's same-model path for a box of handsets read by a scanner: once a handset
    // line is added, company, model, name and prices stay, and each IMEI entered in IMEI1
    // adds a line of its own. Off unless switched on.
    void setSameModel(bool on);
    bool isSameModel() const { return sameModel_; }
    // With the path on, Enter in IMEI1 adds the handset: after a handset line was added, or when
    // company, model and prices are there for the first one.
    bool isScanning() const { return sameModel_ && !itemMode_ && !recalled_ && (scanReady_ || lineReadyForScan()); }
    // Newest first; emptied when the path is switched on and when the document is cleared.
    const QList<RefusedScan>& refusedScans() const { return refusedScans_; }

    // What the user did.
    void input(DocField f, const QString& text); // typed or pasted into the field
    void enter(DocField f);
    void plus(DocField f); // "+" in an IMEI field of the Purchase
    void typedInItemName();
    void focusEntered(DocField f);
    void focusLeft(DocField f);
    void listKey(DocList l, int key, int row); // Enter (13) or Escape (27) on a 1-based row
    void deleteLine(int row);                  // asks first; 1-based row of lines()
    void recallLine(int row);                  // 1-based row of lines()

    // Commands.
    void clearDocument();
    bool clearCommand(); // asks first over unsaved lines
    bool mayClose();
    void save();
    bool readyToPrint(); // refuses an unsaved document with the kind's message
    // Brings a saved document back as this workstation's pending lines; Save then re-posts it.
    void reopen(qint64 number);

signals:
    void fieldChanged(velkor::DocField field);
    void editableChanged(velkor::DocField field, bool editable);
    void focusRequested(velkor::DocField field);
    void listShown(velkor::DocList list);
    void listHidden(velkor::DocList list);
    void listFocusRequested(velkor::DocList list);
    void headerChanged();
    void linesChanged();
    void recallChanged();
    void posted(); // a document was stored
    void sameModelChanged(bool on);
    // A scanned IMEI was refused without a message box, so that the next scan is not lost.
    void scanRefused(const velkor::RefusedScan& refusal);

private:
    void set(DocField f, const QString& text);
    void clear(DocField f) { set(f, {}); }
    void setEditable(DocField f, bool editable);
    void focus(DocField f) { emit focusRequested(f); }
    QString trimmed(DocField f) const { return value(f).trimmed(); }
    double number(DocField f) const;
    QString tag() const;
    void inform(const QString& text, const QString& caption, Icon icon = Icon::Critical);
    bool requireText(DocField f);
    void refuse(const QString& text, const QString& caption, DocField focusTo);
    bool confirmDiscard(const QString& text, const QString& caption, bool critical);
    DocField priceField() const { return kind_.fromStock ? DocField::salePrice : DocField::costPrice; }
    void computeLineAmount();
    // The number rule of the amount and quantity fields: a refusal names the field and its limits.
    bool numberRefused(DocField f);
    bool numbersRefused(std::initializer_list<DocField> fields);
    // What this reopened document itself moved of a device (0 for a new document).
    double heldByThisDocument(const QString& code) const;
    // Devices.Qty as it stood before this document was posted.
    double stockBeforeThisDocument(const QString& code) const;
    // The quantity of the device on this workstation's other pending lines.
    double onOtherPendingLines(const QString& code) const;
    void refreshPendingLines();
    void showList(DocList l, GridData data, std::vector<int> hidden, std::vector<int> imei = {});
    void hideList(DocList l) { emit listHidden(l); }
    void lineWritten();
    void lineDone(bool keepPrices = false);
    PendingLine lineFromFields() const;
    // The code of the pending line a recalled line is written back over; empty for a new line.
    QString replacedLineCode() const { return recalled_ ? recalledCode_ : QString(); }
    // A saved document takes no more lines: true when the line may be written, after the
    // user chose to start the next document with it.
    bool mayWriteLine();
    void startNextDocument();

    // Party header
    void partyLookup();
    void pickParty(const std::vector<QVariant>& cells);
    void fillParty(const QStringList& party); // code, name, address, CNIC, contact, type
    void openCounterParty();
    void lockPartyFields();
    void applyPartyLocks();
    void showBalance();

    // Line entry from stock
    void deviceSearch();
    bool mayTakeDevice(const QString& code, bool handset, bool fromList);
    void pickStockDevice(const std::vector<QVariant>& cells);
    struct StockDevice {
        QString code, name, company, companyName, model, modelName;
        QStringList imeis;
        double cost = 0, sale = 0;
    };
    void takeStockDevice(const StockDevice& d);
    bool stockRefused(const QString& code, bool fromList);
    void addLineFromStock();

    // Purchase line entry
    void codeStep();
    void nameStep();
    void closingNameSteps();
    void takePurchaseDevice(const std::vector<QVariant>& cells);
    // RNDT, PName, CMP, MDID, Cost, Sale, IME1 to IME4 of a device row.
    void fillFromDevice(const QSqlRecord& r, const QString& name);
    void companyLookup();
    void modelLookup();
    void modelListKey(int key, int row);
    void imeiStep(int position);
    bool imeiAlreadyEntered(const QString& imei, int position) const;
    bool imeiRefused(int position);
    // A 15-digit IMEI failing its check digit is taken only when the user says so, once per line.
    bool checkDigitTaken(const QString& imei);
    void scanStep();
    bool lineReadyForScan() const;
    void refuseScan(const QString& imei, const QString& reason);
    bool imeiInHand(const QString& imei) const;
    void takeReturningHandset();
    void settleHandsetCode();
    // The device is named by this reopened document's lines and by no other document's.
    bool deviceOnlyOnThisDocument(const QString& code) const;
    void plusAddsLine();
    void addPurchaseLine();

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    const DocumentKind& kind_;
    QWidget* dialogParent_ = nullptr;

    std::array<QString, kDocFieldCount> values_{};
    std::array<bool, kDocFieldCount> editable_{};
    std::array<GridData, 2> lists_{};
    std::unique_ptr<DeviceFinder> deviceFinder_; // reads the rest of the device list
    std::array<std::vector<int>, 2> hidden_{};
    std::array<std::vector<int>, 2> imeiColumns_{};
    GridData lines_;
    PendingTotals totals_;

    State state_ = State::untouched;
    qint64 number_ = 0;
    QDate date_;
    QTime storedTime_;
    bool clockRuns_ = true;
    QString balance_ = QStringLiteral("0");
    bool newBalance_ = false;
    QString partyType_ = QStringLiteral("-99");
    bool editing_ = false;
    bool recalled_ = false;
    QString recalledCode_;
    bool itemMode_ = false;
    bool headingFlag_ = false;
    bool sameModel_ = false;
    bool scanReady_ = false;
    QList<RefusedScan> refusedScans_;
    QSet<QString> checkDigitAnswered_; // codes of the line being entered taken despite their check digit
};

} // namespace velkor
