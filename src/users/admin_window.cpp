/*
 * Builds the administrator window: a password panel on the left and, hidden until the editor
 * unlocks, tabs for users, the administrator password, user rights and the books check. The
 * widgets hold no state of their own: each edit, pick or tick is passed to the AdminEditor, and
 * the editor's signals redraw fields, grid, user list and boxes. bind() runs before editor_.open()
 * so that the signals open emits already reach the widgets. Unlock, user save and the password
 * change run through guarded.
 */
#include "users/admin_window.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/keys.h"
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
// Row captions of the rights table in section order: entry s is section s+1, and its boxes carry
// s+1 in their names.
const char* const kSections[kRightsSections] = {"Master Tables",     "Purchase / P. Return", "Sale / S. Return",
                                                "Supplier Accounts", "Customer Accounts",    "Bank",
                                                "Expenses",          "Audit Trail"};
// Columns of the rights table as shown, with the right each one sets.
struct RightColumn {
    const char* caption;
    // Start of each box's object name; the section number completes it.
    const char* prefix;
    Right right;
};
// Shown left to right as Save, Delete, Reports, Edit, an order unlike Right's; boxes are stored by
// their Right, not by column, so the table is indexed as the editor's. Example: Delete in section
// index 2 is named "DCh" + "3" = "DCh3".
const RightColumn kRightColumns[4] = {{"Save", "Sch", Right::Save},
                                      {"Delete", "DCh", Right::Delete},
                                      {"Reports", "RcH", Right::Reports},
                                      {"Edit", "EcH", Right::Edit}};

// A line edit that masks its text, for passwords.
QLineEdit* hiddenBox(const QString& name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    return box;
}

// A push button carrying an object name.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}
} // namespace

