#pragma once

#include <QWidget>

class QLineEdit;

namespace velkor {

struct AppContext;

// frmChangePW: the logged-in user changes his own password.
class ChangePasswordWindow : public QWidget {
    Q_OBJECT
public:
    explicit ChangePasswordWindow(AppContext& ctx, QWidget* parent = nullptr);

private:
    void save();

    AppContext& ctx_;
    QLineEdit* previous_ = nullptr; // Text3
    QLineEdit* newBox_ = nullptr;   // Text1
    QLineEdit* confirm_ = nullptr;  // Text2
};

} // namespace velkor
