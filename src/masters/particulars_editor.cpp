/*
 * Holds the data and rules of the four master pages (companies, models, suppliers and customers)
 * apart from any widget: field texts, choice items with their chosen index, each page's list and
 * its State. User actions arrive through input, choose and showPage. Commands (open, clear, save,
 * edit, remove) read and write the database and report every change through the fieldChanged,
 * choicesChanged, listChanged, focusRequested and commandsChanged signals, which a window mirrors.
 * Messages and database errors go to the prompter over dialogParent_. The supplier and customer
 * pages share one code path, told apart by the PartyFields tables.
 */
#include "masters/particulars_editor.h"

#include "data/database.h"
#include "data/number_rule.h"
#include "reports/report.h"
#include "users/session.h"

namespace velkor {

namespace {

using F = PartField;

// The two party types: index 0 is regular and index 1 is counter, and editParty maps a stored type
// onto these indices.
const QStringList& typeItems() {
    static const QStringList items{QStringLiteral("0        Regular"), QStringLiteral("1        Counter")};
    return items;
}

// Lets the supplier and customer pages share their save and edit code: each table names the page's
// fields, the list column the name is read from, the caption used for code errors, and the word
// used in the balance message.
struct PartyFields {
    F code, name, address, contact, cnic, type, search;
    const char* nameColumn;
    const char* codeCaption;
    const char* kind; // as the balance refusal names the party
};

// Returns one of two static tables; any page other than Supplier gets the customer table, so
// callers pass only the two party pages.
const PartyFields& partyFields(MasterPage page) {
    static const PartyFields supplier{F::supplierCode, F::supplierName, F::supplierAddress, F::supplierContact,
                                      F::supplierCnic, F::supplierType, F::supplierSearch,  "SName",
                                      "Supp. ID",      "supplier"};
    static const PartyFields customer{F::customerCode, F::customerName, F::customerAddress, F::customerContact,
                                      F::customerCnic, F::customerType, F::customerSearch,  "CName",
                                      "Comp.ID",       "customer"};
    return page == MasterPage::Supplier ? supplier : customer;
}

// The three fields whose value is the chosen item of a list rather than typed text; input and set
// ignore them, and choose accepts only them.
bool isChoice(F f) {
    return f == F::modelCompany || f == F::supplierType || f == F::customerType;
}

// The field holding a page's code, which clear fills with the next free code; the trailing return
// only covers a value outside the four pages.
F codeField(MasterPage page) {
    switch (page) {
    case MasterPage::Company: return F::companyCode;
    case MasterPage::Model: return F::modelCode;
    case MasterPage::Supplier:
    case MasterPage::Customer: return partyFields(page).code;
    }
    return F::companyCode;
}

QString str(const char* s) {
    return QString::fromLatin1(s);
}

} // namespace

// Every choice starts with nothing chosen (-1); the two type choices are then filled and set to
// their first item.
ParticularsEditor::ParticularsEditor(Database& db, const Session& session, Prompter& prompter, QObject* parent)
    : QObject(parent), db_(db), session_(session), prompter_(prompter) {
    chosen_.fill(-1);
    // A new party is a regular one unless chosen otherwise.
    for (F f : {F::supplierType, F::customerType}) {
        choices_[size_t(f)] = typeItems();
        chosen_[size_t(f)] = 0;
    }
}

// A choice field's value is the text of its chosen item, or empty when the index is -1 or out of
// range, for example after setChoices with an empty list.
QString ParticularsEditor::value(PartField f) const {
    if (!isChoice(f))
        return values_[size_t(f)];
    const int i = chosen_[size_t(f)];
    const QStringList& items = choices_[size_t(f)];
    return i >= 0 && i < items.size() ? items[i] : QString();
}

const QStringList& ParticularsEditor::choices(PartField f) const {
    return choices_[size_t(f)];
}

int ParticularsEditor::chosen(PartField f) const {
    return chosen_[size_t(f)];
}

// The model page starts at the company search box, which feeds the company choice below it.
PartField ParticularsEditor::firstField(MasterPage page) {
    switch (page) {
    case MasterPage::Company: return F::companyName;
    case MasterPage::Model: return F::companySearch;
    case MasterPage::Supplier:
    case MasterPage::Customer: return partyFields(page).name;
    }
    return F::companyName;
}

// Rights are read from the session on each call, so the buttons follow a change of rights once
// commandsChanged is emitted.
bool ParticularsEditor::canSave() const {
    return session_.can(MasterTables, Right::Save);
}
bool ParticularsEditor::canEdit() const {
    return session_.can(MasterTables, Right::Delete);
}
bool ParticularsEditor::canDelete() const {
    return session_.can(MasterTables, Right::Delete);
}
bool ParticularsEditor::canReport() const {
    return session_.can(MasterTables, Right::Reports);
}

// Called for typing. An unchanged text is dropped, so the textChanged echo of showField's own
// setText ends here. No fieldChanged is emitted because the text came from the widget, but a
// search field still refills its list.
void ParticularsEditor::input(PartField f, const QString& text) {
    if (isChoice(f) || values_[size_t(f)] == text)
        return;
    values_[size_t(f)] = text;
    searchChanged(f);
}

// An index outside the items, such as -1 from an emptied combo, is stored as -1, meaning nothing
// chosen.
void ParticularsEditor::choose(PartField f, int index) {
    if (!isChoice(f))
        return;
    chosen_[size_t(f)] = index >= 0 && index < choices_[size_t(f)].size() ? index : -1;
}

// Only records the page and moves the focus; no list is refilled.
void ParticularsEditor::showPage(MasterPage page) {
    page_ = page;
    focus(firstField(page));
}

// The editor's own change of a field: unlike input it emits fieldChanged so the window shows the
// text, and it then runs searchChanged, so setting a search field also refills its list.
void ParticularsEditor::set(PartField f, const QString& text) {
    if (isChoice(f) || values_[size_t(f)] == text)
        return;
    values_[size_t(f)] = text;
    emit fieldChanged(f);
    searchChanged(f);
}

// Takes the items and index as given, with no range check; value() later treats an out-of-range
// index as nothing chosen.
void ParticularsEditor::setChoices(PartField f, QStringList items, int index) {
    choices_[size_t(f)] = std::move(items);
    chosen_[size_t(f)] = index;
    emit choicesChanged(f);
}

// Every change of a search refills what it searches, each failure shown on its own.
void ParticularsEditor::searchChanged(PartField f) {
    // Fields other than the three search boxes pass all three tests and do nothing. The filter is
    // trimmed, so " ab " searches for "ab".
    const QString filter = trimmed(f);
    if (f == F::companySearch)
        showingErrors(prompter_, dialogParent_, [&] { fillCompanyChoice(filter); });
    else if (f == F::supplierSearch)
        showingErrors(prompter_, dialogParent_, [&] { fillList(MasterPage::Supplier, filter); });
    else if (f == F::customerSearch)
        showingErrors(prompter_, dialogParent_, [&] { fillList(MasterPage::Customer, filter); });
}

void ParticularsEditor::open() {
    clear();
    // Opening lists every row and every company, whatever the search boxes held.
    showingErrors(prompter_, dialogParent_, [&] {
        // Casts 0 to 3 to MasterPage, matching the four slots of lists_ and states_. A DbError
        // rethrown by fillList leaves this lambda, so the fills after the failing one do not run.
        for (int p = 0; p < 4; ++p)
            fillList(MasterPage(p), QString());
        fillCompanyChoice(QString());
    });
}

// set skips the choice fields, so the two type choices are reset separately, while modelCompany
// keeps its items. A search box that held text is emptied here, and through searchChanged its list
// is refilled.
void ParticularsEditor::clear() {
    for (int f = 0; f < kPartFieldCount; ++f)
        set(F(f), QString());
    for (F f : {F::supplierType, F::customerType})
        setChoices(f, typeItems(), 0);
    states_.fill(State::fresh);
    // A failing step is shown and leaves the rest of the window usable.
    showingErrors(prompter_, dialogParent_, [&] {
        // Each page's code box gets the next free code. An error stops the remaining codes and the
        // heading read, but the focus and commandsChanged below still run.
        for (int p = 0; p < 4; ++p)
            set(codeField(MasterPage(p)), QString::number(nextMasterCode(db_, MasterPage(p))));
        heading_ = velkor::headingFlag(db_, 1);
    });
    focus(firstField(page_));
    // The window re-reads the rights on this signal, so clear is also how the buttons first get
    // their enabled state.
    emit commandsChanged();
}

void ParticularsEditor::fillList(MasterPage page, const QString& filter) {
    // On a database error the list is emptied and listChanged is still emitted, so the window
    // never keeps rows from an earlier filter; the error is then rethrown to the caller.
    try {
        lists_[size_t(page)] = queryValues(db_, masterListStatement(page), masterListBinds(filter));
    } catch (const DbError&) {
        lists_[size_t(page)] = {};
        emit listChanged(page);
        throw;
    }
    emit listChanged(page);
}

// Filling always chooses the first company, or none when the result is empty; refreshCompanyChoice
// restores an earlier choice afterwards.
void ParticularsEditor::fillCompanyChoice(const QString& filter) {
    QStringList items = listItems(db_, companyChoiceStatement(), true, false, masterListBinds(filter));
    const int first = items.isEmpty() ? -1 : 0;
    setChoices(F::modelCompany, std::move(items), first);
}

// A company saved or deleted on the first page shows at once in the model page's choice,
// which keeps the company chosen there while it still exists.
void ParticularsEditor::refreshCompanyChoice() {
    // The chosen company is remembered by its code, because its index can shift when the list is
    // refilled with the current search text. When that code is gone from the new items, the
    // first-item choice made by fillCompanyChoice stands.
    const qint64 company = chosen(F::modelCompany) >= 0 ? companyCodeOfChoice(value(F::modelCompany)) : -1;
    fillCompanyChoice(trimmed(F::companySearch));
    const QStringList& items = choices(F::modelCompany);
    for (int i = 0; i < items.size(); ++i)
        if (companyCodeOfChoice(items[i]) == company) {
            chosen_[size_t(F::modelCompany)] = i;
            emit choicesChanged(F::modelCompany);
            return;
        }
}

// Returns true when the field is blank after trimming, having shown the message and moved the
// focus there; a text of only spaces counts as blank.
bool ParticularsEditor::refuseEmpty(PartField f, const QString& message, const QString& caption) {
    if (!trimmed(f).isEmpty())
        return false;
    prompter_.inform(dialogParent_, message, caption, Icon::Exclamation);
    focus(f);
    return true;
}

// Parses the untrimmed text as a code. On failure it shows the number rule for the caption,
// focuses the box with its text selected and returns nullopt.
std::optional<qint64> ParticularsEditor::code(PartField f, const QString& caption) {
    const std::optional<qint64> parsed = parseNumber(value(f), NumberKind::Code);
    if (!parsed) {
        prompter_.inform(dialogParent_, numberRuleMessage(caption, NumberKind::Code), caption, Icon::Exclamation);
        focus(f, true);
    }
    return parsed;
}

void ParticularsEditor::save() {
    // Without the Save right nothing happens, and no message is shown.
    if (!canSave())
        return;
    switch (page_) {
    case MasterPage::Company: saveCompanyPage(); break;
    case MasterPage::Model: saveModelPage(); break;
    case MasterPage::Supplier:
    case MasterPage::Customer: savePartyPage(page_); break;
    }
}

void ParticularsEditor::saveCompanyPage() {
    // A blank code box gets the next free code before validation, so a refused save still leaves a
    // code showing.
    if (trimmed(F::companyCode).isEmpty())
        set(F::companyCode, QString::number(nextMasterCode(db_, MasterPage::Company)));
    if (refuseEmpty(F::companyName, QStringLiteral("Enter Company Name please."), QStringLiteral("Company")))
        return;
    const std::optional<qint64> c = code(F::companyCode, QStringLiteral("Comp.ID"));
    if (!c)
        return;
    // The state and the list change only after the save returns; if saveCompany throws, they stay
    // as they were.
    saveCompany(db_, *c, trimmed(F::companyName));
    states_[size_t(MasterPage::Company)] = State::saved;
    fillList(MasterPage::Company, QString());
    // The model page's company choice is refreshed so that a new or renamed company appears there.
    refreshCompanyChoice();
}

void ParticularsEditor::saveModelPage() {
    if (trimmed(F::modelCode).isEmpty())
        set(F::modelCode, QString::number(nextMasterCode(db_, MasterPage::Model)));
    // modelCompany's value is the text of its chosen item, so this refuses when no company is
    // chosen.
    if (refuseEmpty(F::modelCompany, QStringLiteral("Enter Company Name please."), QStringLiteral("Company")))
        return;
    if (refuseEmpty(F::modelName, QStringLiteral("Enter Model Name please."), QStringLiteral("Model")))
        return;
    const std::optional<qint64> c = code(F::modelCode, QStringLiteral("Mod. ID"));
    if (!c)
        return;
    saveModel(db_, *c, companyCodeOfChoice(value(F::modelCompany)), trimmed(F::modelName));
    states_[size_t(MasterPage::Model)] = State::saved;
    fillList(MasterPage::Model, QString());
}

void ParticularsEditor::savePartyPage(MasterPage page) {
    const PartyFields& p = partyFields(page);
    if (trimmed(p.code).isEmpty())
        set(p.code, QString::number(nextMasterCode(db_, page)));
    // The checks run in this order and stop at the first blank field: with the name filled and the
    // address blank, only the Address message is shown and the code is not yet parsed.
    const struct {
        F field;
        const char* message;
        const char* caption;
    } checks[] = {
        {p.name, "Enter Name please.", "Name"},
        {p.address, "Enter Address please.", "Address"},
        {p.contact, "Enter Contact please.", "Contact"},
        {p.cnic, "Enter CNIC please.", "CNIC"},
    };
    for (const auto& c : checks)
        if (refuseEmpty(c.field, str(c.message), str(c.caption)))
            return;
    const std::optional<qint64> c = code(p.code, str(p.codeCaption));
    if (!c)
        return;
    PartyDetails details;
    details.name = trimmed(p.name);
    details.address = trimmed(p.address);
    details.contact = trimmed(p.contact);
    details.cnic = trimmed(p.cnic);
    details.type = partyTypeOfChoice(value(p.type));
    const PartySave saved = saveParty(db_, page, *c, details);
    // saveParty may decline to store the row; the balance it reports goes into the message, the
    // focus moves to the type choice, and the state stays as it was.
    if (!saved.saved) {
        prompter_.inform(dialogParent_,
                         QStringLiteral("This %1 has a balance of %2. A party with a balance cannot become Counter.")
                             .arg(str(p.kind), plainNumber(saved.balance)),
                         QStringLiteral("Type"), Icon::Exclamation);
        focus(p.type);
        return;
    }
    states_[size_t(page)] = State::saved;
    // Unlike the company and model pages, the party list is refilled with the page's current
    // search text.
    fillList(page, trimmed(p.search));
}

void ParticularsEditor::edit(int row) {
    // Rows outside the current list are ignored, including the -1 that chosenRow gives when the
    // grid has no data rows.
    if (row < 0 || size_t(row) >= list(page_).values.size())
        return;
    const size_t r = size_t(row);
    switch (page_) {
    case MasterPage::Company:
        set(F::companyCode, list(page_).text(r, masterCodeColumn(page_)));
        set(F::companyName, list(page_).text(r, QStringLiteral("CName")));
        focus(F::companyName);
        break;
    case MasterPage::Model: editModel(r); break;
    case MasterPage::Supplier:
    case MasterPage::Customer: editParty(page_, r); break;
    }
    // Marks that the page's fields now hold a stored row.
    states_[size_t(page_)] = State::chosen;
}

void ParticularsEditor::editModel(size_t r) {
    const GridData& l = list(MasterPage::Model);
    set(F::modelCode, l.text(r, masterCodeColumn(MasterPage::Model)));
    set(F::modelName, l.text(r, QStringLiteral("MdName")));
    // The model's company, even when the search has narrowed the selection.
    const qint64 company = l.value(r, QStringLiteral("Cmp")).toLongLong();
    // Looks up the model's company in the current choice by its code. When the search has filtered
    // it out, an item is appended from the row, such as "7     " followed by the company's name
    // for code 7, and chosen.
    QStringList items = choices(F::modelCompany);
    int index = -1;
    for (int i = 0; i < items.size() && index < 0; ++i)
        if (companyCodeOfChoice(items[i]) == company)
            index = i;
    if (index < 0) {
        items << l.text(r, QStringLiteral("Cmp")) + QStringLiteral("     ") + l.text(r, QStringLiteral("CName"));
        index = int(items.size()) - 1;
    }
    setChoices(F::modelCompany, std::move(items), index);
    focus(F::modelCompany);
}

void ParticularsEditor::editParty(MasterPage page, size_t r) {
    const PartyFields& p = partyFields(page);
    const GridData& l = list(page);
    set(p.code, l.text(r, masterCodeColumn(page)));
    set(p.name, l.text(r, str(p.nameColumn)));
    set(p.address, l.text(r, QStringLiteral("Address")));
    set(p.contact, l.text(r, QStringLiteral("Contact")));
    set(p.cnic, l.text(r, QStringLiteral("CNIC")));
    // The customer list carries no type: it is read from the customer row.
    int type = 0;
    // The supplier type comes from the hidden Typ column, while a customer's type needs one lookup
    // by CID. If that lookup fails, type stays 0 and the choice shows regular.
    if (page == MasterPage::Supplier) {
        type = l.value(r, QStringLiteral("Typ")).toInt();
    } else {
        showingErrors(prompter_, dialogParent_, [&] {
            type = lookupValue(db_, QStringLiteral("Customer"), QStringLiteral("Typ"), QStringLiteral("CID = ?"),
                               {l.value(r, masterCodeColumn(page)).toLongLong()})
                       .toInt();
        });
    }
    // Any nonzero stored type shows as counter (index 1), and zero as regular.
    setChoices(p.type, typeItems(), type == 0 ? 0 : 1);
    focus(p.name);
}

void ParticularsEditor::remove(int row) {
    if (!canDelete() || row < 0 || size_t(row) >= list(page_).values.size())
        return;
    const MasterPage page = page_;
    // Only the code is taken from the list row; the reference check and the delete both work on
    // it.
    const qint64 code = list(page).value(size_t(row), masterCodeColumn(page)).toLongLong();
    // A row other data refers to stays, without a word.
    if (isMasterReferenced(db_, page, code))
        return;
    // The question defaults to No.
    if (!prompter_.ask(dialogParent_, QStringLiteral("Do you want to delete this record?"), QStringLiteral("Delete"),
                       Icon::Question, Answer::No))
        return;
    deleteMaster(db_, page, code);
    // Deleting reloads the list unfiltered; deleting a company also refreshes the model page's
    // choice, whose chosen company then falls back to the first item.
    fillList(page, QString());
    if (page == MasterPage::Company)
        refreshCompanyChoice();
}

} // namespace velkor
