#pragma once

#include "masters/masters_store.h"

#include <QWidget>
#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace velkor {

struct AppContext;
class Grid;

// frmAdd: companies, models, suppliers and customers on four pages; one column of
// commands acts on the page showing.
class ParticularsWindow : public QWidget {
    Q_OBJECT
public:
    explicit ParticularsWindow(AppContext& ctx, QWidget* parent = nullptr);

    // Opens on the chosen page (0 companies, 1 models, 2 suppliers, 3 customers).
    void showPage(int tab);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The widgets of one supplier or customer page.
    struct PartyPage {
        QLineEdit* code = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* address = nullptr;
        QLineEdit* contact = nullptr;
        QLineEdit* cnic = nullptr;
        QComboBox* type = nullptr;
        QLineEdit* search = nullptr;
        Grid* list = nullptr;
    };
    struct PartyNames {
        const char *code, *name, *address, *contact, *cnic, *type, *search, *list;
        const char *codeLabel, *nameLabel;
    };

    QWidget* buildCompanyPage();
    QWidget* buildModelPage();
    QWidget* buildPartyPage(PartyPage& page, const PartyNames& names);
    QWidget* buildButtons();

    MasterPage page() const;
    Grid* listOf(MasterPage page) const;
    PartyPage& partyPage(MasterPage page);
    QWidget* firstField(MasterPage page) const;

    void clearStep();
    void applyRights();
    void fillList(MasterPage page, const QString& filter);
    void fillCompanyChoice(const QString& filter);
    void refreshCompanyChoice();

    void save();
    void saveCompanyPage();
    void saveModelPage();
    void savePartyPage(MasterPage page);
    bool refuseEmpty(QWidget* field, const QString& text, const QString& message, const QString& caption);
    void editSelected();
    void deleteSelected();
    void report();

    AppContext& ctx_;
    bool heading_ = false;
    bool centred_ = false;

    QTabWidget* tabs_ = nullptr;
    QLineEdit* companyCode_ = nullptr;
    QLineEdit* companyName_ = nullptr;
    Grid* companyList_ = nullptr;
    QLineEdit* modelCode_ = nullptr;
    QLineEdit* companySearch_ = nullptr;
    QComboBox* modelCompany_ = nullptr;
    QLineEdit* modelName_ = nullptr;
    Grid* modelList_ = nullptr;
    PartyPage supplier_;
    PartyPage customer_;

    QPushButton* saveButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* reportButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

} // namespace velkor
