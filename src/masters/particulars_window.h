#pragma once

#include "masters/particulars_editor.h"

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
    void bind();

    Grid* listOf(MasterPage page) const;
    QWidget* control(PartField f) const { return controls_[size_t(f)]; }
    // The 0-based row of the page's list the commands act on, or -1 when it has none.
    int chosenRow() const;

    void showField(PartField f);
    void showChoices(PartField f);
    void showList(MasterPage page);
    void showFocus(PartField f, bool selectAll);
    void showCommands();
    void report();

    AppContext& ctx_;
    ParticularsEditor editor_;
    bool centred_ = false;
    std::array<QWidget*, kPartFieldCount> controls_{};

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
