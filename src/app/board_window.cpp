/*
 * Builds the board of daily-work buttons, a panel of the day's figures, and the business name as a
 * large title above them. Each button opens its window by name through the host, except Add, which
 * opens the particulars window, and Exit, which asks the host to end the program. Changed stock is
 * recounted before the day panel is made, because the panel reads its figures as soon as it is
 * constructed. The title follows the host's businessHeaderChanged signal, showing the board again
 * asks the panel to refresh, and making the board switches the host's menus on.
 */
#include "app/board_window.h"
#include "app/business_header.h"
#include "app/day_panel.h"
#include "app/shell_actions.h"
#include "documents/stock_recount.h"
#include "ui/app_context.h"
#include "ui/keys.h"
#include "ui/window_host.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velkor {

namespace {
// One button: its object name, its caption, the window name handed to the host, and its cell in
// the grid.
struct BoardButton {
    const char* name;
    const char* caption;
    const char* window; // null: the Exit button
    int row, col;
};
// The pairs of entry window and its view sit side by side.
const BoardButton kButtons[] = {
    {"WanButton1", "Purchase", "frmStockIn", 0, 0},
    {"WanButton11", "Purchase View", "frmStockInVw", 0, 1},
    {"WanButton5", "Stock Return", "frmStockRet", 1, 0},
    {"WanButton6", "Stock Return View", "frmPRView", 1, 1},
    {"WanButton2", "Invoice", "frmInvoice", 2, 0},
    {"WanButton10", "Invoice View", "frmInvVw", 2, 1},
    {"WanButton4", "Sale Return", "frmSaleRet", 3, 0},
    {"WanButton12", "Sale Return View", "frmSaleRetVw", 3, 1},
    {"WanButton3", "Add", "frmAdd", 4, 0},
    {"WanButton8", "Search", "frmSearch", 4, 1},
    {"WanButton13", "Sale Report", "frmSaleRep", 5, 0},
    {"WanButton7", "Expenses", "frmExpenses", 5, 1},
    {"WanButton9", "Exit", nullptr, 6, 0},
};
} // namespace

BoardWindow::BoardWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Main"));
    setWindowState(Qt::WindowMaximized);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral(
        "#frmMain { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1d3557, stop:1 #457b9d); }"
        "#Label1 { color: white; }"
        "#Frame1 QPushButton { min-height: 44px; min-width: 190px; font-size: 12pt; }"));

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("Label1"));
    title_->setAlignment(Qt::AlignCenter);
    QFont f = title_->font();
    f.setPointSize(f.pointSize() + 14);
    f.setBold(true);
    title_->setFont(f);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(panel);
    grid->setSpacing(12);
    for (const BoardButton& b : kButtons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), panel);
        button->setObjectName(QString::fromLatin1(b.name));
        if (b.window) {
            const QString window = QString::fromLatin1(b.window);
            // "frmAdd" is never opened by name; it opens the particulars window on tab 0.
            if (window == QLatin1String("frmAdd"))
                connect(button, &QPushButton::clicked, this, [this] { openParticulars(ctx_, 0); });
            else
                connect(button, &QPushButton::clicked, this, [this, window] { ctx_.host.open(window); });
            grid->addWidget(button, b.row, b.col);
        } else {
            connect(button, &QPushButton::clicked, this, [this] { ctx_.host.endProgram(); });
            // The Exit button, in row 6, spans both columns.
            grid->addWidget(button, b.row, 0, 1, 2);
        }
    }

    // The stock is recounted before the panel reads it.
    guarded(ctx_, this, [&] { recountChangedStock(ctx_.db); });
    // Made after the recount, since its constructor reads the figures at once.
    day_ = new DayPanel(ctx_, this);

    // Buttons and the day's figures side by side, centred horizontally on every resize.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(panel, 0, Qt::AlignTop);
    row->addSpacing(24);
    row->addWidget(day_);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addSpacing(20);
    layout->addWidget(title_);
    layout->addSpacing(20);
    // Only the row has stretch factor 1, so any extra height goes to the buttons and figures, not
    // to the spacing around the title.
    layout->addLayout(row, 1);
    layout->addSpacing(20);

    applyKeyConventions(this);
    // Connected before the first showBusinessName call, so a change to the header from here on
    // also reaches the title.
    connect(&ctx_.host, &WindowHost::businessHeaderChanged, this, &BoardWindow::showBusinessName);

    showBusinessName();
    ctx_.host.switchMenus(true);
}

// The constructor has already read the figures, so the first show skips the refresh and only later
// shows ask the panel to read again.
void BoardWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shown again (restored, or brought back by the toolbar): other workstations may have posted;
    // the figures are read again only when something was saved.
    if (shownOnce_)
        day_->refresh();
    shownOnce_ = true;
}

void BoardWindow::showBusinessName() {
    // When the read fails, guarded returns before setText and the title keeps its old text.
    guarded(ctx_, this, [&] { title_->setText(loadBusinessHeader(ctx_.db).name); });
}

} // namespace velkor
