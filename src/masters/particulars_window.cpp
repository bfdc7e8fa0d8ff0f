/*
 * Builds the particulars window: four tab pages, each with entry boxes and a list, plus a column
 * of command buttons, all driven by a ParticularsEditor that holds the data and rules. bind pairs
 * each PartField with its widget: typing, choosing, tab changes and double-clicks go to the
 * editor, and the editor's signals come back to showField, showChoices, showList, showFocus and
 * showCommands, which only update widgets. The tab order matches MasterPage, so a tab index is
 * cast straight to a page. The constructor builds and binds before calling open, so the first
 * codes and lists reach the widgets.
 */
#include "masters/particulars_window.h"

#include "reports/report.h"
#include "reports/report_preview.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/keys.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velkor {

namespace {

QComboBox* makeChoice(QWidget* parent, const char* name) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    // The selections can only be chosen from.
    ignoreTyping(combo);
    return combo;
}

// Locked boxes hold the codes: they are read-only and never take the focus, so only the editor
// fills them.
QLineEdit* makeBox(QWidget* parent, const char* name, bool locked = false) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(locked);
    if (locked)
        box->setFocusPolicy(Qt::NoFocus);
    return box;
}

Grid* makeList(QWidget* parent, const char* name) {
    auto* grid = new Grid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setMinimumWidth(420);
    return grid;
}

// The form sits top-left at its natural height while the list takes the remaining width with
// stretch 1; reparenting the list makes the page its owner.
QWidget* pageWith(QFormLayout* form, Grid* list) {
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    auto* left = new QWidget(page);
    left->setLayout(form);
    left->setMinimumWidth(280);
    row->addWidget(left, 0, Qt::AlignTop);
    row->addWidget(list, 1);
    list->setParent(page);
    return page;
}

} // namespace

