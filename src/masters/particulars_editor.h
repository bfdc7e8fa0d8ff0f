#pragma once

#include "data/prompter.h"
#include "data/query_ops.h"
#include "masters/masters_store.h"

#include <QObject>
#include <QStringList>
#include <array>

class QWidget;

namespace velkor {

class Database;
struct Session;

// The entry fields of the four particulars pages, by what they hold.
enum class PartField {
    companyCode,
    companyName,
    modelCode,
    companySearch,
    modelCompany, // a choice: the companies the search finds
    modelName,
    supplierCode,
    supplierName,
    supplierAddress,
    supplierContact,
    supplierCnic,
    supplierType, // a choice: regular or counter
    supplierSearch,
    customerCode,
    customerName,
    customerAddress,
    customerContact,
    customerCnic,
    customerType, // a choice: regular or counter
    customerSearch,
};
inline constexpr int kPartFieldCount = int(PartField::customerSearch) + 1;

// Companies, models, suppliers and customers being kept: the fields of each page, the
// page's list, and the rules of its commands (what Save checks and in which order, what
// Edit loads, when Delete is refused). Messages go through the prompter; a window shows
// what this says.
class ParticularsEditor : public QObject {
    Q_OBJECT
public:
    // What a page's fields hold: a new row under the next code, a stored row chosen from
    // the list, or the row the last Save stored.
    enum class State { fresh, chosen, saved };

    ParticularsEditor(Database& db, const Session& session, Prompter& prompter, QObject* parent = nullptr);

    // The window messages are shown over.
    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }

    MasterPage page() const { return page_; }
    State state(MasterPage page) const { return states_[size_t(page)]; }
    QString value(PartField f) const;
    // The items of a choice field and the one chosen (-1 for none).
    const QStringList& choices(PartField f) const;
    int chosen(PartField f) const;
    // The page's list, in the order the window shows it.
    const GridData& list(MasterPage page) const { return lists_[size_t(page)]; }
    // The printed lists carry the heading.
    bool headingFlag() const { return heading_; }
    // The first field of a page: where the focus goes when it is shown or cleared.
    static PartField firstField(MasterPage page);

    bool canSave() const;
    bool canEdit() const; // the Delete right: Edit changes what Delete would remove
    bool canDelete() const;
    bool canReport() const;

    // What the user did.
    void input(PartField f, const QString& text);
    void choose(PartField f, int index);
    void showPage(MasterPage page);

    // Commands, each on the page showing. Rows are 0-based rows of list(page()).
    void open(); // the clear step, then every list and the company choice
    void clear();
    void save();
    void edit(int row);
    void remove(int row);
    MasterReport report() const { return masterReport(page_); }

signals:
    void fieldChanged(velkor::PartField field);
    void choicesChanged(velkor::PartField field);
    void listChanged(velkor::MasterPage page);
    void focusRequested(velkor::PartField field, bool selectAll);
    void commandsChanged(); // what the rights allow was read again

private:
    void set(PartField f, const QString& text);
    void setChoices(PartField f, QStringList items, int index);
    void focus(PartField f, bool selectAll = false) { emit focusRequested(f, selectAll); }
    QString trimmed(PartField f) const { return value(f).trimmed(); }
    bool refuseEmpty(PartField f, const QString& message, const QString& caption);
    std::optional<qint64> code(PartField f, const QString& caption);
    void fillList(MasterPage page, const QString& filter);
    void fillCompanyChoice(const QString& filter);
    void refreshCompanyChoice();
    void searchChanged(PartField f);

    void saveCompanyPage();
    void saveModelPage();
    void savePartyPage(MasterPage page);
    void editModel(size_t row);
    void editParty(MasterPage page, size_t row);

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    QWidget* dialogParent_ = nullptr;

    MasterPage page_ = MasterPage::Company;
    std::array<State, 4> states_{};
    std::array<QString, kPartFieldCount> values_;
    std::array<QStringList, kPartFieldCount> choices_;
    std::array<int, kPartFieldCount> chosen_;
    std::array<GridData, 4> lists_;
    bool heading_ = false;
};

} // namespace velkor
