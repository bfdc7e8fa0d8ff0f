#pragma once

#include "documents/document_editor.h"
#include "ui/document_reopener.h"
#include "ui/unsaved_work.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QGridLayout;

namespace velkor {

struct AppContext;
class Database;
class Grid;

// The window of one stock document kind (frmStockIn, frmStockRet, frmInvoice,
// frmSaleRet): it shows a DocumentEditor, maps its controls to the editor's fields
// and hands the keys on. The rules live in the editor.
class DocumentWindow : public QWidget, public DocumentReopener, public UnsavedWork {
    Q_OBJECT
public:
    DocumentWindow(AppContext& ctx, DocumentType type, QWidget* parent = nullptr);

    const DocumentKind& kind() const { return editor_.kind(); }
    DocumentEditor& editor() { return editor_; }
    // Brings a saved document back as this workstation's pending lines; Save then
    // re-posts it under the same number. A number with no lines leaves the window cleared.
    // Unsaved lines on screen are dropped only when the user says so.
    bool reopenDocument(qint64 number) override;
    bool mayDiscardUnsavedWork() override;
    void clearDocument();

    bool isEditing() const { return editor_.isEditing(); }
    bool isItemMode() const { return editor_.isItemMode(); }
    bool isRecalled() const { return editor_.isRecalled(); }
    qint64 documentNumber() const { return editor_.number(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void pendingSessionStep(void (*step)(Database&, DocumentType, const QString&));

private:
    void buildFields();
    void connectEditor();
    QLineEdit* box(DocField f) const { return boxes_[size_t(f)]; }
    std::optional<DocField> fieldOf(const QObject* o) const;
    Grid* grid(DocList l) const { return l == DocList::lookup ? lookup_ : modelList_; }
    bool handleKey(DocField f, QKeyEvent* key);
    void showHeader();
    void showLines();
    void showList(DocList l);
    void showRecallColour();
    void buildSameModelPath(QGridLayout* entry, int row);
    void showRefusedScans();
    void print();

    AppContext& ctx_;
    DocumentEditor editor_;

    std::array<QLineEdit*, kDocFieldCount> boxes_{};
    QLabel* number_ = nullptr;  // Label4
    QLabel* date_ = nullptr;    // Label5
    QLabel* balance_ = nullptr; // Label6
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
    QCheckBox* sameModel_ = nullptr;      // Check1, Purchase only
    QLabel* refusedCaption_ = nullptr;    // LbRefused
    QListWidget* refusedScans_ = nullptr; // List1
};

class WindowHost;
// Registers frmStockIn, frmStockRet, frmInvoice and frmSaleRet.
void registerDocumentWindows(WindowHost& host);

} // namespace velkor
