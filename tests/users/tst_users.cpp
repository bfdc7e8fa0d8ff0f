/*
 * Drives the user windows (login, administrator, own password change) through Qt Test and checks
 * what they show, what they store in the database and what they leave in the settings folder.
 * Before every slot, init builds a fresh temporary settings folder, a test database and a
 * workstation, registers the user windows, and swaps the main window for a factory that only
 * counts its calls. cleanup undoes this in reverse order. Tests find widgets by object name and
 * act on them with type, pressEnter and click. They judge results from the messages recorded by
 * ws_->prompter, from the session fields, and from direct SQL on usr, UsrRight and Info.
 */
#include "support/test_support.h"
#include "users/password_throttle.h"
#include "users/accounts_store.h"
#include "users/computer_tag_lock.h"
#include "data/dialect.h"
#include "users/password.h"
#include "users/users_windows.h"
#include "data/query_ops.h"
#include "ui/grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <limits>

using namespace velkor;
using namespace velkor::test;

namespace {

// Exact text every refused login must show. Each refusal reason below (wrong password, unknown
// name, two matching users) is compared against this one string, so the reasons cannot be told
// apart on screen.
const QString kLoginRefused = QStringLiteral("User Name or Password is incorrect. Can not login.");

// Reads the whole file as UTF-8. If the file cannot be opened it returns the marker "<missing>",
// which tests compare against to show that a file was never written.
QString fileText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(f.readAll());
}

// Writes raw bytes, replacing any earlier content. A failed QVERIFY here only leaves this helper;
// the failure is still recorded for the running test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every right set where (section + right) is odd: a pattern no default can fake.
RightsTable pattern() {
    // Sets each cell where section plus right is odd. Section 0 gets rights 1 and 3, section 1
    // gets rights 0 and 2, and so on. Every section and every right column therefore holds both
    // values, so a swapped row or column fails a compare.
    RightsTable r{};
    for (int s = 0; s < kRightsSections; ++s)
        for (int k = 0; k < 4; ++k)
            r[size_t(s)][size_t(k)] = (s + k) % 2 == 1;
    return r;
}

// Left-clicks the widget's centre. The QVERIFY ends the helper on a null widget before rect() is
// called on it.
void click(QWidget* w) {
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Everything readable on the window (boxes with hidden characters show none).
QStringList shownTexts(QWidget* window) {
    // Collects every string a user could read: line edits in normal echo mode, labels, all combo
    // items and all grid cells. Tests join the list and search it to show that a password or its
    // hash never appears on screen.
    QStringList out;
    for (auto* e : window->findChildren<QLineEdit*>())
        if (e->echoMode() == QLineEdit::Normal)
            out << e->text();
    for (auto* l : window->findChildren<QLabel*>())
        out << l->text();
    for (auto* c : window->findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
    for (auto* g : window->findChildren<Grid*>())
        for (int r = 0; r < g->rows(); ++r)
            for (int c = 0; c < g->cols(); ++c)
                out << g->textMatrix(r, c);
    return out;
}

} // namespace

// Each private slot is one test function run between init and cleanup. A slot ending in _data
// supplies the rows for the slot of the same name.
class TestUsers : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loginSucceedsWithPaddedNameAndLoadsRights();
    void loginRefusals_data();
    void loginRefusals();
    void missingRightsRowsMeanNoRights();
    void lastUserFileIsCreatedReadAndReplaced();
    void loginWindowPreparesAdminPasswordAndComputerTag();
    void loginWindowCloseAndAdministratorPicture();
    void computerTagFitsItsColumn_data();
    void computerTagFitsItsColumn();
    void tagInUseByAnotherProgramIsRefused_data();
    void tagInUseByAnotherProgramIsRefused();
    void lastUserFileHoldingAPasswordShowsNoName_data();
    void lastUserFileHoldingAPasswordShowsNoName();
    void administratorButtonTakesTheKeyboard_data();
    void administratorButtonTakesTheKeyboard();

    void adminWindowNeedsTheAdministratorPassword_data();
    void adminWindowNeedsTheAdministratorPassword();
    void savingANewUserGivesSevenEmptyRightsRows();
    void loginTakesAsLongForUnknownNames();
    void savingAnExistingUserKeepsOrReplacesThePassword();
    void deletingAUserRemovesHisRights();
    void rightsTabShowsAndSavesAllBoxes();
    void savedUserIsListedForRightsAtOnce();
    void administratorPasswordChangeLasts();
    void ownPasswordChange();

private:
    // Rebuilt for every test. cleanup resets it after ws_, which is built from db().
    std::unique_ptr<TestDatabase> t_;
    std::unique_ptr<Workstation> ws_;
    std::unique_ptr<QTemporaryDir> config_;
    // Counts calls to the main window factory registered in init. A successful login must raise it
    // to 1, and a refused one must leave it at 0.
    int boardOpened_ = 0;

    Database& db() { return t_->db(); }
    // Opens a window by its registered name through the host and activates it, so that later focus
    // checks can pass. Returns whatever the host gives, possibly null.
    QWidget* openWindow(const QString& name) {
        QWidget* w = ws_->host.open(name);
        if (w)
            w->activateWindow();
        return w;
    }
    // Opens the administrator window, types the default administrator password and presses Enter,
    // which unlocks the tabs. Callers run ensureAdminPassword first so that this password is the
    // stored one.
    QWidget* unlockedAdmin() {
        QWidget* w = openWindow(QStringLiteral("frmAdmin"));
        type(find<QLineEdit>(w, QStringLiteral("Text1")), QStringLiteral("Quill"));
        pressEnter(find<QLineEdit>(w, QStringLiteral("Text1")));
        return w;
    }
};

void TestUsers::init() {
    // Cleared so the stored administrator password comes from the default unless a test sets the
    // variable again.
    qunsetenv("VELKOR_ADMIN_PASSWORD");
    config_ = std::make_unique<QTemporaryDir>();
    // The settings folder is a subfolder of a fresh temporary directory and does not exist yet.
    // Opening the login window must create it, as lastUserFileIsCreatedReadAndReplaced checks.
    setSettingsFolder(QDir(config_->path()).filePath(QStringLiteral("Tarvo")));
    t_ = std::make_unique<TestDatabase>();
    ws_ = std::make_unique<Workstation>(db());
    // Blank session: user id 0 and no rights.
    ws_->session = Session{};
    registerUserWindows(ws_->host);
    boardOpened_ = 0;
    // The main window is a bare widget whose factory only counts. Login tests can then see whether
    // it would have opened without loading the real one.
    ws_->host.registerWindow(QStringLiteral("frmMain"), [this](AppContext&) {
        ++boardOpened_;
        return new QWidget;
    });
}

