// The administration's rules without a window: the password that unlocks it, users,
// their rights and the administrator password.
#include "support/test_core.h"

#include "data/query_ops.h"
#include "users/admin_editor.h"
#include "users/password.h"
#include "users/password_throttle.h"

#include <QScopeGuard>
#include <QSignalSpy>

using namespace velkor;
using namespace velkor::test;

namespace {

using F = AdminField;

// Hashed once for the run: each hash costs what a login costs.
struct Hashes {
    QString quill = hashPassword(QStringLiteral("Quill"));
    QString ali = hashPassword(QStringLiteral("ali-pw"));
    QString bilal = hashPassword(QStringLiteral("bilal-pw"));
};
// The function-local static is built on first use and then shared by every Office in the run.
const Hashes& hashes() {
    static const Hashes h;
    return h;
}

// Each Office seeds a fresh test database. It stores the administrator hash in Info row 9,
// deleting any earlier row 9 first so the insert cannot clash, and adds users Ali and Bilal with
// rights rows, giving Bilal Sale Save and Bank Reports. It then opens the editor, which starts
// locked.
struct Office {
    Office() {
        db().exec(QStringLiteral("DELETE FROM Info WHERE nbr = 9"));
        db().exec(QStringLiteral("INSERT INTO Info (nbr, Vallu2) VALUES (9, ?)"), {hashes().quill});
        db().exec(QStringLiteral("INSERT INTO usr (UsrID, Login, PW) VALUES (1, 'Ali', ?), (2, 'Bilal', ?)"),
                  {hashes().ali, hashes().bilal});
        addRights(db(), 1);
        addRights(db(), 2);
        Session rights;
        rights.setRight(SaleSection, Right::Save, true);
        rights.setRight(BankSection, Right::Reports, true);
        saveRights(db(), 2, rights.rights);
        // A run of its own: no earlier refusal makes this one wait.
        PasswordThrottle::administrator().accepted();
        // Opened last so that it reads the users and rights just stored.
        editor.open();
    }
    Database& db() { return tdb.db(); }
    int count(const char* sql) { return db().scalar(QString::fromLatin1(sql)).toInt(); }
    // Enters the right password and unlocks, then clears the prompter so each test sees only its
    // own messages.
    void unlock() {
        editor.input(F::adminPassword, QStringLiteral("Quill"));
        editor.unlock();
        prompter.clear();
    }

    // Members are built in declaration order, and editor takes tdb's database and prompter, so
    // both must come before it.
    TestDatabase tdb;
    ScriptedPrompter prompter;
    AdminEditor editor{tdb.db(), prompter};
};

} // namespace

class AdminEditorTest : public QObject {
    Q_OBJECT
private slots:
    // While still locked, the editor suggests number 3 after users 1 and 2, lists each user as
    // number, five spaces and login, and chooses the first.
    void opensLockedWithTheNextNumberAndTheFirstUsersRights() {
        Office o;
        QCOMPARE(o.editor.state(), AdminEditor::State::locked);
        QCOMPARE(o.editor.value(F::userNumber), QStringLiteral("3"));
        QCOMPARE(o.editor.userChoices(), (QStringList{QStringLiteral("1     Ali"), QStringLiteral("2     Bilal")}));
        QCOMPARE(o.editor.chosenUser(), QStringLiteral("1"));
        QCOMPARE(o.editor.users().values.size(), size_t(2));
        QVERIFY(o.prompter.messages.isEmpty());
    }

    // Passwords never leave the database: the grid's column stays, empty, and Edit leaves the box empty.
    void aPasswordIsNeverShown() {
        Office o;
        o.unlock();
        const GridData& users = o.editor.users();
        // There are three headers, yet every PW cell reads as empty.
        QCOMPARE(users.headers.size(), 3);
        for (size_t r = 0; r < users.values.size(); ++r)
            QCOMPARE(users.value(r, QStringLiteral("PW")).toString(), QString());
        // Text typed in the password box beforehand is cleared by editUser.
        o.editor.input(F::password, QStringLiteral("typed"));
        o.editor.editUser(1);
        QCOMPARE(o.editor.value(F::userNumber), QStringLiteral("2"));
        QCOMPARE(o.editor.value(F::login), QStringLiteral("Bilal"));
        QCOMPARE(o.editor.value(F::password), QString());
        // Saved so, the user keeps his password.
        o.editor.input(F::login, QStringLiteral("Bilal Ahmed"));
        o.editor.saveUser();
        QVERIFY(checkUser(o.db(), QStringLiteral("Bilal Ahmed"), QStringLiteral("bilal-pw")).has_value());
    }