// editor_ is built on the context's database and prompter and gets this window as the parent of
// its messages.
AdminWindow::AdminWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx), editor_(ctx.db, ctx.prompter) {
    setObjectName(QStringLiteral("frmAdmin"));
    setWindowTitle(QStringLiteral("Administrator"));
    setWindowState(Qt::WindowMaximized);
    editor_.setDialogParent(this);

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
    // The tabs stay hidden until stateChanged reports the editor unlocked.
    tabs_->setVisible(false);

    // Users tab.
    auto* usersTab = new QWidget;
    usersGrid_ = new Grid(usersTab);
    usersGrid_->setObjectName(QStringLiteral("GRD"));
    auto* userFrame = new QGroupBox(QStringLiteral("Add /Edit Users"), usersTab);
    userNumber_ = new QLineEdit(userFrame);
    userNumber_->setObjectName(QStringLiteral("Text2"));
    // The number cannot be typed: it comes from the next free number or from a row picked in the
    // grid.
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
    // The chosen user's number is kept in a hidden label, updated with each choice.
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
    for (int s = 0; s < kRightsSections; ++s) {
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
    // The books check opens as a window of its own through the host, by its form name.
    connect(checkBooksButton, &QPushButton::clicked, this, [this] { ctx_.host.open(QStringLiteral("frmBooksCheck")); });

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lockPanel);
    layout->addWidget(tabs_, 1);
    layout->addStretch(0);

    applyKeyConventions(this);
    enterMovesOn(userNumber_);
    enterMovesOn(loginBox_);
    enterMovesOn(passwordBox_);
    // Turns an editor command into a slot that runs it inside guarded with this window as parent.
    auto command = [this](void (AdminEditor::*run)()) {
        return [this, run] { guarded(ctx_, this, [&] { (editor_.*run)(); }); };
    };
    connect(adminBox_, &QLineEdit::returnPressed, this, command(&AdminEditor::unlock));
    connect(okButton, &QPushButton::clicked, this, command(&AdminEditor::unlock));
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // editUser takes rows of users() counted from 0, so the grid's row is lowered by one; a grid
    // row 0 becomes -1, which editUser ignores.
    connect(usersGrid_, &Grid::rowDoubleClicked, this, [this](int row) { editor_.editUser(row - 1); });
    connect(saveUserButton, &QPushButton::clicked, this, command(&AdminEditor::saveUser));
    connect(deleteButton, &QPushButton::clicked, this, [this] { editor_.deleteUser(); });
    connect(clearButton, &QPushButton::clicked, this, [this] { editor_.clearUserFields(); });
    // Only the user password box changes; the administrator boxes stay masked.
    connect(seeCharacters, &QCheckBox::toggled, this,
            [this](bool on) { passwordBox_->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    connect(saveAdminButton, &QPushButton::clicked, this, command(&AdminEditor::changeAdminPassword));
    connect(clearAdminButton, &QPushButton::clicked, this, [this] { editor_.clearAdminFields(); });
    connect(saveRightsButton, &QPushButton::clicked, this, [this] { editor_.saveRights(); });
    bind();

    // Runs after bind(), so the cleared fields, the users grid and the user list it produces are
    // drawn at once.
    editor_.open();
    adminBox_->setFocus();
}

void AdminWindow::bind() {
    // One widget per AdminField, in the enum's order from adminPassword to userChoice, so each
    // field's widget sits at that field's position.
    controls_ = {adminBox_, userNumber_, loginBox_, passwordBox_, oldAdmin_, newAdmin_, confirmAdmin_, userList_};
    for (int i = 0; i < kAdminFieldCount; ++i) {
        const AdminField f = AdminField(i);
        // Only line edits forward their text; the user list is a combo box and reports through
        // currentIndexChanged instead.
        if (auto* box = qobject_cast<QLineEdit*>(control(f)))
            connect(box, &QLineEdit::textChanged, this, [this, f](const QString& text) { editor_.input(f, text); });
    }
    connect(userList_, &QComboBox::currentIndexChanged, this, [this](int index) { editor_.chooseUser(index); });
    // Each box passes its section counted from 1 and its Right, as tick expects.
    for (int s = 0; s < kRightsSections; ++s)
        for (int r = 0; r < 4; ++r)
            connect(rightBoxes_[s][r], &QCheckBox::toggled, this,
                    [this, s, r](bool on) { editor_.tick(s + 1, Right(r), on); });

    // The tabs show only while the editor is unlocked.
    connect(&editor_, &AdminEditor::stateChanged, this,
            [this] { tabs_->setVisible(editor_.state() == AdminEditor::State::unlocked); });
    connect(&editor_, &AdminEditor::fieldChanged, this, &AdminWindow::showField);
    connect(&editor_, &AdminEditor::focusRequested, this, &AdminWindow::showFocus);
    connect(&editor_, &AdminEditor::usersChanged, this, &AdminWindow::showUsers);
    connect(&editor_, &AdminEditor::userChoicesChanged, this, &AdminWindow::showUserChoices);
    connect(&editor_, &AdminEditor::chosenUserChanged, this, &AdminWindow::showChosenUser);
}

void AdminWindow::showField(AdminField f) {
    // Equal text is left alone, which keeps the cursor where it is and avoids a textChanged that
    // would only store the same value again.
    auto* box = qobject_cast<QLineEdit*>(control(f));
    if (box && box->text() != editor_.value(f))
        box->setText(editor_.value(f));
}

void AdminWindow::showFocus(AdminField f, bool selectAll) {
    // The text is selected only when asked, as after a refused user number.
    control(f)->setFocus();
    if (auto* box = qobject_cast<QLineEdit*>(control(f)); box && selectAll)
        box->selectAll();
}

// The grid is refilled every time; the designed widths are set only after a load or save.
void AdminWindow::showUsers(bool designedWidths) {
    usersGrid_->fill(editor_.users());
    if (!designedWidths)
        return;
    const int widths[4] = {0, 500, 3000, 3000};
    // Bounded by the grid's column count, so a narrower grid takes only the widths it has.
    for (int c = 0; c < 4 && c < usersGrid_->cols(); ++c)
        usersGrid_->setColWidth(c, widths[c]);
}

void AdminWindow::showUserChoices() {
    // Blocked so that clearing, refilling and choosing in the combo box do not fire
    // currentIndexChanged into chooseUser, which would read the rights again and throw away the
    // unsaved ticks refreshUserChoices kept.
    const QSignalBlocker quiet(userList_);
    userList_->clear();
    userList_->addItems(editor_.userChoices());
    userList_->setCurrentIndex(editor_.chosenIndex());
}

void AdminWindow::showChosenUser() {
    {
        // Blocked so the editor's own choice is not sent back to chooseUser and loaded twice.
        const QSignalBlocker quiet(userList_);
        userList_->setCurrentIndex(editor_.chosenIndex());
    }
    chosenUser_->setText(editor_.chosenUser());
    for (int s = 0; s < kRightsSections; ++s)
        for (int r = 0; r < 4; ++r) {
            // Blocked so each redrawn box does not call tick with the value it was just given.
            const QSignalBlocker quiet(rightBoxes_[s][r]);
            rightBoxes_[s][r]->setChecked(editor_.rights()[size_t(s)][size_t(r)]);
        }
}

} // namespace velkor