void TestUsers::cleanup() {
    ws_->host.closeAll();
    // Windows closed by closeAll are deleted later. Sending the deferred deletes now frees them
    // before the workstation and database are dropped below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ws_.reset();
    t_.reset();
    // Clears the folder setting; the next init sets a new one.
    setSettingsFolder(QString());
}

// The name is typed in lower case and padded with blanks, yet it matches the stored user. The
// session gets the stored login and its rights, menusSwitched fires with true, the main window
// opens once, the login window goes away, and the trimmed name as typed is written to the
// last-user file.
void TestUsers::loginSucceedsWithPaddedNameAndLoadsRights() {
    saveUser(db(), 1, QStringLiteral("Ali"), QStringLiteral("Secret1"));
    saveRights(db(), 1, pattern());
    // menusSwitched carries a bool: false when the login window opens, true after a successful
    // login.
    QSignalSpy switched(&ws_->host, &WindowHost::menusSwitched);
    QWidget* login = openWindow(QStringLiteral("frmLogin"));
    QCOMPARE(login->windowTitle(), QStringLiteral("Login "));
    QCOMPARE(find<QLabel>(login, QStringLiteral("Label10"))->text(), QStringLiteral("Version : 1.0"));
    QCOMPARE(find<QPushButton>(login, QStringLiteral("Command1"))->text(), QStringLiteral("&Login"));
    QCOMPARE(switched.size(), 1);
    QCOMPARE(switched[0][0].toBool(), false);
    QVERIFY(find<QLineEdit>(login, QStringLiteral("Text2"))->hasFocus() == false);
    // Focus lands on the password box, not the name box, only once the window is shown, hence the
    // QTRY wait.
    QTRY_VERIFY(find<QLineEdit>(login, QStringLiteral("Text3"))->hasFocus());

    auto* name = find<QLineEdit>(login, QStringLiteral("Text2"));
    // Cleared first because the window may fill the name box from the last-user file.
    name->clear();
    type(name, QStringLiteral("  ali "));
    // Enter in the name box only moves focus to the password box; it does not attempt a login.
    pressEnter(name);
    auto* password = find<QLineEdit>(login, QStringLiteral("Text3"));
    QVERIFY(password->hasFocus());
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    type(password, QStringLiteral("Secret1"));
    pressEnter(password);

    QVERIFY(ws_->prompter.messages.isEmpty());
    QCOMPARE(ws_->session.userId, qint64(1));
    QCOMPARE(ws_->session.login, QStringLiteral("Ali"));
    QCOMPARE(ws_->session.rights, pattern());
    QCOMPARE(switched.size(), 2);
    QCOMPARE(switched[1][0].toBool(), true);
    QCOMPARE(boardOpened_, 1);
    QTRY_VERIFY(!ws_->host.find(QStringLiteral("frmLogin")));
    // The file holds the trimmed text that was typed ("ali"), not the stored spelling, followed by
    // a newline.
    QCOMPARE(fileText(lastUserFilePath()), QStringLiteral("ali\n"));
}

// Every row must be refused with kLoginRefused. Passwords are compared exactly, so a trailing
// blank or a change of case is refused. The twin row adds a second user whose name differs only in
// case and who has the same password; the name match then finds two users and the login is refused
// rather than one being picked.
void TestUsers::loginRefusals_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("twin"); // a second "Ali" with the same password
    QTest::newRow("wrong password") << "Ali"
                                    << "Secret2" << false;
    QTest::newRow("trailing blank in password") << "Ali"
                                                << "Secret1 " << false;
    QTest::newRow("capitals count in password") << "Ali"
                                                << "secret1" << false;
    QTest::newRow("unknown name") << "Bilal"
                                  << "Secret1" << false;
    QTest::newRow("two users, same name and password") << "Ali"
                                                       << "Secret1" << true;
}

void TestUsers::loginRefusals() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, twin);
    saveUser(db(), 1, QStringLiteral("Ali"), QStringLiteral("Secret1"));
    if (twin)
        saveUser(db(), 2, QStringLiteral("ALI"), QStringLiteral("Secret1"));
    QWidget* login = openWindow(QStringLiteral("frmLogin"));
    auto* nameBox = find<QLineEdit>(login, QStringLiteral("Text2"));
    auto* passwordBox = find<QLineEdit>(login, QStringLiteral("Text3"));
    // setText fills the name box without key events, so no Enter handling runs. The button click
    // below then covers the mouse path to a login.
    nameBox->setText(name);
    type(passwordBox, password);
    click(find<QPushButton>(login, QStringLiteral("Command1")));

    QCOMPARE(ws_->prompter.texts(), QStringList{kLoginRefused});
    QCOMPARE(ws_->prompter.messages[0].caption, QStringLiteral("Login"));
    QCOMPARE(ws_->prompter.messages[0].icon, Icon::Critical);
    QCOMPARE(ws_->session.userId, qint64(0));
    QCOMPARE(boardOpened_, 0);
    // After a refusal the name box keeps what was typed and focus goes back to the password box
    // for another try.
    QCOMPARE(nameBox->text(), name);
    QTRY_VERIFY(passwordBox->hasFocus());
    QVERIFY(ws_->host.find(QStringLiteral("frmLogin")));
    // A refused login writes no last-user file.
    QCOMPARE(fileText(lastUserFilePath()), QStringLiteral("<missing>"));
}

// Sections with no UsrRight row count as all rights off, and logIn replaces whatever rights the
// session held before.
void TestUsers::missingRightsRowsMeanNoRights() {
    saveUser(db(), 1, QStringLiteral("Ali"), QStringLiteral("pw"));
    // Empties the table so that only the rows written below remain.
    db().exec(QStringLiteral("DELETE FROM UsrRight"));
    // Two rows only: sections 1 and 2 from them, the rest off.
    RightsTable all{};
    for (auto& s : all)
        s.fill(true);
    saveRights(db(), 1, all);
    // Sect is numbered from 1, so this keeps the rows for sections 1 and 2 only.
    db().exec(QStringLiteral("DELETE FROM UsrRight WHERE Sect > 2"));
    // The session starts with every right on, so a right left over instead of being cleared would
    // show up in the loop.
    ws_->session.grantAll();
    QVERIFY(logIn(db(), ws_->session, QStringLiteral("Ali"), QStringLiteral("pw")));
    for (int s = 1; s <= kRightsSections; ++s)
        for (Right r : {Right::Save, Right::Edit, Right::Delete, Right::Reports})
            QCOMPARE(ws_->session.can(s, r), s <= 2);

    // With no rows at all, every right is off.
    db().exec(QStringLiteral("DELETE FROM UsrRight"));
    QVERIFY(logIn(db(), ws_->session, QStringLiteral("Ali"), QStringLiteral("pw")));
    QCOMPARE(ws_->session.rights, RightsTable{});
}

