/*
 * Builds a window that traces one handset by IMEI across every tab of deviceSearchTab. Typing an
 * IMEI fills the name, company and model labels at once. Search fills one grid per tab from
 * deviceSearchRows for the IMEI and the chosen date range. Report then previews a device card for
 * the tab on show, using the grid row picked there. searched_ links the two: search clears it
 * first and sets it as its last step, and report does nothing while it is false.
 */
#include "reports/device_search_window.h"

#include "data/database.h"
#include "data/query_ops.h"
#include "reports/device_search_query.h"
#include "reports/report_preview.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/keys.h"
#include "ui/prompter.h"
#include "users/session.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velkor {

namespace {

// Heading-flag row read in clearWindow; its flag becomes heading_, which is passed to every report
// this window prints.
constexpr int kOtherReportsRow = 6;

// Only labels given a name get an object name; captions such as "From:" stay unnamed.
QLabel* label(QWidget* parent, const QString& text, const char* name = nullptr) {
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

// A calendar-popup date field that shows dates as dd-MMM-yyyy, the same format the document views
// use.
QDateEdit* datePicker(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    return d;
}

} // namespace

// buildUi must run before the connects below, since they take the widget pointers it creates.
DeviceSearchWindow::DeviceSearchWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Search"));
    buildUi();
    applyKeyConventions(this);
    escapeCloses(this);

    // The labels follow every keystroke, not only a finished IMEI.
    connect(imei_, &QLineEdit::textChanged, this, &DeviceSearchWindow::imeiChanged);
    connect(searchButton_, &QPushButton::clicked, this, &DeviceSearchWindow::search);
    // A scanner ends the IMEI with Enter: it searches as the button would.
    connect(imei_, &QLineEdit::returnPressed, this, [this] {
        // Enter honours the rights check: when clearWindow has disabled Search, Enter does not
        // search either.
        if (searchButton_->isEnabled())
            search();
    });
    connect(reportButton_, &QPushButton::clicked, this, &DeviceSearchWindow::report);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);

    // A handset is looked up over every date: its purchase may be years old.
    QDate first = QDate::currentDate();
    // If this block fails, first stays today, so the range shrinks to the current day.
    guarded(ctx_, this, [&] {
        clearWindow();
        first = firstDocumentDate(ctx_.db);
    });
    from_->setDate(first);
    to_->setDate(QDate::currentDate());
    setWindowState(windowState() | Qt::WindowMaximized);
}

void DeviceSearchWindow::buildUi() {
    auto* title = label(this, QStringLiteral("Search Report"), "Label1");
    QFont f = title->font();
    f.setBold(true);
    // The title is drawn bold at one and a half times the default point size.
    f.setPointSizeF(f.pointSizeF() * 1.5);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);

    imei_ = new QLineEdit(this);
    imei_->setObjectName(QStringLiteral("Text1"));
    deviceName_ = label(this, QString(), "Label4");
    companyName_ = label(this, QString(), "Label5");
    modelName_ = label(this, QString(), "Label6");
    from_ = datePicker(this, "DTP1");
    to_ = datePicker(this, "DTP2");
    searchButton_ = new QPushButton(QStringLiteral("Search"), this);
    searchButton_->setObjectName(QStringLiteral("Command1"));
    reportButton_ = new QPushButton(QStringLiteral("Report"), this);
    reportButton_->setObjectName(QStringLiteral("Command333"));
    closeButton_ = new QPushButton(QStringLiteral("Close"), this);
    closeButton_->setObjectName(QStringLiteral("Command555"));

    // Row 0 holds the IMEI, the date range and Search. Row 1 shows the device found for the IMEI.
    // Column 1 gets stretch 2, so the IMEI box and the name label take the spare width.
    auto* criteria = new QGridLayout;
    criteria->addWidget(label(this, QStringLiteral("IME")), 0, 0);
    criteria->addWidget(imei_, 0, 1);
    criteria->addWidget(label(this, QStringLiteral("From:")), 0, 2);
    criteria->addWidget(from_, 0, 3);
    criteria->addWidget(label(this, QStringLiteral("To :")), 0, 4);
    criteria->addWidget(to_, 0, 5);
    criteria->addWidget(searchButton_, 0, 6);
    criteria->addWidget(label(this, QStringLiteral("Name:")), 1, 0);
    criteria->addWidget(deviceName_, 1, 1);
    criteria->addWidget(label(this, QStringLiteral("Company:")), 1, 2);
    criteria->addWidget(companyName_, 1, 3);
    criteria->addWidget(label(this, QStringLiteral("Model:")), 1, 4);
    criteria->addWidget(modelName_, 1, 5);
    criteria->setColumnStretch(1, 2);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SST"));
    // Grid i sits on tab i and belongs to deviceSearchTab(i). search and report both rely on this
    // match between tab index, grid and tab definition.
    for (int i = 0; i < kDeviceSearchTabs; ++i) {
        const DeviceSearchTab& tab = deviceSearchTab(i);
        grids_[size_t(i)] = new Grid(tabs_);
        grids_[size_t(i)]->setObjectName(tab.gridName);
        tabs_->addTab(grids_[size_t(i)], tab.caption);
    }

    auto* commands = new QHBoxLayout;
    commands->addStretch(1);
    commands->addWidget(reportButton_);
    commands->addWidget(closeButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(criteria);
    layout->addWidget(tabs_, 1);
    layout->addLayout(commands);
    resize(1100, 600);
}

