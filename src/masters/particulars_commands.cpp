// The commands of the particulars window: Save, Edit, Delete and Report per page.
#include "masters/particulars_window.h"

#include "data/database.h"
#include "data/query_ops.h"
#include "reports/report_preview.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/keys.h"
#include "ui/prompter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace velkor {

namespace {

// The row of a list the commands act on: its current data row, or 0.
int chosenRow(const Grid* list) {
    // With fewer than 2 rows there is no data row, so 0 is returned and callers stop; otherwise
    // the current row is used.
    return list->rows() < 2 ? 0 : list->row();
}

} // namespace

// Whitespace alone counts as empty. On true the user has been told and the field has focus, and
// the caller stops the save.
bool ParticularsWindow::refuseEmpty(QWidget* field, const QString& text, const QString& message,
                                    const QString& caption) {
    if (!text.trimmed().isEmpty())
        return false;
    ctx_.prompter.inform(this, message, caption, Icon::Exclamation);
    field->setFocus();
    return true;
}

void ParticularsWindow::save() {
    guarded(ctx_, this, [&] {
        switch (page()) {
        case MasterPage::Company: saveCompanyPage(); break;
        case MasterPage::Model: saveModelPage(); break;
        case MasterPage::Supplier:
        case MasterPage::Customer: savePartyPage(page()); break;
        }
    });
}

void ParticularsWindow::saveCompanyPage() {
    // A blank code is filled with the next free code before the name is checked, so the proposed
    // code stays shown even when the save is refused.
    if (companyCode_->text().trimmed().isEmpty())
        companyCode_->setText(QString::number(nextMasterCode(ctx_.db, MasterPage::Company)));
    if (refuseEmpty(companyName_, companyName_->text(), QStringLiteral("Enter Company Name please."),
                    QStringLiteral("Company")))
        return;
    // An empty result stops the save without writing anything.
    const std::optional<qint64> code = numberIn(ctx_, companyCode_, QStringLiteral("Comp.ID"), NumberKind::Code);
    if (!code)
        return;
    saveCompany(ctx_.db, *code, companyName_->text().trimmed());
    // The list is reloaded without a filter, and the model page's company choice is refreshed so
    // that it shows the saved name.
    fillList(MasterPage::Company, QString());
    refreshCompanyChoice();
}

void ParticularsWindow::saveModelPage() {
    if (modelCode_->text().trimmed().isEmpty())
        modelCode_->setText(QString::number(nextMasterCode(ctx_.db, MasterPage::Model)));
    if (refuseEmpty(modelCompany_, modelCompany_->currentText(), QStringLiteral("Enter Company Name please."),
                    QStringLiteral("Company")))
        return;
    if (refuseEmpty(modelName_, modelName_->text(), QStringLiteral("Enter Model Name please."),
                    QStringLiteral("Model")))
        return;
    const std::optional<qint64> code = numberIn(ctx_, modelCode_, QStringLiteral("Mod. ID"), NumberKind::Code);
    if (!code)
        return;
    // The company code is parsed from the choice text "code     name".
    saveModel(ctx_.db, *code, companyCodeOfChoice(modelCompany_->currentText()), modelName_->text().trimmed());
    fillList(MasterPage::Model, QString());
}

void ParticularsWindow::savePartyPage(MasterPage which) {
    PartyPage& p = partyPage(which);
    if (p.code->text().trimmed().isEmpty())
        p.code->setText(QString::number(nextMasterCode(ctx_.db, which)));
    // The fields are checked in this order; the first blank one is reported and focused.
    const struct {
        QLineEdit* box;
        const char* message;
        const char* caption;
    } checks[] = {
        {p.name, "Enter Name please.", "Name"},
        {p.address, "Enter Address please.", "Address"},
        {p.contact, "Enter Contact please.", "Contact"},
        {p.cnic, "Enter CNIC please.", "CNIC"},
    };
    for (const auto& c : checks)
        if (refuseEmpty(c.box, c.box->text(), QString::fromLatin1(c.message), QString::fromLatin1(c.caption)))
            return;
    const QString field = which == MasterPage::Supplier ? QStringLiteral("Supp. ID") : QStringLiteral("Comp.ID");
    const std::optional<qint64> code = numberIn(ctx_, p.code, field, NumberKind::Code);
    if (!code)
        return;
    PartyDetails details;
    details.name = p.name->text().trimmed();
    details.address = p.address->text().trimmed();
    details.contact = p.contact->text().trimmed();
    details.cnic = p.cnic->text().trimmed();
    // The type is the first digit of the choice: 0 regular, 1 counter.
    details.type = partyTypeOfChoice(p.type->currentText());
    const PartySave saved = saveParty(ctx_.db, which, *code, details);
    // The switch to counter was refused: the balance is shown, the type field gets focus and the
    // list is not reloaded.
    if (!saved.saved) {
        ctx_.prompter.inform(
            this,
            QStringLiteral("This %1 has a balance of %2. A party with a balance cannot become Counter.")
                .arg(which == MasterPage::Supplier ? QStringLiteral("supplier") : QStringLiteral("customer"),
                     plainNumber(saved.balance)),
            QStringLiteral("Type"), Icon::Exclamation);
        p.type->setFocus();
        return;
    }
    // Unlike the company and model pages, the party page keeps its search text when the list is
    // reloaded.
    fillList(which, p.search->text().trimmed());
}