// The last-user file is not made on a first opening. An empty file gives an empty name box. After
// a successful login the next opening shows the trimmed name.
void TestUsers::lastUserFileIsCreatedReadAndReplaced() {
    QVERIFY(!QFile::exists(lastUserFilePath()));
    QWidget* login = openWindow(QStringLiteral("frmLogin"));
    // A first start shows no name, and least of all the administrator password.
    QCOMPARE(find<QLineEdit>(login, QStringLiteral("Text2"))->text(), QString());
    // Opening the login window creates the settings folder even though it writes no file.
    QVERIFY(QFileInfo(settingsFolder()).isDir());
    QCOMPARE(fileText(lastUserFilePath()), QStringLiteral("<missing>"));
    // Closing is deferred, hence the QTRY wait until the host no longer finds the window.
    ws_->host.closeAll();
    QTRY_VERIFY(!ws_->host.find(QStringLiteral("frmLogin")));

    // An existing but empty file must give an empty name box.
    writeFile(lastUserFilePath(), "");
    login = openWindow(QStringLiteral("frmLogin"));
    QCOMPARE(find<QLineEdit>(login, QStringLiteral("Text2"))->text(), QString());

    saveUser(db(), 1, QStringLiteral("Sana"), QStringLiteral("x"));
    // Padded with blanks; the reopened window shows the name trimmed.
    find<QLineEdit>(login, QStringLiteral("Text2"))->setText(QStringLiteral(" Sana  "));
    type(find<QLineEdit>(login, QStringLiteral("Text3")), QStringLiteral("x"));
    pressEnter(find<QLineEdit>(login, QStringLiteral("Text3")));
    QCOMPARE(ws_->session.userId, qint64(1));
    QTRY_VERIFY(!ws_->host.find(QStringLiteral("frmLogin")));
    login = openWindow(QStringLiteral("frmLogin"));
    QCOMPARE(find<QLineEdit>(login, QStringLiteral("Text2"))->text(), QStringLiteral("Sana"));
}

// VELKOR_COMPUTER_NAME becomes the session's computer tag in "[ ... ]". On the first opening, the
// administrator password from VELKOR_ADMIN_PASSWORD is stored in Info row nbr 9 as an argon2id
// hash.
void TestUsers::loginWindowPreparesAdminPasswordAndComputerTag() {
    qputenv("VELKOR_COMPUTER_NAME", "SHOP1");
    qputenv("VELKOR_ADMIN_PASSWORD", "Kite9");
    openWindow(QStringLiteral("frmLogin"));
    // Unset right after opening, because the tag is already taken at that point and the variable
    // must not reach later tests.
    qunsetenv("VELKOR_COMPUTER_NAME");
    QCOMPARE(ws_->session.computerTag, QStringLiteral("[ SHOP1 ]"));
    const QString stored = db().scalar(QStringLiteral("SELECT Vallu2 FROM Info WHERE nbr = 9")).toString();
    QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
    // The stored hash accepts the password from the variable and refuses the default one.
    QVERIFY(adminPasswordMatches(db(), QStringLiteral("Kite9")));
    QVERIFY(!adminPasswordMatches(db(), QStringLiteral("Quill")));

    // A stored password is kept at the next start, whatever the setting says.
    ws_->host.closeAll();
    // The variable is changed between closing and reopening. The stored hash must stay identical,
    // so an existing password is never replaced from the variable.
    qputenv("VELKOR_ADMIN_PASSWORD", "Other");
    QTRY_VERIFY(!ws_->host.find(QStringLiteral("frmLogin")));
    openWindow(QStringLiteral("frmLogin"));
    QCOMPARE(db().scalar(QStringLiteral("SELECT Vallu2 FROM Info WHERE nbr = 9")).toString(), stored);
    qunsetenv("VELKOR_ADMIN_PASSWORD");
}

void TestUsers::lastUserFileHoldingAPasswordShowsNoName_data() {
    // setting is the administrator password the database is prepared with, empty meaning the
    // default. file is the content of the last-user file, and shown is what the name box must
    // show. A file holding the stored administrator password shows nothing, while a real name is
    // shown.
    QTest::addColumn<QString>("setting"); // VELKOR_ADMIN_PASSWORD when the shop was made
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the default password") << QString() << QByteArray("Quill\n") << QString();
    QTest::newRow("the shop's own password") << QStringLiteral("Kite9") << QByteArray("Kite9\n") << QString();
    QTest::newRow("a user's name") << QString() << QByteArray("Sana\n") << QStringLiteral("Sana");
}

// A last-user file written by a first start of an earlier version holds the administrator
// password; the login window leaves the name box empty rather than show it.
void TestUsers::lastUserFileHoldingAPasswordShowsNoName() {
    QFETCH(QString, setting);
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);
    // The hash is stored before the window opens, so the login window can compare the file's
    // content with it.
    ensureAdminPassword(db(), setting.isEmpty() ? defaultAdminPassword() : setting);
    // The folder is created here because the login window, which would make it, is not open yet.
    QDir().mkpath(settingsFolder());
    writeFile(lastUserFilePath(), file);
    QWidget* login = openWindow(QStringLiteral("frmLogin"));
    QCOMPARE(find<QLineEdit>(login, QStringLiteral("Text2"))->text(), shown);
}

// The administrator's way in is a button: Tab reaches it after "Login", Space or Alt+A opens
// the administrator window, and it shows an icon beside its caption.
void TestUsers::administratorButtonTakesTheKeyboard_data() {
    QTest::addColumn<bool>("mnemonic");
    QTest::newRow("Tab and Space") << false;
    QTest::newRow("Alt+A") << true;
}

