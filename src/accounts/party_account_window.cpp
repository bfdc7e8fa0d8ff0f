/*
 * Gives customers and suppliers one window for entering money received or paid by hand and for
 * browsing the chosen party's ledger; the side picks the captions and the editor's arithmetic. The
 * widget only builds and shows controls: typed text goes to PartyAccountEditor through input, and
 * the editor pushes back through signals such as fieldChanged, focusRequested, ledgerChanged and
 * the pick-list pair, which the window turns into control updates. Editor calls that can fail run
 * inside guarded with the app context. The constructor must build the fields before binding the
 * editor, because the bindings look controls up through control.
 */
#include "accounts/party_account_window.h"

#include "data/number_rule.h"
#include "reports/report_preview.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/keys.h"
#include "ui/prompter.h"
#include "ui/window_host.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkor {

// The captions that differ between the customer and the supplier window.
struct AccountCaptions {
    const char* form;
    const char* title;
    const char* frame;
    const char* pickCaption;
};

namespace {

// The form names here must match the names registerPartyAccountWindows uses, so a window opened
// under either name builds with the matching captions.
const AccountCaptions kCustomer{"frmCustAcc", "Customer Accounts", "Customer Ledger", "Select Customer"};
const AccountCaptions kSupplier{"frmSuppAcc", "Supplier Accounts", " Supplier Ledger", "Select Supplier"};

// Any side other than Customer gets the supplier captions; the reference returned points at a
// namespace-level constant, so captions_ stays valid for the window's whole life.
const AccountCaptions& captionsOf(PartySide side) {
    return side == PartySide::Customer ? kCustomer : kSupplier;
}

// Grid columns of the ledger that stay out of sight or are aligned right.
enum LedgerColumn { ColDue = 4, ColLowering = 5, ColBalance = 6, ColRefNo = 7, ColOrigin = 8, ColEntry = 9 };

QLabel* makeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(120);
    return label;
}

QLineEdit* makeBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

// Member order matters: captions_ is bound before editor_ is built, and the editor is built from
// ctx's database, session and prompter before any widget exists.
PartyAccountWindow::PartyAccountWindow(AppContext& ctx, PartySide side, QWidget* parent)
    : QWidget(parent), ctx_(ctx), side_(side), captions_(captionsOf(side)),
      editor_(ctx.db, ctx.session, ctx.prompter, side) {
    setObjectName(QString::fromLatin1(captions_.form));
    setWindowTitle(QString::fromLatin1(captions_.title));
    // The dialog parent is set before any editor call, so prompts raised from the first step
    // already sit over this window.
    editor_.setDialogParent(this);
    buildFields();
    bindEditor();
    applyKeyConventions(this);
    // clearStep runs unguarded; only the first ledger display is wrapped, so a failing query there
    // is reported instead of escaping the constructor.
    editor_.clearStep();
    guarded(ctx_, this, [&] { editor_.showNoLedger(); });
}