    // The throttle's clock is replaced by a settable now, so the wait can be stepped exactly; the
    // scope guard restores the real clock and records an acceptance so later tests start with no
    // wait. The lower-case "quill" is refused with a Critical Login prompt, and focus is sent back
    // to the password field. The right password with spaces around it then gets tooSoonMessage and
    // stays locked. Once now is moved on by waitAfter(1), the same input unlocks, stateChanged is
    // emitted once and no third prompt appears.
    void theAdministratorPasswordUnlocksUnderItsWait() {
        Office o;
        PasswordThrottle& throttle = PasswordThrottle::administrator();
        qint64 now = 1'000'000;
        const auto realClock = throttle.clock;
        auto restore = qScopeGuard([&] {
            throttle.clock = realClock;
            throttle.accepted();
        });
        throttle.clock = [&] { return now; };
        QSignalSpy focused(&o.editor, &AdminEditor::focusRequested);

        o.editor.input(F::adminPassword, QStringLiteral("quill"));
        o.editor.unlock();
        QCOMPARE(o.prompter.texts(), QStringList{QStringLiteral("Password Invalid. Can not login")});
        QCOMPARE(o.prompter.messages[0].caption, QStringLiteral("Login"));
        QCOMPARE(o.prompter.messages[0].icon, Icon::Critical);
        QCOMPARE(focused.last()[0].value<AdminField>(), F::adminPassword);
        // The right one, too soon after a refusal, is not even checked.
        o.editor.input(F::adminPassword, QStringLiteral(" Quill "));
        o.editor.unlock();
        QCOMPARE(o.prompter.lastText(), tooSoonMessage());
        QCOMPARE(o.editor.state(), AdminEditor::State::locked);
        now += PasswordThrottle::waitAfter(1);
        QSignalSpy unlocked(&o.editor, &AdminEditor::stateChanged);
        o.editor.unlock();
        QCOMPARE(o.editor.state(), AdminEditor::State::unlocked);
        QCOMPARE(unlocked.size(), 1);
        QCOMPARE(o.prompter.messages.size(), 2);
    }

    // Locked, the storing commands do nothing, whoever asks for them.
    void lockedItChangesNothing() {
        Office o;
        o.editor.input(F::login, QStringLiteral("Chaudhry"));
        o.editor.saveUser();
        // Answering yes in advance means a confirmation would pass, so only the lock can stop the
        // delete; no prompt is shown at all.
        o.prompter.answerYes();
        o.editor.deleteUser();
        o.editor.saveRights();
        o.editor.input(F::oldAdminPassword, QStringLiteral("Quill"));
        o.editor.changeAdminPassword();
        QCOMPARE(o.count("SELECT COUNT(*) FROM usr"), 2);
        QVERIFY(o.prompter.messages.isEmpty());
    }

    // An empty login is refused with a Critical Name prompt and nothing is inserted. " Chaudhry "
    // is then stored trimmed, with kRightsSections rights rows and all four flags zero. The
    // password keeps its spaces, since checkUser accepts " pw ", and the login is found as
    // "chaudhry" in lower case.
    void savingANewUserGivesSevenRightsRowsAllOff() {
        Office o;
        o.unlock();
        o.editor.saveUser();
        QCOMPARE(o.prompter.texts(), QStringList{QStringLiteral("Enter User Name Please")});
        QCOMPARE(o.prompter.messages[0].caption, QStringLiteral("Name"));
        QCOMPARE(o.prompter.messages[0].icon, Icon::Critical);
        QCOMPARE(o.count("SELECT COUNT(*) FROM usr"), 2);

        o.editor.input(F::login, QStringLiteral(" Chaudhry "));
        o.editor.input(F::password, QStringLiteral(" pw "));
        o.editor.saveUser();
        QCOMPARE(o.db().scalar(QStringLiteral("SELECT Login FROM usr WHERE UsrID = 3")).toString(),
                 QStringLiteral("Chaudhry"));
        QCOMPARE(o.count("SELECT COUNT(*) FROM UsrRight WHERE UsrID = 3"), kRightsSections);
        QCOMPARE(o.count("SELECT COUNT(*) FROM UsrRight WHERE UsrID = 3 AND (Sv <> 0 OR EDt <> 0 OR dlt <> 0 OR "
                         "RPt <> 0)"),
                 0);
        QVERIFY(checkUser(o.db(), QStringLiteral("chaudhry"), QStringLiteral(" pw ")).has_value());
        // Listed at once, the chosen user staying chosen.
        QCOMPARE(o.editor.users().values.size(), size_t(3));
        QCOMPARE(o.editor.userChoices().last(), QStringLiteral("3     Chaudhry"));
        QCOMPARE(o.editor.chosenUser(), QStringLiteral("1"));
    }

