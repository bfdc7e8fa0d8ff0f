#pragma once

#include <QWidget>

namespace velkor {

struct AppContext;

// frmabout: who made the program and how to reach them.
class AboutWindow : public QWidget {
    Q_OBJECT
public:
    explicit AboutWindow(AppContext& ctx, QWidget* parent = nullptr);
};

} // namespace velkor