void PartyAccountWindow::buildFields() {
    auto* frame = new QGroupBox(QString::fromLatin1(captions_.frame), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* form = new QGridLayout(frame);

    serial_ = makeLabel(frame, "Label7");
    code_ = makeBox(frame, "Text7");
    name_ = makeLabel(frame, "Label4");
    address_ = makeLabel(frame, "Label5");
    previousBalance_ = makeLabel(frame, "Label6");
    details_ = makeBox(frame, "Text10");
    recovery_ = makeBox(frame, "Text9");
    payments_ = makeBox(frame, "Text11");
    newBalance_ = makeBox(frame, "Text12");
    // New balance can't be typed in or focused, so its text only changes when showField copies the
    // editor's value.
    newBalance_->setReadOnly(true);
    newBalance_->setFocusPolicy(Qt::NoFocus);

    // Each addRow call puts its caption in column 0 and its field in column 1, then moves down one
    // row; after the nine rows, row is 9 and the button bar goes there, spanning both columns.
    int row = 0;
    auto addRow = [&](const QString& caption, QWidget* field) {
        form->addWidget(new QLabel(caption, frame), row, 0);
        form->addWidget(field, row++, 1);
    };
    addRow(QStringLiteral("S.No"), serial_);
    addRow(QStringLiteral("Code"), code_);
    addRow(QStringLiteral("Name"), name_);
    addRow(QStringLiteral("Address"), address_);
    addRow(QStringLiteral("Prev Bal"), previousBalance_);
    addRow(QStringLiteral("Details"), details_);
    addRow(QStringLiteral("Recovery"), recovery_);
    addRow(QStringLiteral("Payments"), payments_);
    addRow(QStringLiteral("New Bal"), newBalance_);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, frame);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    saveButton_ = button("C1", QStringLiteral("Save"));
    clearButton_ = button("C2", QStringLiteral("Clear"));
    reportButton_ = button("Command2", QStringLiteral("Report"));
    closeButton_ = button("Command1", QStringLiteral("Close"));
    form->addLayout(buttons, row, 0, 1, 2);

    pickFrame_ = new QGroupBox(QString::fromLatin1(captions_.pickCaption), this);
    pickFrame_->setObjectName(QStringLiteral("Frame6"));
    pickList_ = new Grid(pickFrame_);
    pickList_->setObjectName(QStringLiteral("MSH"));
    (new QVBoxLayout(pickFrame_))->addWidget(pickList_);
    pickFrame_->setMinimumWidth(460);
    // The pick list starts hidden; showPickList and hidePickList toggle it as the editor asks.
    pickFrame_->hide();

    ledger_ = new Grid(this);
    ledger_->setObjectName(QStringLiteral("MSCD"));

    auto* top = new QHBoxLayout;
    top->addWidget(frame);
    top->addWidget(pickFrame_, 1);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ledger_, 1);

    // The tab chain skips the labels and the read-only new balance, so Tab goes code, details,
    // recovery, payments, then the four buttons.
    setTabOrder(code_, details_);
    setTabOrder(details_, recovery_);
    setTabOrder(recovery_, payments_);
    setTabOrder(payments_, saveButton_);
    setTabOrder(saveButton_, clearButton_);
    setTabOrder(clearButton_, reportButton_);
    setTabOrder(reportButton_, closeButton_);

    // Enter, Escape and the recovery-or-payment rule are this window's own; see eventFilter.
    for (QLineEdit* box : {code_, details_, recovery_, payments_}) {
        box->installEventFilter(this);
        // The two amount boxes also take only digits of an amount, as NumberKind::Amount allows.
        selectAllOnFocus(box);
    }
    digitsOnly(recovery_, NumberKind::Amount);
    digitsOnly(payments_, NumberKind::Amount);

    connect(pickList_, &Grid::keyPressed, this, [this](int key) {
        // 13 and 27 are the Enter and Escape key codes. Grid row 0 holds the headings, so row() -
        // 1 turns the highlighted row into a zero-based index into the editor's pick list; the
        // first data row gives 0.
        if (key == 13)
            guarded(ctx_, this, [&] { editor_.pick(pickList_->row() - 1); });
        else if (key == 27)
            hidePickList();
    });
    // The same heading offset applies: double-clicking grid row 1 asks the editor for its first
    // ledger entry.
    connect(ledger_, &Grid::rowDoubleClicked, this,
            [this](int row) { guarded(ctx_, this, [&] { editor_.editEntry(row - 1); }); });
    connect(saveButton_, &QPushButton::clicked, this, [this] { guarded(ctx_, this, [&] { editor_.save(); }); });
    // Unlike save, clearing isn't wrapped in guarded.
    connect(clearButton_, &QPushButton::clicked, this, [this] { editor_.clearEntry(); });
    connect(reportButton_, &QPushButton::clicked, this, [this] { report(); });
    connect(closeButton_, &QPushButton::clicked, this, [this] { close(); });
}

// Maps the editor's field ids onto this window's controls; a value outside the listed cases gives
// nullptr.
QWidget* PartyAccountWindow::control(AccountField f) const {
    switch (f) {
    case AccountField::serial: return serial_;
    case AccountField::code: return code_;
    case AccountField::name: return name_;
    case AccountField::address: return address_;
    case AccountField::previousBalance: return previousBalance_;
    case AccountField::details: return details_;
    case AccountField::recovery: return recovery_;
    case AccountField::payments: return payments_;
    case AccountField::newBalance: return newBalance_;
    }
    return nullptr;
}

void PartyAccountWindow::bindEditor() {
    // These five are the fields that are line edits, so the static_cast is valid for each; new
    // balance is included although only showField ever changes its text.
    for (AccountField f : {AccountField::code, AccountField::details, AccountField::recovery, AccountField::payments,
                           AccountField::newBalance})
        connect(static_cast<QLineEdit*>(control(f)), &QLineEdit::textChanged, this,
                [this, f](const QString& text) { guarded(ctx_, this, [&] { editor_.input(f, text); }); });
    // The other direction: the editor names a field and showField reads its current value through
    // editor_.value.
    connect(&editor_, &PartyAccountEditor::fieldChanged, this, &PartyAccountWindow::showField);
    connect(&editor_, &PartyAccountEditor::focusRequested, this, &PartyAccountWindow::moveFocus);
    connect(&editor_, &PartyAccountEditor::ledgerChanged, this, &PartyAccountWindow::showLedger);
    connect(&editor_, &PartyAccountEditor::pickListShown, this, &PartyAccountWindow::showPickList);
    connect(&editor_, &PartyAccountEditor::pickListHidden, this, &PartyAccountWindow::hidePickList);
    // Save and Report are enabled only while the editor says they can run, rechecked each time it
    // signals commandsChanged.
    connect(&editor_, &PartyAccountEditor::commandsChanged, this, [this] {
        saveButton_->setEnabled(editor_.canSave());
        reportButton_->setEnabled(editor_.canReport());
    });
    // A saved entry is announced to the window host so other open windows can react to the
    // posting.
    connect(&editor_, &PartyAccountEditor::saved, &ctx_.host, &WindowHost::notifyPosted);
}