void TestUsers::administratorButtonTakesTheKeyboard() {
    QFETCH(bool, mnemonic);
    // The administrator button carries the & mnemonic on A and an icon.
    QWidget* login = openWindow(QStringLiteral("frmLogin"));
    auto* admin = find<QPushButton>(login, QStringLiteral("Image4"));
    QCOMPARE(admin->text(), QStringLiteral("&Administrator"));
    QVERIFY(!admin->icon().isNull());
    auto* password = find<QLineEdit>(login, QStringLiteral("Text3"));
    // Focus starts on the password box. The Tab order is then password box, Login button,
    // administrator button.
    QTRY_VERIFY(password->hasFocus());
    if (mnemonic) {
        // Alt+A is sent to the focused widget and reaches the button through its mnemonic.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    } else {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), find<QPushButton>(login, QStringLiteral("Command1")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), admin);
        QTest::keyClick(admin, Qt::Key_Space);
    }
    QTRY_VERIFY(ws_->host.find(QStringLiteral("frmAdmin")));
    // Opening the administrator window logs no one in.
    QCOMPARE(ws_->session.userId, qint64(0));
}

void TestUsers::loginWindowCloseAndAdministratorPicture() {
    QWidget* login = openWindow(QStringLiteral("frmLogin"));
    // endProgramRequested counts requests to end the program.
    QSignalSpy ended(&ws_->host, &WindowHost::endProgramRequested);
    // The close control is a label showing X with the tool tip Close. Clicking it asks the host to
    // end the program.
    auto* close = find<QLabel>(login, QStringLiteral("Label7"));
    QCOMPARE(close->text(), QStringLiteral("X"));
    QCOMPARE(close->toolTip(), QStringLiteral("Close"));
    // Found as a plain QWidget. Clicking it opens frmAdmin while the login window stays open and
    // no end request is made.
    click(find<QWidget>(login, QStringLiteral("Image4")));
    QVERIFY(ws_->host.find(QStringLiteral("frmAdmin")));
    QCOMPARE(ws_->session.userId, qint64(0));
    QVERIFY(ws_->host.find(QStringLiteral("frmLogin")));
    QCOMPARE(ended.size(), 0);
    click(close);
    QCOMPARE(ended.size(), 1);
}

void TestUsers::computerTagFitsItsColumn_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tag");
    // A tag is "[ " + name + " ]", four characters longer than the name. A 251-character name
    // gives a 255-character tag, which fits. These rows pass only if kComputerTagLength is 255, so
    // one more character forces a cut.
    const QString fits(251, u'k');
    QTest::newRow("short") << "SHOP1"
                           << "[ SHOP1 ]";
    // An empty expected tag marks a cut tag, which is checked by its shape instead of its full
    // text.
    QTest::newRow("60 characters") << QString(60, u'w') << "[ " + QString(60, u'w') + " ]";
    QTest::newRow("just fits") << fits << "[ " + fits + " ]";
    // Cut: the name's beginning, "~" and a hash of the whole name.
    QTest::newRow("one too long") << fits + u'k' << "";
}

void TestUsers::computerTagFitsItsColumn() {
    QFETCH(QString, name);
    QFETCH(QString, tag);
    const QString made = Session::computerTagFor(name);
    // No tag may exceed the column length, whether it was cut or not.
    QVERIFY(made.size() <= kComputerTagLength);
    if (!tag.isEmpty()) {
        QCOMPARE(made, tag);
        return;
    }
    // A cut tag fills the column exactly: "[ ", the start of the name, "~", twelve hex digits and
    // " ]". At 255 this leaves 255 - 2 - 1 - 12 - 2 = 238 name characters; the test checks only
    // the first 200.
    QCOMPARE(made.size(), kComputerTagLength);
    QVERIFY(made.startsWith("[ " + name.left(200)));
    QVERIFY(made.endsWith(" ]"));
    // The same name gives the same tag, so the hash part depends only on the name.
    QCOMPARE(Session::computerTagFor(name), made);
    // Two long names that differ only past the cut get two tags.
    QVERIFY(Session::computerTagFor(name + u'x') != Session::computerTagFor(name + u'y'));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\[ k+~[0-9a-f]{12} \\]$")).match(made).hasMatch(), qPrintable(made));
}

void TestUsers::tagInUseByAnotherProgramIsRefused_data() {
    // A helper program holds a tag in a database. Login is refused only when the same tag is held
    // in the same database: the same file for SQLite, the same schema for PostgreSQL.
    QTest::addColumn<QString>("heldTag");
    QTest::addColumn<bool>("otherShop");
    QTest::addColumn<bool>("refused");
    QTest::newRow("same tag, same shop") << "[ TILL ]" << false << true;
    QTest::newRow("another tag") << "[ TILL2 ]" << false << false;
    QTest::newRow("same tag, another shop") << "[ TILL ]" << true << false;
}

void TestUsers::tagInUseByAnotherProgramIsRefused() {
    QFETCH(QString, heldTag);
    QFETCH(bool, otherShop);
    QFETCH(bool, refused);
    const ConnectionTarget& target = t_->target();
    // Arguments for the helper: the tag, then the engine and where the database lives. otherShop
    // points to a different file or schema.
    QStringList args{heldTag};
    if (target.engine == Engine::SQLite)
        args << "sqlite" << (otherShop ? target.path + ".other" : target.path);
    else
        args << "pg" << target.host << QString::number(target.port) << target.dbname
             << (otherShop ? target.schema + "_other" : target.schema);
    QProcess other;
    other.start(QStringLiteral(VELKOR_TAG_HOLDER), args);
    // Kills and reaps the helper even if a check returns early.
    auto stop = qScopeGuard([&] {
        other.kill();
        other.waitForFinished();
    });
    // The helper prints "held" once it has the tag. Waiting for that keeps the login from racing
    // the hold.
    QVERIFY(other.waitForReadyRead(30000));
    QCOMPARE(other.readAllStandardOutput().trimmed(), QByteArray("held"));

    saveUser(db(), 1, QStringLiteral("Ali"), QStringLiteral("pw"));
    // Gives the tag "[ TILL ]", the one the helper holds in the refused row.
    qputenv("VELKOR_COMPUTER_NAME", "TILL");
    QWidget* login = openWindow(QStringLiteral("frmLogin"));
    qunsetenv("VELKOR_COMPUTER_NAME");
    find<QLineEdit>(login, QStringLiteral("Text2"))->setText(QStringLiteral("Ali"));
    auto* password = find<QLineEdit>(login, QStringLiteral("Text3"));
    type(password, QStringLiteral("pw"));
    click(find<QPushButton>(login, QStringLiteral("Command1")));
    if (!refused) {
        QVERIFY(ws_->prompter.messages.isEmpty());
        QCOMPARE(ws_->session.userId, qint64(1));
        return;
    }
    // The refusal text names the tag in use and the variable that changes it.
    QCOMPARE(ws_->prompter.texts(), QStringList{computerTagInUseText(QStringLiteral("[ TILL ]"))});
    QVERIFY(ws_->prompter.lastText().contains(QStringLiteral("[ TILL ]")));
    QVERIFY(ws_->prompter.lastText().contains(QStringLiteral("VELKOR_COMPUTER_NAME")));
    QCOMPARE(ws_->prompter.messages[0].caption, QStringLiteral("Login"));
    QCOMPARE(ws_->prompter.messages[0].icon, Icon::Critical);
    QCOMPARE(ws_->session.userId, qint64(0));
    QCOMPARE(boardOpened_, 0);
    QVERIFY(ws_->host.find(QStringLiteral("frmLogin")));
    QTRY_VERIFY(password->hasFocus());

    // The other program ends without letting go: its hold goes with it.
    other.kill();
    // The helper is killed without releasing. A new login then succeeds, so the hold ends when its
    // process ends.
    QVERIFY(other.waitForFinished(10000));
    ws_->prompter.clear();
    click(find<QPushButton>(login, QStringLiteral("Command1")));
    QVERIFY(ws_->prompter.messages.isEmpty());
    QCOMPARE(ws_->session.userId, qint64(1));
    // Now this program holds the tag: a second holder is turned away until it lets go.
    Session twin;
    twin.computerTag = QStringLiteral("[ TILL ]");
    QVERIFY(!holdComputerTag(twin, target));
    ws_->session = Session{};
    QVERIFY(holdComputerTag(twin, target));
}

