#include "users/password_throttle.h"
#include "users/admin_window.h"
#include "users/accounts_store.h"
#include "users/session.h"
#include "data/query_ops.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/keys.h"
#include "ui/prompter.h"
#include "ui/window_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velkor {

namespace {
const char* const kSections[7] = {"Master Tables",     "Purchase / P. Return", "Sale / S. Return",
                                  "Supplier Accounts", "Customer Accounts",    "Bank",
                                  "Expenses"};
// Columns of the rights table as shown, with the right each one sets.
struct RightColumn {
    const char* caption;
    const char* prefix;
    Right right;
};
const RightColumn kRightColumns[4] = {{"Save", "Sch", Right::Save},
                                      {"Delete", "DCh", Right::Delete},
                                      {"Reports", "RcH", Right::Reports},
                                      {"Edit", "EcH", Right::Edit}};

// Passwords are never selected for the grid: the column stays, empty.
const QString kUsersStatement = QStringLiteral("SELECT UsrID, Login, '' AS PW FROM usr ORDER BY UsrID");

QLineEdit* hiddenBox(const QString& name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    return box;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}
} // namespace

AdminWindow::AdminWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("frmAdmin"));
    setWindowTitle(QStringLiteral("Administrator"));
    setWindowState(Qt::WindowMaximized);

    // Left panel: the administrator password.
    auto* lockPanel = new QFrame(this);
    lockPanel->setObjectName(QStringLiteral("Frame1"));
    lockPanel->setFrameShape(QFrame::StyledPanel);
    adminBox_ = hiddenBox(QStringLiteral("Text1"), lockPanel);
    auto* okButton = button(QStringLiteral("Command1"), QStringLiteral("OK"), lockPanel);
    auto* closeButton = button(QStringLiteral("Command2"), QStringLiteral("Close"), lockPanel);
    auto* lockLayout = new QVBoxLayout(lockPanel);
    lockLayout->addWidget(new QLabel(QStringLiteral("Enter Password:"), lockPanel));
    lockLayout->addWidget(adminBox_);
    auto* lockButtons = new QHBoxLayout;
    lockButtons->addWidget(okButton);
    lockButtons->addWidget(closeButton);
    lockLayout->addLayout(lockButtons);
    lockLayout->addStretch();

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SST"));
    tabs_->setVisible(false);

    // Users tab.
    auto* usersTab = new QWidget;
    usersGrid_ = new Grid(usersTab);
    usersGrid_->setObjectName(QStringLiteral("GRD"));
    auto* userFrame = new QGroupBox(QStringLiteral("Add /Edit Users"), usersTab);
    userNumber_ = new QLineEdit(userFrame);
    userNumber_->setObjectName(QStringLiteral("Text2"));
    userNumber_->setReadOnly(true);
    loginBox_ = new QLineEdit(userFrame);
    loginBox_->setObjectName(QStringLiteral("Text3"));
    passwordBox_ = hiddenBox(QStringLiteral("Text6"), userFrame);
    auto* seeCharacters = new QCheckBox(QStringLiteral("See Characters"), userFrame);
    seeCharacters->setObjectName(QStringLiteral("Check16"));
    auto* saveUserButton = button(QStringLiteral("Command3"), QStringLiteral("Save"), userFrame);
    auto* deleteButton = button(QStringLiteral("Command5"), QStringLiteral("Delete"), userFrame);
    auto* clearButton = button(QStringLiteral("Command4"), QStringLiteral("Clear"), userFrame);
    auto* userFields = new QGridLayout(userFrame);
    userFields->addWidget(new QLabel(QStringLiteral("SNO:"), userFrame), 0, 0);
    userFields->addWidget(userNumber_, 0, 1);
    userFields->addWidget(new QLabel(QStringLiteral("Login Name:"), userFrame), 1, 0);
    userFields->addWidget(loginBox_, 1, 1);
    userFields->addWidget(new QLabel(QStringLiteral("Password:"), userFrame), 2, 0);
    userFields->addWidget(passwordBox_, 2, 1);
    userFields->addWidget(seeCharacters, 3, 1);
    auto* userButtons = new QHBoxLayout;
    userButtons->addWidget(saveUserButton);
    userButtons->addWidget(deleteButton);
    userButtons->addWidget(clearButton);
    userFields->addLayout(userButtons, 4, 0, 1, 2);
    userFields->setRowStretch(5, 1);
    auto* usersLayout = new QHBoxLayout(usersTab);
    usersLayout->addWidget(usersGrid_, 1);
    usersLayout->addWidget(userFrame);
    tabs_->addTab(usersTab, QStringLiteral("Users"));

    // Administrator password tab.
    auto* adminTab = new QWidget;
    oldAdmin_ = hiddenBox(QStringLiteral("Text7"), adminTab);
    newAdmin_ = hiddenBox(QStringLiteral("Text8"), adminTab);
    confirmAdmin_ = hiddenBox(QStringLiteral("Text9"), adminTab);
    auto* saveAdminButton = button(QStringLiteral("Command6"), QStringLiteral("Save"), adminTab);
    auto* clearAdminButton = button(QStringLiteral("Command7"), QStringLiteral("Clear"), adminTab);
    auto* adminLayout = new QGridLayout(adminTab);
    adminLayout->addWidget(new QLabel(QStringLiteral("Admin  Password:"), adminTab), 0, 0);
    adminLayout->addWidget(oldAdmin_, 0, 1);
    adminLayout->addWidget(new QLabel(QStringLiteral("New Password:"), adminTab), 1, 0);
    adminLayout->addWidget(newAdmin_, 1, 1);
    adminLayout->addWidget(new QLabel(QStringLiteral("Confirm Password :"), adminTab), 2, 0);
    adminLayout->addWidget(confirmAdmin_, 2, 1);
    auto* adminButtons = new QHBoxLayout;
    adminButtons->addWidget(saveAdminButton);
    adminButtons->addWidget(clearAdminButton);
    adminLayout->addLayout(adminButtons, 3, 1);
    adminLayout->setRowStretch(4, 1);
    adminLayout->setColumnStretch(2, 1);
    tabs_->addTab(adminTab, QStringLiteral("&Administrator Login"));

    // Rights tab.
    auto* rightsTab = new QWidget;
    auto* infoFrame = new QGroupBox(QStringLiteral("User Information"), rightsTab);
    userList_ = new QComboBox(infoFrame);
    userList_->setObjectName(QStringLiteral("Combo1"));
    userList_->setEditable(false);
    // The user list is a pick list: typed characters do not search or change it.
    ignoreTyping(userList_);
    userList_->setMinimumWidth(220);
    chosenUser_ = new QLabel(infoFrame);
    chosenUser_->setObjectName(QStringLiteral("Label7"));
    chosenUser_->setVisible(false);
    auto* infoLayout = new QHBoxLayout(infoFrame);
    infoLayout->addWidget(new QLabel(QStringLiteral("User Name:"), infoFrame));
    infoLayout->addWidget(userList_);
    infoLayout->addWidget(chosenUser_);
    infoLayout->addStretch();
    auto* table = new QGridLayout;
    for (int c = 0; c < 4; ++c)
        table->addWidget(new QLabel(QString::fromLatin1(kRightColumns[c].caption), rightsTab), 0, c + 1,
                         Qt::AlignHCenter);
    for (int s = 0; s < 7; ++s) {
        table->addWidget(new QLabel(QString::fromLatin1(kSections[s]), rightsTab), s + 1, 0);
        for (int c = 0; c < 4; ++c) {
            auto* box = new QCheckBox(rightsTab);
            box->setObjectName(QString::fromLatin1(kRightColumns[c].prefix) + QString::number(s + 1));
            rightBoxes_[s][size_t(kRightColumns[c].right)] = box;
            table->addWidget(box, s + 1, c + 1, Qt::AlignHCenter);
        }
    }
    auto* saveRightsButton = button(QStringLiteral("Command8"), QStringLiteral("Save"), rightsTab);
    auto* rightsLayout = new QVBoxLayout(rightsTab);
    rightsLayout->addWidget(infoFrame);
    rightsLayout->addLayout(table);
    auto* rightsButtons = new QHBoxLayout;
    rightsButtons->addStretch();
    rightsButtons->addWidget(saveRightsButton);
    rightsLayout->addLayout(rightsButtons);
    rightsLayout->addStretch();
    tabs_->addTab(rightsTab, QStringLiteral("User Rights"));

    // The books tab: the check of every derived figure against the documents and entries.
    auto* booksTab = new QWidget;
    auto* booksText = new QLabel(QStringLiteral("Recounts every quantity in stock, every customer's and supplier's "
                                                "running balances and balance, and every bank's running balances "
                                                "from the documents and entries, and lists what differs."),
                                 booksTab);
    booksText->setWordWrap(true);
    auto* checkBooksButton = button(QStringLiteral("cmdBooksCheck"), QStringLiteral("&Check the Books"), booksTab);
    auto* booksLayout = new QVBoxLayout(booksTab);
    booksLayout->addWidget(booksText);
    booksLayout->addWidget(checkBooksButton, 0, Qt::AlignLeft);
    booksLayout->addStretch();
    tabs_->addTab(booksTab, QStringLiteral("Books"));
    connect(checkBooksButton, &QPushButton::clicked, this, [this] { ctx_.host.open(QStringLiteral("frmBooksCheck")); });

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lockPanel);
    layout->addWidget(tabs_, 1);
    layout->addStretch(0);

    applyKeyConventions(this);
    enterMovesOn(userNumber_);
    enterMovesOn(loginBox_);
    enterMovesOn(passwordBox_);
    connect(adminBox_, &QLineEdit::returnPressed, this, &AdminWindow::unlock);
    connect(okButton, &QPushButton::clicked, this, &AdminWindow::unlock);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(usersGrid_, &Grid::rowDoubleClicked, this, &AdminWindow::editUser);
    connect(saveUserButton, &QPushButton::clicked, this, &AdminWindow::saveUser);
    connect(deleteButton, &QPushButton::clicked, this, &AdminWindow::deleteUser);
    connect(clearButton, &QPushButton::clicked, this, &AdminWindow::clearUserFields);
    connect(seeCharacters, &QCheckBox::toggled, this,
            [this](bool on) { passwordBox_->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    connect(saveAdminButton, &QPushButton::clicked, this, &AdminWindow::changeAdminPassword);
    connect(clearAdminButton, &QPushButton::clicked, this, [this] {
        clearUserFields();
        oldAdmin_->setFocus();
    });
    connect(userList_, &QComboBox::currentIndexChanged, this, &AdminWindow::chooseUser);
    connect(saveRightsButton, &QPushButton::clicked, this, &AdminWindow::saveRights);

    clearUserFields();
    fillUsersGrid(true);
    adminBox_->setFocus();
}

void AdminWindow::unlock() {
    PasswordTry outcome = PasswordTry::Refused;
    if (!guarded(ctx_, this, [&] {
            outcome = tryAdministratorPassword([&] { return adminPasswordAccepts(ctx_.db, adminBox_->text()); });
        }))
        return;
    if (outcome != PasswordTry::Accepted) {
        ctx_.prompter.inform(this,
                             outcome == PasswordTry::TooSoon ? tooSoonMessage()
                                                             : QStringLiteral("Password Invalid. Can not login"),
                             QStringLiteral("Login"), Icon::Critical);
        adminBox_->setFocus();
        return;
    }
    tabs_->setVisible(true);
}

void AdminWindow::clearUserFields() {
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->clear();
    guarded(ctx_, this, [&] {
        userNumber_->setText(QString::number(nextNumber(ctx_.db, QStringLiteral("usr"), QStringLiteral("UsrID"))));
        setListItems(userList_, storedUsers());
    });
    if (userList_->count() == 0)
        chooseUser(-1);
}

QStringList AdminWindow::storedUsers() const {
    return listItems(ctx_.db, QStringLiteral("SELECT UsrID, Login FROM usr ORDER BY UsrID"), true, false);
}

// A user saved or deleted on the first tab shows at once on the rights tab. The user
// chosen there stays chosen, with any boxes ticked and not yet saved.
void AdminWindow::refreshUserList() {
    const QString chosen = chosenUser_->text();
    const QStringList users = storedUsers();
    int keep = -1;
    for (int i = 0; i < users.size() && !chosen.isEmpty(); ++i)
        if (leadingCode(users[i], 4) == chosen)
            keep = i;
    if (keep < 0) {
        setListItems(userList_, users);
        if (userList_->count() == 0)
            chooseUser(-1);
        return;
    }
    const QSignalBlocker quiet(userList_);
    userList_->clear();
    userList_->addItems(users);
    userList_->setCurrentIndex(keep);
}

void AdminWindow::fillUsersGrid(bool loadWidths) {
    guarded(ctx_, this, [&] { usersGrid_->fill(ctx_.db, kUsersStatement); });
    if (!loadWidths)
        return;
    const int widths[4] = {0, 500, 3000, 3000};
    for (int c = 0; c < 4 && c < usersGrid_->cols(); ++c)
        usersGrid_->setColWidth(c, widths[c]);
}

void AdminWindow::editUser(int row) {
    if (row < 1)
        return;
    userNumber_->setText(usersGrid_->textMatrix(row, 1));
    loginBox_->setText(usersGrid_->textMatrix(row, 2));
    // The stored password is never shown: an empty box keeps it on save.
    passwordBox_->clear();
}

void AdminWindow::saveUser() {
    guarded(ctx_, this, [&] {
        if (userNumber_->text().trimmed().isEmpty())
            userNumber_->setText(QString::number(nextNumber(ctx_.db, QStringLiteral("usr"), QStringLiteral("UsrID"))));
        if (loginBox_->text().trimmed().isEmpty()) {
            ctx_.prompter.inform(this, QStringLiteral("Enter User Name Please"), QStringLiteral("Name"),
                                 Icon::Critical);
            loginBox_->setFocus();
            return;
        }
        const std::optional<qint64> number = numberIn(ctx_, userNumber_, QStringLiteral("SNO"), NumberKind::Code);
        if (!number)
            return;
        velkor::saveUser(ctx_.db, *number, loginBox_->text(), passwordBox_->text());
        fillUsersGrid(true);
        refreshUserList();
    });
}

void AdminWindow::deleteUser() {
    if (!ctx_.prompter.ask(this, QStringLiteral("Are you sure to delete this user?"), QStringLiteral("Velkor"),
                           Icon::Question, Answer::No))
        return;
    const std::optional<qint64> number = numberIn(ctx_, userNumber_, QStringLiteral("SNO"), NumberKind::Code);
    if (!number)
        return;
    guarded(ctx_, this, [&] {
        velkor::deleteUser(ctx_.db, *number);
        refreshUserList();
    });
    fillUsersGrid(false);
}

void AdminWindow::chooseUser(int index) {
    chosenUser_->setText(index < 0 ? QString() : leadingCode(userList_->itemText(index), 4));
    loadRights();
}

void AdminWindow::loadRights() {
    RightsTable rights{};
    if (!chosenUser_->text().isEmpty())
        guarded(ctx_, this, [&] { rights = readRights(ctx_.db, qint64(leadingNumber(chosenUser_->text()))); });
    for (int s = 0; s < 7; ++s)
        for (int r = 0; r < 4; ++r)
            rightBoxes_[s][r]->setChecked(rights[size_t(s)][size_t(r)]);
}

void AdminWindow::saveRights() {
    // With no user chosen there is nobody to give the rights to.
    if (chosenUser_->text().isEmpty()) {
        ctx_.prompter.inform(this, QStringLiteral("Select a user first."), QStringLiteral("User Rights"),
                             Icon::Critical);
        userList_->setFocus();
        return;
    }
    RightsTable rights{};
    for (int s = 0; s < 7; ++s)
        for (int r = 0; r < 4; ++r)
            rights[size_t(s)][size_t(r)] = rightBoxes_[s][r]->isChecked();
    if (!guarded(ctx_, this, [&] { velkor::saveRights(ctx_.db, qint64(leadingNumber(chosenUser_->text())), rights); }))
        return;
    ctx_.prompter.inform(this, QStringLiteral("Record saved"), QStringLiteral("Save"), Icon::Information);
}

void AdminWindow::changeAdminPassword() {
    guarded(ctx_, this, [&] {
        const PasswordTry outcome =
            tryAdministratorPassword([&] { return adminPasswordMatches(ctx_.db, oldAdmin_->text()); });
        if (outcome != PasswordTry::Accepted) {
            ctx_.prompter.inform(this,
                                 outcome == PasswordTry::TooSoon
                                     ? tooSoonMessage()
                                     : QStringLiteral("Previous Admin Password is incorrect. Plz Try Again."),
                                 QStringLiteral("Password"), Icon::Critical);
            oldAdmin_->setFocus();
            return;
        }
        if (confirmAdmin_->text() != newAdmin_->text()) {
            ctx_.prompter.inform(this, QStringLiteral("Confirm password does not match. Retry it please"),
                                 QStringLiteral("Password"), Icon::Critical);
            newAdmin_->setFocus();
            return;
        }
        setAdminPassword(ctx_.db, newAdmin_->text());
        ctx_.prompter.inform(this, QStringLiteral("Login Changed"), QStringLiteral("Login"), Icon::Information);
    });
}

} // namespace velkor
