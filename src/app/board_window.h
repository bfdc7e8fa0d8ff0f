#pragma once

#include <QWidget>

class QLabel;

namespace velkor {

struct AppContext;

// frmMain: the button board for the daily work, with the business name above it.
class BoardWindow : public QWidget {
    Q_OBJECT
public:
    explicit BoardWindow(AppContext& ctx, QWidget* parent = nullptr);

private:
    void showBusinessName();

    AppContext& ctx_;
    QLabel* title_ = nullptr;
};

} // namespace velkor
