/*
 * Shows the maximized login screen with a centred panel and logs a user in. At construction,
 * load() makes sure an administrator password exists, gives the database this computer's tag with
 * user 0, and refills the last user name. logIn() first holds the computer tag for the shop's
 * database, then checks the name and password. Only on success does it switch the menus on,
 * remember the name, close this window and open frmMain. The red X ends the program; the
 * Administrator button opens frmAdmin, which asks its own password.
 */
#include "users/login_window.h"
#include "users/accounts_store.h"
#include "users/computer_tag_lock.h"
#include "users/session.h"
#include "data/database.h"
#include "ui/app_context.h"
#include "ui/clickable_label.h"
#include "ui/keys.h"
#include "ui/prompter.h"
#include "ui/window_host.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkor {

namespace {

// A key: the administrator's way in, the same on every platform and theme.
QIcon administratorIcon() {
    // The pixmap starts transparent, so only the painted key shows on any background.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x8a, 0x6d, 0x0b), 2));
    p.setBrush(QColor(0xe8, 0xb9, 0x2e));
    // The ring spans 3 to 16; the shaft starts at 13, inside the ring, and its lower edge at 17.5
    // is where the two teeth begin.
    p.drawEllipse(QRectF(3, 3, 13, 13));
    p.drawRect(QRectF(13, 13.5, 16, 4));
    p.drawRect(QRectF(21, 17.5, 3, 5));
    p.drawRect(QRectF(26, 17.5, 3, 7));
    p.setBrush(Qt::white);
    // The white disc is drawn last, over the gold ring, to make the hole of the key.
    p.drawEllipse(QRectF(7, 7, 5, 5));
    return QIcon(pixmap);
}

} // namespace

LoginWindow::LoginWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login "));
    // The window is maximized, so the outer grid below has to keep the panel centred.
    setWindowState(Qt::WindowMaximized);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Frame1"));
    panel->setFrameShape(QFrame::StyledPanel);
    // The minimum width keeps the two boxes and the button row from squeezing together.
    panel->setMinimumWidth(380);

    auto* close = new ClickableLabel(QStringLiteral("X"), panel);
    close->setObjectName(QStringLiteral("Label7"));
    close->setToolTip(QStringLiteral("Close"));
    close->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-size: 14pt;"));
    close->setCursor(Qt::PointingHandCursor);

    auto* title = new QLabel(QStringLiteral("User Login"), panel);
    QFont tf = title->font();
    // The title is made 6 points larger than the label's own font and bold, so it scales with the
    // platform font.
    tf.setPointSize(tf.pointSize() + 6);
    tf.setBold(true);
    title->setFont(tf);

    nameBox_ = new QLineEdit(panel);
    nameBox_->setObjectName(QStringLiteral("Text2"));
    passwordBox_ = new QLineEdit(panel);
    passwordBox_->setObjectName(QStringLiteral("Text3"));
    passwordBox_->setEchoMode(QLineEdit::Password);

    loginButton_ = new QPushButton(QStringLiteral("&Login"), panel);
    loginButton_->setObjectName(QStringLiteral("Command1"));

    // A button in the Tab order after "Login", with Alt+A, for those who work by keyboard.
    auto* admin = new QPushButton(administratorIcon(), QStringLiteral("&Administrator"), panel);
    admin->setObjectName(QStringLiteral("Image4"));
    admin->setToolTip(QStringLiteral("Administrator: users, rights and the administrator password"));

    auto* version = new QLabel(panel);
    version->setObjectName(QStringLiteral("Label10"));
    // The version numbers are compile-time macros, so the label shows the build it belongs to.
    version->setText(QStringLiteral("Version : %1.%2").arg(VELKOR_VERSION_MAJOR).arg(VELKOR_VERSION_MINOR));

    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch();
    top->addWidget(close);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("User Name:"), panel), 0, 0);
    fields->addWidget(nameBox_, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Password:"), panel), 1, 0);
    fields->addWidget(passwordBox_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(version);
    buttons->addStretch();
    buttons->addWidget(loginButton_);
    buttons->addWidget(admin);
    auto* inner = new QVBoxLayout(panel);
    inner->addLayout(top);
    inner->addLayout(fields);
    inner->addLayout(buttons);

    // The panel stays centred however large the window is.
    auto* outer = new QGridLayout(this);
    // Rows 0 and 2 and columns 0 and 2 are empty and take all the spare space, so cell (1,1) keeps
    // the panel at its own size.
    outer->setRowStretch(0, 1);
    outer->setRowStretch(2, 1);
    outer->setColumnStretch(0, 1);
    outer->setColumnStretch(2, 1);
    outer->addWidget(panel, 1, 1);

    applyKeyConventions(this);
    // Enter in the name box uses enterMovesOn, while Enter in the password box logs in directly.
    enterMovesOn(nameBox_);
    connect(passwordBox_, &QLineEdit::returnPressed, this, &LoginWindow::logIn);
    connect(loginButton_, &QPushButton::clicked, this, &LoginWindow::logIn);
    connect(close, &ClickableLabel::clicked, this, [this] { ctx_.host.endProgram(); });
    connect(admin, &QPushButton::clicked, this, [this] { ctx_.host.open(QStringLiteral("frmAdmin")); });
    // Tab goes name, password, Login, Administrator.
    setTabOrder(nameBox_, passwordBox_);
    setTabOrder(passwordBox_, loginButton_);
    setTabOrder(loginButton_, admin);

    load();
}

void LoginWindow::load() {
    // An administrator password is made sure of before anything below reads it.
    guarded(ctx_, this, [&] { ensureAdminPassword(ctx_.db); });
    ctx_.session.computerTag = Session::defaultComputerTag();
    // Until someone logs in, the database carries user 0 and this computer's tag.
    ctx_.db.setUser({0, {}, ctx_.session.computerTag});
    // The name of the last user, never a password: a file from a first start may hold the
    // administrator's.
    const QString last = readLastUser();
    bool secret = false;
    if (!last.isEmpty())
        guarded(ctx_, this, [&] { secret = adminPasswordMatches(ctx_.db, last); });
    // When the stored name is the administrator password itself, the box is left empty instead.
    nameBox_->setText(secret ? QString() : last);
    ctx_.host.switchMenus(false);
    // Focus goes to the password because the name is usually filled already.
    passwordBox_->setFocus();
}

void LoginWindow::logIn() {
    // Two programs with one tag would clear and post each other's pending lines.
    if (!holdComputerTag(ctx_.session, ctx_.db.target())) {
        ctx_.prompter.inform(this, computerTagInUseText(ctx_.session.computerTag), QStringLiteral("Login"),
                             Icon::Critical);
        passwordBox_->setFocus();
        return;
    }
    bool ok = false;
    // When guarded reports a failure, the method returns without a message of its own.
    if (!guarded(ctx_, this,
                 [&] { ok = velkor::logIn(ctx_.db, ctx_.session, nameBox_->text(), passwordBox_->text()); }))
        return;
    if (!ok) {
        ctx_.prompter.inform(this, QStringLiteral("User Name or Password is incorrect. Can not login."),
                             QStringLiteral("Login"), Icon::Critical);
        passwordBox_->setFocus();
        return;
    }
    ctx_.host.switchMenus(true);
    // Only the trimmed name is written, never the password.
    writeLastUser(nameBox_->text().trimmed());
    // The host is taken into a local before close(), so the call after it does not reach ctx_
    // through this window.
    WindowHost& host = ctx_.host;
    close();
    host.open(QStringLiteral("frmMain"));
}

} // namespace velkor
