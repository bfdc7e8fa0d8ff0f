/*
 * Shows one saved document of a kind at a time, read-only, with current_ holding its number. Every
 * step, typed number and the opening view pass through showDocument, which clears the view and
 * reloads the header, lines and total. Text2 does double duty. It shows the party name, but the
 * event filter reads it as a number box. Up steps to the next number, Down to the previous, and
 * Enter shows the typed one. Print, edit and history act on the document on show, reading its
 * number from current_ or Label4.
 */
#include "reports/document_view_window.h"
#include "ui/document_reopener.h"

#include "data/database.h"
#include "data/number_rule.h"
#include "data/query_ops.h"
#include "audit/audit_kind.h"
#include "audit/trail_window.h"
#include "documents/document_kind.h"
#include "reports/document_print.h"
#include "reports/report_preview.h"
#include "reports/roll_receipt_preview.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/keys.h"
#include "ui/window_host.h"
#include "users/session.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace velkor {

namespace {

// Every party box is read-only. Text2 still takes key presses through the event filter.
QLineEdit* readOnlyBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    return box;
}

QLabel* label(QWidget* parent, const QString& text, const char* name = nullptr) {
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton* button(QWidget* parent, const QString& text, const char* name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

// kind_ refers to an entry of the static kind table, so the reference outlives the view.
DocumentView::DocumentView(AppContext& ctx, DocumentType type, QWidget* parent)
    : QWidget(parent), ctx_(ctx), kind_(documentViewKind(type)) {
    setObjectName(kind_.windowName);
    setWindowTitle(kind_.caption);
    buildUi();
    applyKeyConventions(this);
    escapeCloses(this);

    connect(previousButton_, &QPushButton::clicked, this, &DocumentView::previous);
    connect(nextButton_, &QPushButton::clicked, this, &DocumentView::next);
    connect(printButton_, &QPushButton::clicked, this, &DocumentView::print);
    connect(editButton_, &QPushButton::clicked, this, &DocumentView::edit);
    connect(showEntryButton_, &QPushButton::clicked, this, &DocumentView::showEntryWindow);
    connect(historyButton_, &QPushButton::clicked, this, &DocumentView::showHistory);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    // Text2 shows the party name, but it is also where a document number is typed.
    digitsOnly(partyName_);
    // Routes Text2's key presses to eventFilter before the box handles them.
    partyName_->installEventFilter(this);

    guarded(ctx_, this, [&] {
        clearView();
        // The view opens on the highest stored number. With none stored, current_ is 0.
        current_ = highestDocumentNumber(ctx_.db, kind_);
        // Text2 shows the number until showDocument finds a header and replaces it with the party
        // name.
        partyName_->setText(QString::number(current_));
        showDocument(current_);
    });
}

void DocumentView::buildUi() {
    auto* title = label(this, kind_.title, "Label1");
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.5);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);

    // Text1 to Text5 and Label4 to Label6 are read back by print, edit and showHistory, so their
    // texts must stay as showDocument set them.
    partyCode_ = readOnlyBox(this, "Text1");
    partyName_ = readOnlyBox(this, "Text2");
    address_ = readOnlyBox(this, "Text3");
    cnic_ = readOnlyBox(this, "Text4");
    contact_ = readOnlyBox(this, "Text5");
    number_ = label(this, QString(), "Label4");
    date_ = label(this, QString(), "Label5");
    time_ = label(this, QString(), "Label6");

    auto* party = new QGridLayout;
    party->addWidget(label(this, QStringLiteral("Customer:")), 0, 0);
    party->addWidget(partyCode_, 0, 1);
    party->addWidget(partyName_, 0, 2);
    party->addWidget(label(this, QStringLiteral("Address:")), 1, 0);
    // The address, CNIC and contact boxes span columns 1 and 2, under the code and name boxes.
    party->addWidget(address_, 1, 1, 1, 2);
    party->addWidget(label(this, QStringLiteral("CNIC:")), 2, 0);
    party->addWidget(cnic_, 2, 1, 1, 2);
    party->addWidget(label(this, QStringLiteral("Contact#")), 3, 0);
    party->addWidget(contact_, 3, 1, 1, 2);
    party->setColumnStretch(2, 1);

    auto* document = new QGridLayout;
    document->addWidget(label(this, kind_.numberLabel), 0, 0);
    document->addWidget(number_, 0, 1);
    document->addWidget(label(this, QStringLiteral("Date:")), 1, 0);
    document->addWidget(date_, 1, 1);
    document->addWidget(label(this, QStringLiteral("Time:")), 2, 0);
    document->addWidget(time_, 2, 1);
    // Both step buttons show only an arrow icon. The tooltip gives the name.
    previousButton_ = button(this, QString(), "Command7");
    previousButton_->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    previousButton_->setToolTip(QStringLiteral("Previous"));
    nextButton_ = button(this, QString(), "Command8");
    nextButton_->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    nextButton_->setToolTip(QStringLiteral("Next"));
    auto* stepping = new QHBoxLayout;
    stepping->addWidget(previousButton_);
    stepping->addWidget(nextButton_);
    document->addLayout(stepping, 3, 0, 1, 2);

    auto* header = new QHBoxLayout;
    // The party block gets three parts of the header width and the number block one.
    header->addLayout(party, 3);
    header->addLayout(document, 1);

    lines_ = new Grid(this);
    lines_->setObjectName(QStringLiteral("MSM"));

    // Shows "0.00" until a document is shown.
    total_ = label(this, QStringLiteral("0.00"), "LbTotal");
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* totals = new QHBoxLayout;
    totals->addStretch(1);
    totals->addWidget(label(this, QStringLiteral("TOTAL:")));
    totals->addWidget(total_);

    printButton_ = button(this, QStringLiteral("Print"), "Command333");
    editButton_ = button(this, kind_.editCaption, "WanButton6");
    editButton_->setToolTip(kind_.editTooltip);
    showEntryButton_ = button(this, kind_.showEntryCaption, "WanButton1");
    historyButton_ = button(this, QStringLiteral("Edit history"), "cmdEditHistory");
    historyButton_->setToolTip(QStringLiteral("Every saved version of this document, with who saved it and when"));
    closeButton_ = button(this, QStringLiteral("Close"), "Command555");
    auto* commands = new QHBoxLayout;
    commands->addWidget(printButton_);
    commands->addWidget(editButton_);
    commands->addWidget(showEntryButton_);
    commands->addWidget(historyButton_);
    commands->addStretch(1);
    commands->addWidget(closeButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(header);
    layout->addWidget(lines_, 1);
    layout->addLayout(totals);
    layout->addLayout(commands);
    resize(960, 560);
}

void DocumentView::clearView() {
    // Text2 is left alone: it holds the number being stepped or typed.
    for (QLineEdit* box : {partyCode_, address_, cnic_, contact_})
        box->clear();
    lines_->clearAll();
    const DocumentKind& document = kind_.document();
    // Rights and heading are read again on every document shown. Print needs the section's Reports
    // right, and Edit needs its Edit right.
    heading_ = headingFlag(ctx_.db, document.headingRow);
    printButton_->setEnabled(ctx_.session.can(document.rightsSection, Right::Reports));
    editButton_->setEnabled(ctx_.session.can(document.rightsSection, Right::Edit));
}

void DocumentView::showDocument(qint64 number) {
    clearView();
    const std::optional<StoredDocumentHeader> h = storedDocumentHeader(ctx_.db, kind_, number);
    // A number with no stored document keeps the previous number, date and time on show.
    if (!h)
        return;
    partyCode_->setText(h->partyCode);
    partyName_->setText(h->partyName);
    address_->setText(h->address);
    cnic_->setText(h->cnic);
    contact_->setText(h->contact);
    number_->setText(QString::number(number));
    date_->setText(h->date.toString(QStringLiteral("dd-MMM-yyyy")));
    time_->setText(h->time.toString(QStringLiteral("hh:mm:ss AP")));

    // The document number is the statement's single bound value.
    lines_->fill(ctx_.db, documentLinesStatement(kind_), {number});
    // The grid's column 0 is its fixed column: a statement's column c shows in column c + 1.
    const auto shown = [](DocumentLineColumn c) { return int(c) + 1; };
    // One width per grid column, from the fixed column 0 (hidden) through Net at grid column 9.
    // For example, Device (statement column 1) lands in grid column 2 at 3000. A grid with fewer
    // columns skips the rest.
    const int widths[] = {0, 600, 3000, 3000, 2575, kImeiTwips, kImeiTwips, 810, 1100, 1000};
    for (int c = 0; c < 10 && c < lines_->cols(); ++c)
        lines_->setColWidth(c, widths[c]);
    lines_->setColAlignment(shown(LineNumberColumn), Qt::AlignHCenter);
    for (DocumentLineColumn c :
         {LineDeviceColumn, LineCompanyColumn, LineModelColumn, LineImei1Column, LineImei2Column})
        lines_->setColAlignment(shown(c), Qt::AlignLeft);
    // Purchase kinds narrow Company and Model to 2500 and widen Cost and Net. They also left-align
    // Qty and centre Cost, where sale kinds centre Qty and right-align Cost.
    if (kind_.purchaseColumns) {
        lines_->setColWidth(shown(LineCompanyColumn), 2500);
        lines_->setColWidth(shown(LineModelColumn), 2500);
        lines_->setColWidth(shown(LineCostColumn), 1200);
        lines_->setColWidth(shown(LineNetColumn), 1400);
        lines_->setColAlignment(shown(LineQtyColumn), Qt::AlignLeft);
        lines_->setColAlignment(shown(LineCostColumn), Qt::AlignHCenter);
    } else {
        lines_->setColAlignment(shown(LineQtyColumn), Qt::AlignHCenter);
        lines_->setColAlignment(shown(LineCostColumn), Qt::AlignRight);
    }
    lines_->setColAlignment(shown(LineNetColumn), Qt::AlignRight);
    // The total comes from its own sum query, not from the grid's rows.
    total_->setText(plainNumber(documentNetTotal(ctx_.db, kind_, number)));
}

void DocumentView::previous() {
    // 1 is the lowest number stepped to. Numbers in between are not checked, so a gap in the
    // numbering shows an empty view.
    if (current_ < 2)
        return;
    guarded(ctx_, this, [&] {
        --current_;
        partyName_->setText(QString::number(current_));
        showDocument(current_);
    });
}

void DocumentView::next() {
    guarded(ctx_, this, [&] {
        // Read when pressed: a document saved meanwhile on any workstation is reachable at once.
        if (current_ >= highestDocumentNumber(ctx_.db, kind_))
            return;
        ++current_;
        partyName_->setText(QString::number(current_));
        showDocument(current_);
    });
}

// An empty box gets the current number back, so Enter on it shows the current document again.
void DocumentView::showTypedNumber() {
    if (partyName_->text().trimmed().isEmpty())
        partyName_->setText(QString::number(current_));
    // A party name on show is not a number: Enter then does nothing.
    if (!isDigitsText(partyName_->text().trimmed()))
        return;
    // numberIn reads the box as a Code number. Without a number, nothing changes.
    const std::optional<qint64> n = numberIn(ctx_, partyName_, kind_.numberLabel, NumberKind::Code);
    if (!n)
        return;
    guarded(ctx_, this, [&] {
        // current_ takes the typed number even when no document has it. Next and previous then
        // step from there.
        current_ = *n;
        showDocument(current_);
    });
}

bool DocumentView::eventFilter(QObject* watched, QEvent* event) {
    // Up steps to the higher number and Down to the lower. Returning true keeps these keys from
    // the line edit, and all other events pass on.
    if (watched == partyName_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up: next(); return true;
        case Qt::Key_Down: previous(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: showTypedNumber(); return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DocumentView::print() {
    // Row 0 is the header, so one row or fewer means no lines to print.
    if (lines_->rows() <= 1)
        return;
    // A reprint comes out on the paper the sales print on.
    if (showRollReceipt(ctx_, this, kind_.type, current_))
        return;
    // The header is taken from the boxes and labels as shown. A blank box prints blank.
    DocumentPrintHeader header;
    header.partyName = partyName_->text();
    header.address = address_->text();
    header.cnic = cnic_->text();
    header.contact = contact_->text();
    header.number = number_->text();
    header.date = date_->text();
    // The view prints the time it shows.
    showReport(ctx_, this, documentReport(kind_.type, current_, header, heading_, time_->text()));
}

void DocumentView::edit() {
    // Label4 holds a number the view itself showed, or nothing yet.
    const qint64 number = parseNumber(number_->text(), NumberKind::Code).value_or(0);
    // The entry window is opened by name. It gets the number only if it implements
    // DocumentReopener. Otherwise it simply opens.
    QWidget* entry = ctx_.host.open(kind_.document().windowName);
    if (!entry)
        return;
    if (auto* reopener = dynamic_cast<DocumentReopener*>(entry))
        reopener->reopenDocument(number);
}

void DocumentView::showHistory() {
    // The document on show: Label4 holds its number once one was shown.
    const std::optional<qint64> number = parseNumber(number_->text(), NumberKind::Code);
    // Before any document has been shown, Label4 is empty and no history opens.
    if (!number)
        return;
    openDocumentHistory(ctx_, documentAuditKind(kind_.type), *number);
}

void DocumentView::showEntryWindow() {
    // Opens the kind's entry window without handing it a document.
    ctx_.host.open(kind_.document().windowName);
}

} // namespace velkor