    void deleteAsksFirst_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    // The confirmation defaults to No. Only Yes removes user 2 together with its rights rows, and
    // the user list is reread in both cases.
    void deleteAsksFirst() {
        QFETCH(bool, yes);
        Office o;
        o.unlock();
        o.editor.editUser(1);
        o.prompter.answer(yes ? Answer::Yes : Answer::No);
        o.editor.deleteUser();
        QCOMPARE(o.prompter.texts(), QStringList{QStringLiteral("Are you sure to delete this user?")});
        QCOMPARE(o.prompter.messages[0].caption, QStringLiteral("Velkor"));
        QCOMPARE(o.prompter.messages[0].defaultButton, Answer::No);
        QCOMPARE(o.count("SELECT COUNT(*) FROM usr WHERE UsrID = 2"), yes ? 0 : 1);
        QCOMPARE(o.count("SELECT COUNT(*) FROM UsrRight WHERE UsrID = 2"), yes ? 0 : kRightsSections);
        QCOMPARE(o.editor.users().values.size(), size_t(yes ? 1 : 2));
    }

    // chooseUser(1) picks the second entry, Bilal. RightsTable is indexed by section minus one and
    // then by Right, so expected marks the two rights set up in Office. Saving writes the whole
    // table back: Sale Save is unticked, Master Edit is ticked, Bank Reports stays, and the user
    // keeps kRightsSections rows.
    void rightsAreShownAndSavedWhole() {
        Office o;
        o.unlock();
        o.editor.chooseUser(1);
        QCOMPARE(o.editor.chosenUser(), QStringLiteral("2"));
        RightsTable expected{};
        expected[size_t(SaleSection - 1)][size_t(Right::Save)] = true;
        expected[size_t(BankSection - 1)][size_t(Right::Reports)] = true;
        QVERIFY(o.editor.rights() == expected);

        o.editor.tick(SaleSection, Right::Save, false);
        o.editor.tick(MasterTables, Right::Edit, true);
        o.editor.saveRights();
        QCOMPARE(o.prompter.texts(), QStringList{QStringLiteral("Record saved")});
        QCOMPARE(o.prompter.messages[0].caption, QStringLiteral("Save"));
        QCOMPARE(o.prompter.messages[0].icon, Icon::Information);
        Session after;
        loadUserRights(o.db(), after, 2);
        QVERIFY(after.can(MasterTables, Right::Edit));
        QVERIFY(!after.can(SaleSection, Right::Save));
        QVERIFY(after.can(BankSection, Right::Reports));
        QCOMPARE(o.count("SELECT COUNT(*) FROM UsrRight WHERE UsrID = 2"), kRightsSections);
    }

    // With no users left and the fields cleared, saveRights asks for a user, sends focus to the
    // user choice and writes no rows under UsrID 0.
    void rightsNeedAChosenUser() {
        Office o;
        o.unlock();
        o.db().exec(QStringLiteral("DELETE FROM usr"));
        o.editor.clearUserFields();
        QCOMPARE(o.editor.chosenUser(), QString());
        QSignalSpy focused(&o.editor, &AdminEditor::focusRequested);
        o.editor.saveRights();
        QCOMPARE(o.prompter.texts(), QStringList{QStringLiteral("Select a user first.")});
        QCOMPARE(o.prompter.messages[0].caption, QStringLiteral("User Rights"));
        QCOMPARE(focused.last()[0].value<AdminField>(), F::userChoice);
        QCOMPARE(o.count("SELECT COUNT(*) FROM UsrRight WHERE UsrID = 0"), 0);
    }

    // An old password with a trailing space is refused here, unlike the unlock box. A confirmation
    // that differs only in case is refused too. A focus of -1 means no focus request is expected
    // and the password changes.
    void administratorPasswordChange_data() {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        QTest::newRow("old wrong") << "Quill "
                                   << "new"
                                   << "Previous Admin Password is incorrect. Plz Try Again."
                                   << int(F::oldAdminPassword);
        QTest::newRow("confirmation differs")
            << "Quill"
            << "New"
            << "Confirm password does not match. Retry it please" << int(F::newAdminPassword);
        QTest::newRow("changed") << "Quill"
                                 << "new"
                                 << "Login Changed" << -1;
    }
    void administratorPasswordChange() {
        QFETCH(QString, old);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(int, focus);
        Office o;
        o.unlock();
        o.editor.input(F::oldAdminPassword, old);
        o.editor.input(F::newAdminPassword, QStringLiteral("new"));
        o.editor.input(F::confirmAdminPassword, confirm);
        QSignalSpy focused(&o.editor, &AdminEditor::focusRequested);
        o.editor.changeAdminPassword();
        QCOMPARE(o.prompter.texts(), QStringList{message});
        QCOMPARE(focused.isEmpty(), focus < 0);
        if (focus >= 0)
            QCOMPARE(focused.last()[0].value<AdminField>(), F(focus));
        QCOMPARE(adminPasswordMatches(o.db(), QStringLiteral("new")), focus < 0);
        QCOMPARE(adminPasswordMatches(o.db(), QStringLiteral("Quill")), focus >= 0);
        // Resets the throttle so that the next case starts with no wait.
        PasswordThrottle::administrator().accepted();
    }
};

VELKOR_GUILESS_TEST_MAIN(AdminEditorTest)
#include "tst_admin_editor.moc"