void DeviceSearchWindow::clearWindow() {
    imei_->clear();
    // Read again on every clear, so a change to the flag is picked up here.
    heading_ = headingFlag(ctx_.db, kOtherReportsRow);
    // Search and Report need the Reports right on both the purchase and the sale section. Lacking
    // either one disables both buttons.
    const bool allowed =
        ctx_.session.can(PurchaseSection, Right::Reports) && ctx_.session.can(SaleSection, Right::Reports);
    searchButton_->setEnabled(allowed);
    reportButton_->setEnabled(allowed);
}

void DeviceSearchWindow::imeiChanged(const QString& text) {
    // The labels are cleared before the lookup. If the lookup fails, they stay blank instead of
    // showing the previous device.
    deviceName_->clear();
    companyName_->clear();
    modelName_->clear();
    guarded(ctx_, this, [&] {
        const FoundDevice d = deviceWithImei(ctx_.db, text);
        deviceName_->setText(d.name);
        companyName_->setText(d.company);
        modelName_->setText(d.model);
    });
}

void DeviceSearchWindow::search() {
    // The old results and searched_ are dropped first. A rejected or failing search then leaves
    // nothing for report to print.
    for (Grid* g : grids_)
        g->clearAll();
    searched_ = false;
    const QString imei = imei_->text().trimmed();
    // Only the trimmed length is checked. An IMEI shorter than kShortestImei is refused with a
    // message, and focus goes back to the box.
    if (imei.size() < kShortestImei) {
        ctx_.prompter.inform(this, QStringLiteral("Enter a valid IME code please."), QStringLiteral("IME"),
                             Icon::Critical);
        imei_->setFocus();
        return;
    }
    guarded(ctx_, this, [&] {
        for (int i = 0; i < kDeviceSearchTabs; ++i) {
            Grid* g = grids_[size_t(i)];
            // Every tab is filled from the same IMEI and date range, each through its own tab
            // definition.
            g->fill(deviceSearchRows(ctx_.db, deviceSearchTab(i), imei, from_->date(), to_->date()));
            // The first five columns get fixed widths, with column 0 hidden at width 0. The bounds
            // check skips positions a narrow grid lacks: a 3-column grid sets only columns 0 to 2.
            const int widths[] = {0, kDateTwips, 600, 375, 1290};
            for (int c = 0; c < 5 && c < g->cols(); ++c)
                g->setColWidth(c, widths[c]);
            // The rest by name: the first tab has the state after the party.
            for (int c = 5; c < g->cols(); ++c) {
                // Columns are matched by the caption in header row 0. "State" must match exactly.
                // "CNIC" and "Cost" match in any case. Any caption starting with "IME", such as
                // "IME2", gets the IMEI width. Only Cost changes alignment, and no other column
                // does.
                const QString name = g->textMatrix(0, c);
                if (name == QLatin1String("State"))
                    g->setColWidth(c, 5400);
                else if (name.compare(QLatin1String("CNIC"), Qt::CaseInsensitive) == 0)
                    g->setColWidth(c, 1380);
                else if (name.startsWith(QLatin1String("IME"), Qt::CaseInsensitive))
                    g->setColWidth(c, kImeiTwips);
                else if (name.compare(QLatin1String("Cost"), Qt::CaseInsensitive) == 0)
                    g->setColAlignment(c, Qt::AlignRight);
            }
        }
        // Set only after all tabs are filled. A failure partway leaves searched_ false.
        searched_ = true;
    });
}

void DeviceSearchWindow::report() {
    if (!searched_)
        return;
    // The current tab picks both the tab definition and its grid.
    const int index = tabs_->currentIndex();
    const DeviceSearchTab& tab = deviceSearchTab(index);
    Grid* g = grids_[size_t(index)];
    std::optional<PickedDocument> picked;
    // Row 0 is the header, so only a data row (1 or more) picks a document. Its columns 2 and 3
    // are read as integers. With no row picked, the card covers the whole IMEI.
    if (const int row = g->row(); row >= 1)
        picked = PickedDocument{g->value(row, 2).toLongLong(), g->value(row, 3).toLongLong()};
    // The IMEI is read from the box again, not kept from the search.
    showReport(ctx_, this, deviceCardReport(tab, imei_->text().trimmed(), picked, heading_));
}

} // namespace velkor
