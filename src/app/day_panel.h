#pragma once

#include "reports/day_glance.h"

#include <QFrame>

class QChartView;
class QLabel;

namespace velkor {

struct AppContext;

// The day at a glance beside the board's buttons: sales, payments, expenses and the drawer's
// cash, what is owed, the stock, the models most and least in stock, and a chart of the last
// 30 days. Money figures of reports and accounts show only to users with the rights to them.
class DayPanel : public QFrame {
    Q_OBJECT
public:
    explicit DayPanel(AppContext& ctx, QWidget* parent = nullptr);

    // Reads the figures again when anything was saved since they were read, or the day
    // turned; an engine error is shown and the old figures stay.
    void refresh();
    // Reads them again whatever the mark says (this workstation just saved).
    void recompute();
    const DayGlance& figures() const { return figures_; }
    // How often the figures were read: each reading costs the shop's history a look.
    int computations() const { return computations_; }

private:
    void show(const DayGlance& g);
    void showAllSoldOut();

    AppContext& ctx_;
    DayGlance figures_;
    QString mark_; // the data's change mark when the figures were read
    int computations_ = 0;
    QLabel* sales_ = nullptr;
    QLabel* payments_ = nullptr;
    QLabel* cash_ = nullptr;
    QLabel* owed_ = nullptr;
    QLabel* stock_ = nullptr;
    QLabel* models_ = nullptr;
    QChartView* chart_ = nullptr;
};

} // namespace velkor
