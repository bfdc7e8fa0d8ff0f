// Deposits and withdrawals (pages 1 and 2) of the bank window.
#include "accounts/bank_window.h"

#include "data/database.h"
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
    const double amount = leadingNumber(p.amount->text());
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
    const BankEntry entry{qint64(leadingNumber(p.serial->text())), currentBank_, p.date->date(),
                          p.details->toPlainText(), amount};
    const qint64 nbr = saveBankEntry(ctx_.db, p.kind, entry, p.serialIsForecast);
    // Saving again corrects the same entry, as for the other account rows.
    p.serial->setText(QString::number(nbr));
    p.serialIsForecast = false;
    refreshEntries();
    fillBankList();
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
