// The statement page (page 3) of the bank window: list, report and export.
#include "accounts/bank_window.h"

#include "accounts/bank_controls.h"
#include "reports/report_preview.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/keys.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velkor {

// The bank choice, the period and the type are each forwarded to the editor as they change. The
// buttons then act on what the editor holds.
QWidget* BankWindow::buildStatementPage() {
    auto* page = new QWidget;
    statementBank_ = namedSelection(page, QStringLiteral("Combo3"));
    fromDate_ = namedDatePicker(page, QStringLiteral("DT1"));
    toDate_ = namedDatePicker(page, QStringLiteral("DT2"));

    auto* type = new QGroupBox(QStringLiteral("Transaction Type:"), page);
    auto* typeLayout = new QHBoxLayout(type);
    const struct {
        StatementType type;
        const char* name;
        const char* caption;
    } options[] = {{StatementType::All, "OptAll", "All"},
                   {StatementType::Deposits, "OptDeposite", "Deposite"},
                   {StatementType::Withdrawals, "OptWithdrawal", "Withdrawal"}};
    // Each radio button is kept with its StatementType in typeOptions_, which checkedType reads.
    // All starts checked.
    for (const auto& o : options) {
        auto* option = new QRadioButton(QString::fromLatin1(o.caption), type);
        option->setObjectName(QString::fromLatin1(o.name));
        option->setChecked(o.type == StatementType::All);
        typeLayout->addWidget(option);
        typeOptions_.push_back({o.type, option});
    }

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
    // The bar starts hidden and is handed to the export in exportClicked.
    progress_->setVisible(false);
    exported_ = new QLabel(page);
    exported_->setObjectName(QStringLiteral("LblExported"));
    // Selectable, so the saved path can be copied from the label.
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
            [this](int index) { run([&] { editor_.chooseStatementBank(index); }); });
    connect(showList_, &QPushButton::clicked, this, [this] { run([&] { editor_.showList(); }); });
    connect(statementReport_, &QPushButton::clicked, this,
            [this] { run([&] { showReport(ctx_, this, editor_.statementReport()); }); });
    connect(toExcel_, &QPushButton::clicked, this, &BankWindow::exportClicked);
    return page;
}

StatementType BankWindow::checkedType() const {
    // Falls back to All when no button is checked.
    for (const auto& [type, option] : typeOptions_)
        if (option->isChecked())
            return type;
    return StatementType::All;
}

void BankWindow::bindStatementPage() {
    connect(fromDate_, &QDateEdit::dateChanged, this, [this](const QDate& d) { editor_.setStatementFrom(d); });
    connect(toDate_, &QDateEdit::dateChanged, this, [this](const QDate& d) { editor_.setStatementTo(d); });
    // Every button's toggled is connected, and the handler reads the whole set through checkedType
    // rather than the toggled button's own state. The button turning off and the one turning on
    // therefore both report the button now checked.
    for (const auto& [type, option] : typeOptions_)
        connect(option, &QRadioButton::toggled, this, [this] { editor_.setStatementType(checkedType()); });
    connect(&editor_, &BankEditor::statementCriteriaChanged, this, [this] {
        fromDate_->setDate(editor_.statementFrom());
        toDate_->setDate(editor_.statementTo());
    });
    connect(&editor_, &BankEditor::statementBanksChanged, this, [this] {
        // The blocker keeps the refill from calling chooseStatementBank. The first bank, or none,
        // is then shown without the editor being told.
        const QSignalBlocker blocker(statementBank_);
        statementBank_->clear();
        statementBank_->addItems(editor_.statementBanks());
        statementBank_->setCurrentIndex(editor_.statementBanks().isEmpty() ? -1 : 0);
    });
    connect(&editor_, &BankEditor::statementChanged, this, &BankWindow::showStatement);
}

void BankWindow::showStatement() {
    statement_->fill(editor_.statement());
    // Counting from 1, these are the statement's Deposite, withdrawal and Balance columns.
    statement_->setColAlignment({4, 5, 6}, Qt::AlignRight); // deposit, withdrawal, balance
}

void BankWindow::exportClicked() {
    const QString path =
        exportGridToSpreadsheet(ctx_, this, *statement_, progress_, exporter_, editor_.statementTitle());
    // An empty path means no file was written, so the label keeps the previous export's path. A
    // written path is shown with the platform's separators.
    if (!path.isEmpty())
        exported_->setText(QStringLiteral("Saved to %1").arg(QDir::toNativeSeparators(path)));
}

} // namespace velkor
