/*
 * Shows the day at a glance. computeDayGlance gives a DayGlance, and show turns it into label text
 * and a newly built chart of the last 30 days, hiding money sums the session's rights do not open.
 * recompute always reads the figures and keeps the database's change mark; refresh reads them only
 * when the mark has moved or the date has changed. The host's posted signal triggers recompute,
 * and the sold-out link opens a separate list of every model with none left.
 */
#include "app/day_panel.h"

#include "data/database.h"
#include "ui/app_context.h"
#include "users/session.h"
#include "ui/window_host.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace velkor {

namespace {

// Whole amounts with no decimals: 12.6 shows as "13".
QString amount(double v) {
    return QString::number(v, 'f', 0);
}

// 1 gives "1 invoice"; 0 and 2 take the plural, "0 invoices".
QString counted(qint64 n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}

// Profit and profit after returns are added only for users allowed to see profit.
QString salesLine(const QString& when, const SalesFigures& f, bool withProfit) {
    if (!withProfit)
        return QStringLiteral("%1: %2, %3; returns %4, net %5")
            .arg(when, counted(f.count, "invoice", "invoices"), amount(f.amount), amount(f.returns), amount(f.net()));
    return QStringLiteral("%1: %2, %3, profit %4; returns %5, net %6, profit after returns %7")
        .arg(when, counted(f.count, "invoice", "invoices"), amount(f.amount), amount(f.profit), amount(f.returns),
             amount(f.net()), amount(f.netProfit()));
}

// The drawer's figure as the sum of its parts; walk-in returns and purchases are named only on a
// day that had them.
QString drawerLine(const DrawerCash& c) {
    QString parts = QStringLiteral("walk-in sales %1").arg(amount(c.walkInSales));
    // Appends a part only when it is not zero: a day with walk-in purchases of 500 and no returns
    // adds " - walk-in purchases 500" and nothing for returns.
    const auto part = [&parts](double v, char sign, const char* name) {
        if (v != 0)
            parts += QStringLiteral(" %1 %2 %3").arg(QChar::fromLatin1(sign), QString::fromLatin1(name), amount(v));
    };
    part(c.walkInReturns, '-', "walk-in returns");
    part(c.walkInPurchases, '-', "walk-in purchases");
    part(c.walkInPurchaseReturns, '+', "walk-in purchase returns");
    parts += QStringLiteral(" + received %1 - paid %2 - expenses %3")
                 .arg(amount(c.received), amount(c.paid), amount(c.expenses));
    return QStringLiteral("Cash in the drawer %1 = %2").arg(amount(c.total()), parts);
}

QString modelList(const QList<ModelStock>& models, bool withCount) {
    QStringList parts;
    for (const ModelStock& m : models) {
        // The company goes in front only when there is one.
        const QString name = (m.company.isEmpty() ? QString() : m.company + u' ') + m.model;
        parts << (withCount ? QStringLiteral("%1 (%2)").arg(name).arg(m.handsets) : name);
    }
    // An empty list shows "-" rather than a blank line.
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral(", "));
}

// A heading and its text, in one cell of the panel's grid.
QLabel* section(QGridLayout* grid, int row, int column, int span, QWidget* parent, const QString& heading,
                const char* name) {
    auto* cell = new QVBoxLayout;
    cell->setSpacing(2);
    auto* title = new QLabel(heading, parent);
    // The dynamic property that the panel's style sheet matches to make headings bold.
    title->setProperty("heading", true);
    cell->addWidget(title);
    auto* body = new QLabel(parent);
    body->setObjectName(QString::fromLatin1(name));
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cell->addWidget(body);
    cell->addStretch();
    grid->addLayout(cell, row, column, 1, span);
    return body;
}

} // namespace