ParticularsWindow::ParticularsWindow(AppContext& ctx, QWidget* parent)
    : QWidget(parent), ctx_(ctx), editor_(ctx.db, ctx.session, ctx.prompter) {
    setObjectName(QStringLiteral("frmAdd"));
    setWindowTitle(QStringLiteral("Add Particulars"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    editor_.setDialogParent(this);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SST"));
    tabs_->addTab(buildCompanyPage(), QStringLiteral("Company"));
    tabs_->addTab(buildModelPage(), QStringLiteral("Model"));
    // Each party page gets its own widget object names and its code and name captions through
    // PartyNames.
    tabs_->addTab(buildPartyPage(supplier_, {"Text7", "Text6", "Text10", "Text11", "Text12", "Combo2", "Text17", "MSSp",
                                             "Supp. ID", "Name:"}),
                  QStringLiteral("Suppliers"));
    tabs_->addTab(buildPartyPage(customer_, {"Text9", "Text8", "Text13", "Text14", "Text15", "Combo3", "Text16", "MSCs",
                                             "Comp.ID:", "Company Name:"}),
                  QStringLiteral("Customers"));

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addWidget(buildButtons());
    // A fixed size: no window manager then offers to maximise it.
    setFixedSize(1000, 460);

    applyKeyConventions(this);
    // bind must come before open, or the first fieldChanged, listChanged and commandsChanged
    // signals would reach no widget.
    bind();
    editor_.open();
}

void ParticularsWindow::bind() {
    // Must follow the PartField order, since the loop below pairs index i with PartField(i).
    controls_ = {companyCode_,      companyName_,      modelCode_,       companySearch_,    modelCompany_,
                 modelName_,        supplier_.code,    supplier_.name,   supplier_.address, supplier_.contact,
                 supplier_.cnic,    supplier_.type,    supplier_.search, customer_.code,    customer_.name,
                 customer_.address, customer_.contact, customer_.cnic,   customer_.type,    customer_.search};
    for (int i = 0; i < kPartFieldCount; ++i) {
        const PartField f = PartField(i);
        if (auto* box = qobject_cast<QLineEdit*>(control(f)))
            connect(box, &QLineEdit::textChanged, this, [this, f](const QString& text) { editor_.input(f, text); });
        else if (auto* choice = qobject_cast<QComboBox*>(control(f))) {
            // Each choice is shown once from the editor before its signal is connected.
            showChoices(f);
            connect(choice, &QComboBox::currentIndexChanged, this, [this, f](int index) { editor_.choose(f, index); });
        }
    }
    for (MasterPage p : {MasterPage::Company, MasterPage::Model, MasterPage::Supplier, MasterPage::Customer})
        connect(listOf(p), &Grid::rowDoubleClicked, this, [this] { editor_.edit(chosenRow()); });
    // The tab index is cast straight to MasterPage.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) { editor_.showPage(MasterPage(tab)); });

    connect(&editor_, &ParticularsEditor::fieldChanged, this, &ParticularsWindow::showField);
    connect(&editor_, &ParticularsEditor::choicesChanged, this, &ParticularsWindow::showChoices);
    connect(&editor_, &ParticularsEditor::listChanged, this, &ParticularsWindow::showList);
    connect(&editor_, &ParticularsEditor::focusRequested, this, &ParticularsWindow::showFocus);
    connect(&editor_, &ParticularsEditor::commandsChanged, this, &ParticularsWindow::showCommands);
}

QWidget* ParticularsWindow::buildCompanyPage() {
    auto* form = new QFormLayout;
    companyCode_ = makeBox(this, "Text1", true);
    companyName_ = makeBox(this, "Text2");
    form->addRow(QStringLiteral("Comp.ID:"), companyCode_);
    form->addRow(QStringLiteral("Company Name:"), companyName_);
    companyList_ = makeList(this, "MSCt");
    return pageWith(form, companyList_);
}

QWidget* ParticularsWindow::buildModelPage() {
    auto* form = new QFormLayout;
    modelCode_ = makeBox(this, "Text3", true);
    companySearch_ = makeBox(this, "Text5");
    modelCompany_ = makeChoice(this, "Combo1");
    modelName_ = makeBox(this, "Text4");
    form->addRow(QStringLiteral("Mod. ID:"), modelCode_);
    form->addRow(QStringLiteral("Search:"), companySearch_);
    form->addRow(QStringLiteral("Company:"), modelCompany_);
    form->addRow(QStringLiteral("Model:"), modelName_);
    modelList_ = makeList(this, "MSDT");
    return pageWith(form, modelList_);
}

QWidget* ParticularsWindow::buildPartyPage(PartyPage& p, const PartyNames& n) {
    auto* form = new QFormLayout;
    p.code = makeBox(this, n.code, true);
    p.name = makeBox(this, n.name);
    p.address = makeBox(this, n.address);
    p.contact = makeBox(this, n.contact);
    p.cnic = makeBox(this, n.cnic);
    p.type = makeChoice(this, n.type);
    p.search = makeBox(this, n.search);
    form->addRow(QString::fromLatin1(n.codeLabel), p.code);
    form->addRow(QString::fromLatin1(n.nameLabel), p.name);
    form->addRow(QStringLiteral("Address:"), p.address);
    form->addRow(QStringLiteral("Contact #"), p.contact);
    form->addRow(QStringLiteral("CNIC:"), p.cnic);
    form->addRow(QStringLiteral("Type:"), p.type);
    form->addRow(QStringLiteral("Search by Name:"), p.search);
    p.list = makeList(this, n.list);
    return pageWith(form, p.list);
}

QWidget* ParticularsWindow::buildButtons() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, box);
        b->setObjectName(QString::fromLatin1(name));
        column->addWidget(b);
        return b;
    };
    saveButton_ = button("WanButton1", QStringLiteral("Save"));
    clearButton_ = button("WanButton2", QStringLiteral("Clear"));
    editButton_ = button("WanButton6", QStringLiteral("Edit"));
    editButton_->setToolTip(QStringLiteral("Update the selected record"));
    deleteButton_ = button("WanButton3", QStringLiteral("Delete"));
    reportButton_ = button("Command4", QStringLiteral("&Report"));
    closeButton_ = button("WanButton4", QStringLiteral("Close"));
    column->addStretch();

    // Save and Delete run through guarded; Clear, Edit and Report call the editor directly.
    connect(saveButton_, &QPushButton::clicked, this, [this] { guarded(ctx_, this, [this] { editor_.save(); }); });
    connect(clearButton_, &QPushButton::clicked, this, [this] { editor_.clear(); });
    connect(editButton_, &QPushButton::clicked, this, [this] { editor_.edit(chosenRow()); });
    connect(deleteButton_, &QPushButton::clicked, this,
            [this] { guarded(ctx_, this, [this] { editor_.remove(chosenRow()); }); });
    connect(reportButton_, &QPushButton::clicked, this, [this] { report(); });
    connect(closeButton_, &QPushButton::clicked, this, [this] { close(); });
    return box;
}

