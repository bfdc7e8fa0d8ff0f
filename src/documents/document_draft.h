#pragma once

#include "data/prompter.h"
#include "data/query_ops.h"
#include "documents/document_kind.h"
#include "documents/pending_lines.h"

#include <QObject>
#include <QSet>
#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

class QWidget;

namespace velkor {

class Database;
class DeviceFinder;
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

// Whether the lines on screen were entered since the last Save or clearing.
enum class DocumentState { untouched, changed, saved };

// The document on screen: a new one, numbered when it is saved, or a saved one brought back
// to be corrected and posted again under its number.
enum class DocumentMode { newDocument, reopened };

// The path the Purchase's line entry takes: a new handset known by its IMEIs, or a quantity
// item found by code or name. The from-stock kinds take a device as found and stay on the
// handset path here.
enum class LineKind { handset, item };

// Where the line being entered comes from: typed afresh, recalled from the pending lines to
// be written back over its own line, or the next handset of a box in a scan session.
enum class LineSource { typed, recalled, boxScan };

// The document being entered, as every part of the editor works on it: the entry fields and
// pick lists, the document's state, the line being entered and the messages. Every change is
// told through the signals, which the editor hands on to whoever shows it.
class DocumentDraft : public QObject {
    Q_OBJECT
public:
    DocumentDraft(Database& db, const Session& session, Prompter& prompter, const DocumentKind& kind,
                  QObject* parent = nullptr);
    ~DocumentDraft() override;

    Database& db() const { return db_; }
    const Session& session() const { return session_; }
    Prompter& prompter() const { return prompter_; }
    QWidget* dialogParent() const { return dialogParent_; }
    const DocumentKind& kind() const { return kind_; }
    QString tag() const;
    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }

    // Fields.
    QString value(DocField f) const { return values_[size_t(f)]; }
    QString trimmed(DocField f) const { return value(f).trimmed(); }
    double number(DocField f) const;
    bool isEditable(DocField f) const { return editable_[size_t(f)]; }
    void set(DocField f, const QString& text);
    void clear(DocField f) { set(f, {}); }
    void setEditable(DocField f, bool editable);
    void focus(DocField f) { emit focusRequested(f); }
    // Every field's value and whether it may be typed in, to be put back as they were.
    struct Snapshot {
        std::array<QString, kDocFieldCount> values;
        std::array<bool, kDocFieldCount> editable;
    };
    Snapshot snapshot() const { return {values_, editable_}; }

    // The pick lists.
    const GridData& list(DocList l) const { return lists_[size_t(l)]; }
    const std::vector<int>& hiddenColumns(DocList l) const { return hidden_[size_t(l)]; }
    const std::vector<int>& imeiColumns(DocList l) const { return imeiColumns_[size_t(l)]; }
    void showList(DocList l, GridData data, std::vector<int> hidden, std::vector<int> imei = {});
    // The same with the columns named as the list's statement names them.
    void showList(DocList l, GridData data, const QStringList& hidden, const QStringList& imei = {});
    // The device list keeps the search that found it, to read its further rows when asked.
    void keepListFinder(std::unique_ptr<DeviceFinder> finder);
    std::vector<std::vector<QVariant>> moreListRows(DocList l);
    void hideList(DocList l) { emit listHidden(l); }
    void focusList(DocList l) { emit listFocusRequested(l); }

    // Messages.
    void inform(const QString& text, const QString& caption, Icon icon = Icon::Critical);
    // A question whose default answer is No, so that an Enter pressed without reading changes nothing.
    bool ask(const QString& text, const QString& caption, Icon icon = Icon::Question);
    void refuse(const QString& text, const QString& caption, DocField focusTo);
    bool requireText(DocField f);
    // The number rule of the amount and quantity fields: a refusal names the field and its limits.
    bool numberRefused(DocField f);
    bool numbersRefused(std::initializer_list<DocField> fields);

    // The document.
    DocumentState state() const { return state_; }
    void setState(DocumentState s) { state_ = s; }
    DocumentMode mode() const { return mode_; }
    void setMode(DocumentMode m) { mode_ = m; }
    qint64 documentNumber() const { return number_; }
    void setDocumentNumber(qint64 n) { number_ = n; }
    // What this reopened document itself moved of a device (0 for a new document).
    double heldByThisDocument(const QString& code) const;
    // Devices.Qty as it stood before this document was posted.
    double stockBeforeThisDocument(const QString& code) const;
    // The quantity of the device on this workstation's other pending lines.
    double onOtherPendingLines(const QString& code) const;
    // A handset carrying the IMEI is in stock, apart from what this reopened purchase itself brought in.
    bool imeiInHand(const QString& imei) const;

    // The line being entered.
    LineKind lineKind() const { return lineKind_; }
    void setLineKind(LineKind k) { lineKind_ = k; }
    LineSource lineSource() const { return lineSource_; }
    void setLineSource(LineSource s) { lineSource_ = s; }
    // A scan session ends when the line takes another path; a recalled line stays recalled.
    void endBoxScan();
    // Recalls the line of that code: it is written back over its own line.
    void recall(const QString& code);
    // The code of the pending line a recalled line is written back over; empty for a new line.
    QString replacedLineCode() const;
    // Codes of the line being entered taken despite their check digit.
    QSet<QString>& checkDigitAnswered() { return checkDigitAnswered_; }
    const QSet<QString>& checkDigitAnswered() const { return checkDigitAnswered_; }
    DocField priceField() const { return kind_.fromStock ? DocField::salePrice : DocField::costPrice; }
    void computeLineAmount();
    PendingLine lineFromFields() const;

signals:
    void fieldChanged(velkor::DocField field);
    void editableChanged(velkor::DocField field, bool editable);
    void focusRequested(velkor::DocField field);
    void listShown(velkor::DocList list);
    void listHidden(velkor::DocList list);
    void listFocusRequested(velkor::DocList list);
    void headerChanged();

private:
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

    DocumentState state_ = DocumentState::untouched;
    DocumentMode mode_ = DocumentMode::newDocument;
    qint64 number_ = 0;

    LineKind lineKind_ = LineKind::handset;
    LineSource lineSource_ = LineSource::typed;
    QString recalledCode_;
    QSet<QString> checkDigitAnswered_;
};

// What a line part asks of the document it enters lines into.
class LineSink {
public:
    // A saved document takes no more lines: true when the line may be written, after the
    // user chose to start the next document with it.
    virtual bool mayWriteLine() = 0;
    // Writes the line being entered as a pending line and numbers the next one.
    virtual void writeLine() = 0;
    // The line is on the list: its IMEIs go, its prices too unless the next handset of a box
    // takes them, and the document has changed.
    virtual void lineDone(bool keepPrices = false) = 0;

protected:
    ~LineSink() = default;
};

} // namespace velkor