DayPanel::DayPanel(AppContext& ctx, QWidget* parent) : QFrame(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("DayPanel"));
    setStyleSheet(QStringLiteral("#DayPanel { background: rgba(255, 255, 255, 215); border-radius: 8px; }"
                                 "#DayPanel QLabel[heading=\"true\"] { font-weight: bold; margin-top: 2px; }"));
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    // Two columns keep the figures short enough to leave the chart its room, whatever the font.
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    sales_ = section(grid, 0, 0, 2, this, QStringLiteral("Sales"), "DaySales");
    payments_ = section(grid, 1, 0, 1, this, QStringLiteral("Payments"), "DayPayments");
    owed_ = section(grid, 1, 1, 1, this, QStringLiteral("Balances"), "DayOwed");
    cash_ = section(grid, 2, 0, 2, this, QStringLiteral("Cash"), "DayCash");
    stock_ = section(grid, 3, 0, 1, this, QStringLiteral("Stock"), "DayStock");
    models_ = section(grid, 3, 1, 1, this, QStringLiteral("Handsets in stock"), "DayModels");
    // Rich text, so the "and N more" link can be clicked.
    models_->setTextFormat(Qt::RichText);
    models_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                     Qt::LinksAccessibleByKeyboard);
    layout->addLayout(grid);

    chart_ = new QChartView(this);
    chart_->setObjectName(QStringLiteral("DayChart"));
    chart_->setRenderHint(QPainter::Antialiasing);
    chart_->setMinimumHeight(220);
    layout->addWidget(chart_, 1);

    // A save on this workstation recomputes at once without checking the mark.
    connect(&ctx_.host, &WindowHost::posted, this, &DayPanel::recompute);
    connect(models_, &QLabel::linkActivated, this, &DayPanel::showAllSoldOut);
    // The first reading, made at construction.
    recompute();
}

void DayPanel::refresh() {
    QString mark;
    // When even the mark cannot be read, the old figures stay.
    if (!guarded(ctx_, this, [&] { mark = ctx_.db.changeMark(); }))
        return;
    // Same mark and same date means nothing to read: the panel keeps its figures and computations
    // does not grow.
    if (mark == mark_ && figures_.today == QDate::currentDate())
        return;
    recompute();
}

void DayPanel::recompute() {
    DayGlance g;
    QString mark;
    // The mark is read first: a save that lands while the figures are read makes the next look read them again.
    if (guarded(ctx_, this, [&] {
            mark = ctx_.db.changeMark();
            g = computeDayGlance(ctx_.db, QDate::currentDate());
        })) {
        // Only a successful reading counts, and only then are the mark and the figures replaced.
        ++computations_;
        mark_ = mark;
        show(g);
    }
}

void DayPanel::showAllSoldOut() {
    QList<ModelStock> all;
    if (!guarded(ctx_, this, [&] { all = soldOutModels(ctx_.db); }))
        return;
    QStringList lines;
    for (const ModelStock& m : all)
        lines << (m.company.isEmpty() ? QString() : m.company + u' ') + m.model;
    // Made with no parent and handed to the host; WA_DeleteOnClose frees it when it is closed.
    auto* list = new QPlainTextEdit(lines.join(u'\n'));
    list->setObjectName(QStringLiteral("DaySoldOut"));
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->setReadOnly(true);
    list->setWindowTitle(QStringLiteral("None left: %1").arg(counted(all.size(), "model", "models")));
    list->resize(360, 480);
    ctx_.host.adopt(list);
}

