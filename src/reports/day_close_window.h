#pragma once

#include "reports/day_close.h"

#include <QWidget>

#include <array>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace velkor {

struct AppContext;

// The day close: what one drawer (or the whole shop's) should hold at the end of a day,
// part by part with the documents behind each part, the count by notes or as one sum, the
// difference and a note, stored as the day's close and printed as the Z report.
// Closing needs the Customer Accounts "Save" right, printing its "Reports" right; closing a
// drawer again replaces its close only with the administrator's password.
class DayCloseWindow : public QWidget {
    Q_OBJECT
public:
    explicit DayCloseWindow(AppContext& ctx, QWidget* parent = nullptr);

    // The drawer chosen: empty for the whole shop.
    QString workstation() const;

private:
    void buildUi();
    void fillDrawers();
    void refresh();
    void showEntries(int partRow);
    void showCounted();
    std::optional<DrawerCount> count();
    void closeDay();
    void print();

    AppContext& ctx_;
    DayCloseFigures figures_;
    std::optional<StoredDayClose> stored_;

    QDateEdit* day_ = nullptr;          // dtpDay
    QComboBox* drawer_ = nullptr;       // cboDrawer
    QLineEdit* float_ = nullptr;        // txtFloat
    QLabel* floatNote_ = nullptr;       // lblFloat
    QTableWidget* parts_ = nullptr;     // grdParts
    QTableWidget* entries_ = nullptr;   // grdEntries
    QRadioButton* byNotes_ = nullptr;   // optNotes
    QRadioButton* oneSum_ = nullptr;    // optSum
    std::array<QLineEdit*, 7> notes_{}; // txtN5000 ... txtN10
    QLineEdit* coins_ = nullptr;        // txtCoins
    QLineEdit* sum_ = nullptr;          // txtSum
    QLabel* counted_ = nullptr;         // lblCounted
    QLabel* difference_ = nullptr;      // lblDifference
    QLineEdit* note_ = nullptr;         // txtNote
    QLabel* status_ = nullptr;          // lblStatus
    QPushButton* closeDay_ = nullptr;   // cmdCloseDay
    QPushButton* print_ = nullptr;      // cmdPrint
};

} // namespace velkor
