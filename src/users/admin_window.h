#pragma once

#include <QWidget>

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
    void unlock();
    void clearUserFields();
    void refreshUserList();
    QStringList storedUsers() const;
    void fillUsersGrid(bool loadWidths);
    void editUser(int row);
    void saveUser();
    void deleteUser();
    void chooseUser(int index);
    void loadRights();
    void saveRights();
    void changeAdminPassword();

    AppContext& ctx_;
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
    QCheckBox* rightBoxes_[7][4] = {};
};

} // namespace velkor
