/*
 * Builds the Bank Ledger window's four tabs and wires them to a BankEditor, which holds the data
 * and makes the decisions while the window only mirrors them. Edits in the widgets reach the
 * editor as input calls. The editor's signals come back to refresh fields, lists, focus, the
 * current tab and which buttons are enabled. Commands go through run, so an error from the editor
 * is reported instead of escaping a slot. The order of construction matters: the pages are built
 * first, then bound, and only then is the editor opened, so its first signals find connected
 * widgets.
 */
#include "accounts/bank_window.h"
#include "accounts/bank_controls.h"

#include "data/database.h"
#include "data/number_rule.h"
#include "data/query_ops.h"
#include "reports/report.h"
#include "reports/report_preview.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/keys.h"
#include "ui/prompter.h"
#include "users/session.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velkor {

BankWindow::BankWindow(AppContext& ctx, QWidget* parent)
    : QWidget(parent), ctx_(ctx), editor_(ctx.db, ctx.session, ctx.prompter) {
    setObjectName(QStringLiteral("frmBank"));
    setWindowTitle(QStringLiteral("Bank Ledger"));
    editor_.setDialogParent(this);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SST"));
    // Tab indices 0 to 3 follow this order, and pageRequested selects a tab by the BankPage value
    // cast to int, so the two must stay in step.
    tabs_->addTab(buildBankPage(), QStringLiteral("Add/ Remove Bank"));
    tabs_->addTab(buildEntryPage(deposits_), QStringLiteral("Depostite"));
    tabs_->addTab(buildEntryPage(withdrawals_), QStringLiteral("Withdrawal"));
    tabs_->addTab(buildStatementPage(), QStringLiteral("Report"));

    auto* exit = namedButton(this, QStringLiteral("CmdExit"), QStringLiteral("E&xit"));
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(bottom);

    applyKeyConventions(this);
    // Binding needs every page's widgets, so it comes after the addTab calls. Opening the editor
    // last lets its first signals fill widgets that are already connected.
    bindEditor();
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { run([&] { editor_.pageChanged(index); }); });
    run([&] { editor_.open(); });
}

void BankWindow::run(const std::function<void()>& command) {
    guarded(ctx_, this, command);
}

void BankWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // maximised_ is kept across shows and passed in, so the frame is maximised once rather than on
    // every show.
    maximiseFrameOnce(this, maximised_);
}

QWidget* BankWindow::buildBankPage() {
    auto* page = new QWidget;
    bankCode_ = namedLineEdit(page, QStringLiteral("Text1"), true);
    bankName_ = namedLineEdit(page, QStringLiteral("Text2"));
    accountNo_ = namedLineEdit(page, QStringLiteral("Text3"));
    accountTitle_ = namedLineEdit(page, QStringLiteral("Text11"));
    contact_ = namedLineEdit(page, QStringLiteral("Text4"));
    // The loop walks every BankField by number through bankBox, so all five boxes must exist
    // before it runs. Fields that have a numberRule accept digits only.
    for (int f = 0; f < kBankFieldCount; ++f) {
        enterMovesOn(bankBox(BankField(f)));
        if (const std::optional<NumberKind> rule = BankEditor::numberRule(BankField(f)))
            digitsOnly(bankBox(BankField(f)), *rule);
    }

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Code:"), bankCode_);
    form->addRow(QStringLiteral("Bank Name:"), bankName_);
    form->addRow(QStringLiteral("Account No."), accountNo_);
    form->addRow(QStringLiteral("Acc Title:"), accountTitle_);
    form->addRow(QStringLiteral("Contact #:"), contact_);

    saveBank_ = namedButton(page, QStringLiteral("CmdSave"), QStringLiteral("&Save"));
    deleteBank_ = namedButton(page, QStringLiteral("CmdDelete"), QStringLiteral("&Delete"));
    auto* clear = namedButton(page, QStringLiteral("CmdClear"), QStringLiteral("&Clear"));
    bankReport_ = namedButton(page, QStringLiteral("CmdReport"), QStringLiteral("&Report"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {saveBank_, deleteBank_, clear, bankReport_})
        buttons->addWidget(b);
    buttons->addStretch();

    bankList_ = new Grid(page);
    bankList_->setObjectName(QStringLiteral("GRDS"));

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(bankList_, 1);

    connect(saveBank_, &QPushButton::clicked, this, [this] { run([&] { editor_.saveBankCommand(); }); });
    connect(deleteBank_, &QPushButton::clicked, this, [this] { run([&] { editor_.deleteBankCommand(); }); });
    connect(clear, &QPushButton::clicked, this, [this] { run([&] { editor_.clearStep(); }); });
    connect(bankReport_, &QPushButton::clicked, this, [this] { showReport(ctx_, this, editor_.bankReport()); });
    // The grid's row number, counted from 1, becomes the editor's 0-based index.
    connect(bankList_, &Grid::rowDoubleClicked, this, [this](int row) { editor_.loadBank(row - 1); });
    return page;
}

QLineEdit* BankWindow::bankBox(BankField f) const {
    switch (f) {
    case BankField::code: return bankCode_;
    case BankField::name: return bankName_;
    case BankField::accountNo: return accountNo_;
    case BankField::accountTitle: return accountTitle_;
    case BankField::contact: return contact_;
    }
    // Reached only for a value outside the enum.
    return nullptr;
}

void BankWindow::bindEditor() {
    for (int f = 0; f < kBankFieldCount; ++f)
        connect(bankBox(BankField(f)), &QLineEdit::textChanged, this,
                [this, f](const QString& text) { editor_.input(BankField(f), text); });
    connect(&editor_, &BankEditor::bankFieldChanged, this, &BankWindow::showBankField);
    connect(&editor_, &BankEditor::bankFocusRequested, this, [this](BankField f) { bankBox(f)->setFocus(); });
    connect(&editor_, &BankEditor::pageRequested, this, [this](BankPage p) { tabs_->setCurrentIndex(int(p)); });
    connect(&editor_, &BankEditor::bankListChanged, this, &BankWindow::showBankList);
    connect(&editor_, &BankEditor::commandsChanged, this, &BankWindow::showRights);
    bindEntryPages();
    bindStatementPage();
}

void BankWindow::showBankField(BankField f) {
    // Writing only when the text differs stops the editor's echo of the user's own typing from
    // resetting the cursor and re-entering editor_.input through textChanged.
    if (bankBox(f)->text() != editor_.value(f))
        bankBox(f)->setText(editor_.value(f));
}

void BankWindow::showRights() {
    // The three pages share one set of rights. Every save button follows canSave, every delete
    // button follows canDelete, and all three report buttons follow canReport.
    for (QPushButton* b : {saveBank_, deposits_.save, withdrawals_.save})
        b->setEnabled(editor_.canSave());
    for (QPushButton* b : {deleteBank_, deposits_.remove, withdrawals_.remove})
        b->setEnabled(editor_.canDelete());
    for (QPushButton* b : {bankReport_, showList_, statementReport_})
        b->setEnabled(editor_.canReport());
    // Export stays enabled whatever the session's rights.
    toExcel_->setEnabled(true);
}

void BankWindow::showBankList() {
    bankList_->fill(editor_.bankList());
    // Grid columns count from 1, so 6 is Bal, the last of the list's six columns.
    bankList_->setColAlignment(6, Qt::AlignRight); // balance
}

} // namespace velkor
