#pragma once

#include "users/admin_editor.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace velkor {

struct AppContext;
class Grid;

// frmAdmin: users, their rights and the administrator password, behind that password.
class AdminWindow : public QWidget {
    Q_OBJECT
public:
    explicit AdminWindow(AppContext& ctx, QWidget* parent = nullptr);

private:
    void bind();
    QWidget* control(AdminField f) const { return controls_[size_t(f)]; }
    void showField(AdminField f);
    void showFocus(AdminField f, bool selectAll);
    void showUsers(bool designedWidths);
    void showUserChoices();
    void showChosenUser();

    AppContext& ctx_;
    AdminEditor editor_;
    std::array<QWidget*, kAdminFieldCount> controls_{};
    QLineEdit* adminBox_ = nullptr;     // Text1
    QTabWidget* tabs_ = nullptr;        // SST
    Grid* usersGrid_ = nullptr;         // GRD
    QLineEdit* userNumber_ = nullptr;   // Text2
    QLineEdit* loginBox_ = nullptr;     // Text3
    QLineEdit* passwordBox_ = nullptr;  // Text6
    QLineEdit* oldAdmin_ = nullptr;     // Text7
    QLineEdit* newAdmin_ = nullptr;     // Text8
    QLineEdit* confirmAdmin_ = nullptr; // Text9
    QComboBox* userList_ = nullptr;     // Combo1
    QLabel* chosenUser_ = nullptr;      // Label7
    // [section 0..6][Save, Edit, Delete, Reports]
    QCheckBox* rightBoxes_[kRightsSections][4] = {};
};

} // namespace velkor
