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

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showBusinessName();

    AppContext& ctx_;
    QLabel* title_ = nullptr;
    class DayPanel* day_ = nullptr;
    bool shownOnce_ = false;
};

} // namespace velkor