void TestUsers::adminWindowNeedsTheAdministratorPassword_data() {
    // Blanks around the typed administrator password are ignored, but a change of case is refused.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("opens");
    QTest::newRow("right") << "Quill" << true;
    QTest::newRow("right with blanks around") << "  Quill " << true;
    QTest::newRow("capitals differ") << "quill" << false;
    QTest::newRow("wrong") << "Quil" << false;
    QTest::newRow("empty") << "" << false;
}

void TestUsers::adminWindowNeedsTheAdministratorPassword() {
    QFETCH(QString, typed);
    QFETCH(bool, opens);
    ensureAdminPassword(db());
    QWidget* admin = openWindow(QStringLiteral("frmAdmin"));
    QCOMPARE(admin->windowTitle(), QStringLiteral("Administrator"));
    auto* tabs = find<QTabWidget>(admin, QStringLiteral("SST"));
    // The tabs stay hidden until the right password is entered.
    QVERIFY(tabs->isHidden());
    auto* box = find<QLineEdit>(admin, QStringLiteral("Text1"));
    type(box, typed);
    pressEnter(box);
    QCOMPARE(!tabs->isHidden(), opens);
    if (opens) {
        QVERIFY(ws_->prompter.messages.isEmpty());
    } else {
        QCOMPARE(ws_->prompter.texts(), QStringList{QStringLiteral("Password Invalid. Can not login")});
        QCOMPARE(ws_->prompter.messages[0].caption, QStringLiteral("Login"));
        // After a refusal, focus returns to the password box.
        QTRY_VERIFY(box->hasFocus());
    }
}

// checkUser must take about as long for an unknown name as for a wrong password on a known name,
// so the response time does not reveal which names exist.
void TestUsers::loginTakesAsLongForUnknownNames() {
    saveUser(db(), 1, QStringLiteral("Ali"), QStringLiteral("right"));
    // Returns 0 if the check unexpectedly succeeds, which then fails the known > 0 check.
    const auto timeOf = [&](const QString& name) {
        QElapsedTimer clock;
        clock.start();
        const bool in = checkUser(db(), name, QStringLiteral("wrong")).has_value();
        return in ? qint64(0) : clock.nsecsElapsed();
    };
    // An untimed first call, so a one-off cost of the first check is not measured.
    timeOf(QStringLiteral("Nobody"));
    // The fastest of several tries, taken in turns so that both meet the same load of the
    // machine: what the check itself costs.
    qint64 known = std::numeric_limits<qint64>::max();
    qint64 unknown = known;
    for (int i = 0; i < 9; ++i) {
        known = std::min(known, timeOf(QStringLiteral("Ali")));
        unknown = std::min(unknown, timeOf(QStringLiteral("Nobody")));
    }
    QVERIFY(known > 0 && unknown > 0);
    // A name told by its time would differ by the whole hash (a thousandfold); three times
    // leaves room for a machine busy with other work (two-core runners under a parallel suite).
    QVERIFY2(std::max(known, unknown) <= 3 * std::min(known, unknown),
             qPrintable(QStringLiteral("known %1 us, unknown %2 us").arg(known / 1000).arg(unknown / 1000)));
}

