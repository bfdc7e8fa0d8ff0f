// The statement page (page 3) of the bank window: list, report and export.
#include "accounts/bank_window.h"

#include "data/query_ops.h"
#include "reports/report.h"
#include "reports/report_preview.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/keys.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QRadioButton>

namespace velkor {

StatementType BankWindow::statementType() const {
    if (typeOptions_[1]->isChecked())
        return StatementType::Deposits;
    if (typeOptions_[2]->isChecked())
        return StatementType::Withdrawals;
    return StatementType::All;
}

qint64 BankWindow::statementBank() const {
    return qint64(leadingNumber(leadingCode(statementBank_->currentText(), 4)));
}

void BankWindow::showList() {
    const BoundStatement s = bankStatement(statementType(), statementBank(), fromDate_->date(), toDate_->date());
    statement_->fill(ctx_.db, s.sql, s.binds, datesAt({1}));
    // What the list shows, for the sheet's title: the pickers may change before the export.
    statementTitle_ = QStringLiteral("Bank : ") + statementBank_->currentText() + QStringLiteral("   ") +
                      statementPeriodText(fromDate_->date(), toDate_->date(), statementType());
    statement_->setColAlignment({4, 5, 6}, Qt::AlignRight); // deposit, withdrawal, balance
}

void BankWindow::statementReportClicked() {
    guarded(ctx_, this, [&] {
        const BoundStatement s = bankStatement(statementType(), statementBank(), fromDate_->date(), toDate_->date());
        ReportRequest request;
        request.layout = QStringLiteral("rptBankStat");
        request.statement = s.sql;
        request.binds = s.binds;
        request.heading = headingFlag_;
        request.labels.insert(QStringLiteral("Label11"), QStringLiteral("Bank : ") + statementBank_->currentText());
        request.labels.insert(QStringLiteral("Label15"),
                              statementPeriodText(fromDate_->date(), toDate_->date(), statementType()));
        request.labels.insert(QStringLiteral("Label6"),
                              openingBalanceText(ctx_.db, statementBank(), fromDate_->date()));
        showReport(ctx_, this, request);
    });
}

void BankWindow::exportClicked() {
    const QString path = exportGridToSpreadsheet(ctx_, this, *statement_, progress_, exporter_, statementTitle_);
    if (!path.isEmpty())
        exported_->setText(QStringLiteral("Saved to %1").arg(QDir::toNativeSeparators(path)));
}

} // namespace velkor