void ParticularsWindow::showPage(int tab) {
    if (tab < 0 || tab >= tabs_->count())
        return;
    // When the tab is already current, currentChanged would not fire, so the editor is told
    // directly; otherwise the tab change reaches it through currentChanged.
    if (tabs_->currentIndex() == tab) {
        editor_.showPage(MasterPage(tab));
    } else {
        tabs_->setCurrentIndex(tab);
    }
}

void ParticularsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centred on the screen once, before it is first mapped, whoever owns it.
    if (centred_)
        return;
    centred_ = true;
    const QScreen* s = screen();
    if (!s)
        return;
    const QRect free = s->availableGeometry();
    QRect frame = frameGeometry();
    // The frame is centred on the screen's free area, for example a 1000 by 460 window on a 1920
    // by 1040 area gets its top-left at 460, 290.
    frame.moveCenter(free.center());
    // Never over the main window's menus and toolbar while there is room below them.
    if (const auto* main = qobject_cast<QMainWindow*>(parentWidget()); main && main->centralWidget()) {
        const int workTop = main->centralWidget()->mapToGlobal(QPoint(0, 0)).y();
        // The frame moves down to the main window's work area only when it still fits above the
        // free area's bottom: with workTop 100, a height of 460 and bottom 1079, 560 is at most
        // 1080, so it moves.
        if (frame.top() < workTop && workTop + frame.height() <= free.bottom() + 1)
            frame.moveTop(workTop);
    }
    move(frame.topLeft());
}

Grid* ParticularsWindow::listOf(MasterPage p) const {
    switch (p) {
    case MasterPage::Company: return companyList_;
    case MasterPage::Model: return modelList_;
    case MasterPage::Supplier: return supplier_.list;
    case MasterPage::Customer: return customer_.list;
    }
    return nullptr;
}

int ParticularsWindow::chosenRow() const {
    const Grid* list = listOf(editor_.page());
    // Grid rows are one above list rows: grid row 1 is list row 0. A grid with fewer than 2 rows
    // has no data and gives -1, which the editor ignores.
    return list->rows() < 2 ? -1 : list->row() - 1;
}

void ParticularsWindow::showField(PartField f) {
    auto* box = qobject_cast<QLineEdit*>(control(f));
    // An unchanged text is skipped, so no textChanged goes back to the editor.
    if (box && box->text() != editor_.value(f))
        box->setText(editor_.value(f));
}

void ParticularsWindow::showChoices(PartField f) {
    auto* choice = qobject_cast<QComboBox*>(control(f));
    if (!choice)
        return;
    // Blocked so that rebuilding the items and setting the index does not call choose back into
    // the editor.
    const QSignalBlocker quiet(choice);
    QStringList shown;
    for (int i = 0; i < choice->count(); ++i)
        shown << choice->itemText(i);
    // Items are rebuilt only when they differ, so an unchanged list just gets its index set.
    if (shown != editor_.choices(f)) {
        choice->clear();
        choice->addItems(editor_.choices(f));
    }
    choice->setCurrentIndex(editor_.chosen(f));
}

void ParticularsWindow::showList(MasterPage p) {
    Grid* list = listOf(p);
    const GridData& data = editor_.list(p);
    list->fill(data);
    // The supplier's type is kept for Edit, out of sight.
    if (const int typ = data.column(QStringLiteral("Typ")); typ >= 0)
        list->setColWidth(typ + 1, 0);
    // Selects the first data row after every fill.
    list->setRow(1);
}

void ParticularsWindow::showFocus(PartField f, bool selectAll) {
    control(f)->setFocus();
    if (auto* box = qobject_cast<QLineEdit*>(control(f)); box && selectAll)
        box->selectAll();
}

void ParticularsWindow::showCommands() {
    saveButton_->setEnabled(editor_.canSave());
    editButton_->setEnabled(editor_.canEdit());
    deleteButton_->setEnabled(editor_.canDelete());
    reportButton_->setEnabled(editor_.canReport());
}

void ParticularsWindow::report() {
    const MasterReport r = editor_.report();
    ReportRequest request;
    request.layout = r.layout;
    request.statement = r.statement;
    request.heading = editor_.headingFlag();
    // The context is kept in a local so that nothing is read from this window's members after
    // close.
    AppContext& ctx = ctx_;
    // The window goes first; the report then stands on its own.
    close();
    showReport(ctx, nullptr, request);
}

} // namespace velkor