// A new user gets the number after the highest one, 2 here, in a read-only box. Saving without a
// name is refused. Saving stores the trimmed name and a hash of the password exactly as typed,
// adds one rights row per section with every right off, and lists the user in the grid with no
// password shown.
void TestUsers::savingANewUserGivesSevenEmptyRightsRows() {
    ensureAdminPassword(db());
    saveUser(db(), 1, QStringLiteral("Ali"), QStringLiteral("a"));
    QWidget* admin = unlockedAdmin();
    auto* number = find<QLineEdit>(admin, QStringLiteral("Text2"));
    QCOMPARE(number->text(), QStringLiteral("2"));
    QVERIFY(number->isReadOnly());

    // Saving with an empty name box shows a prompt and writes nothing.
    click(find<QPushButton>(admin, QStringLiteral("Command3")));
    QCOMPARE(ws_->prompter.lastText(), QStringLiteral("Enter User Name Please"));
    QCOMPARE(ws_->prompter.messages.last().caption, QStringLiteral("Name"));
    QCOMPARE(rowCount(db(), QStringLiteral("usr"), QStringLiteral("1=1")), 1);

    type(find<QLineEdit>(admin, QStringLiteral("Text3")), QStringLiteral(" Bilal "));
    auto* password = find<QLineEdit>(admin, QStringLiteral("Text6"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    // Check16 switches the password box between hidden and shown characters.
    click(find<QCheckBox>(admin, QStringLiteral("Check16")));
    QCOMPARE(password->echoMode(), QLineEdit::Normal);
    click(find<QCheckBox>(admin, QStringLiteral("Check16")));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    // The trailing blank is part of the password; verifyPassword below is called with it.
    type(password, QStringLiteral("Pass Word "));
    click(find<QPushButton>(admin, QStringLiteral("Command3")));

    const auto rows = db().rows(QStringLiteral("SELECT Login, PW FROM usr WHERE UsrID = 2"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].value(0).toString(), QStringLiteral("Bilal"));
    QVERIFY(rows[0].value(1).toString() != QStringLiteral("Pass Word "));
    QVERIFY(verifyPassword(rows[0].value(1).toString(), QStringLiteral("Pass Word ")));
    const auto rights =
        db().rows(QStringLiteral("SELECT Sect, Sv, EDt, dlt, RPt FROM UsrRight WHERE UsrID = 2 ORDER BY Sect"));
    QCOMPARE(rights.size(), kRightsSections);
    for (int i = 0; i < kRightsSections; ++i) {
        QCOMPARE(rights[i].value(0).toInt(), i + 1);
        for (int c = 1; c <= 4; ++c)
            QCOMPARE(rights[i].value(c).toInt(), 0);
    }
    auto* grid = find<Grid>(admin, QStringLiteral("GRD"));
    // Three rows for two users: one fixed row, then one per user. Column 2 holds the name and
    // column 3 stays empty.
    QCOMPARE(grid->rows(), 3);
    QCOMPARE(grid->textMatrix(2, 2), QStringLiteral("Bilal"));
    QCOMPARE(grid->textMatrix(2, 3), QString());
    const QString shown = shownTexts(admin).join('|');
    QVERIFY(!shown.contains(QLatin1String("argon2")));
    QVERIFY(!shown.contains(QLatin1String("Pass Word")));
    // The new user can log in.
    QVERIFY(checkUser(db(), QStringLiteral("bilal"), QStringLiteral("Pass Word ")).has_value());
}

// For a user loaded by double-click, the password box starts empty. Saving with it empty keeps the
// stored hash; saving with a typed password replaces it. The user's rights and the row counts are
// left as they were.
void TestUsers::savingAnExistingUserKeepsOrReplacesThePassword() {
    ensureAdminPassword(db());
    saveUser(db(), 1, QStringLiteral("Ali"), QStringLiteral("a"));
    saveUser(db(), 2, QStringLiteral("Bilal"), QStringLiteral("old pw"));
    saveRights(db(), 2, pattern());
    const QString hashBefore = db().scalar(QStringLiteral("SELECT PW FROM usr WHERE UsrID = 2")).toString();
    QWidget* admin = unlockedAdmin();
    auto* grid = find<Grid>(admin, QStringLiteral("GRD"));
    // Column 0 is hidden, with width 0.
    QCOMPARE(grid->colWidth(0), 0);
    // Widths are kept in whole pixels of 15 twips.
    QVERIFY(qAbs(grid->colWidth(1) - 500) < 15);
    QVERIFY(qAbs(grid->colWidth(2) - 3000) < 15);
    QVERIFY(qAbs(grid->colWidth(3) - 3000) < 15);
    // Text left in the password box must be cleared when a user is loaded from the grid.
    find<QLineEdit>(admin, QStringLiteral("Text6"))->setText(QStringLiteral("leftover"));
    // Row 2 is the second user, who is loaded into the edit boxes.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(2, 2).center());
    QCOMPARE(find<QLineEdit>(admin, QStringLiteral("Text2"))->text(), QStringLiteral("2"));
    QCOMPARE(find<QLineEdit>(admin, QStringLiteral("Text3"))->text(), QStringLiteral("Bilal"));
    QCOMPARE(find<QLineEdit>(admin, QStringLiteral("Text6"))->text(), QString());
    click(find<QCheckBox>(admin, QStringLiteral("Check16"))); // even with the characters shown
    QVERIFY(!shownTexts(admin).join('|').contains(QLatin1String("old pw")));
    QVERIFY(!shownTexts(admin).join('|').contains(hashBefore));

    auto* login = find<QLineEdit>(admin, QStringLiteral("Text3"));
    login->setText(QStringLiteral("Bilal Khan"));
    // Saved with the password box empty: only the name changes.
    click(find<QPushButton>(admin, QStringLiteral("Command3")));
    QCOMPARE(db().scalar(QStringLiteral("SELECT Login FROM usr WHERE UsrID = 2")).toString(),
             QStringLiteral("Bilal Khan"));
    QCOMPARE(db().scalar(QStringLiteral("SELECT PW FROM usr WHERE UsrID = 2")).toString(), hashBefore);
    QCOMPARE(readRights(db(), 2), pattern());
    QCOMPARE(rowCount(db(), QStringLiteral("usr"), QStringLiteral("1=1")), 2);

    type(find<QLineEdit>(admin, QStringLiteral("Text6")), QStringLiteral("new pw"));
    click(find<QPushButton>(admin, QStringLiteral("Command3")));
    QVERIFY(checkUser(db(), QStringLiteral("Bilal Khan"), QStringLiteral("new pw")).has_value());
    QVERIFY(!checkUser(db(), QStringLiteral("Bilal Khan"), QStringLiteral("old pw")).has_value());
    // Changing the password does not add or remove rights rows.
    QCOMPARE(rowCount(db(), QStringLiteral("UsrRight"), QStringLiteral("UsrID = 2")), kRightsSections);
}

void TestUsers::deletingAUserRemovesHisRights() {
    ensureAdminPassword(db());
    saveUser(db(), 1, QStringLiteral("Ali"), QStringLiteral("a"));
    saveUser(db(), 2, QStringLiteral("Bilal"), QStringLiteral("b"));
    saveUser(db(), 3, QStringLiteral("Sana"), QStringLiteral("c"));
    QWidget* admin = unlockedAdmin();
    auto* grid = find<Grid>(admin, QStringLiteral("GRD"));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(2, 2).center());

    // The answer is set before the question is asked. Answering No must leave the user in place.
    ws_->prompter.answerNo();
    click(find<QPushButton>(admin, QStringLiteral("Command5")));
    QCOMPARE(ws_->prompter.lastText(), QStringLiteral("Are you sure to delete this user?"));
    // No is the default button of the question.
    QCOMPARE(ws_->prompter.messages.last().defaultButton, Answer::No);
    QCOMPARE(ws_->prompter.messages.last().icon, Icon::Question);
    QCOMPARE(rowCount(db(), QStringLiteral("usr"), QStringLiteral("UsrID = 2")), 1);

    ws_->prompter.answerYes();
    click(find<QPushButton>(admin, QStringLiteral("Command5")));
    QCOMPARE(rowCount(db(), QStringLiteral("usr"), QStringLiteral("UsrID = 2")), 0);
    // The deleted user's rights rows go with him; other users' rows stay.
    QCOMPARE(rowCount(db(), QStringLiteral("UsrRight"), QStringLiteral("UsrID = 2")), 0);
    QCOMPARE(rowCount(db(), QStringLiteral("UsrRight"), QStringLiteral("UsrID = 3")), kRightsSections);
    QCOMPARE(grid->rows(), 3);
    QCOMPARE(grid->textMatrix(2, 2), QStringLiteral("Sana"));
    QVERIFY(!checkUser(db(), QStringLiteral("Bilal"), QStringLiteral("b")));
    // The number is not given again while a higher one exists.
    click(find<QPushButton>(admin, QStringLiteral("Command4")));
    QCOMPARE(find<QLineEdit>(admin, QStringLiteral("Text2"))->text(), QStringLiteral("4"));
}

void TestUsers::rightsTabShowsAndSavesAllBoxes() {
    ensureAdminPassword(db());
    saveUser(db(), 1, QStringLiteral("Ali"), QStringLiteral("a"));
    saveUser(db(), 2, QStringLiteral("Bilal"), QStringLiteral("b"));
    saveRights(db(), 2, pattern());
    QWidget* admin = unlockedAdmin();
    // The combo lists each user as number, five blanks and name. Label7 shows the chosen user's
    // number.
    auto* users = find<QComboBox>(admin, QStringLiteral("Combo1"));
    QCOMPARE(users->count(), 2);
    QCOMPARE(users->itemText(1), QStringLiteral("2     Bilal"));
    QCOMPARE(find<QLabel>(admin, QStringLiteral("Label7"))->text(), QStringLiteral("1")); // first user chosen on load

    // Checkbox names join one of these prefixes, in the order of the four right columns of
    // RightsTable, with the section number counted from 1.
    const QStringList prefixes{QStringLiteral("Sch"), QStringLiteral("EcH"), QStringLiteral("DCh"),
                               QStringLiteral("RcH")};
    auto box = [&](int sect, int right) { return find<QCheckBox>(admin, prefixes[right] + QString::number(sect + 1)); };
    for (int s = 0; s < kRightsSections; ++s)
        for (int r = 0; r < 4; ++r)
            QVERIFY2(!box(s, r)->isChecked(), "user 1 has no rights");

    users->setFocus();
    QTest::keyClicks(users, QStringLiteral("2B")); // typing picks nothing
    QCOMPARE(users->currentIndex(), 0);
    users->setCurrentIndex(1);
    QCOMPARE(find<QLabel>(admin, QStringLiteral("Label7"))->text(), QStringLiteral("2"));
    const RightsTable stored = pattern();
    for (int s = 0; s < kRightsSections; ++s)
        for (int r = 0; r < 4; ++r)
            QCOMPARE(box(s, r)->isChecked(), stored[size_t(s)][size_t(r)]);

    // Flip every box and save: every box is written.
    for (int s = 0; s < kRightsSections; ++s)
        for (int r = 0; r < 4; ++r)
            box(s, r)->click();
    // Saving writes every section for the chosen user only; user 1's rights stay empty.
    click(find<QPushButton>(admin, QStringLiteral("Command8")));
    QCOMPARE(ws_->prompter.lastText(), QStringLiteral("Record saved"));
    QCOMPARE(ws_->prompter.messages.last().caption, QStringLiteral("Save"));
    RightsTable flipped{};
    for (int s = 0; s < kRightsSections; ++s)
        for (int r = 0; r < 4; ++r)
            flipped[size_t(s)][size_t(r)] = !stored[size_t(s)][size_t(r)];
    QCOMPARE(readRights(db(), 2), flipped);
    QCOMPARE(rowCount(db(), QStringLiteral("UsrRight"), QStringLiteral("UsrID = 2")), kRightsSections);
    QCOMPARE(readRights(db(), 1), RightsTable{});
}

// A user saved on the first tab appears in the rights combo at once, without changing the chosen
// user or his unsaved boxes. Choosing another user reloads the boxes from the database, dropping
// any unsaved ticks.
void TestUsers::savedUserIsListedForRightsAtOnce() {
    ensureAdminPassword(db());
    saveUser(db(), 1, QStringLiteral("Ali"), QStringLiteral("a"));
    QWidget* admin = unlockedAdmin();
    auto* users = find<QComboBox>(admin, QStringLiteral("Combo1"));
    auto* chosen = find<QLabel>(admin, QStringLiteral("Label7"));
    auto* masterSave = find<QCheckBox>(admin, QStringLiteral("Sch1"));
    masterSave->click(); // ticked for Ali, not saved yet

    type(find<QLineEdit>(admin, QStringLiteral("Text3")), QStringLiteral("Sana"));
    type(find<QLineEdit>(admin, QStringLiteral("Text6")), QStringLiteral("s"));
    click(find<QPushButton>(admin, QStringLiteral("Command3")));
    QCOMPARE(users->count(), 2);
    QCOMPARE(users->itemText(1), QStringLiteral("2     Sana"));
    QCOMPARE(chosen->text(), QStringLiteral("1"));
    QVERIFY(masterSave->isChecked());

    users->setCurrentIndex(1);
    QCOMPARE(chosen->text(), QStringLiteral("2"));
    // The new user has no stored rights, and the earlier tick was never saved.
    QVERIFY(!masterSave->isChecked());

    // The chosen user deleted: the first one left is chosen, with his stored rights.
    auto* grid = find<Grid>(admin, QStringLiteral("GRD"));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(2, 2).center());
    ws_->prompter.answerYes();
    click(find<QPushButton>(admin, QStringLiteral("Command5")));
    QCOMPARE(users->count(), 1);
    QCOMPARE(chosen->text(), QStringLiteral("1"));
    // After the deletion the first user is chosen again, and his boxes come from storage without
    // the unsaved tick.
    QVERIFY(!masterSave->isChecked());
}