void DayPanel::show(const DayGlance& g) {
    // All figures are kept, whatever the rights; the checks below only limit what is shown.
    figures_ = g;
    // Each figure shows to those whose rights open the report or account of it.
    const Session& who = ctx_.session;
    const bool profit = who.can(SaleSection, Right::Reports);
    const bool stockValue = who.can(PurchaseSection, Right::Reports);
    const bool customerBalances = who.can(CustomerAccounts, Right::Reports);
    const bool supplierBalances = who.can(SupplierAccounts, Right::Reports);
    sales_->setText(salesLine(QStringLiteral("Today"), g.salesToday, profit) + u'\n' +
                    salesLine(QStringLiteral("This month"), g.salesMonth, profit));
    payments_->setText(
        QStringLiteral("Received today %1, this month %2\nPaid today %3, this month %4")
            .arg(amount(g.receivedToday), amount(g.receivedMonth), amount(g.paidToday), amount(g.paidMonth)));
    cash_->setText(QStringLiteral("Expenses today %1, this month %2\n%3")
                       .arg(amount(g.expensesToday), amount(g.expensesMonth), drawerLine(g.drawer)));
    // Without the right to the accounts, the number of customers or suppliers is shown in place of
    // the sum.
    owed_->setText((customerBalances ? QStringLiteral("Customers owe %1").arg(amount(g.customersOwe))
                                     : QStringLiteral("Customers owing: %1").arg(g.customersOwing)) +
                   u'\n' +
                   (supplierBalances ? QStringLiteral("Owed to suppliers %1").arg(amount(g.owedToSuppliers))
                                     : QStringLiteral("Suppliers owed: %1").arg(g.suppliersOwed)));
    QString stock = QStringLiteral("%1 and %2 in stock")
                        .arg(counted(g.handsetsInStock, "handset", "handsets"),
                             counted(g.itemsInStock, "accessory", "accessories"));
    if (stockValue)
        stock += QStringLiteral("\nAt cost %1\nAt sale price %2").arg(amount(g.stockAtCost), amount(g.stockAtSale));
    stock_->setText(stock);
    // The first few sold-out models by name; the rest open on demand.
    QString none = modelList(g.soldOutModels, false).toHtmlEscaped();
    // soldOutModels holds only the first few: with soldOutCount 12 and five names listed, the line
    // ends "and 7 more" as a link.
    if (g.soldOutCount > g.soldOutModels.size())
        none = QStringLiteral("%1: %2 <a href=\"all\">and %3 more</a>")
                   .arg(counted(g.soldOutCount, "model", "models"), none)
                   .arg(g.soldOutCount - g.soldOutModels.size());
    models_->setText(
        QStringLiteral("Most: %1<br>None left: %2").arg(modelList(g.topModels, true).toHtmlEscaped(), none));

    // A new chart every time, swapped in at the end with the old one deleted.
    auto* chart = new QChart;
    // Today is named in the title and stands out among the bars: a word under its bar finds no
    // room beside thirty standing numbers.
    chart->setTitle(QStringLiteral("Last 30 days, today %1").arg(QLocale::c().toString(g.today, u"d MMM")));
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* salesSet = new QBarSet(QStringLiteral("Sales"));
    // The colour of a selected bar; only today's bar is selected below, so it stands out.
    salesSet->setSelectedColor(QColor(0xE0, 0x6C, 0x1F));
    // The profit line only for those who may read the profit.
    QLineSeries* profitLine = profit ? new QLineSeries(chart) : nullptr;
    if (profitLine)
        profitLine->setName(QStringLiteral("Profit"));
    QStringList days;
    double top = 0;
    double bottom = 0; // a day sold below cost has a loss to show
    // Bar i, the category label and point i of the profit line all refer to the same day, so the
    // index keeps them aligned.
    for (int i = 0; i < g.last30Days.size(); ++i) {
        const DaySales& d = g.last30Days.at(i);
        *salesSet << d.amount;
        days << QString::number(d.date.day());
        if (d.date == g.today)
            salesSet->selectBar(i);
        // Top and bottom cover every plotted value, including profit when it is drawn, so the axis
        // fits all of them.
        top = std::max(top, d.amount);
        bottom = std::min(bottom, d.amount);
        if (!profitLine)
            continue;
        profitLine->append(i, d.profit);
        top = std::max(top, d.profit);
        bottom = std::min(bottom, d.profit);
    }
    auto* bars = new QBarSeries;
    bars->append(salesSet);
    chart->addSeries(bars);
    if (profitLine)
        chart->addSeries(profitLine);
    auto* x = new QBarCategoryAxis;
    x->append(days);
    // Thirty day numbers fit only standing up.
    x->setLabelsAngle(-90);
    x->setTruncateLabels(false);
    QFont small = x->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 0.75);
    x->setLabelsFont(small);
    auto* y = new QValueAxis;
    // Round steps keep whole-number labels distinct; a quiet month still reads 0 to 4.
    y->setRange(bottom, std::max(top, 4.0));
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Every series, bars and profit line alike, is tied to both axes.
    for (QAbstractSeries* s : chart->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    // The view releases its previous chart without deleting it, so the old one is freed here after
    // the swap.
    QChart* old = chart_->chart();
    chart_->setChart(chart); // the view owns the new chart
    delete old;
}

} // namespace velkor
