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

namespace {

const QString kBankList = QStringLiteral("SELECT BID, Name FROM Bank ORDER BY BID");

} // namespace

BankWindow::BankWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("frmBank"));
    setWindowTitle(QStringLiteral("Bank Ledger"));

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SST"));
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
    connect(tabs_, &QTabWidget::currentChanged, this, &BankWindow::pageChanged);

    guarded(ctx_, this, [&] {
        clearStep();
        rebuildBankBalances(ctx_.db);
        // Page 1's selection is still empty here, so the first bank is current.
        currentBank_ = deposits_.bank->count() == 0 ? 1 : codeOfListItem(deposits_.bank->currentText());
        refreshEntries();
        fillBankList();
    });
}

void BankWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    maximiseFrameOnce(this, maximised_);
}

QWidget* BankWindow::buildBankPage() {
    auto* page = new QWidget;
    bankCode_ = namedLineEdit(page, QStringLiteral("Text1"), true);
    bankName_ = namedLineEdit(page, QStringLiteral("Text2"));
    accountNo_ = namedLineEdit(page, QStringLiteral("Text3"));
    accountTitle_ = namedLineEdit(page, QStringLiteral("Text11"));
    contact_ = namedLineEdit(page, QStringLiteral("Text4"));
    for (QLineEdit* e : {bankCode_, bankName_, accountNo_, accountTitle_, contact_})
        enterMovesOn(e);
    digitsOnly(bankCode_);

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

    connect(saveBank_, &QPushButton::clicked, this, [this] { guarded(ctx_, this, [&] { saveBankClicked(); }); });
    connect(deleteBank_, &QPushButton::clicked, this, [this] { guarded(ctx_, this, [&] { deleteBankClicked(); }); });
    connect(clear, &QPushButton::clicked, this, [this] { guarded(ctx_, this, [&] { clearStep(); }); });
    connect(bankReport_, &QPushButton::clicked, this, &BankWindow::bankReportClicked);
    connect(bankList_, &Grid::rowDoubleClicked, this, &BankWindow::bankListDoubleClicked);
    return page;
}