// The administrator password throttle is a shared object. Its clock is swapped for a counter the
// test moves forward, so the wait after a refusal passes without sleeping. The scope guard puts
// the real clock back even if a check fails.
void TestUsers::administratorPasswordChangeLasts() {
    qint64 now = 0;
    PasswordThrottle& throttle = PasswordThrottle::administrator();
    const auto realClock = throttle.clock;
    auto restore = qScopeGuard([&] { throttle.clock = realClock; });
    throttle.clock = [&] { return now; };
    ensureAdminPassword(db());
    QWidget* admin = unlockedAdmin();
    auto* old = find<QLineEdit>(admin, QStringLiteral("Text7"));
    auto* fresh = find<QLineEdit>(admin, QStringLiteral("Text8"));
    auto* confirm = find<QLineEdit>(admin, QStringLiteral("Text9"));
    auto* save = find<QPushButton>(admin, QStringLiteral("Command6"));

    // A trailing blank on the old password is refused here, although blanks are ignored when
    // unlocking the window.
    old->setText(QStringLiteral("Quill "));
    fresh->setText(QStringLiteral("Hawk 7"));
    confirm->setText(QStringLiteral("Hawk 7"));
    click(save);
    QCOMPARE(ws_->prompter.lastText(), QStringLiteral("Previous Admin Password is incorrect. Plz Try Again."));
    QCOMPARE(ws_->prompter.messages.last().caption, QStringLiteral("Password"));

    // Tried again once the wait after that refusal is over.
    now += PasswordThrottle::waitAfter(1);
    old->setText(QStringLiteral("Quill"));
    // The confirmation differs, so the change is refused and the old password still matches.
    confirm->setText(QStringLiteral("Hawk 8"));
    click(save);
    QCOMPARE(ws_->prompter.lastText(), QStringLiteral("Confirm password does not match. Retry it please"));
    QVERIFY(adminPasswordMatches(db(), QStringLiteral("Quill")));

    confirm->setText(QStringLiteral("Hawk 7"));
    click(save);
    QCOMPARE(ws_->prompter.lastText(), QStringLiteral("Login Changed"));
    QCOMPARE(ws_->prompter.messages.last().caption, QStringLiteral("Login"));
    const QString stored = db().scalar(QStringLiteral("SELECT Vallu2 FROM Info WHERE nbr = 9")).toString();
    // The new password is stored only in hashed form.
    QVERIFY(!stored.contains(QLatin1String("Hawk")));
    // No adlg.sys file is written in the settings folder.
    QVERIFY(!QFile::exists(QDir(settingsFolder()).filePath(QStringLiteral("adlg.sys"))));

    // A new opening of the window takes the new password and refuses the old one.
    ws_->host.closeAll();
    QTRY_VERIFY(!ws_->host.find(QStringLiteral("frmAdmin")));
    ws_->prompter.clear();
    admin = openWindow(QStringLiteral("frmAdmin"));
    auto* box = find<QLineEdit>(admin, QStringLiteral("Text1"));
    type(box, QStringLiteral("Quill"));
    pressEnter(box);
    // The old password no longer opens the tabs.
    QVERIFY(find<QTabWidget>(admin, QStringLiteral("SST"))->isHidden());
    // Lets the wait after that refusal pass before the new password is tried.
    now += PasswordThrottle::waitAfter(1);
    box->setText(QStringLiteral("Hawk 7"));
    pressEnter(box);
    QVERIFY(!find<QTabWidget>(admin, QStringLiteral("SST"))->isHidden());
    // The login window's start value does not overwrite it.
    ensureAdminPassword(db());
    QVERIFY(adminPasswordMatches(db(), QStringLiteral("Hawk 7")));
}

