/*
 * Builds the window where the logged-in user changes his own password, and checks the change
 * before it is stored. The constructor lays out the login name and three hidden boxes. Enter walks
 * from the previous password to the new one, then to the confirmation, and then clicks Save.
 * save() checks three things in order: the previous password against the stored one, that both new
 * boxes agree, and that changeOwnPassword succeeds. Each refusal shows a critical message and puts
 * focus back in the box to retype.
 */
#include "users/change_password_window.h"
#include "users/accounts_store.h"
#include "users/session.h"
#include "ui/app_context.h"
#include "ui/keys.h"
#include "ui/prompter.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace velkor {

namespace {
// Every password box is made the same way, with echo mode Password so typed characters are masked.
QLineEdit* hiddenBox(const QString& name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    return box;
}
} // namespace

// The flags give a title bar with only a close button; CustomizeWindowHint leaves out the other
// title-bar buttons.
ChangePasswordWindow::ChangePasswordWindow(AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ctx_(ctx) {
    setObjectName(QStringLiteral("frmChangePW"));
    setWindowTitle(QStringLiteral("Change User Password"));

    // The name comes from the session at construction, so the window shows whoever was logged in
    // when it opened.
    auto* userName = new QLabel(ctx_.session.login, this);
    userName->setObjectName(QStringLiteral("Label6"));
    previous_ = hiddenBox(QStringLiteral("Text3"), this);
    newBox_ = hiddenBox(QStringLiteral("Text1"), this);
    confirm_ = hiddenBox(QStringLiteral("Text2"), this);
    auto* saveButton = new QPushButton(QStringLiteral("Save"), this);
    saveButton->setObjectName(QStringLiteral("Command1"));
    auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("Command2"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("User Name:"), this), 0, 0);
    layout->addWidget(userName, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Enter Previous Password"), this), 1, 0);
    layout->addWidget(previous_, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Enter New Password"), this), 2, 0);
    layout->addWidget(newBox_, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Confirm New Password"), this), 3, 0);
    layout->addWidget(confirm_, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons, 4, 0, 1, 2);

    applyKeyConventions(this);
    // Each lambda runs in the context of the box it focuses, so the connection ends with that box.
    connect(previous_, &QLineEdit::returnPressed, newBox_, [this] { newBox_->setFocus(); });
    connect(newBox_, &QLineEdit::returnPressed, confirm_, [this] { confirm_->setFocus(); });
    // Enter in the last box clicks Save, so the whole change can be made by keyboard.
    connect(confirm_, &QLineEdit::returnPressed, saveButton, &QPushButton::click);
    connect(saveButton, &QPushButton::clicked, this, &ChangePasswordWindow::save);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    // The height comes from the layout, and the width is at least 420; the window then cannot be
    // resized.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        // The window sits a third of the way across and halfway down the free area. For example, a
        // free width of 1920 and a width of 420 leave 1500 spare, so left is 500.
        move(free.left() + (free.width() - width()) / 3, free.top() + (free.height() - height()) / 2);
    }
    previous_->setFocus();
}

// Every step runs inside guarded with the context and this window. A refusal returns early, so
// only one message is shown per click.
void ChangePasswordWindow::save() {
    guarded(ctx_, this, [&] {
        // The previous password is checked first, so a wrong one is reported even when the new
        // boxes also disagree.
        if (!userPasswordMatches(ctx_.db, ctx_.session.userId, previous_->text())) {
            ctx_.prompter.inform(this, QStringLiteral("Previous Password is incorrect. Try again, please"),
                                 QStringLiteral("Password"), Icon::Critical);
            previous_->setFocus();
            return;
        }
        // The comparison is exact: boxes that differ only in case or spacing are refused.
        if (confirm_->text() != newBox_->text()) {
            ctx_.prompter.inform(this, QStringLiteral("New password does not match in two boxes"),
                                 QStringLiteral("Password"), Icon::Critical);
            confirm_->setFocus();
            return;
        }
        // The store is given the previous password again. A false result is reported with the same
        // words as a wrong previous password.
        if (!changeOwnPassword(ctx_.db, ctx_.session.userId, previous_->text(), confirm_->text())) {
            ctx_.prompter.inform(this, QStringLiteral("Previous Password is incorrect. Try again, please"),
                                 QStringLiteral("Password"), Icon::Critical);
            previous_->setFocus();
            return;
        }
        ctx_.prompter.inform(this, QStringLiteral("Password changed sucessfully"), QStringLiteral("Password"),
                             Icon::Information);
    });
}

} // namespace velkor
