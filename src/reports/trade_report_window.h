#pragma once

#include "reports/trade_report_query.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velkor {

struct AppContext;
class Grid;

// Lists and prints posted document lines by date, company, party and number:
// the sale report (sales, sale returns) and the purchase report (purchases, returns).
class TradeReportWindow : public QWidget {
    Q_OBJECT
public:
    TradeReportWindow(AppContext& ctx, TradeSide side, QWidget* parent = nullptr);

private:
    void buildUi();
    void clearWindow();
    void followChecks();
    // Nothing when a number box breaks the number rule (the user has been told).
    std::optional<TradeReportQuery> buildQuery();
    void showList();
    void report();
    int kind() const;

    AppContext& ctx_;
    const TradeReportSide& side_;
    bool heading_ = true;

    QRadioButton* firstKind_ = nullptr;  // Option1
    QRadioButton* secondKind_ = nullptr; // Option2
    QCheckBox* byDate_ = nullptr;        // Check1
    QCheckBox* byCompany_ = nullptr;     // Check2
    QCheckBox* byParty_ = nullptr;       // Check3
    QCheckBox* byNumber_ = nullptr;      // Check4
    QDateEdit* from_ = nullptr;          // DTP1
    QDateEdit* to_ = nullptr;            // DTP2
    QLabel* fromLabel_ = nullptr;
    QLabel* toLabel_ = nullptr;
    QComboBox* companies_ = nullptr;  // Combo1
    QComboBox* parties_ = nullptr;    // Combo2
    QLineEdit* fromNumber_ = nullptr; // Text1
    QLineEdit* toNumber_ = nullptr;   // Text2
    QLabel* fromNumberLabel_ = nullptr;
    QLabel* toNumberLabel_ = nullptr;
    QPushButton* showListButton_ = nullptr;
    QPushButton* reportButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    Grid* list_ = nullptr; // MSF
};

} // namespace velkor
