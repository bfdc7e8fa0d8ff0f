#pragma once

#include "documents/document_draft.h"
#include "documents/document_party_header.h"
#include "documents/document_purchase_line.h"
#include "documents/document_scan_session.h"
#include "documents/document_stock_line.h"

#include <QDate>
#include <QObject>
#include <QTime>

class QWidget;

namespace velkor {

class Database;
struct Session;

// One stock document being entered: its header, the line being entered, the pending
// lines and every rule that decides what may be entered, what Save checks and what the
// state allows. Messages go through the prompter; a window shows what this says.
//
// The editor keeps the document's own flow (clearing, Save, Close, reopening, the pending
// lines) and hands each entry step to its part: the party header, the line from stock, the
// Purchase's line and its scan session. The parts share the fields through the draft.
class DocumentEditor : public QObject, private LineSink {
    Q_OBJECT
public:
    using State = DocumentState;

    DocumentEditor(Database& db, const Session& session, Prompter& prompter, DocumentType type,
                   QObject* parent = nullptr);

    // The window messages are shown over.
    void setDialogParent(QWidget* parent) { draft_.setDialogParent(parent); }

    const DocumentKind& kind() const { return draft_.kind(); }
    State state() const { return draft_.state(); }
    DocumentMode mode() const { return draft_.mode(); }
    LineKind lineKind() const { return draft_.lineKind(); }
    LineSource lineSource() const { return draft_.lineSource(); }
    bool isEditing() const { return mode() == DocumentMode::reopened; }
    bool isItemMode() const { return lineKind() == LineKind::item; }
    bool isRecalled() const { return lineSource() == LineSource::recalled; }
    // Lines were entered since the last Save or clearing.
    bool hasUnsavedLines() const { return state() == State::changed; }
    qint64 number() const { return draft_.documentNumber(); }
    QDate date() const { return date_; }
    // The time a reopened document was stored; null while the clock runs.
    QTime storedTime() const { return storedTime_; }
    bool clockRuns() const { return kind().hasClock && clockRuns_; }
    QString balance() const { return party_.balance(); }
    QString balanceCaption() const { return party_.balanceCaption(); }
    QString partyType() const { return party_.partyType(); }
    bool canSave() const;
    bool canPrint() const;
    bool headingFlag() const { return headingFlag_; } // the printed document carries the heading

    QString value(DocField f) const { return draft_.value(f); }
    bool isEditable(DocField f) const { return draft_.isEditable(f); }

    // The pending lines as the grid shows them, and their totals.
    const GridData& lines() const { return lines_; }
    const PendingTotals& totals() const { return totals_; }
    // A pick list's rows and the grid columns it keeps out of sight.
    const GridData& list(DocList l) const { return draft_.list(l); }
    const std::vector<int>& hiddenColumns(DocList l) const { return draft_.hiddenColumns(l); }
    const std::vector<int>& imeiColumns(DocList l) const { return draft_.imeiColumns(l); }
    // The list's next rows, kept with it, when there are more than it was shown with (a
    // device search finding many); empty when it has them all.
    std::vector<std::vector<QVariant>> moreListRows(DocList l) { return draft_.moreListRows(l); }

    // The Purchase's same-model path for a box of handsets read by a scanner (see ScanSession).
    void setSameModel(bool on) { scan_.setSameModel(on); }
    bool isSameModel() const { return scan_.isSameModel(); }
    bool isScanning() const { return scan_.isScanning(); }
    const QList<RefusedScan>& refusedScans() const { return scan_.refusedScans(); }

    // What the user did.
    void input(DocField f, const QString& text); // typed or pasted into the field
    void enter(DocField f);
    void plus(DocField f); // "+" in an IMEI field of the Purchase
    void typedInItemName();
    void focusEntered(DocField f);
    void focusLeft(DocField f);
    // Enter or Escape on a row of a pick list; rows count from 0.
    void listKey(DocList l, Qt::Key key, int row);
    void deleteLine(int row); // asks first; row of lines(), from 0
    void recallLine(int row); // row of lines(), from 0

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
    QString tag() const { return draft_.tag(); }
    void focus(DocField f) { draft_.focus(f); }
    bool confirmDiscard(const QString& text, const QString& caption, bool critical);
    void refreshPendingLines();
    void lineWritten();
    void startNextDocument();
    // A document dated on a counted day is saved only with the administrator's password.
    bool mayChangeClosedDay();
    // LineSink
    bool mayWriteLine() override;
    void writeLine() override;
    void lineDone(bool keepPrices = false) override;

    DocumentDraft draft_;
    PartyHeader party_;
    StockLine stock_;
    ScanSession scan_;
    PurchaseLine purchase_;

    GridData lines_;
    PendingTotals totals_;
    QDate date_;
    QTime storedTime_;
    bool clockRuns_ = true;
    bool headingFlag_ = false;
    bool closedDayUnlocked_ = false; // the administrator let this document change its closed day
};

} // namespace velkor