void PartyAccountWindow::showField(AccountField f) {
    const QString text = editor_.value(f);
    // A box is written only when its text differs: setText would otherwise move the cursor to the
    // end and emit textChanged, sending the same value back through editor_.input.
    if (auto* box = qobject_cast<QLineEdit*>(control(f))) {
        if (box->text() != text)
            box->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control(f))) {
        label->setText(text);
    }
}

void PartyAccountWindow::moveFocus(AccountFocus focus) {
    switch (focus) {
    case AccountFocus::code: code_->setFocus(); break;
    case AccountFocus::details: details_->setFocus(); break;
    case AccountFocus::recovery: recovery_->setFocus(); break;
    case AccountFocus::payments: payments_->setFocus(); break;
    case AccountFocus::clearCommand: clearButton_->setFocus(); break;
    case AccountFocus::ledger: ledger_->setFocus(); break;
    case AccountFocus::pickList: pickList_->setFocus(); break;
    }
}

// Returning true consumes the key so the line edit doesn't also handle it. Enter walks details,
// recovery, payments, then the Save button, while Enter in the code box hands the lookup to the
// editor.
bool PartyAccountWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (watched == details_ && enter) {
            recovery_->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (watched == recovery_ && enter) {
            payments_->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (watched == code_ && enter) {
            guarded(ctx_, this, [&] { editor_.enterInCode(); });
            return true;
        }
        if (watched == code_ && k->key() == Qt::Key_Escape) {
            hidePickList();
            return true;
        }
        if (watched == payments_ && enter) {
            saveButton_->setFocus();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == recovery_)
            editor_.focusLeft(AccountField::recovery);
        if (watched == payments_)
            editor_.focusLeft(AccountField::payments);
    }
    return QWidget::eventFilter(watched, event);
}

// Maximises once, on the first show, and only when the window sits in an MDI subwindow; later
// shows leave the user's sizing alone.
void PartyAccountWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (maximised_)
        return;
    maximised_ = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->showMaximized();
}

// The grid is refilled from the editor each time it is shown. With focus, row 1 is selected, which
// is the first data row below the headings.
void PartyAccountWindow::showPickList(bool focus) {
    pickList_->fill(editor_.pickList());
    pickFrame_->show();
    if (focus) {
        pickList_->setRow(1);
        pickList_->setFocus();
    }
}

void PartyAccountWindow::hidePickList() {
    pickFrame_->hide();
}

// The grid shows the first page and calls the setMoreRows callback for later ones; a failing fetch
// is reported by guarded and gives no rows, so paging stops instead of throwing inside the grid.
void PartyAccountWindow::showLedger() {
    ledger_->fill(editor_.ledger(), PartyAccountEditor::ledgerFormat());
    ledger_->setMoreRows([this] {
        std::vector<std::vector<QVariant>> rows;
        guarded(ctx_, this, [&] { rows = editor_.moreLedgerRows(); });
        return rows;
    });
    // Reference, origin and entry id stay in the grid at zero width, so later calls such as
    // editEntry can still read them.
    for (int c : {ColRefNo, ColOrigin, ColEntry})
        ledger_->setColWidth(c, 0);
    ledger_->setColAlignment({ColDue, ColLowering, ColBalance}, Qt::AlignRight);
}

void PartyAccountWindow::report() {
    guarded(ctx_, this, [&] {
        // The editor gives no request when there is nothing to report; only then is the preview
        // skipped.
        if (const std::optional<ReportRequest> request = editor_.report())
            showReport(ctx_, this, *request);
    });
}

// Each factory builds a fresh window per opening, bound to the context the host passes in.
void registerPartyAccountWindows(WindowHost& host) {
    host.registerWindow(QStringLiteral("frmCustAcc"),
                        [](AppContext& c) { return new PartyAccountWindow(c, PartySide::Customer); });
    host.registerWindow(QStringLiteral("frmSuppAcc"),
                        [](AppContext& c) { return new PartyAccountWindow(c, PartySide::Supplier); });
}

} // namespace velkor
