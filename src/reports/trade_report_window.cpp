/*
 * One trade side's report window: the user picks one of the side's two kinds, ticks filters, and
 * either lists the matching lines in the grid or sends them to a printed report. Each tick enables
 * or disables its inputs through followChecks. clearWindow reloads the lists, sets the dates to
 * the current month and the number range to the last hundred numbers of the chosen kind, and
 * applies the user's rights. Show List and Report both go through buildQuery, which reads the
 * widgets into criteria and yields nothing when a number box is rejected, so neither acts on a
 * half-read filter.
 */
#include "reports/trade_report_window.h"

#include "data/database.h"
#include "data/query_ops.h"
#include "reports/report_preview.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/keys.h"
#include "users/session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velkor {

namespace {

// Sets the object name and returns the same typed pointer, so a widget can be created, named and
// stored in one expression.
template <typename W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Pops up a calendar and shows dates in the same pattern as the report's date caption.
QDateEdit* datePicker(QWidget* parent, const char* name) {
    auto* d = named(new QDateEdit(parent), name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    return d;
}

} // namespace

// buildUi must run first: the digit filters and connections below use the widget pointers it
// creates, which start out null.
TradeReportWindow::TradeReportWindow(AppContext& ctx, TradeSide side, QWidget* parent)
    : QWidget(parent), ctx_(ctx), side_(tradeReportSide(side)) {
    setObjectName(side_.windowName);
    setWindowTitle(side_.caption);
    buildUi();
    applyKeyConventions(this);
    escapeCloses(this);
    digitsOnly(fromNumber_);
    digitsOnly(toNumber_);

    // Every tick, on or off, re-runs followChecks so the filter's inputs follow its box.
    for (QCheckBox* box : {byDate_, byCompany_, byParty_, byNumber_})
        connect(box, &QCheckBox::toggled, this, &TradeReportWindow::followChecks);
    // Choosing the other kind starts over (the ticks stay).
    for (QRadioButton* option : {firstKind_, secondKind_})
        connect(option, &QRadioButton::clicked, this, [this] { guarded(ctx_, this, [&] { clearWindow(); }); });
    connect(showListButton_, &QPushButton::clicked, this, &TradeReportWindow::showList);
    connect(reportButton_, &QPushButton::clicked, this, &TradeReportWindow::report);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);

    // Run once so the inputs start disabled, matching the boxes, which start unticked.
    followChecks();
    // The first load goes through guarded, just as the option handler's does.
    guarded(ctx_, this, [&] { clearWindow(); });
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TradeReportWindow::buildUi() {
    auto* title = named(new QLabel(side_.caption, this), "Label1");
    QFont f = title->font();
    f.setBold(true);
    // The title is drawn at one and a half times the default size.
    f.setPointSizeF(f.pointSizeF() * 1.5);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);

    auto* frame = new QGroupBox(QStringLiteral("Criteria"), this);
    firstKind_ = named(new QRadioButton(side_.kinds[0].option, frame), "Option1");
    secondKind_ = named(new QRadioButton(side_.kinds[1].option, frame), "Option2");
    // Starts on the first kind, so kind() is 0 until the user picks the second.
    firstKind_->setChecked(true);
    byDate_ = named(new QCheckBox(QStringLiteral("Date"), frame), "Check1");
    byCompany_ = named(new QCheckBox(QStringLiteral("Company"), frame), "Check2");
    byParty_ = named(new QCheckBox(side_.partyCheck, frame), "Check3");
    byNumber_ = named(new QCheckBox(side_.numberCheck, frame), "Check4");
    from_ = datePicker(frame, "DTP1");
    to_ = datePicker(frame, "DTP2");
    fromLabel_ = new QLabel(QStringLiteral("From:"), frame);
    toLabel_ = new QLabel(QStringLiteral("To:"), frame);
    companies_ = named(new QComboBox(frame), "Combo1");
    parties_ = named(new QComboBox(frame), "Combo2");
    // An item is chosen from the list; typed letters pick nothing.
    ignoreTyping(companies_);
    ignoreTyping(parties_);
    fromNumber_ = named(new QLineEdit(frame), "Text1");
    toNumber_ = named(new QLineEdit(frame), "Text2");
    fromNumberLabel_ = new QLabel(QStringLiteral("From:"), frame);
    toNumberLabel_ = new QLabel(QStringLiteral("To:"), frame);

    // Row 0 holds the kind options; rows 1 to 4 each put a filter's box in column 0 and its inputs
    // after it. The two lists span columns 1 to 4.
    auto* grid = new QGridLayout(frame);
    grid->addWidget(firstKind_, 0, 0);
    grid->addWidget(secondKind_, 0, 1);
    grid->addWidget(byDate_, 1, 0);
    grid->addWidget(fromLabel_, 1, 1);
    grid->addWidget(from_, 1, 2);
    grid->addWidget(toLabel_, 1, 3);
    grid->addWidget(to_, 1, 4);
    grid->addWidget(byCompany_, 2, 0);
    grid->addWidget(companies_, 2, 1, 1, 4);
    grid->addWidget(byParty_, 3, 0);
    grid->addWidget(parties_, 3, 1, 1, 4);
    grid->addWidget(byNumber_, 4, 0);
    grid->addWidget(fromNumberLabel_, 4, 1);
    grid->addWidget(fromNumber_, 4, 2);
    grid->addWidget(toNumberLabel_, 4, 3);
    grid->addWidget(toNumber_, 4, 4);

