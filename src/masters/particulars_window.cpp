#include "masters/particulars_window.h"

#include "data/database.h"
#include "data/query_ops.h"
#include "reports/report.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/keys.h"
#include "users/session.h"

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

const QStringList kTypeItems{QStringLiteral("0        Regular"), QStringLiteral("1        Counter")};

QComboBox* makeChoice(QWidget* parent, const char* name) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    // The selections can only be chosen from.
    ignoreTyping(combo);
    return combo;
}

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

ParticularsWindow::ParticularsWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("frmAdd"));
    setWindowTitle(QStringLiteral("Add Particulars"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SST"));
    tabs_->addTab(buildCompanyPage(), QStringLiteral("Company"));
    tabs_->addTab(buildModelPage(), QStringLiteral("Model"));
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
    connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        if (QWidget* f = firstField(page()))
            f->setFocus();
    });

    clearStep();
    // Opening lists every row and every company, whatever the search boxes held.
    guarded(ctx_, this, [&] {
        for (int p = 0; p < 4; ++p)
            fillList(MasterPage(p), QString());
        fillCompanyChoice(QString());
    });
}

QWidget* ParticularsWindow::buildCompanyPage() {
    auto* form = new QFormLayout;
    companyCode_ = makeBox(this, "Text1", true);
    companyName_ = makeBox(this, "Text2");
    form->addRow(QStringLiteral("Comp.ID:"), companyCode_);
    form->addRow(QStringLiteral("Company Name:"), companyName_);
    companyList_ = makeList(this, "MSCt");
    connect(companyList_, &Grid::rowDoubleClicked, this, [this] { editSelected(); });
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
    connect(companySearch_, &QLineEdit::textChanged, this,
            [this](const QString& text) { guarded(ctx_, this, [&] { fillCompanyChoice(text.trimmed()); }); });
    connect(modelList_, &Grid::rowDoubleClicked, this, [this] { editSelected(); });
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
    p.type->addItems(kTypeItems);
    p.search = makeBox(this, n.search);
    form->addRow(QString::fromLatin1(n.codeLabel), p.code);
    form->addRow(QString::fromLatin1(n.nameLabel), p.name);
    form->addRow(QStringLiteral("Address:"), p.address);
    form->addRow(QStringLiteral("Contact #"), p.contact);
    form->addRow(QStringLiteral("CNIC:"), p.cnic);
    form->addRow(QStringLiteral("Type:"), p.type);
    form->addRow(QStringLiteral("Search by Name:"), p.search);
    p.list = makeList(this, n.list);
    const MasterPage which = &p == &supplier_ ? MasterPage::Supplier : MasterPage::Customer;
    connect(p.search, &QLineEdit::textChanged, this,
            [this, which](const QString& text) { guarded(ctx_, this, [&] { fillList(which, text.trimmed()); }); });
    connect(p.list, &Grid::rowDoubleClicked, this, [this] { editSelected(); });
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

    connect(saveButton_, &QPushButton::clicked, this, [this] { save(); });
    connect(clearButton_, &QPushButton::clicked, this, [this] { clearStep(); });
    connect(editButton_, &QPushButton::clicked, this, [this] { editSelected(); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(reportButton_, &QPushButton::clicked, this, [this] { report(); });
    connect(closeButton_, &QPushButton::clicked, this, [this] { close(); });
    return box;
}

void ParticularsWindow::showPage(int tab) {
    if (tab < 0 || tab >= tabs_->count())
        return;
    if (tabs_->currentIndex() == tab) {
        if (QWidget* f = firstField(page()))
            f->setFocus();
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
    frame.moveCenter(free.center());
    // Never over the main window's menus and toolbar while there is room below them.
    if (const auto* main = qobject_cast<QMainWindow*>(parentWidget()); main && main->centralWidget()) {
        const int workTop = main->centralWidget()->mapToGlobal(QPoint(0, 0)).y();
        if (frame.top() < workTop && workTop + frame.height() <= free.bottom() + 1)
            frame.moveTop(workTop);
    }
    move(frame.topLeft());
}

MasterPage ParticularsWindow::page() const {
    return MasterPage(tabs_->currentIndex());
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

ParticularsWindow::PartyPage& ParticularsWindow::partyPage(MasterPage p) {
    return p == MasterPage::Supplier ? supplier_ : customer_;
}

QWidget* ParticularsWindow::firstField(MasterPage p) const {
    switch (p) {
    case MasterPage::Company: return companyName_;
    case MasterPage::Model: return companySearch_;
    case MasterPage::Supplier: return supplier_.name;
    case MasterPage::Customer: return customer_.name;
    }
    return nullptr;
}

void ParticularsWindow::clearStep() {
    for (QLineEdit* box : findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(box->parentWidget()))
            box->clear();
    // A new party is a regular one unless chosen otherwise.
    supplier_.type->setCurrentIndex(0);
    customer_.type->setCurrentIndex(0);
    // A failing step is shown and leaves the rest of the window usable.
    guarded(ctx_, this, [&] {
        companyCode_->setText(QString::number(nextMasterCode(ctx_.db, MasterPage::Company)));
        modelCode_->setText(QString::number(nextMasterCode(ctx_.db, MasterPage::Model)));
        supplier_.code->setText(QString::number(nextMasterCode(ctx_.db, MasterPage::Supplier)));
        customer_.code->setText(QString::number(nextMasterCode(ctx_.db, MasterPage::Customer)));
        heading_ = headingFlag(ctx_.db, 1);
    });
    if (QWidget* f = firstField(page()))
        f->setFocus();
    applyRights();
}

void ParticularsWindow::applyRights() {
    const Session& s = ctx_.session;
    saveButton_->setEnabled(s.can(MasterTables, Right::Save));
    editButton_->setEnabled(s.can(MasterTables, Right::Delete));
    deleteButton_->setEnabled(s.can(MasterTables, Right::Delete));
    reportButton_->setEnabled(s.can(MasterTables, Right::Reports));
}

void ParticularsWindow::fillList(MasterPage p, const QString& filter) {
    Grid* list = listOf(p);
    list->fill(ctx_.db, masterListStatement(p), masterListBinds(filter));
    if (p == MasterPage::Supplier)
        list->setColWidth(7, 0);
    list->setRow(1);
}

void ParticularsWindow::fillCompanyChoice(const QString& filter) {
    setListItems(modelCompany_, listItems(ctx_.db, companyChoiceStatement(), true, false, masterListBinds(filter)));
}

// A company saved or deleted on the first page shows at once in the model page's choice,
// which keeps the company chosen there while it still exists.
void ParticularsWindow::refreshCompanyChoice() {
    const qint64 chosen = modelCompany_->currentIndex() >= 0 ? companyCodeOfChoice(modelCompany_->currentText()) : -1;
    fillCompanyChoice(companySearch_->text().trimmed());
    for (int i = 0; i < modelCompany_->count(); ++i)
        if (companyCodeOfChoice(modelCompany_->itemText(i)) == chosen) {
            modelCompany_->setCurrentIndex(i);
            return;
        }
}

} // namespace velkor
