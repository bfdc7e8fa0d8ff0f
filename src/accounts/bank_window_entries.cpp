// Deposits and withdrawals (pages 1 and 2) of the bank window.
#include "accounts/bank_window.h"

#include "data/database.h"
#include "data/number_rule.h"
#include "data/query_ops.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/prompter.h"
#include "users/session.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace velkor {

void BankWindow::saveEntryClicked(EntryPage& p) {
    const bool deposit = p.kind == EntryKind::Deposit;
    if (p.serial->text().trimmed().isEmpty()) {
        ctx_.prompter.inform(this, QStringLiteral("Fill the box Please"),
                             deposit ? QStringLiteral("SNO") : QStringLiteral("BID"), Icon::Critical);
        p.serial->setReadOnly(false);
        if (deposit)
            p.serial->setFocus();
        return;
    }
    if (p.details->toPlainText().trimmed().isEmpty()) {
        ctx_.prompter.inform(this, QStringLiteral("Fill the box Please"), QStringLiteral("Details"), Icon::Critical);
        p.details->setFocus();
        return;
    }
    const std::optional<qint64> serial = parseNumber(p.serial->text(), NumberKind::Code);
    if (!serial) {
        ctx_.prompter.inform(
            this, numberRuleMessage(deposit ? QStringLiteral("S.No.") : QStringLiteral("TSNO."), NumberKind::Code),
            deposit ? QStringLiteral("SNO") : QStringLiteral("BID"), Icon::Critical);
        p.serial->setReadOnly(false);
        p.serial->setFocus();
        return;
    }
    const std::optional<qint64> typedAmount = parseNumber(p.amount->text(), NumberKind::Amount);
    if (!typedAmount) {
        ctx_.prompter.inform(this, numberRuleMessage(QStringLiteral("Amount"), NumberKind::Amount),
                             QStringLiteral("Amount"), Icon::Critical);
        p.amount->setFocus();
        return;
    }
    const double amount = double(*typedAmount);
    if (amount == 0) {
        ctx_.prompter.inform(this, QStringLiteral("Enter the Amount, please"), QStringLiteral("Null Value"),
                             Icon::Critical);
        p.amount->setFocus();
        return;
    }
    // An entry under a bank that is not stored would belong to no account.
    if (currentBank_ == 0 || !bankExists(ctx_.db, currentBank_)) {
        ctx_.prompter.inform(this, QStringLiteral("Bank does not exist. Enter the Bank Name, please"),
                             QStringLiteral("Bank ?"), Icon::Critical);
        if (deposit) {
            tabs_->setCurrentIndex(0);
            bankName_->setFocus();
        }
        return;
    }
    const BankEntry entry{*serial, currentBank_, p.date->date(), p.details->toPlainText(), amount};
    // A stored entry is only ever changed on purpose: one loaded by a double-click, confirmed.
    const bool stored =
        !p.serialIsForecast &&
        rowCount(ctx_.db, QStringLiteral("BStat"), QStringLiteral("BID = ? AND Nbr = ?"), {currentBank_, *serial}) > 0;
    if (stored &&
        !ctx_.prompter.ask(this, QStringLiteral("Entry %1 is already saved. Do you want to change it?").arg(*serial),
                           QStringLiteral("Bank"), Icon::Question, Answer::No))
        return;
    saveBankEntry(ctx_.db, p.kind, entry, p.serialIsForecast);
    // The page moves on to a new entry, so a second Save never overwrites this one.
    newEntry(p);
    refreshEntries();
    fillBankList();
}

void BankWindow::newEntry(EntryPage& p) {
    p.details->clear();
    p.amount->clear();
    p.serial->setReadOnly(true);
    p.serial->setText(QString::number(nextNumber(ctx_.db, QStringLiteral("BStat"), QStringLiteral("Nbr"))));
    p.serialIsForecast = true;
}

void BankWindow::deleteEntryClicked(EntryPage& p) {
    if (!ctx_.prompter.ask(this, QStringLiteral("Are you sure to delete the Entry?"), programTitle(), Icon::Question,
                           Answer::No))
        return;
    deleteBankEntry(ctx_.db, currentBank_, qint64(leadingNumber(p.serial->text())));
    refreshEntries();
    fillBankList();
}

void BankWindow::entryDoubleClicked(EntryPage& p, int row) {
    if (!ctx_.session.can(BankSection, Right::Edit) || row < 1 || row >= p.grid->rows())
        return;
    p.serial->setText(p.grid->textMatrix(row, 1));
    p.serialIsForecast = false;
    p.details->setPlainText(p.grid->textMatrix(row, 3));
    p.amount->setText(p.grid->textMatrix(row, 4));
}

} // namespace velkor