    showListButton_ = named(new QPushButton(QStringLiteral("Show List"), this), "Command1");
    reportButton_ = named(new QPushButton(QStringLiteral("Report"), this), "Command2");
    closeButton_ = named(new QPushButton(QStringLiteral("Close"), this), "Command3");
    auto* commands = new QVBoxLayout;
    commands->addWidget(showListButton_);
    commands->addWidget(reportButton_);
    commands->addWidget(closeButton_);
    commands->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(frame, 1);
    top->addLayout(commands);

    list_ = named(new Grid(this), "MSF");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(top);
    layout->addWidget(list_, 1);
    // Initial size for when the window is restored; the constructor maximizes it afterwards.
    resize(1000, 600);
}

// Maps the options to the 0/1 that TradeReportCriteria and the query functions expect.
int TradeReportWindow::kind() const {
    return secondKind_->isChecked() ? 1 : 0;
}

// Resets the window's data but not its ticks, and is called again whenever the kind changes.
void TradeReportWindow::clearWindow() {
    fromNumber_->clear();
    setListItems(companies_,
                 listItems(ctx_.db, QStringLiteral("SELECT CMP, CName FROM Company ORDER BY CName"), true, false));
    setListItems(parties_, listItems(ctx_.db, side_.partyListStatement, true, false));
    const QDate today = QDate::currentDate();
    // Goes back to the first of the month: on the 17th, addDays(1 - 17) moves back 16 days to day
    // 1.
    from_->setDate(today.addDays(1 - today.day()));
    to_->setDate(today);
    const qint64 highest = highestTradeNumber(ctx_.db, side_, kind());
    toNumber_->setText(QString::number(highest));
    // Offers the last hundred numbers: a highest of 250 gives 150 to 250, and a highest of 60
    // gives 1 to 60. With no documents the highest is 0, which gives 1 to 0.
    fromNumber_->setText(QString::number(highest > 100 ? highest - 100 : 1));
    // Read again on each reset and passed unchanged to the printed report.
    heading_ = headingFlag(ctx_.db, side_.headingRow);
    // Without the Reports right in the side's section, both output buttons are disabled; Close
    // stays usable.
    const bool allowed = ctx_.session.can(side_.rightsSection, Right::Reports);
    showListButton_->setEnabled(allowed);
    reportButton_->setEnabled(allowed);
}

// The labels are disabled together with their inputs, so an unticked filter looks inactive as a
// whole.
void TradeReportWindow::followChecks() {
    for (QWidget* w : std::initializer_list<QWidget*>{from_, to_, fromLabel_, toLabel_})
        w->setEnabled(byDate_->isChecked());
    companies_->setEnabled(byCompany_->isChecked());
    parties_->setEnabled(byParty_->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{fromNumber_, toNumber_, fromNumberLabel_, toNumberLabel_})
        w->setEnabled(byNumber_->isChecked());
}

// The dates are read even when Date is unticked; buildTradeReport ignores them then. The number
// boxes are checked only when ticked, From before To, so the first bad box is the one reported.
std::optional<TradeReportQuery> TradeReportWindow::buildQuery() {
    // A ticked list that shows nothing filters nothing.
    if (byCompany_->isChecked() && companies_->currentText().trimmed().isEmpty())
        byCompany_->setChecked(false);
    if (byParty_->isChecked() && parties_->currentText().trimmed().isEmpty())
        byParty_->setChecked(false);
    TradeReportCriteria c;
    c.kind = kind();
    c.byDate = byDate_->isChecked();
    c.from = from_->date();
    c.to = to_->date();
    c.byCompany = byCompany_->isChecked();
    c.companyItem = companies_->currentText();
    c.byParty = byParty_->isChecked();
    c.partyItem = parties_->currentText();
    c.byNumber = byNumber_->isChecked();
    if (c.byNumber) {
        const std::optional<qint64> from =
            numberIn(ctx_, fromNumber_, side_.numberCheck + QStringLiteral(" From"), NumberKind::Code);
        if (!from)
            return std::nullopt;
        const std::optional<qint64> to =
            numberIn(ctx_, toNumber_, side_.numberCheck + QStringLiteral(" To"), NumberKind::Code);
        if (!to)
            return std::nullopt;
        c.fromNumber = *from;
        c.toNumber = *to;
    }
    return buildTradeReport(side_, c);
}

// buildQuery runs outside guarded; only the grid fill and formatting are wrapped.
void TradeReportWindow::showList() {
    const std::optional<TradeReportQuery> q = buildQuery();
    if (!q)
        return;
    guarded(ctx_, this, [&] {
        list_->fill(ctx_.db, q->statement, q->binds, datesAt({TradeDateColumn}));
        // Column widths in twips: one for the grid's fixed column and one for each of the eight
        // statement columns. The loop stops at the grid's column count when the result has fewer
        // columns.
        const int widths[] = {500, kDateTwips, 525, 2300, 1800, 2280, kAmountTwips, 615, kAmountTwips};
        for (int c = 0; c < 9 && c < list_->cols(); ++c)
            list_->setColWidth(c, widths[c]);
        // The grid's column 0 is its fixed column: a statement's column c shows in column c + 1.
        list_->setColAlignment({TradePriceColumn + 1, TradeQtyColumn + 1, TradeNetColumn + 1}, Qt::AlignRight);
    });
}

// kind() is read again here; nothing can change the option between buildQuery and this call, so
// the title matches the kind that was queried.
void TradeReportWindow::report() {
    const std::optional<TradeReportQuery> q = buildQuery();
    if (!q)
        return;
    showReport(ctx_, this, tradeReportRequest(side_, kind(), *q, heading_));
}

} // namespace velkor
