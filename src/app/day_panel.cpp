#include "app/day_panel.h"

#include "ui/app_context.h"
#include "ui/window_host.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace velkor {

namespace {

QString amount(double v) {
    return QString::number(v, 'f', 0);
}

QString salesLine(const QString& when, const SalesFigures& f) {
    return QStringLiteral("%1: %2 %3, %4, profit %5; returns %6, net %7, profit after returns %8")
        .arg(when)
        .arg(f.count)
        .arg(f.count == 1 ? QStringLiteral("invoice") : QStringLiteral("invoices"), amount(f.amount), amount(f.profit),
             amount(f.returns), amount(f.net()), amount(f.netProfit()));
}

QString modelList(const QList<ModelStock>& models, bool withCount) {
    QStringList parts;
    for (const ModelStock& m : models) {
        const QString name = (m.company.isEmpty() ? QString() : m.company + u' ') + m.model;
        parts << (withCount ? QStringLiteral("%1 (%2)").arg(name).arg(m.handsets) : name);
    }
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral(", "));
}

QLabel* section(QVBoxLayout* layout, QWidget* parent, const QString& heading, const char* name) {
    auto* title = new QLabel(heading, parent);
    title->setProperty("heading", true);
    layout->addWidget(title);
    auto* body = new QLabel(parent);
    body->setObjectName(QString::fromLatin1(name));
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(body);
    return body;
}

} // namespace

DayPanel::DayPanel(AppContext& ctx, QWidget* parent) : QFrame(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("DayPanel"));
    setStyleSheet(QStringLiteral("#DayPanel { background: rgba(255, 255, 255, 215); border-radius: 8px; }"
                                 "#DayPanel QLabel[heading=\"true\"] { font-weight: bold; margin-top: 6px; }"));
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    sales_ = section(layout, this, QStringLiteral("Sales"), "DaySales");
    payments_ = section(layout, this, QStringLiteral("Payments"), "DayPayments");
    owed_ = section(layout, this, QStringLiteral("Balances"), "DayOwed");
    stock_ = section(layout, this, QStringLiteral("Stock"), "DayStock");
    models_ = section(layout, this, QStringLiteral("Handsets in stock"), "DayModels");

    chart_ = new QChartView(this);
    chart_->setObjectName(QStringLiteral("DayChart"));
    chart_->setRenderHint(QPainter::Antialiasing);
    chart_->setMinimumHeight(220);
    layout->addWidget(chart_, 1);

    connect(&ctx_.host, &WindowHost::posted, this, &DayPanel::refresh);
    refresh();
}

void DayPanel::refresh() {
    DayGlance g;
    if (guarded(ctx_, this, [&] { g = computeDayGlance(ctx_.db, QDate::currentDate()); }))
        show(g);
}

void DayPanel::show(const DayGlance& g) {
    figures_ = g;
    sales_->setText(salesLine(QStringLiteral("Today"), g.salesToday) + u'\n' +
                    salesLine(QStringLiteral("This month"), g.salesMonth));
    payments_->setText(
        QStringLiteral("Received today %1, this month %2\nPaid today %3, this month %4")
            .arg(amount(g.receivedToday), amount(g.receivedMonth), amount(g.paidToday), amount(g.paidMonth)));
    owed_->setText(QStringLiteral("Customers owe %1\nOwed to suppliers %2")
                       .arg(amount(g.customersOwe), amount(g.owedToSuppliers)));
    stock_->setText(QStringLiteral("At cost %1\nAt sale price %2").arg(amount(g.stockAtCost), amount(g.stockAtSale)));
    models_->setText(
        QStringLiteral("Most: %1\nNone left: %2").arg(modelList(g.topModels, true), modelList(g.soldOutModels, false)));

    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Last 30 days"));
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* salesSet = new QBarSet(QStringLiteral("Sales"));
    auto* profit = new QLineSeries;
    profit->setName(QStringLiteral("Profit"));
    QStringList days;
    double top = 0;
    double bottom = 0; // a day sold below cost has a loss to show
    for (int i = 0; i < g.last30Days.size(); ++i) {
        const DaySales& d = g.last30Days.at(i);
        *salesSet << d.amount;
        profit->append(i, d.profit);
        days << QString::number(d.date.day());
        top = std::max({top, d.amount, d.profit});
        bottom = std::min({bottom, d.amount, d.profit});
    }
    auto* bars = new QBarSeries;
    bars->append(salesSet);
    chart->addSeries(bars);
    chart->addSeries(profit);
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
    for (QAbstractSeries* s : chart->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    QChart* old = chart_->chart();
    chart_->setChart(chart); // the view owns the new chart
    delete old;
}

} // namespace velkor
