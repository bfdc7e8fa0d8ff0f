// Save, Print and reopening of the document on screen.
#include "documents/document_window.h"
#include "data/database.h"
#include "data/query_ops.h"
#include "documents/posting.h"
#include "documents/reopen.h"
#include "reports/document_print.h"
#include "reports/report_preview.h"
#include "reports/roll_receipt_preview.h"
#include "ui/app_context.h"
#include "ui/window_host.h"
#include "ui/grid.h"
#include "ui/prompter.h"
#include "users/session.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace velkor {

void DocumentWindow::save() {
    const QString& party = kind_.partyWord;
    // rows() of 1 or less means the lines grid holds no line.
    if (lines_->rows() <= 1) {
        ctx_.prompter.inform(this, QStringLiteral("No record to save."), QStringLiteral("No Record"), Icon::Critical);
        focusBox(3);
        return;
    }
    // A saved document is not posted twice; adding a line sets the state back to Changed.
    if (state_ == Saved) {
        ctx_.prompter.inform(this, QStringLiteral("Record already saved."), QStringLiteral("Saved"), Icon::Information);
        return;
    }
    const QString code = box(1)->text().trimmed();
    bool numeric = false;
    code.toDouble(&numeric);
    if (code.isEmpty() || !numeric) {
        ctx_.prompter.inform(this,
                             code.isEmpty() ? QStringLiteral("Enter %1 Code please.").arg(party)
                                            : QStringLiteral("Enter correc Code please."),
                             party, Icon::Critical);
        focusBox(1);
        return;
    }
    // Filled party boxes are locked first, so the first empty box gets the message and focus and
    // stays editable.
    lockPartyFields();
    // what[n - 2] names box n for n from 2 to 5.
    const char* what[] = {"Name", "Address", "CNIC", "Contact"};
    for (int n = 2; n <= 5; ++n) {
        if (!box(n)->text().trimmed().isEmpty())
            continue;
        ctx_.prompter.inform(this, QStringLiteral("Enter %1 %2, please.").arg(party, QLatin1String(what[n - 2])), party,
                             Icon::Critical);
        focusBox(n);
        return;
    }
    // The question defaults to No, so dismissing it posts nothing.
    if (!ctx_.prompter.ask(this, kind_.saveQuestion, QStringLiteral("Save"), Icon::Question, Answer::No))
        return;

    PostingInput in;
    in.type = kind_.type;
    in.tag = tag();
    in.partyCode = qint64(leadingNumber(code));
    in.name = box(2)->text();
    in.address = box(3)->text();
    in.cnic = box(4)->text();
    in.contact = box(5)->text();
    // postDocument gets the editing flag and number set by reopenDocument, which lets a reopened
    // document be posted under its number.
    in.editing = editing_;
    in.number = number_;
    // The date is parsed back from its label, so the dd-MMM-yyyy format must match the one
    // reopenDocument writes.
    in.ledgerDate = QDate::fromString(date_label_->text(), QStringLiteral("dd-MMM-yyyy"));
    in.userId = ctx_.session.userId;
    // A failure throws before anything on screen changes; the transaction leaves nothing written.
    const PostingResult r = postDocument(ctx_.db, in);
    // Other windows are notified only after postDocument returns without throwing.
    ctx_.host.notifyPosted();

    number_ = r.number;
    number_label_->setText(QString::number(number_));
    if (kind_.hasClock)
        timer_->stop();
    // After saving, the label shows the party's new balance returned by the posting.
    balance_->setText(plainNumber(r.newBalance));
    balanceCaption_->setText(QStringLiteral("New Balance"));
    state_ = Saved;
    ctx_.prompter.inform(this, QStringLiteral("Record Saved"), QStringLiteral("Saved"), Icon::Information);
}

void DocumentWindow::reopenDocument(qint64 number) {
    // guarded wraps every step. The window is cleared before anything is loaded, so the previous
    // document's lines and header never mix with the reopened one.
    guarded(ctx_, this, [&] {
        clearDocument();
        // The saved lines come back as pending lines under this tag, with the header returned, or
        // nothing when the number has no lines.
        const std::optional<ReopenedHeader> h = reopenDocumentLines(ctx_.db, kind_.type, number, tag());
        if (!h)
            return;
        box(1)->setText(QString::number(h->partyCode));
        box(2)->setText(h->name);
        box(3)->setText(h->address);
        box(4)->setText(h->cnic);
        box(5)->setText(h->contact);
        number_label_->setText(QString::number(h->number));
        date_label_->setText(h->date.toString(QStringLiteral("dd-MMM-yyyy")));
        if (kind_.hasClock) {
            timer_->stop();
            clock_->setText(h->time.toString());
        }
        // The party type is restored only for kinds whose clear resets it.
        if (kind_.clearResetsPartyType)
            setPartyType(h->partyType);
        balance_->setText(plainNumber(h->balance));
        refreshPendingLines();
        // Line numbering continues after the reopened lines.
        nextLine_ = nextPendingLineNumber(ctx_.db, kind_.type);
        box(10)->setText(QString::number(nextLine_));
        // save reads these two to re-post under the same number.
        editing_ = true;
        number_ = number;
        focusBox(kind_.reopenFocus == QLatin1String("Text17") ? 17 : 18);
    });
}

void DocumentWindow::print() {
    // Changed means lines were added since the last save; print needs them posted first.
    if (state_ == Changed) {
        ctx_.prompter.inform(this, kind_.printNotSavedText, QStringLiteral("Print"), Icon::Critical);
        return;
    }
    if (lines_->rows() <= 1)
        return;
    // When showRollReceipt shows a receipt, the full report is skipped.
    if (showRollReceipt(ctx_, this, kind_.type, number_))
        return;
    // The printed header comes from the screen boxes and labels, not from the database.
    const DocumentPrintHeader header{box(2)->text(), box(3)->text(),        box(4)->text(),
                                     box(5)->text(), number_label_->text(), date_label_->text()};
    showReport(ctx_, this, documentReport(ctx_.db, kind_.type, number_, header, headingFlag_));
}

} // namespace velkor
