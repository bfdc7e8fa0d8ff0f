/*
 * The splash window shows the program's name while the shop database opens, then hands over to the
 * login. start centres the window, fills in the version and calls openDatabase. A failure stops
 * the timer, closes the splash and emits failed. Success sets loaded_, and from then on the
 * timer's next tick calls showLogin and closes the splash.
 */
#include "app/splash_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace velkor {

SplashWindow::SplashWindow(std::function<bool()> openDatabase, std::function<void()> showLogin,
                           std::chrono::milliseconds interval, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), openDatabase_(std::move(openDatabase)),
      showLogin_(std::move(showLogin)) {
    setObjectName(QStringLiteral("frmSplash"));
    // start uses the fixed 520 by 300 size to centre the window.
    setFixedSize(520, 300);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral(
        "#frmSplash { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #1d3557, stop:1 #e63946); }"
        "QLabel { color: white; }"));

    auto* title = new QLabel(QStringLiteral("Velkor"), this);
    title->setObjectName(QStringLiteral("Label1"));
    QFont f = title->font();
    f.setPointSize(40);
    f.setBold(true);
    title->setFont(f);
    auto* subtitle = new QLabel(QStringLiteral("Mobile shop sales, stock and accounts"), this);
    subtitle->setObjectName(QStringLiteral("Label2"));
    // Placeholder text; start replaces it with the built version.
    auto* version = new QLabel(QStringLiteral("Version :   1.0"), this);
    version->setObjectName(QStringLiteral("Label4"));

    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(title, 0, Qt::AlignCenter);
    layout->addWidget(subtitle, 0, Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(version, 0, Qt::AlignRight);

    // The timer runs from the start; its ticks count only once the load is done.
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(interval);
    connect(timer_, &QTimer::timeout, this, &SplashWindow::tick);
    timer_->start();
}

void SplashWindow::start() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        // Centres on the primary screen: a 1920x1080 screen at 0,0 puts the window at (700, 390).
        move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
    }
    findChild<QLabel*>(QStringLiteral("Label4"))
        ->setText(QStringLiteral("Version :  %1.%2").arg(VELKOR_VERSION_MAJOR).arg(VELKOR_VERSION_MINOR));
    counter_ = 0;
    show();
    // On failure showLogin is never called; whoever listens to failed decides how the run ends.
    if (!openDatabase_()) {
        timer_->stop();
        close();
        emit failed();
        return;
    }
    loaded_ = true;
}

void SplashWindow::tick() {
    // Ticks that arrive while the database is still opening are ignored.
    if (!loaded_)
        return;
    ++counter_;
    // counter_ is reset to 0 in start, so the first counted tick makes it 1 and hands over
    // straight away.
    if (counter_ >= 1) {
        timer_->stop();
        // The main window comes up before the splash goes, so the run never lacks a window.
        showLogin_();
        close();
    }
}

} // namespace velkor