// The change-password window works on the logged-in user only. Enter moves from the previous box
// to the new box to the confirm box, and Enter in the confirm box submits. The previous password
// and the confirmation are both compared exactly.
void TestUsers::ownPasswordChange() {
    saveUser(db(), 1, QStringLiteral("Ali"), QStringLiteral("same"));
    saveUser(db(), 2, QStringLiteral("Bilal"), QStringLiteral("same"));
    QVERIFY(logIn(db(), ws_->session, QStringLiteral("Ali"), QStringLiteral("same")));
    QWidget* w = openWindow(QStringLiteral("frmChangePW"));
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(w->windowTitle(), QStringLiteral("Change User Password"));
    QCOMPARE(find<QLabel>(w, QStringLiteral("Label6"))->text(), QStringLiteral("Ali"));
    // The window has no minimise or maximise buttons.
    QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    auto* previous = find<QLineEdit>(w, QStringLiteral("Text3"));
    auto* fresh = find<QLineEdit>(w, QStringLiteral("Text1"));
    auto* confirm = find<QLineEdit>(w, QStringLiteral("Text2"));

    previous->setFocus();
    // "Same" differs from the stored password only in case, so it is refused and focus goes back
    // to the previous box.
    type(previous, QStringLiteral("Same"));
    pressEnter(previous);
    QVERIFY(fresh->hasFocus());
    type(fresh, QStringLiteral("n3w"));
    pressEnter(fresh);
    QVERIFY(confirm->hasFocus());
    type(confirm, QStringLiteral("n3w"));
    pressEnter(confirm);
    QCOMPARE(ws_->prompter.lastText(), QStringLiteral("Previous Password is incorrect. Try again, please"));
    QTRY_VERIFY(previous->hasFocus());

    previous->setText(QStringLiteral("same"));
    // "n3W" differs from the new password only in case: refused, with focus on the confirm box.
    confirm->setText(QStringLiteral("n3W"));
    click(find<QPushButton>(w, QStringLiteral("Command1")));
    QCOMPARE(ws_->prompter.lastText(), QStringLiteral("New password does not match in two boxes"));
    QTRY_VERIFY(confirm->hasFocus());

    confirm->setText(QStringLiteral("n3w"));
    click(find<QPushButton>(w, QStringLiteral("Command1")));
    QCOMPARE(ws_->prompter.lastText(), QStringLiteral("Password changed sucessfully"));
    QCOMPARE(ws_->prompter.messages.last().caption, QStringLiteral("Password"));
    QVERIFY(checkUser(db(), QStringLiteral("Ali"), QStringLiteral("n3w")).has_value());
    QVERIFY(!checkUser(db(), QStringLiteral("Ali"), QStringLiteral("same")).has_value());
    // The other user with the same old password keeps it.
    QVERIFY(checkUser(db(), QStringLiteral("Bilal"), QStringLiteral("same")).has_value());
    // No stored PW value contains either password as plain text.
    for (const QSqlRecord& r : db().rows(QStringLiteral("SELECT PW FROM usr")))
        QVERIFY(!r.value(0).toString().contains(QLatin1String("same")) &&
                !r.value(0).toString().contains(QLatin1String("n3w")));
}

// Defines the test executable's entry point for TestUsers. The moc include follows because the
// Q_OBJECT class is declared in this .cpp file.
VELKOR_TEST_MAIN(TestUsers)
#include "tst_users.moc"
