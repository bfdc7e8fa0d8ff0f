/*
 * Builds the data settings window: one tab with the copy folder and a copy button, an empty Extra
 * tab, and a Query tab that runs a statement once the administrator password is given. The
 * constructor lays out the widgets, connects each button to its handler and then calls load. load
 * shows the copy folder, deletes old dated copies there and enables the controls by the session's
 * rights. changeLocation stores the folder the chooser returns. copyNow writes today's copy into
 * the stored or default folder. execute checks the password through the throttle before the
 * statement runs.
 */
#include "settings/data_setting_window.h"
#include "ui/named_controls.h"
#include "data/logging.h"
#include "settings/data_copy.h"
#include "settings/statement_box.h"

#include "data/database.h"
#include "ui/app_context.h"
#include "ui/keys.h"
#include "ui/prompter.h"
#include "ui/file_dialogs.h"
#include "users/password_throttle.h"
#include "users/accounts_store.h"
#include "users/session.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velkor {

DataSettingWindow::DataSettingWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("frmDataSetting"));
    setWindowTitle(QStringLiteral("Data Settings and Copy"));

    // Qualified to reach the free function, because an unqualified name here would resolve to this
    // member. Tests can swap the member after construction, since it is only called on a click.
    chooseFolder = [](QWidget* p, const QString& start) {
        return velkor::chooseFolder(p, QStringLiteral("Set Data Copy Location"), start);
    };

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("SST"));

    auto* copyTab = new QWidget(tabs);
    auto* frame = new QGroupBox(QStringLiteral("Set Data Copy Location"), copyTab);
    location_ = new QLabel(frame);
    location_->setObjectName(QStringLiteral("Label2"));
    location_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    change_ = namedButton(frame, "Command8", QStringLiteral("Change Location"));
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->addWidget(new QLabel(QStringLiteral("Present Location:"), frame));
    frameLayout->addWidget(location_, 1);
    frameLayout->addWidget(change_);
    copy_ = namedButton(copyTab, "cmdBackup", QStringLiteral("Copy Database"));
    auto* copyLayout = new QVBoxLayout(copyTab);
    copyLayout->addWidget(frame);
    copyLayout->addWidget(copy_, 0, Qt::AlignLeft);
    copyLayout->addStretch();
    tabs->addTab(copyTab, QStringLiteral("Data Location and  Copy"));

    // The Extra tab is an empty page.
    tabs->addTab(new QWidget(tabs), QStringLiteral("Extra"));

    auto* queryTab = new QWidget(tabs);
    statement_ = new QPlainTextEdit(queryTab);
    statement_->setObjectName(QStringLiteral("Text2"));
    statement_->setTabChangesFocus(true);
    adminPassword_ = new QLineEdit(queryTab);
    adminPassword_->setObjectName(QStringLiteral("AdminPassword"));
    adminPassword_->setEchoMode(QLineEdit::Password);
    execute_ = namedButton(queryTab, "Command4", QStringLiteral("Execute"));
    auto* queryLayout = new QVBoxLayout(queryTab);
    queryLayout->addWidget(new QLabel(QStringLiteral("Statement"), queryTab));
    queryLayout->addWidget(statement_, 1);
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(new QLabel(QStringLiteral("Administrator Password"), queryTab));
    passwordRow->addWidget(adminPassword_);
    passwordRow->addWidget(execute_);
    passwordRow->addStretch();
    queryLayout->addLayout(passwordRow);
    tabs->addTab(queryTab, QStringLiteral("Query"));

    auto* close = namedButton(this, "Command1", QStringLiteral("Close"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addWidget(close, 0, Qt::AlignRight);

    connect(change_, &QPushButton::clicked, this, &DataSettingWindow::changeLocation);
    connect(copy_, &QPushButton::clicked, this, &DataSettingWindow::copyNow);
    connect(execute_, &QPushButton::clicked, this, &DataSettingWindow::execute);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    applyKeyConventions(this);
    // load runs last because it reads and sets the widgets created above.
    load();
}

void DataSettingWindow::load() {
    QString location;
    guarded(ctx_, this, [&] { location = copyLocationOrDefault(ctx_.db); });
    // When reading the location fails it stays empty, and the label shows a single space; the trim
    // below still counts that as no location, so the copy button stays disabled.
    location_->setText(location.isEmpty() ? QStringLiteral(" ") : location);
    // Copies of today and the six days before stay; older ones up to 60 days go.
    purgeOldCopies(location, QDate::currentDate());

    // Every control here needs both Save and Edit on MasterTables; copying also needs a location
    // on the label.
    const bool save = ctx_.session.can(MasterTables, Right::Save);
    const bool both = save && ctx_.session.can(MasterTables, Right::Edit);
    change_->setEnabled(both);
    copy_->setEnabled(both && !location_->text().trimmed().isEmpty());
    // The statement box can change any table, users and rights included.
    statement_->setEnabled(both);
    adminPassword_->setEnabled(both);
    execute_->setEnabled(both);
}

void DataSettingWindow::changeLocation() {
    QString current;
    if (!guarded(ctx_, this, [&] { current = copyLocationOrDefault(ctx_.db); }))
        return;
    // With no location known, the chooser starts in the home folder; a chooser left unset counts
    // as a cancel.
    const QString start = current.trimmed().isEmpty() ? QDir::homePath() : current;
    const QString folder = chooseFolder ? chooseFolder(this, start) : QString();
    if (folder.isEmpty())
        return;
    guarded(ctx_, this, [&] {
        setCopyLocation(ctx_.db, folder);
        // The label is read back from the database, so it shows the folder as stored, with native
        // separators and a final separator.
        location_->setText(copyLocation(ctx_.db));
    });
    // After a change, copying needs the Save right and a location on the label.
    copy_->setEnabled(ctx_.session.can(MasterTables, Right::Save) && !location_->text().trimmed().isEmpty());
}

void DataSettingWindow::copyNow() {
    // Checked before the question, so a missing pg_dump is reported without asking first.
    if (!canCopyDatabase(ctx_.db)) {
        ctx_.prompter.inform(this,
                             QStringLiteral("This shop database is kept on a PostgreSQL server and pg_dump is not "
                                            "installed on this computer. Copies are made on the server."),
                             QStringLiteral("Copy"), Icon::Information);
        return;
    }
    if (!ctx_.prompter.ask(this, QStringLiteral("Do you want to Copy database?"), QStringLiteral("Copy"),
                           Icon::Question, Answer::Yes))
        return;
    QString folder;
    // When guarded reports a failure, nothing is copied and the window is never disabled.
    if (!guarded(ctx_, this, [&] { folder = copyLocationOrDefault(ctx_.db); }))
        return;
    // The window waits for the copy; nothing in it may start a second one meanwhile.
    setEnabled(false);
    try {
        copyDatabase(ctx_.db, folder, QDate::currentDate());
        // A database error during copying arrives as a CopyError, since stageCopy converts it;
        // both outcomes enable the window again before their message.
        setEnabled(true);
        ctx_.prompter.inform(this, QStringLiteral("Data copy completed successfully."), QStringLiteral("Copy"),
                             Icon::Information);
    } catch (const CopyError& e) {
        setEnabled(true);
        ctx_.prompter.inform(this, e.text(), e.caption(), Icon::Critical);
    }
}

void DataSettingWindow::execute() {
    const QString statement = statement_->toPlainText().trimmed();
    // An empty statement returns before the password is read or cleared.
    if (statement.isEmpty())
        return;
    const QString caption = QStringLiteral("Data Set");
    // The statement box can write any row, the users' and the administrator's included:
    // the administrator's password is asked each time.
    const QString typed = adminPassword_->text();
    // The field is cleared at once, so the password does not stay in it whatever the outcome.
    adminPassword_->clear();
    PasswordTry outcome = PasswordTry::Refused;
    if (!guarded(ctx_, this, [&] {
            outcome = tryAdministratorPassword(ctx_.db, QStringLiteral("Statement box"), [&] {
                // An empty entry is refused without being compared with the stored password;
                // tryAdministratorPassword turns this check into Accepted, Refused or TooSoon.
                return !typed.isEmpty() && adminPasswordMatches(ctx_.db, typed);
            });
        }))
        return;
    // TooSoon gets the throttle's own message and any other refusal says nothing was run; either
    // way focus returns to the password field for another try.
    if (outcome != PasswordTry::Accepted) {
        ctx_.prompter.inform(this,
                             outcome == PasswordTry::TooSoon
                                 ? tooSoonMessage()
                                 : QStringLiteral("The administrator password is not correct. Nothing was run."),
                             caption, Icon::Critical);
        adminPassword_->setFocus();
        return;
    }
    QString changed;
    try {
        changed = runStatement(ctx_.db, statement);
    } catch (const DbError& e) {
        // A failing statement is logged under the database category and shown, and the statement
        // stays in its box.
        qCWarning(lcDb).noquote() << e.text();
        ctx_.prompter.inform(this, e.text(), caption, Icon::Critical);
        return;
    }
    // The text runStatement returns, when there is any, appears on the lines below "Updated".
    ctx_.prompter.inform(this, changed.isEmpty() ? QStringLiteral("Updated") : QStringLiteral("Updated\n") + changed,
                         caption, Icon::Information);
}

} // namespace velkor