QWidget* BankWindow::buildEntryPage(EntryPage& p) {
    const bool deposit = p.kind == EntryKind::Deposit;
    auto* page = new QWidget;
    p.bank = namedSelection(page, deposit ? QStringLiteral("Combo1") : QStringLiteral("Combo2"));
    p.heading = new QLabel(page);
    p.heading->setObjectName(deposit ? QStringLiteral("LbBankD") : QStringLiteral("LbBankW"));
    QFont big = p.heading->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    p.heading->setFont(big);
    p.serial = namedLineEdit(page, deposit ? QStringLiteral("Text5") : QStringLiteral("Text10"), true);
    p.date = namedDatePicker(page, deposit ? QStringLiteral("DTD") : QStringLiteral("DTW"));
    p.details = new QPlainTextEdit(page);
    p.details->setObjectName(deposit ? QStringLiteral("Text6") : QStringLiteral("Text9"));
    p.details->setTabChangesFocus(true);
    p.details->setMaximumHeight(80);
    p.amount = namedLineEdit(page, deposit ? QStringLiteral("Text7") : QStringLiteral("Text8"));
    p.balance = new QLabel(QStringLiteral("0"), page);
    p.balance->setObjectName(deposit ? QStringLiteral("LbBalD") : QStringLiteral("LbBalW"));
    p.balance->setFont(big);
    digitsOnly(p.serial);
    digitsOnly(p.amount, NumberKind::Amount);
    for (QLineEdit* e : {p.serial, p.amount})
        enterMovesOn(e);

    auto* form = new QFormLayout;
    form->addRow(deposit ? QStringLiteral("Bank:") : QStringLiteral("Bank Name:"), p.bank);
    form->addRow(deposit ? QStringLiteral("S.No.") : QStringLiteral("TSNO."), p.serial);
    form->addRow(QStringLiteral("Date:"), p.date);
    form->addRow(QStringLiteral("Details:"), p.details);
    form->addRow(QStringLiteral("Amount:"), p.amount);
    form->addRow(QStringLiteral("Current Balance:"), p.balance);

    const QString suffix = deposit ? QStringLiteral("D") : QStringLiteral("W");
    p.save = namedButton(page, QStringLiteral("CmdSave") + suffix, QStringLiteral("&Save"));
    p.remove = namedButton(page, QStringLiteral("CmdDelete") + suffix, QStringLiteral("&Delete"));
    p.clear = namedButton(page, QStringLiteral("CmdClear") + suffix, QStringLiteral("&Clear"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {p.save, p.remove, p.clear})
        buttons->addWidget(b);
    buttons->addStretch();

    p.grid = new Grid(page);
    p.grid->setObjectName(deposit ? QStringLiteral("MSD") : QStringLiteral("MSW"));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(p.heading);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(p.grid, 1);

    connect(p.bank, &QComboBox::currentIndexChanged, this, [this, &p] { guarded(ctx_, this, [&] { chooseBank(p); }); });
    connect(p.serial, &QLineEdit::textEdited, this, [&p] { p.serialIsForecast = false; });
    connect(p.save, &QPushButton::clicked, this, [this, &p] { guarded(ctx_, this, [&] { saveEntryClicked(p); }); });
    connect(p.remove, &QPushButton::clicked, this, [this, &p] { guarded(ctx_, this, [&] { deleteEntryClicked(p); }); });
    connect(p.clear, &QPushButton::clicked, this, [this] { guarded(ctx_, this, [&] { clearStep(); }); });
    connect(p.grid, &Grid::rowDoubleClicked, this, [this, &p](int row) { entryDoubleClicked(p, row); });
    return page;
}

QWidget* BankWindow::buildStatementPage() {
    auto* page = new QWidget;
    statementBank_ = namedSelection(page, QStringLiteral("Combo3"));
    fromDate_ = namedDatePicker(page, QStringLiteral("DT1"));
    toDate_ = namedDatePicker(page, QStringLiteral("DT2"));

    auto* type = new QGroupBox(QStringLiteral("Transaction Type:"), page);
    auto* typeLayout = new QHBoxLayout(type);
    const std::array<std::pair<const char*, const char*>, 3> options{
        {{"OptAll", "All"}, {"OptDeposite", "Deposite"}, {"OptWithdrawal", "Withdrawal"}}};
    for (size_t i = 0; i < options.size(); ++i) {
        typeOptions_[i] = new QRadioButton(QString::fromLatin1(options[i].second), type);
        typeOptions_[i]->setObjectName(QString::fromLatin1(options[i].first));
        typeLayout->addWidget(typeOptions_[i]);
    }
    typeOptions_[0]->setChecked(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Bank :"), statementBank_);
    form->addRow(QStringLiteral("From Date:"), fromDate_);
    form->addRow(QStringLiteral("To Date:"), toDate_);

    showList_ = namedButton(page, QStringLiteral("CmdShowList"), QStringLiteral("Show List"));
    statementReport_ = namedButton(page, QStringLiteral("CmdReportS"), QStringLiteral("Report"));
    toExcel_ = namedButton(page, QStringLiteral("CmdExcel"), QStringLiteral("to Excel"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {showList_, statementReport_, toExcel_})
        buttons->addWidget(b);
    buttons->addStretch();

    progress_ = new QProgressBar(page);
    progress_->setObjectName(QStringLiteral("PG"));
    progress_->setVisible(false);
    exported_ = new QLabel(page);
    exported_->setObjectName(QStringLiteral("LblExported"));
    exported_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    buttons->addWidget(exported_, 1);

    statement_ = new Grid(page);
    statement_->setObjectName(QStringLiteral("MSR"));

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(type);
    layout->addLayout(buttons);
    layout->addWidget(progress_);
    layout->addWidget(statement_, 1);

    connect(statementBank_, &QComboBox::currentIndexChanged, this,
            [this] { guarded(ctx_, this, [&] { showList(); }); });
    connect(showList_, &QPushButton::clicked, this, [this] { guarded(ctx_, this, [&] { showList(); }); });
    connect(statementReport_, &QPushButton::clicked, this, &BankWindow::statementReportClicked);
    connect(toExcel_, &QPushButton::clicked, this, &BankWindow::exportClicked);
    return page;
}

void BankWindow::clearStep() {
    for (QLineEdit* e : {bankCode_, bankName_, accountNo_, accountTitle_, contact_})
        e->clear();
    for (EntryPage* p : {&deposits_, &withdrawals_}) {
        newEntry(*p);
        p->date->setDate(QDate::currentDate());
    }
    bankCode_->setText(QString::number(nextNumber(ctx_.db, QStringLiteral("Bank"), QStringLiteral("BID"))));
    headingFlag_ = headingFlag(ctx_.db, 6);
    applyRights();
}

void BankWindow::applyRights() {
    const Session& s = ctx_.session;
    const bool save = s.can(BankSection, Right::Save);
    const bool remove = s.can(BankSection, Right::Delete);
    const bool reports = s.can(BankSection, Right::Reports);
    for (QPushButton* b : {saveBank_, deposits_.save, withdrawals_.save})
        b->setEnabled(save);
    for (QPushButton* b : {deleteBank_, deposits_.remove, withdrawals_.remove})
        b->setEnabled(remove);
    for (QPushButton* b : {bankReport_, showList_, statementReport_})
        b->setEnabled(reports);
    toExcel_->setEnabled(true);
}

void BankWindow::pageChanged(int index) {
    guarded(ctx_, this, [&] {
        switch (index) {
        case 1: setListItems(deposits_.bank, listItems(ctx_.db, kBankList, true, false)); break;
        case 2: setListItems(withdrawals_.bank, listItems(ctx_.db, kBankList, true, false)); break;
        case 3: {
            fromDate_->setDate(QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
            toDate_->setDate(QDate::currentDate());
            setListItems(statementBank_, listItems(ctx_.db, kBankList, true, false));
            showList();
            break;
        }
        default: break;
        }
        clearStep();
    });
}

void BankWindow::fillBankList() {
    bankList_->fill(ctx_.db, bankListStatement());
    bankList_->setColAlignment(6, Qt::AlignRight); // balance
}

void BankWindow::chooseBank(EntryPage& page) {
    currentBank_ = page.bank->count() == 0 ? 1 : codeOfListItem(page.bank->currentText());
    refreshEntries();
    page.heading->setText(page.bank->currentText());
}

void BankWindow::refreshEntries() {
    for (EntryPage* p : {&deposits_, &withdrawals_}) {
        const BoundStatement list = entryListStatement(p->kind, currentBank_);
        p->grid->fill(ctx_.db, list.sql, list.binds, datesAt({1}));
        p->grid->setColAlignment({4, 5}, Qt::AlignRight); // amount, balance
    }
    const QString balance = bankHasEntries(ctx_.db, currentBank_)
                                ? QString::number(lastBankBalance(ctx_.db, currentBank_), 'f', 2)
                                : QStringLiteral("0");
    deposits_.balance->setText(balance);
    withdrawals_.balance->setText(balance);
}

void BankWindow::saveBankClicked() {
    const struct {
        QLineEdit* box;
        const char* caption;
    } required[] = {{bankCode_, "SNO"},
                    {bankName_, "Name"},
                    {accountNo_, "Ac/No"},
                    {accountTitle_, "Title"},
                    {contact_, "Contact"}};
    for (const auto& r : required) {
        if (r.box->text().trimmed().isEmpty()) {
            ctx_.prompter.inform(this, QStringLiteral("Enter the Box please"), QString::fromLatin1(r.caption),
                                 Icon::Critical);
            r.box->setFocus();
            return;
        }
    }
    const std::optional<qint64> code = parseNumber(bankCode_->text(), NumberKind::Code);
    if (!code) {
        ctx_.prompter.inform(this, numberRuleMessage(QStringLiteral("Code"), NumberKind::Code), QStringLiteral("SNO"),
                             Icon::Critical);
        return;
    }
    saveBank(ctx_.db,
             BankAccount{*code, bankName_->text(), accountNo_->text(), contact_->text(), accountTitle_->text()});
    fillBankList();
}

void BankWindow::deleteBankClicked() {
    // The bank shown in the Code field is the one the user means.
    switch (deleteBank(ctx_.db, qint64(leadingNumber(bankCode_->text())))) {
    case BankDeletion::Missing:
        ctx_.prompter.inform(this, QStringLiteral("Enter a valid Bank  please"), QStringLiteral("Bank"),
                             Icon::Critical);
        bankName_->setFocus();
        return;
    case BankDeletion::HasEntries:
        ctx_.prompter.inform(this, QStringLiteral("Bank Can not be deleted. Some records are attached to the Bank."),
                             QStringLiteral("Bank"), Icon::Critical);
        return;
    case BankDeletion::Deleted: fillBankList(); return;
    }
}

void BankWindow::bankListDoubleClicked(int row) {
    if (!ctx_.session.can(BankSection, Right::Edit) || row < 1 || row >= bankList_->rows())
        return;
    bankCode_->setText(bankList_->textMatrix(row, 1));
    bankName_->setText(bankList_->textMatrix(row, 2));
    accountNo_->setText(bankList_->textMatrix(row, 3));
    accountTitle_->setText(bankList_->textMatrix(row, 4));
    contact_->setText(bankList_->textMatrix(row, 5));
}

void BankWindow::bankReportClicked() {
    ReportRequest request;
    request.layout = QStringLiteral("rptBank");
    request.statement = bankReportStatement();
    request.heading = headingFlag_;
    showReport(ctx_, this, request);
}

} // namespace velkor
