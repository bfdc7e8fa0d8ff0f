#include "accounts/expense_window.h"
#include "data/logging.h"

#include "accounts/bank_controls.h"
#include "accounts/expense_heads.h"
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

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velkor {

namespace {

const QString kCaption = QStringLiteral("Expenses");
const QString kEntryHeads = QStringLiteral("SELECT EHead, HName FROM ExpHead ORDER BY EHead");
const QString kSearchHeads = QStringLiteral("SELECT DISTINCT EHead, HName FROM ExpHead ORDER BY EHead");

QDate firstOfMonth() {
    return QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
}

qint64 entryHeadCode(const QString& item) {
    return codeOfListItem(item);
}
// The name after the code and its blanks.
QString entryHeadName(const QString& item) {
    const QString t = item.trimmed();
    qsizetype i = 0;
    while (i < t.size() && t.at(i).isDigit())
        ++i;
    return t.mid(i).trimmed();
}

} // namespace

ExpenseWindow::ExpenseWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("frmExpenses"));
    setWindowTitle(QStringLiteral("Expenses Details"));

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SST"));
    tabs_->addTab(buildEntryPage(), QStringLiteral("Add Expenses"));
    tabs_->addTab(buildSearchPage(), QStringLiteral("Search and Report"));
    tabs_->addTab(buildHeadPage(), QStringLiteral("Expense Head"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);

    applyKeyConventions(this);
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { guarded(ctx_, this, [&] { fillHeadSelections(); }); });

    guarded(ctx_, this, [&] {
        clearStep();
        listFrom_->blockSignals(true);
        listFrom_->setDate(firstOfMonth());
        listFrom_->blockSignals(false);
        refreshEntryList();
        date_->setDate(QDate::currentDate());
        from_->setDate(firstOfMonth());
        to_->setDate(QDate::currentDate());
        fillHeadSelections();
        heads_->load();
    });
}

void ExpenseWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    maximiseFrameOnce(this, maximised_);
}

