#pragma once

#include "documents/document_kind.h"
#include "documents/pending_lines.h"

#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace velkor {

struct AppContext;
class Grid;

// The window of one stock document kind (frmStockIn, frmStockRet, frmInvoice,
// frmSaleRet): party header, line entry, pending lines, Save, Print, Clear, Close.
class DocumentWindow : public QWidget {
    Q_OBJECT
public:
    enum State { Untouched = 0, Changed = 1, Saved = 2 };

    DocumentWindow(AppContext& ctx, DocumentType type, QWidget* parent = nullptr);

    const DocumentKind& kind() const { return kind_; }
    // Brings a saved document back as this workstation's pending lines; Save then
    // re-posts it under the same number. A number with no lines leaves the window cleared.
    Q_INVOKABLE void reopenDocument(qint64 number);
    void clearDocument();

    int documentState() const { return state_; }
    bool isEditing() const { return editing_; }
    bool isItemMode() const { return itemMode_; }
    bool isRecalled() const { return recalled_; }
    qint64 documentNumber() const { return number_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Construction
    void buildFields();
    QLineEdit* box(int n) const { return text_[size_t(n)]; }
    int boxNumber(QObject* o) const;

    // Window model
    bool requireText(int n);
    void computeLineAmount();
    void showRecallColour();
    void refreshPendingLines();
    void setEditable(int n, bool editable);
    void focusBox(int n);
    QString tag() const;
    void onClear();
    void onClose();
    bool confirmDiscard(const QString& text, const QString& caption, bool critical);
    bool handleKey(int n, QKeyEvent* key);
    void onEnter(int n);

    // Party header
    void partyLookup();
    void pickParty(int row);
    void fillParty(const QString& code, const QString& name, const QString& address, const QString& cnic,
                   const QString& contact, const QString& type);
    void lockPartyFields();
    void applyPartyLocks();
    QString partyType() const;
    void setPartyType(const QString& t);
    void showBalance();
    void onLookupKey(int key);
    void hideLookup();

    // Purchase line entry
    void codeStep();
    void nameStep();
    void closingNameSteps();
    void pickPurchaseDevice(int row);
    void companyLookup();
    void modelLookup();
    void onModelListKey(int key);
    void imeiStep(int position);
    void lastImeiStep();
    bool imeiAlreadyEntered(const QString& imei, int position);
    bool imeiRefused(int position);
    void plusAddsLine();
    void addPurchaseLine();

    // Line entry from stock
    void deviceSearch();
    void pickStockDevice(int row);
    bool stockRefused(const QString& code, bool fromList);
    bool onPendingLine(const QString& code);
    void fillStockPrices(double cost, double sale);
    void addLineFromStock();
    PendingLine lineFromFields() const;

    // Pending lines
    void deleteCurrentLine();
    void recallLine(int row);

    // Commands
    void save();
    void print();
    void openView();

    AppContext& ctx_;
    const DocumentKind& kind_;

    std::array<QLineEdit*, 21> text_{};
    QLabel* number_label_ = nullptr; // Label4
    QLabel* date_label_ = nullptr;   // Label5
    QLabel* balance_ = nullptr;      // Label6
    QLabel* balanceCaption_ = nullptr;
    QLabel* clock_ = nullptr;          // Label13 (not in the Purchase)
    QLabel* partyTypeLabel_ = nullptr; // Label14, in the Purchase Label13
    QLabel* count_ = nullptr;
    QLabel* costTotal_ = nullptr;
    QLabel* saleTotal_ = nullptr;
    QLabel* netTotal_ = nullptr;
    Grid* lookup_ = nullptr;    // MSS
    Grid* modelList_ = nullptr; // MSSr, Purchase only
    Grid* lines_ = nullptr;     // MSM
    QPushButton* saveButton_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QPushButton* viewButton_ = nullptr;
    QTimer* timer_ = nullptr;

    qint64 number_ = 0;
    qint64 nextLine_ = 1;
    int state_ = Untouched;
    bool editing_ = false;
    bool recalled_ = false;
    bool headingFlag_ = false;
    bool itemMode_ = false;
};

class WindowHost;
// Registers frmStockIn, frmStockRet, frmInvoice and frmSaleRet.
void registerDocumentWindows(WindowHost& host);

} // namespace velkor
