#pragma once

#include "data/trade_model.h"
#include "reports/document_view_kind.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velkor {

struct AppContext;
class Grid;

// Shows one saved document of a kind at a time, read-only, and steps through the
// stored documents by number; prints it, hands it to its entry window for editing.
class DocumentView : public QWidget {
    Q_OBJECT
public:
    DocumentView(AppContext& ctx, DocumentType type, QWidget* parent = nullptr);

    qint64 currentNumber() const { return current_; }
    const DocumentViewKind& kind() const { return kind_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void clearView();
    void showDocument(qint64 number);
    void previous();
    void next();
    void showTypedNumber();
    void print();
    void edit();
    void showEntryWindow();
    void showHistory();

    AppContext& ctx_;
    const DocumentViewKind& kind_;
    qint64 current_ = 0;
    bool heading_ = true;

    QLineEdit* partyCode_ = nullptr; // Text1
    QLineEdit* partyName_ = nullptr; // Text2, also where numbers are stepped
    QLineEdit* address_ = nullptr;   // Text3
    QLineEdit* cnic_ = nullptr;      // Text4
    QLineEdit* contact_ = nullptr;   // Text5
    QLabel* number_ = nullptr;       // Label4
    QLabel* date_ = nullptr;         // Label5
    QLabel* time_ = nullptr;         // Label6
    QLabel* total_ = nullptr;        // LbTotal
    Grid* lines_ = nullptr;          // MSM
    QPushButton* previousButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QPushButton* showEntryButton_ = nullptr;
    QPushButton* historyButton_ = nullptr; // cmdEditHistory
    QPushButton* closeButton_ = nullptr;
};

} // namespace velkor