QWidget* ExpenseWindow::buildEntryPage() {
    auto* page = new QWidget;
    serial_ = namedLineEdit(page, QStringLiteral("Text1"), true);
    date_ = namedDatePicker(page, QStringLiteral("DTP"));
    head_ = namedSelection(page, QStringLiteral("Combo3"), true);
    details_ = new QPlainTextEdit(page);
    details_->setObjectName(QStringLiteral("Text4"));
    details_->setTabChangesFocus(true);
    details_->setMaximumHeight(80);
    amount_ = namedLineEdit(page, QStringLiteral("Text5"));
    digitsOnly(amount_, NumberKind::Amount);
    enterMovesOn(amount_);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("SNO."), serial_);
    form->addRow(QStringLiteral("Date:"), date_);
    form->addRow(QStringLiteral("Exp. Head:"), head_);
    form->addRow(QStringLiteral("Details:"), details_);
    form->addRow(QStringLiteral("Amount:"), amount_);

    save_ = namedButton(page, QStringLiteral("Command111"), QStringLiteral("&Save"));
    edit_ = namedButton(page, QStringLiteral("Command222"), QStringLiteral("&Edit"));
    delete_ = namedButton(page, QStringLiteral("Command666"), QStringLiteral("&Delete"));
    clear_ = namedButton(page, QStringLiteral("Command444"), QStringLiteral("&Clear"));
    print_ = namedButton(page, QStringLiteral("Command333"), QStringLiteral("&Print"));
    auto* close = namedButton(page, QStringLiteral("Command555"), QStringLiteral("Close"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {save_, edit_, delete_, clear_, print_, close})
        buttons->addWidget(b);
    buttons->addStretch();

    listFrom_ = namedDatePicker(page, QStringLiteral("DTS"));
    entries_ = new Grid(page);
    entries_->setObjectName(QStringLiteral("AsGrd"));
    entriesTotal_ = new QLabel(QStringLiteral("0.00"), page);
    entriesTotal_->setObjectName(QStringLiteral("Label3"));
    auto* listBar = new QHBoxLayout;
    listBar->addWidget(new QLabel(QStringLiteral("From Date:"), page));
    listBar->addWidget(listFrom_);
    listBar->addStretch();
    listBar->addWidget(new QLabel(QStringLiteral("Double Click the Entry to edit or Delete."), page));
    auto* totalBar = new QHBoxLayout;
    totalBar->addStretch();
    totalBar->addWidget(new QLabel(QStringLiteral("Total:"), page));
    totalBar->addWidget(entriesTotal_);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addLayout(listBar);
    layout->addWidget(entries_, 1);
    layout->addLayout(totalBar);

    connect(save_, &QPushButton::clicked, this, [this] { guarded(ctx_, this, [&] { saveClicked(); }); });
    connect(edit_, &QPushButton::clicked, this, [this] { loadRow(entries_->row()); });
    connect(entries_, &Grid::rowDoubleClicked, this, [this](int row) { loadRow(row); });
    connect(delete_, &QPushButton::clicked, this, [this] { guarded(ctx_, this, [&] { deleteClicked(); }); });
    connect(clear_, &QPushButton::clicked, this, [this] { guarded(ctx_, this, [&] { clearStep(); }); });
    connect(print_, &QPushButton::clicked, this, [this] { tabs_->setCurrentIndex(1); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(listFrom_, &QDateEdit::dateChanged, this, [this] { guarded(ctx_, this, [&] { refreshEntryList(); }); });
    return page;
}

QWidget* ExpenseWindow::buildSearchPage() {
    auto* page = new QWidget;
    auto* criteria = new QGroupBox(QStringLiteral("Criteria"), page);
    byDate_ = new QCheckBox(QStringLiteral("Date"), criteria);
    byDate_->setObjectName(QStringLiteral("ChkDate"));
    byHead_ = new QCheckBox(QStringLiteral("Head"), criteria);
    byHead_->setObjectName(QStringLiteral("ChkHead"));
    fromLabel_ = new QLabel(QStringLiteral("From:"), criteria);
    toLabel_ = new QLabel(QStringLiteral("To:"), criteria);
    from_ = namedDatePicker(criteria, QStringLiteral("DT1"));
    to_ = namedDatePicker(criteria, QStringLiteral("DT2"));
    searchHead_ = namedSelection(criteria, QStringLiteral("Combo1"));
    enterMovesOn(searchHead_);
    for (QWidget* w : std::initializer_list<QWidget*>{fromLabel_, toLabel_, from_, to_, searchHead_})
        w->setEnabled(false);

    auto* grid = new QGridLayout(criteria);
    grid->addWidget(byDate_, 0, 0);
    grid->addWidget(fromLabel_, 0, 1);
    grid->addWidget(from_, 0, 2);
    grid->addWidget(toLabel_, 0, 3);
    grid->addWidget(to_, 0, 4);
    grid->addWidget(byHead_, 1, 0);
    grid->addWidget(searchHead_, 1, 1, 1, 4);

    showList_ = namedButton(page, QStringLiteral("Command777"), QStringLiteral("Show &List"));
    report_ = namedButton(page, QStringLiteral("Command888"), QStringLiteral("Report"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(showList_);
    buttons->addWidget(report_);
    buttons->addStretch();

    results_ = new Grid(page);
    results_->setObjectName(QStringLiteral("MSS"));
    resultsTotal_ = new QLabel(QStringLiteral("0.00"), page);
    resultsTotal_->setObjectName(QStringLiteral("Label4"));
    auto* totalBar = new QHBoxLayout;
    totalBar->addStretch();
    totalBar->addWidget(new QLabel(QStringLiteral("Total:"), page));
    totalBar->addWidget(resultsTotal_);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(criteria);
    layout->addLayout(buttons);
    layout->addWidget(results_, 1);
    layout->addLayout(totalBar);

    connect(byDate_, &QCheckBox::toggled, this, [this](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*>{fromLabel_, toLabel_, from_, to_})
            w->setEnabled(on);
    });
    connect(byHead_, &QCheckBox::toggled, searchHead_, &QWidget::setEnabled);
    connect(showList_, &QPushButton::clicked, this, [this] { guarded(ctx_, this, [&] { showList(); }); });
    connect(report_, &QPushButton::clicked, this, &ExpenseWindow::reportClicked);
    return page;
}

QWidget* ExpenseWindow::buildHeadPage() {
    auto* page = new QWidget;
    heads_ = new ExpenseHeadGrid(ctx_, page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heads_);
    return page;
}

void ExpenseWindow::clearStep() {
    serial_->clear();
    details_->clear();
    amount_->clear();
    serial_->setText(QString::number(nextNumber(ctx_.db, QStringLiteral("Expenses"), QStringLiteral("SNO"))));
    serialIsForecast_ = true;
    headingFlag_ = headingFlag(ctx_.db, 6);
    applyRights();
}

void ExpenseWindow::applyRights() {
    const Session& s = ctx_.session;
    save_->setEnabled(s.can(ExpensesSection, Right::Save));
    edit_->setEnabled(s.can(ExpensesSection, Right::Edit));
    delete_->setEnabled(s.can(ExpensesSection, Right::Delete));
    const bool reports = s.can(ExpensesSection, Right::Reports);
    for (QPushButton* b : {print_, showList_, report_})
        b->setEnabled(reports);
    const bool hadNewRow = heads_->newRow() >= 0;
    heads_->setPermissions(s.can(ExpensesSection, Right::Save), s.can(ExpensesSection, Right::Edit),
                           s.can(ExpensesSection, Right::Delete));
    if (hadNewRow != (heads_->newRow() >= 0))
        heads_->load();
}

void ExpenseWindow::fillHeadSelections() {
    setListItems(searchHead_, listItems(ctx_.db, kSearchHeads, true, false));
    setListItems(head_, listItems(ctx_.db, kEntryHeads, true, false));
}

void ExpenseWindow::refreshEntryList() {
    const BoundStatement list = expenseListFrom(listFrom_->date());
    entries_->fill(ctx_.db, list.sql, list.binds, datesAt({1}));
    entries_->setColAlignment(6, Qt::AlignRight); // amount
    const BoundStatement amounts = expenseAmountsFrom(listFrom_->date());
    entriesTotal_->setText(sumColumnFixed2(ctx_.db, amounts.sql, amounts.binds));
}

void ExpenseWindow::saveClicked() {
    const QString head = head_->currentText().trimmed();
    if (head.isEmpty()) {
        ctx_.prompter.inform(this, QStringLiteral("Enter expense head Please"), kCaption, Icon::Critical);
        tabs_->setCurrentIndex(2);
        return;
    }
    if (details_->toPlainText().trimmed().isEmpty()) {
        ctx_.prompter.inform(this, QStringLiteral("Enter Details Please"), kCaption, Icon::Critical);
        details_->setFocus();
        return;
    }
    const std::optional<qint64> amount = parseNumber(amount_->text(), NumberKind::Amount);
    if (amount_->text().trimmed().isEmpty()) {
        ctx_.prompter.inform(this, QStringLiteral("Enter Amount Please"), kCaption, Icon::Critical);
        amount_->setFocus();
        return;
    }
    if (!amount) {
        ctx_.prompter.inform(this, numberRuleMessage(QStringLiteral("Amount"), NumberKind::Amount), kCaption,
                             Icon::Critical);
        amount_->setFocus();
        return;
    }
    const Expense expense{qint64(leadingNumber(serial_->text())),
                          date_->date(),
                          entryHeadCode(head),
                          entryHeadName(head),
                          details_->toPlainText(),
                          double(*amount)};
    const qint64 sno = saveExpense(ctx_.db, expense, serialIsForecast_);
    // Saving again rewrites this expense.
    serial_->setText(QString::number(sno));
    serialIsForecast_ = false;
    refreshEntryList();
    clear_->setFocus();
}

void ExpenseWindow::loadRow(int row) {
    if (!ctx_.session.can(ExpensesSection, Right::Edit) || row < 1 || row >= entries_->rows())
        return;
    serial_->setText(entries_->textMatrix(row, 1));
    serialIsForecast_ = false;
    const QDate dated = QDate::fromString(entries_->textMatrix(row, 2), QStringLiteral("dd-MMM-yyyy"));
    if (dated.isValid())
        date_->setDate(dated);
    // The head as the expense stored it; a renamed head keeps the stored name on saving again.
    const QString code = entries_->textMatrix(row, 3);
    const QString name = entries_->textMatrix(row, 4);
    int index = -1;
    for (int i = 0; i < head_->count() && index < 0; ++i)
        if (entryHeadCode(head_->itemText(i)) == qint64(leadingNumber(code)) &&
            entryHeadName(head_->itemText(i)) == name)
            index = i;
    if (index < 0) {
        head_->addItem(code + QStringLiteral("    ") + name);
        index = head_->count() - 1;
    }
    head_->setCurrentIndex(index);
    details_->setPlainText(entries_->textMatrix(row, 5));
    amount_->setText(entries_->textMatrix(row, 6));
}

void ExpenseWindow::deleteClicked() {
    const qint64 sno = qint64(leadingNumber(serial_->text()));
    if (!expenseExists(ctx_.db, sno))
        return;
    if (!ctx_.prompter.ask(this, QStringLiteral("Are you sure to delete this record?"), kCaption, Icon::Question,
                           Answer::No))
        return;
    deleteExpense(ctx_.db, sno);
    clearStep();
    refreshEntryList();
}

ExpenseSearch ExpenseWindow::search() const {
    ExpenseSearch s;
    s.byDate = byDate_->isChecked();
    s.from = from_->date();
    s.to = to_->date();
    s.byHead = byHead_->isChecked();
    s.head = codeOfListItem(searchHead_->currentText());
    return s;
}

void ExpenseWindow::showList() {
    const ExpenseSearch s = search();
    const BoundStatement list = expenseSearchList(s);
    results_->fill(ctx_.db, list.sql, list.binds, datesAt({1}));
    results_->setColAlignment(6, Qt::AlignRight); // amount
    const BoundStatement amounts = expenseSearchAmounts(s);
    resultsTotal_->setText(sumColumnFixed2(ctx_.db, amounts.sql, amounts.binds));
}

void ExpenseWindow::reportClicked() {
    try {
        const ExpenseSearch s = search();
        const BoundStatement list = expenseSearchList(s);
        const BoundStatement amounts = expenseSearchAmounts(s);
        resultsTotal_->setText(sumColumnFixed2(ctx_.db, amounts.sql, amounts.binds));
        const QString f = QStringLiteral("dd/MM/yyyy");
        ReportRequest request;
        request.layout = QStringLiteral("rptExp");
        request.statement = list.sql;
        request.binds = list.binds;
        request.heading = headingFlag_;
        request.labels.insert(QStringLiteral("Label1"), s.byDate ? QStringLiteral("From : ") + s.from.toString(f) +
                                                                       QStringLiteral("   To : ") + s.to.toString(f)
                                                                 : QStringLiteral("Date  : All"));
        request.labels.insert(QStringLiteral("Label2"),
                              s.byHead ? searchHead_->currentText() : QStringLiteral("Exp. Head  : All"));
        showReport(ctx_, this, request);
    } catch (const DbError& e) {
        qCWarning(lcDb).noquote() << e.text();
        ctx_.prompter.inform(this, e.text(), QStringLiteral("Error"), Icon::Critical);
    }
}

} // namespace velkor
