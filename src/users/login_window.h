#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace velkor {

struct AppContext;

// frmLogin: checks a user name and password and makes him the current user.
class LoginWindow : public QWidget {
    Q_OBJECT
public:
    explicit LoginWindow(AppContext& ctx, QWidget* parent = nullptr);

    void logIn();

private:
    void load();

    AppContext& ctx_;
    QLineEdit* nameBox_ = nullptr;
    QLineEdit* passwordBox_ = nullptr;
    QPushButton* loginButton_ = nullptr;
};

} // namespace velkor
