/*
 * Builds the expenses window as three tabs (expense entry with a dated list, search with its
 * report, and the head grid) and keeps every value and rule in ExpenseEditor. Widget edits flow
 * into the editor through input, setDate, chooseHead, chooseSearchHead and setSearch. The editor's
 * signals flow back to refill fields, combos, grids, totals and button rights. Commands that reach
 * the database go through run. The pages must be built before bindEditor connects their widgets,
 * and the editor is opened only after that, so the signals it sends on opening already reach the
 * widgets.
 */
#include "accounts/expense_window.h"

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

ExpenseWindow::ExpenseWindow(AppContext& ctx, QWidget* parent)
    : QWidget(parent), ctx_(ctx), editor_(ctx.db, ctx.session, ctx.prompter) {
    setObjectName(QStringLiteral("frmExpenses"));
    setWindowTitle(QStringLiteral("Expenses Details"));
    editor_.setDialogParent(this);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SST"));
    // Tabs are added in the order of ExpensePage, since the print button and pageRequested select
    // a tab by int(ExpensePage); reordering these lines would send them to the wrong page.
    tabs_->addTab(buildEntryPage(), QStringLiteral("Add Expenses"));
    tabs_->addTab(buildSearchPage(), QStringLiteral("Search and Report"));
    tabs_->addTab(buildHeadPage(), QStringLiteral("Expense Head"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);

    applyKeyConventions(this);
    // Must follow the three build calls: bindEditor connects to the member pointers they set,
    // which are still null before.
    bindEditor();
    // Every tab switch refills the head selections, wrapped in run like the other database
    // commands.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { run([&] { editor_.fillHeadSelections(); }); });

    // Opening comes after binding, because a signal the editor sent before its connections existed
    // would reach no widget.
    run([&] {
        editor_.open();
        heads_->load();
    });
}

void ExpenseWindow::run(const std::function<void()>& command) {
    guarded(ctx_, this, command);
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
    // Tab then moves focus to the next box instead of typing a tab character into the details.
    details_->setTabChangesFocus(true);
    details_->setMaximumHeight(80);
    amount_ = namedLineEdit(page, QStringLiteral("Text5"));
    // The amount box is limited to digits only when the editor declares a number rule for that
    // field; otherwise any text is accepted.
    if (const std::optional<NumberKind> rule = ExpenseEditor::numberRule(ExpenseField::amount))
        digitsOnly(amount_, *rule);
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

    connect(save_, &QPushButton::clicked, this, [this] { run([&] { editor_.save(); }); });
    // Edit and double-click both pass the grid row minus one: grid row 1 reaches loadRow as 0, and
    // an unset row of 0 reaches it as -1.
    connect(edit_, &QPushButton::clicked, this, [this] { editor_.loadRow(entries_->row() - 1); });
    connect(entries_, &Grid::rowDoubleClicked, this, [this](int row) { editor_.loadRow(row - 1); });
    connect(delete_, &QPushButton::clicked, this, [this] { run([&] { editor_.deleteCommand(); }); });
    connect(clear_, &QPushButton::clicked, this, [this] { run([&] { editor_.clearStep(); }); });
    // Print prints nothing itself; it only moves to the search tab, where Report produces the
    // report.
    connect(print_, &QPushButton::clicked, this, [this] { tabs_->setCurrentIndex(int(ExpensePage::search)); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Changing the from-date rebuilds the entry list through the editor; the editor's
    // listFromChanged echo sets this picker under a signal blocker, so the echo does not come back
    // here.
    connect(listFrom_, &QDateEdit::dateChanged, this, [this](const QDate& d) { run([&] { editor_.setListFrom(d); }); });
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
    // The dates and the head choice start disabled and are enabled only by their check boxes
    // below.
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
    connect(showList_, &QPushButton::clicked, this, [this] { run([&] { editor_.showList(); }); });
    // Not wrapped in run: the editor receives a callback that opens the report preview with this
    // window as parent.
    connect(report_, &QPushButton::clicked, this,
            [this] { editor_.report([this](const ReportRequest& r) { showReport(ctx_, this, r); }); });
    return page;
}

QWidget* ExpenseWindow::buildHeadPage() {
    auto* page = new QWidget;
    heads_ = new ExpenseHeadGrid(ctx_, page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heads_);
    return page;
}

// Maps a text field to its widget: details is a QPlainTextEdit, serial and amount are QLineEdits,
// and null comes back only for a value outside the enum.
QWidget* ExpenseWindow::box(ExpenseField f) const {
    switch (f) {
    case ExpenseField::serial: return serial_;
    case ExpenseField::details: return details_;
    case ExpenseField::amount: return amount_;
    }
    return nullptr;
}

void ExpenseWindow::bindEditor() {
    connect(serial_, &QLineEdit::textChanged, this,
            [this](const QString& t) { editor_.input(ExpenseField::serial, t); });
    connect(details_, &QPlainTextEdit::textChanged, this,
            [this] { editor_.input(ExpenseField::details, details_->toPlainText()); });
    connect(amount_, &QLineEdit::textChanged, this,
            [this](const QString& t) { editor_.input(ExpenseField::amount, t); });
    connect(date_, &QDateEdit::dateChanged, this, [this](const QDate& d) { editor_.setDate(d); });
    // The head combo's index goes to the editor; the editor's refill below blocks the combo's
    // signals, because clear and addItems change the index and would otherwise send -1 or a
    // passing index here.
    connect(head_, &QComboBox::currentIndexChanged, this, [this](int index) { editor_.chooseHead(index); });
    connect(searchHead_, &QComboBox::currentIndexChanged, this, [this](int index) { editor_.chooseSearchHead(index); });
    // Either check box or either date sends the whole search again; the search head travels
    // separately through chooseSearchHead.
    for (QCheckBox* check : {byDate_, byHead_})
        connect(check, &QCheckBox::toggled, this, &ExpenseWindow::sendSearch);
    for (QDateEdit* picker : {from_, to_})
        connect(picker, &QDateEdit::dateChanged, this, &ExpenseWindow::sendSearch);

    connect(&editor_, &ExpenseEditor::fieldChanged, this, &ExpenseWindow::showField);
    connect(&editor_, &ExpenseEditor::dateChanged, this, [this] { date_->setDate(editor_.date()); });
    connect(&editor_, &ExpenseEditor::headChanged, this, [this] {
        const QSignalBlocker blocker(head_);
        head_->clear();
        head_->addItems(editor_.headItems());
        head_->setCurrentIndex(editor_.headIndex());
    });
    connect(&editor_, &ExpenseEditor::searchHeadsChanged, this, [this] {
        const QSignalBlocker blocker(searchHead_);
        searchHead_->clear();
        searchHead_->addItems(editor_.searchHeadItems());
        searchHead_->setCurrentIndex(editor_.searchHeadIndex());
    });
    connect(&editor_, &ExpenseEditor::listFromChanged, this, [this] {
        const QSignalBlocker blocker(listFrom_);
        listFrom_->setDate(editor_.listFrom());
    });
    // Not blocked: setting a date that differs fires sendSearch, which reads the widgets and hands
    // the editor the same search back.
    connect(&editor_, &ExpenseEditor::searchChanged, this, [this] {
        from_->setDate(editor_.search().from);
        to_->setDate(editor_.search().to);
    });
    // The editor chooses which box gets focus next, for example the amount box after the details.
    connect(&editor_, &ExpenseEditor::focusRequested, this, [this](ExpenseFocus f) {
        switch (f) {
        case ExpenseFocus::details: details_->setFocus(); break;
        case ExpenseFocus::amount: amount_->setFocus(); break;
        case ExpenseFocus::clearCommand: clear_->setFocus(); break;
        }
    });
    connect(&editor_, &ExpenseEditor::pageRequested, this, [this](ExpensePage p) { tabs_->setCurrentIndex(int(p)); });
    connect(&editor_, &ExpenseEditor::entriesChanged, this, &ExpenseWindow::showEntries);
    connect(&editor_, &ExpenseEditor::resultsChanged, this, [this] {
        results_->fill(editor_.results());
        results_->setColAlignment(6, Qt::AlignRight); // amount
    });
    connect(&editor_, &ExpenseEditor::resultsTotalChanged, this,
            [this] { resultsTotal_->setText(editor_.resultsTotal()); });
    connect(&editor_, &ExpenseEditor::commandsChanged, this, &ExpenseWindow::showRights);
}

void ExpenseWindow::showField(ExpenseField f) {
    // Text is written only when it differs from what the box shows, so an echo of the user's own
    // typing does not rewrite the box and feed input again.
    const QString text = editor_.value(f);
    if (f == ExpenseField::details) {
        if (details_->toPlainText() != text)
            details_->setPlainText(text);
    } else if (auto* line = static_cast<QLineEdit*>(box(f)); line->text() != text) {
        line->setText(text);
    }
}

void ExpenseWindow::showRights() {
    // Buttons follow the editor's rights each time commandsChanged fires.
    save_->setEnabled(editor_.canSave());
    edit_->setEnabled(editor_.canEdit());
    delete_->setEnabled(editor_.canDelete());
    // Print, Show List and Report all follow the same report right.
    for (QPushButton* b : {print_, showList_, report_})
        b->setEnabled(editor_.canReport());
    // The head grid takes the same rights: add from canSave, change from canEdit, remove from
    // canDelete. It is reloaded only when setPermissions changes whether a blank new-head row
    // exists, for example when canSave turns false; a change that keeps that row as it was rereads
    // nothing.
    const bool hadNewRow = heads_->newRow() >= 0;
    heads_->setPermissions(editor_.canSave(), editor_.canEdit(), editor_.canDelete());
    if (hadNewRow != (heads_->newRow() >= 0))
        heads_->load();
}

void ExpenseWindow::showEntries() {
    entries_->fill(editor_.entries());
    entries_->setColAlignment(6, Qt::AlignRight); // amount
    // The total text is whatever the editor formats; the label starts as 0.00 until the first list
    // arrives.
    entriesTotal_->setText(editor_.entriesTotal());
}

void ExpenseWindow::sendSearch() {
    // Built from the check boxes and dates alone; every toggle or date change sends a full fresh
    // copy rather than the one field that moved.
    ExpenseSearch s;
    s.byDate = byDate_->isChecked();
    s.from = from_->date();
    s.to = to_->date();
    s.byHead = byHead_->isChecked();
    editor_.setSearch(s);
}

} // namespace velkor