void ParticularsWindow::editSelected() {
    const MasterPage p = page();
    const Grid* list = listOf(p);
    const int r = chosenRow(list);
    if (r < 1)
        return;
    auto cell = [&](int c) { return list->textMatrix(r, c); };
    switch (p) {
    case MasterPage::Company:
        companyCode_->setText(cell(1));
        companyName_->setText(cell(2));
        companyName_->setFocus();
        break;
    case MasterPage::Model: {
        modelCode_->setText(cell(1));
        modelName_->setText(cell(2));
        // The model's company, even when the search has narrowed the selection.
        const qint64 company = list->value(r, 3).toLongLong();
        int index = -1;
        for (int i = 0; i < modelCompany_->count(); ++i)
            if (companyCodeOfChoice(modelCompany_->itemText(i)) == company && index < 0)
                index = i;
        if (index < 0) {
            modelCompany_->addItem(cell(3) + QStringLiteral("     ") + cell(4));
            index = modelCompany_->count() - 1;
        }
        modelCompany_->setCurrentIndex(index);
        modelCompany_->setFocus();
        break;
    }
    case MasterPage::Supplier:
    case MasterPage::Customer: {
        PartyPage& party = partyPage(p);
        party.code->setText(cell(1));
        party.name->setText(cell(2));
        party.address->setText(cell(3));
        party.contact->setText(cell(4));
        party.cnic->setText(cell(5));
        // The customer list carries no type: it is read from the customer row.
        int type = 0;
        if (p == MasterPage::Supplier) {
            // Column 7 of the supplier list is Typ.
            type = list->value(r, 7).toInt();
        } else {
            guarded(ctx_, this, [&] {
                type = lookupValue(ctx_.db, QStringLiteral("Customer"), QStringLiteral("Typ"),
                                   QStringLiteral("CID = ?"), {list->value(r, 1).toLongLong()})
                           .toInt();
            });
        }
        // Any non-zero type selects the second entry, Counter.
        party.type->setCurrentIndex(type == 0 ? 0 : 1);
        party.name->setFocus();
        break;
    }
    }
}

void ParticularsWindow::deleteSelected() {
    const MasterPage p = page();
    const Grid* list = listOf(p);
    const int r = chosenRow(list);
    if (r < 1)
        return;
    const qint64 code = list->value(r, 1).toLongLong();
    guarded(ctx_, this, [&] {
        // A referenced row is left without any question; deleteMaster checks again before
        // deleting, and its result is not used.
        if (isMasterReferenced(ctx_.db, p, code))
            return;
        if (!ctx_.prompter.ask(this, QStringLiteral("Do you want to delete this record?"), QStringLiteral("Delete"),
                               Icon::Question, Answer::No))
            return;
        deleteMaster(ctx_.db, p, code);
        fillList(p, QString());
        // Deleting a company also refreshes the model page's company choice.
        if (p == MasterPage::Company)
            refreshCompanyChoice();
    });
}

void ParticularsWindow::report() {
    const MasterReport r = masterReport(page());
    ReportRequest request;
    request.layout = r.layout;
    request.statement = r.statement;
    request.heading = heading_;
    // The context is held in a local reference so that showReport does not reach it through the
    // window that close() has just closed; the report gets no parent window.
    AppContext& ctx = ctx_;
    // The window goes first; the report then stands on its own.
    close();
    showReport(ctx, nullptr, request);
}

} // namespace velkor
