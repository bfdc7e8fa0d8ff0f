#pragma once

#include <QWidget>
#include <chrono>
#include <functional>

class QTimer;

namespace velkor {

// frmSplash: shown while the shop database opens; the first tick of Timer1 after
// the database is open hands over to the login.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    // openDatabase returns false when the program has to end (it says why itself). Timer1 ticks
    // every `interval` (a second in the program; tests take a shorter one).
    SplashWindow(std::function<bool()> openDatabase, std::function<void()> showLogin,
                 std::chrono::milliseconds interval = std::chrono::seconds(1), QWidget* parent = nullptr);

    // Shows the splash and runs its load.
    void start();

signals:
    void failed();

private:
    void tick();

    std::function<bool()> openDatabase_;
    std::function<void()> showLogin_;
    QTimer* timer_ = nullptr;
    quint8 counter_ = 0;
    bool loaded_ = false;
};

} // namespace velkor
