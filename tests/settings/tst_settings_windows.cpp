/*
 * Drives the business information, data settings and emptying windows through their child widgets,
 * which are found by object name, against a fresh test database per test. A Workstation supplies
 * the context, the session rights and a prompter that records every message and returns queued
 * answers. Each test clicks or types, then checks Info rows, other tables, files on disk and the
 * recorded prompts. Hooks on the windows (choosePicture, chooseFolder) and on the throttle (clock)
 * stand in for dialogs and time. Two pieces of state outlive a single test: the logo file's
 * folder, removed in cleanupTestCase, and the shared administrator PasswordThrottle, reset by a
 * scope guard.
 */
#include "support/test_support.h"

#include "data/query_ops.h"
#include "reports/report.h"
#include "reports/roll_receipt.h"
#include "settings/data_clear_window.h"
#include "settings/data_copy.h"
#include "settings/data_setting_window.h"
#include "settings/emptying.h"
#include "settings/info_window.h"
#include "settings/settings_windows.h"
#include "users/accounts_store.h"
#include "users/password.h"
#include "users/password_throttle.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace velkor;
using velkor::test::find;
using velkor::test::TestDatabase;
using velkor::test::Workstation;

namespace {

QString infoText(Database& db, int nbr, const char* column = "Vallu") {
    // Placeholders bind values, not identifiers, so the column name is spliced into the text while
    // nbr is bound. Every caller here passes a literal column. A NULL comes back as the marker
    // "<null>", so tests can tell it apart from an empty text.
    const QVariant v = db.scalar(QStringLiteral("SELECT %1 FROM Info WHERE nbr = ?").arg(column), {nbr});
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

void setInfo(Database& db, int nbr, const char* column, const QVariant& value) {
    // The column is spliced into the statement and the value is bound. Binding nullText() stores
    // NULL, while QString("") stores an empty text.
    db.exec(QStringLiteral("UPDATE Info SET %1 = ? WHERE nbr = ?").arg(column), {value, nbr});
}

QVariant nullText() {
    // This is a null variant that still carries the QString type. Bound as a parameter, it writes
    // NULL rather than an empty string, which the flag tests rely on to tell the two cases apart.
    return QVariant(QMetaType(QMetaType::QString));
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // QVERIFY returns from this helper only. If the open fails, the test is marked failed but the
    // calling test keeps running with no file written.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so a missing file compares unequal to
    // any expected content instead of aborting.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A real picture padded to 25 000 bytes, so the window can show it.
QByteArray picture25000() {
    // The image must be a real JPEG so that the window can decode it into the ImgMono pixmap. Only
    // the total size, padded below, is compared with FileLength.
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    // Pads the encoded JPEG with filler bytes up to exactly 25000, the FileLength the logo test
    // expects. A viewer ignores bytes after the JPEG end marker.
    bytes.append(QByteArray(25000 - bytes.size(), '\x5a'));
    return bytes;
}

// Clears a box as a person does (select all, delete), then types.
void retype(QWidget* box, const QString& text) {
    // The keys go to the focused widget, so focus comes first. Ctrl+A then Delete empties the box
    // through its own editing, just as a user would.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    velkor::test::type(box, text);
}

QStringList dayFiles(const QString& folder) {
    // Hidden files are listed too, and the list is sorted by name. Comparisons against a sorted
    // QStringList therefore see every file left in the folder, including dot files.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

int count(Database& db, const QString& table) {
    // The table name is appended as text. Callers pass only names from this file.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

} // namespace

// Each private slot is one Qt Test case. A slot ending in _data fills the rows that the slot of
// the same name reads with QFETCH.
class SettingsWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void hostOpensTheThreeWindows();

    void infoLoadTurnsEmptyFlagsIntoOne();
    void infoSaveStoresTextsAndReloadsTheHeader();
    void infoSaveRefusesAnEmptyField_data();
    void infoSaveRefusesAnEmptyField();
    void infoFlagIsStoredOnClick();
    void infoWithoutSaveRight();
    void infoLogoIsStoredAndBecomesTheLogoFile_data();
    void infoLogoIsStoredAndBecomesTheLogoFile();
    void infoLogoCancelChangesNothing();
    void infoSaveStoresEveryTabTogether();
    void infoCloseAsksOverUnsavedChanges_data();
    void infoCloseAsksOverUnsavedChanges();

    void copiesDated7To60DaysBackArePurged();
    void secondCopyOfTheDayReplacesTheFirst();
    void answeringNoLeavesTheFolder();
    void copyIsASnapshotWhileAnotherWorkstationWrites();
    void copyFailureNamesTheFolder();
    void changeLocationStoresTheFolder();
    void copiesGoBesideTheShopUntilAFolderIsChosen();
    void copyAndStatementRights_data();
    void copyAndStatementRights();
    void statementBox_data();
    void statementBox();
    void statementBoxNeedsTheAdministratorPassword_data();
    void statementBoxNeedsTheAdministratorPassword();

    void emptyingPassword_data();
    void emptyingPassword();
    void customerAloneEmptiesItsGroups();
    void everyEmptyingKeepsItsOwnCopy();
    void mainBoxLocksItsDetails();
    void proceedWithNothingTicked();
    void proceedFinishesAStoppedEmptying();
    void emptyingDeletesNothingWithoutItsCopy_data();
    void emptyingDeletesNothingWithoutItsCopy();
    void refusedAdministratorPasswordsWaitLonger();
};

void SettingsWindowsTest::initTestCase() {
    // Test mode points QStandardPaths' writable locations at a test folder. The AppDataLocation
    // check below, and anything else built on those locations, then stays out of the user's real
    // folders.
    QStandardPaths::setTestModeEnabled(true);
}

void SettingsWindowsTest::cleanupTestCase() {
    // The logo tests write into the folder of logoFilePath(), so that whole folder is removed once
    // every test has run.
    QDir(QFileInfo(logoFilePath()).absolutePath()).removeRecursively();
}

void SettingsWindowsTest::hostOpensTheThreeWindows() {
    TestDatabase t;
    Workstation ws(t.db());
    // Registration lets the host open each window by name. Each opened widget must carry that name
    // as objectName and show the expected caption.
    registerSettingsWindows(ws.host);
    const QList<QPair<QString, QString>> expected{{"frmInfo", QString::fromUtf8("بنیادی معلومات")},
                                                  {"frmDataSetting", "Data Settings and Copy"},
                                                  {"frmDataClear", "Emptify Data Base"}};
    // Structured bindings take each name and caption pair. QVERIFY2 prints the name when a window
    // fails to open.
    for (const auto& [name, caption] : expected) {
        QWidget* w = ws.host.open(name);
        QVERIFY2(w, qPrintable(name));
        QCOMPARE(w->objectName(), name);
        QCOMPARE(w->windowTitle(), caption);
    }
    ws.host.closeAll();
}

// ---- Business information ----

void SettingsWindowsTest::infoLoadTurnsEmptyFlagsIntoOne() {
    TestDatabase t;
    Database& db = t.db();
    // Rows 1 to 6 get the flag values NULL, "", "0", "1", " " and NULL. Only the text "0" should
    // leave its box unticked, so the expected ticks are true, true, false, true, true, true.
    const QVariant flags[6] = {nullText(), QString(""), QString("0"), QString("1"), QString(" "), nullText()};
    for (int i = 0; i < 6; ++i)
        setInfo(db, i + 1, "Vallu2", flags[i]);
    // Row 1 gets a NULL text and row 3 an empty text. Both should show the placeholder "...",
    // while the real address in row 2 shows unchanged.
    setInfo(db, 1, "Vallu", nullText());
    setInfo(db, 2, "Vallu", QString("Main Road"));
    setInfo(db, 3, "Vallu", QString(""));

    Workstation ws(db);
    InfoWindow w(ws.ctx);
    QCOMPARE(find<QLineEdit>(&w, "Text1")->text(), QString("..."));
    QCOMPARE(find<QLineEdit>(&w, "Text2")->text(), QString("Main Road"));
    QCOMPARE(find<QLineEdit>(&w, "Text3")->text(), QString("..."));
    const bool ticked[6] = {true, true, false, true, true, true};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(find<QCheckBox>(&w, QStringLiteral("Check%1").arg(i + 1))->isChecked(), ticked[i]);
        // Loading also writes the flags back. After the window opens, each row holds "1" or "0" to
        // match its box: row 2's empty text becomes "1" and row 3's "0" stays "0".
        QCOMPARE(infoText(db, i + 1, "Vallu2"), ticked[i] ? QString("1") : QString("0"));
    }
}

void SettingsWindowsTest::infoSaveStoresTextsAndReloadsTheHeader() {
    TestDatabase t;
    Database& db = t.db();
    Workstation ws(db);
    // Counts how many times the host is told to reload the business header. A successful Save
    // should emit it exactly once.
    QSignalSpy header(&ws.host, &WindowHost::businessHeaderChanged);
    InfoWindow w(ws.ctx);
    w.show();
    // The leading and trailing blanks are typed on purpose. Row 2 should be stored trimmed, as
    // "Ali's Mall, Shop 4".
    retype(find<QLineEdit>(&w, "Text2"), "  Ali's Mall, Shop 4 ");
    retype(find<QLineEdit>(&w, "Text3"), "0300-1234567");
    find<QPushButton>(&w, "Command111")->click();

    QCOMPARE(ws.prompter.texts(), QStringList{"Record Saved"});
    QCOMPARE(ws.prompter.messages.last().caption, QString("Saved"));
    // Row 1 was never typed into, so the "..." it showed on load is what gets saved.
    QCOMPARE(infoText(db, 1), QString("..."));
    QCOMPARE(infoText(db, 2), QString("Ali's Mall, Shop 4"));
    QCOMPARE(infoText(db, 3), QString("0300-1234567"));
    QCOMPARE(header.count(), 1);
}

void SettingsWindowsTest::infoSaveRefusesAnEmptyField_data() {
    QTest::addColumn<QString>("blank");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    // Each row names the box left blank, the message text expected and its caption.
    QTest::newRow("name") << "Text1"
                          << "Enter Business name."
                          << "Business Name";
    QTest::newRow("address") << "Text2"
                             << "Enter Business Address"
                             << "Business Address";
    QTest::newRow("contacts") << "Text3"
                              << "Enter Contact Number"
                              << "Contact Number";
}

void SettingsWindowsTest::infoSaveRefusesAnEmptyField() {
    QFETCH(QString, blank);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    TestDatabase t;
    Database& db = t.db();
    for (int nbr = 1; nbr <= 3; ++nbr)
        setInfo(db, nbr, "Vallu", QStringLiteral("old %1").arg(nbr));
    Workstation ws(db);
    QSignalSpy header(&ws.host, &WindowHost::businessHeaderChanged);
    InfoWindow w(ws.ctx);
    w.show();
    // QApplication::focusWidget reports focus only inside the active window. Without this line,
    // the check that the blank box gets focus could not pass.
    QApplication::setActiveWindow(&w);
    for (const char* name : {"Text1", "Text2", "Text3"})
        find<QLineEdit>(&w, name)->setText("new");
    // A box holding only blanks counts as empty. The other two boxes already hold "new", so the
    // refusal names just this field.
    find<QLineEdit>(&w, blank)->setText("   ");
    find<QPushButton>(&w, "Command111")->click();

    QCOMPARE(ws.prompter.texts(), QStringList{text});
    QCOMPARE(ws.prompter.messages.last().caption, caption);
    QCOMPARE(ws.prompter.messages.last().icon, Icon::Critical);
    QCOMPARE(QApplication::focusWidget(), find<QLineEdit>(&w, blank));
    // A refused Save stores none of the three texts, not even the valid ones, and the header is
    // not reloaded.
    for (int nbr = 1; nbr <= 3; ++nbr)
        QCOMPARE(infoText(db, nbr), QStringLiteral("old %1").arg(nbr));
    QCOMPARE(header.count(), 0);
}

void SettingsWindowsTest::infoFlagIsStoredOnClick() {
    TestDatabase t;
    Database& db = t.db();
    Workstation ws(db);
    InfoWindow w(ws.ctx);
    w.show();
    // Check6 loads ticked. Each click writes the flag at once, with no Save and no message, and
    // headingFlag reads back the same stored value.
    auto* other = find<QCheckBox>(&w, "Check6");
    QVERIFY(other->isChecked());
    other->click();
    QCOMPARE(infoText(db, 6, "Vallu2"), QString("0"));
    QVERIFY(!headingFlag(db, 6));
    other->click();
    QCOMPARE(infoText(db, 6, "Vallu2"), QString("1"));
    QVERIFY(ws.prompter.messages.isEmpty());
}

void SettingsWindowsTest::infoWithoutSaveRight() {
    TestDatabase t;
    Workstation ws(t.db());
    // Without the master tables' Save right, both the Save and logo buttons and all six flag boxes
    // load disabled.
    ws.session.setRight(MasterTables, Right::Save, false);
    InfoWindow w(ws.ctx);
    for (const char* name : {"Command111", "Command1"})
        QVERIFY2(!find<QPushButton>(&w, name)->isEnabled(), name);
    for (int i = 1; i <= 6; ++i)
        QVERIFY(!find<QCheckBox>(&w, QStringLiteral("Check%1").arg(i))->isEnabled());
    // Clear writes nothing, so it needs no right.
    auto* clear = find<QPushButton>(&w, "Command444");
    QVERIFY(clear->isEnabled());
    clear->click();
    for (const char* name : {"Text1", "Text2", "Text3"})
        QCOMPARE(find<QLineEdit>(&w, name)->text(), QString());
    // Clear only empties the boxes. Row 1 stays NULL in the database.
    QCOMPARE(infoText(t.db(), 1), QString("<null>"));
}

void SettingsWindowsTest::infoLogoIsStoredAndBecomesTheLogoFile_data() {
    // "name of the logo" uses a source file whose name matches the logo file but which sits in
    // another folder. "the present logo itself" picks the logo file, so the copy goes onto its own
    // source and must keep its bytes.
    QTest::addColumn<QString>("chosen"); // file name, or "logo" for the present logo file itself
    QTest::addColumn<bool>("rowMissing");
    QTest::newRow("shop.jpg") << "shop.jpg" << false;
    QTest::newRow("name inside .jpg") << "j.jpg" << false;
    QTest::newRow("name of the logo") << "VelkorMono.jpg" << false;
    QTest::newRow("the present logo itself") << "logo" << false;
    // With Info row 1 deleted, the test still expects row 1 to hold the picture and its length
    // afterwards.
    QTest::newRow("Info row 1 missing") << "shop.jpg" << true;
}

void SettingsWindowsTest::infoLogoIsStoredAndBecomesTheLogoFile() {
    QFETCH(QString, chosen);
    QFETCH(bool, rowMissing);
    TestDatabase t;
    Database& db = t.db();
    if (rowMissing)
        db.exec("DELETE FROM Info WHERE nbr = 1");

    const QString logo = logoFilePath();
    const QString folder = QFileInfo(logo).absolutePath();
    // The logo folder starts empty, so the listing at the end proves that only VelkorMono.jpg is
    // left, with no temporary or extra files.
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    const QByteArray bytes = picture25000();
    QString source;
    QTemporaryDir pictures;
    if (chosen == "logo") {
        writeFile(logo, bytes);
        source = logo;
    } else {
        // A different old logo is in place, so the final read shows the chosen picture replaced
        // it. The source file must stay as it was.
        writeFile(logo, "the old logo");
        source = pictures.filePath(chosen);
        writeFile(source, bytes);
    }

    Workstation ws(db);
    InfoWindow w(ws.ctx);
    // Replaces the file dialog. The lambda captures source by reference and returns the path a
    // user would pick.
    w.choosePicture = [&](QWidget*) { return source; };
    find<QPushButton>(&w, "Command1")->click();

    QCOMPARE(ws.prompter.texts(), QStringList{});
    QCOMPARE(db.scalar("SELECT Picture FROM Info WHERE nbr = 1").toByteArray(), bytes);
    QCOMPARE(infoText(db, 1, "FileLength"), QString("25000"));
    QCOMPARE(dayFiles(folder), QStringList{"VelkorMono.jpg"});
    QCOMPARE(readFile(logo), bytes);
    if (chosen != "logo")
        QCOMPARE(readFile(source), bytes);
    // The label shows the stored picture, which works only because picture25000 starts with a real
    // JPEG.
    QVERIFY(!find<QLabel>(&w, "ImgMono")->pixmap().isNull());
}

void SettingsWindowsTest::infoLogoCancelChangesNothing() {
    TestDatabase t;
    const QString logo = logoFilePath();
    QVERIFY(QDir().mkpath(QFileInfo(logo).absolutePath()));
    writeFile(logo, "kept");
    Workstation ws(t.db());
    InfoWindow w(ws.ctx);
    // An empty path is what a cancelled dialog returns. The logo file and FileLength must stay as
    // they were.
    w.choosePicture = [](QWidget*) { return QString(); };
    find<QPushButton>(&w, "Command1")->click();
    QVERIFY(ws.prompter.messages.isEmpty());
    QCOMPARE(readFile(logo), QByteArray("kept"));
    QCOMPARE(infoText(t.db(), 1, "FileLength"), QString("<null>"));
}

// ---- Database copies and the statement box ----

// One Save stores the texts of "Basic" and the paper and footer of "Receipts"; a refused Save
// stores neither.
void SettingsWindowsTest::infoSaveStoresEveryTabTogether() {
    TestDatabase t;
    Database& db = t.db();
    Workstation ws(db);
    InfoWindow w(ws.ctx);
    w.show();
    auto* paper = find<QComboBox>(&w, "CboPaper");
    // The combo's item data holds the ReceiptPaper value as an int, so the entry is found by that
    // value.
    paper->setCurrentIndex(paper->findData(int(ReceiptPaper::Roll58)));
    find<QLineEdit>(&w, "TxtFooter")->setText("No refund");
    find<QLineEdit>(&w, "Text1")->setText(" ");
    // Text1 holds only a blank, so this Save is refused. The paper change on the Receipts tab must
    // not be stored either, and the paper stays A4.
    find<QPushButton>(&w, "Command111")->click();
    QCOMPARE(ws.prompter.texts(), QStringList{"Enter Business name."});
    QCOMPARE(loadReceiptSettings(db).paper, ReceiptPaper::A4);

    find<QLineEdit>(&w, "Text1")->setText("Zaman Mobiles");
    find<QPushButton>(&w, "Command111")->click();
    QCOMPARE(ws.prompter.lastText(), QString("Record Saved"));
    QCOMPARE(infoText(db, 1), QString("Zaman Mobiles"));
    const ReceiptSettings stored = loadReceiptSettings(db);
    QCOMPARE(stored.paper, ReceiptPaper::Roll58);
    QCOMPARE(stored.footer, QString("No refund"));
    // A successful Save clears the unsaved state, so closing now would ask nothing.
    QVERIFY(!w.hasUnsavedChanges());
}

void SettingsWindowsTest::infoCloseAsksOverUnsavedChanges_data() {
    // An empty name means the paper combo is changed instead of a text box.
    QTest::addColumn<QString>("changed"); // the box changed, or "" for the paper
    QTest::addColumn<bool>("letGo");
    QTest::newRow("address, kept open") << "Text2" << false;
    QTest::newRow("footer, let go") << "TxtFooter" << true;
    QTest::newRow("paper, kept open") << "" << false;
}

void SettingsWindowsTest::infoCloseAsksOverUnsavedChanges() {
    QFETCH(QString, changed);
    QFETCH(bool, letGo);
    TestDatabase t;
    Database& db = t.db();
    Workstation ws(db);
    InfoWindow w(ws.ctx);
    w.show();
    auto* close = find<QPushButton>(&w, "Command555");
    // The window is untouched here, so Close hides it without a question. It is shown again for
    // the real case.
    close->click(); // nothing changed: closes without a question
    QVERIFY(ws.prompter.messages.isEmpty());
    QVERIFY(!w.isVisible());
    w.show();

    if (changed.isEmpty()) {
        auto* paper = find<QComboBox>(&w, "CboPaper");
        paper->setCurrentIndex(paper->findData(int(ReceiptPaper::Roll80)));
    } else {
        find<QLineEdit>(&w, changed)->setText("changed");
    }
    // Queues the answer for the question that the next click raises. Yes lets the window close and
    // No keeps it open.
    ws.prompter.answer(letGo ? Answer::Yes : Answer::No);
    close->click();
    QCOMPARE(ws.prompter.texts(), QStringList{"The business information is not saved. Do you want to close it?"});
    QCOMPARE(ws.prompter.messages.last().caption, QString("Close"));
    // No is the default button, so pressing Enter keeps the unsaved window open.
    QCOMPARE(ws.prompter.messages.last().defaultButton, Answer::No);
    QCOMPARE(w.isVisible(), !letGo);
    // Closing without saving stores nothing.
    QCOMPARE(infoText(db, 2), QString("<null>"));
    QCOMPARE(loadReceiptSettings(db).paper, ReceiptPaper::A4);
    // Row 20 stays NULL as well. Closing stores nothing, whether the change was a text, the footer
    // or the paper.
    QCOMPARE(infoText(db, 20), QString("<null>"));
}

void SettingsWindowsTest::copiesDated7To60DaysBackArePurged() {
    TestDatabase t;
    QTemporaryDir copies;
    setCopyLocation(t.db(), copies.path());
    const QDate today = QDate::currentDate();
    // Copies dated 0, 6, 7, 60 and 61 days back are written. Opening the window should delete the
    // 7 and 60 day ones and keep 0, 6 and 61.
    for (int days : {0, 6, 7, 60, 61})
        writeFile(copies.filePath(copyFileName(today.addDays(-days), Engine::SQLite)), "copy");
    // The 7-day copy is made read-only for its owner, so a read-only file mode must not keep a
    // copy from being purged.
    QFile::setPermissions(copies.filePath(copyFileName(today.addDays(-7), Engine::SQLite)), QFileDevice::ReadOwner);

    Workstation ws(t.db());
    // Constructing the window alone does the purge. No button is clicked and no message is shown.
    DataSettingWindow w(ws.ctx);
    QStringList kept;
    for (int days : {0, 6, 61})
        kept << copyFileName(today.addDays(-days), Engine::SQLite);
    kept.sort();
    QCOMPARE(dayFiles(copies.path()), kept);
    QVERIFY(ws.prompter.messages.isEmpty());
}

void SettingsWindowsTest::secondCopyOfTheDayReplacesTheFirst() {
    TestDatabase t;
    Database& db = t.db();
    QTemporaryDir copies;
    // The Backup subfolder does not exist yet, so the copy has to create it.
    setCopyLocation(db, copies.filePath("Backup"));
    db.exec("INSERT INTO Customer (CID, CName) VALUES (1, 'First')");
    Workstation ws(db);
    DataSettingWindow w(ws.ctx);
    auto* copy = find<QPushButton>(&w, "cmdBackup");
    QVERIFY(copy->isEnabled());
    ws.prompter.answerYes();
    copy->click();
    // A second customer is added between the two copies. The one file left afterwards must be the
    // later copy, holding both rows.
    db.exec("INSERT INTO Customer (CID, CName) VALUES (2, 'Second')");
    ws.prompter.answerYes();
    copy->click();

    QCOMPARE(ws.prompter.texts(), (QStringList{"Do you want to Copy database?", "Data copy completed successfully.",
                                               "Do you want to Copy database?", "Data copy completed successfully."}));
    QCOMPARE(ws.prompter.messages[0].caption, QString("Copy"));
    QCOMPARE(ws.prompter.messages[0].icon, Icon::Question);
    QCOMPARE(ws.prompter.messages[1].caption, QString("Copy"));
    const QString name = copyFileName(QDate::currentDate(), Engine::SQLite);
    QCOMPARE(dayFiles(copies.filePath("Backup")), QStringList{name});
    // The copy is opened as a database of its own to count its rows.
    Database copied;
    ConnectionTarget ct;
    ct.path = copies.filePath("Backup/" + name);
    copied.open(ct);
    QCOMPARE(count(copied, "Customer"), 2);
}

void SettingsWindowsTest::answeringNoLeavesTheFolder() {
    TestDatabase t;
    QTemporaryDir copies;
    setCopyLocation(t.db(), copies.path());
    writeFile(copies.filePath("notes.txt"), "x");
    Workstation ws(t.db());
    DataSettingWindow w(ws.ctx);
    ws.prompter.answerNo();
    find<QPushButton>(&w, "cmdBackup")->click();
    QCOMPARE(ws.prompter.texts(), QStringList{"Do you want to Copy database?"});
    // Answering No writes no copy. An unrelated file in the folder is left alone.
    QCOMPARE(dayFiles(copies.path()), QStringList{"notes.txt"});
}

void SettingsWindowsTest::copyIsASnapshotWhileAnotherWorkstationWrites() {
    TestDatabase t;
    Database& db = t.db();
    for (int i = 1; i <= 50; ++i)
        db.exec("INSERT INTO Customer (CID, CName) VALUES (?, 'C')", {i});
    QTemporaryDir copies;
    setCopyLocation(db, copies.path());
    // A second connection to the same database plays the other workstation.
    auto other = t.connectAgain();
    Workstation ws(db);
    DataSettingWindow w(ws.ctx);
    {
        // The other workstation is in the middle of a change when the copy is made.
        Transaction busy(*other);
        // Inside the open transaction the other workstation adds CID 51 and deletes CIDs 1 to 10.
        // The copy is taken before the commit.
        other->exec("INSERT INTO Customer (CID, CName) VALUES (51, 'Unfinished')");
        other->exec("DELETE FROM Customer WHERE CID <= 10");
        ws.prompter.answerYes();
        find<QPushButton>(&w, "cmdBackup")->click();
        busy.commit();
    }
    QCOMPARE(ws.prompter.lastText(), QString("Data copy completed successfully."));
    Database copied;
    ConnectionTarget ct;
    ct.path = QDir(copies.path()).filePath(copyFileName(QDate::currentDate(), Engine::SQLite));
    copied.open(ct);
    QCOMPARE(copied.scalar("PRAGMA integrity_check").toString(), QString("ok"));
    // The copy holds the last committed state: 50 customers starting at CID 1. After the commit
    // the live table has 50 + 1 - 10 = 41.
    QCOMPARE(count(copied, "Customer"), 50);
    QCOMPARE(copied.scalar("SELECT MIN(CID) FROM Customer").toInt(), 1);
    QCOMPARE(count(copied, "Info"), count(db, "Info"));
    QCOMPARE(count(db, "Customer"), 41);
}

void SettingsWindowsTest::copyFailureNamesTheFolder() {
    TestDatabase t;
    QTemporaryDir copies;
    // A plain file sits where a folder is needed, so creating blocker/Backup fails.
    writeFile(copies.filePath("blocker"), "a file where the folder should be");
    const QString folder = copies.filePath("blocker/Backup");
    setCopyLocation(t.db(), folder);
    Workstation ws(t.db());
    DataSettingWindow w(ws.ctx);
    ws.prompter.answerYes();
    find<QPushButton>(&w, "cmdBackup")->click();
    QCOMPARE(ws.prompter.messages.size(), 2);
    const auto& m = ws.prompter.messages.last();
    // The error names the folder in native separators. No copy file appears and the window stays
    // usable.
    QVERIFY2(m.text.contains(QDir::toNativeSeparators(folder)), qPrintable(m.text));
    QCOMPARE(m.caption, QString("Copy"));
    QCOMPARE(m.icon, Icon::Critical);
    QCOMPARE(dayFiles(copies.path()), QStringList{"blocker"});
    QVERIFY(w.isEnabled());
}

void SettingsWindowsTest::changeLocationStoresTheFolder() {
    TestDatabase t;
    QTemporaryDir copies;
    Workstation ws(t.db());
    DataSettingWindow w(ws.ctx);
    auto* copy = find<QPushButton>(&w, "cmdBackup");
    const QString byDefault = defaultCopyLocation(t.db());
    QCOMPARE(find<QLabel>(&w, "Label2")->text(), byDefault);

    QString offered;
    // The folder hook records the start folder it is offered, the current default, and returns
    // empty as a cancelled dialog would. Row 18 then stays NULL.
    w.chooseFolder = [&](QWidget*, const QString& start) {
        offered = start;
        return QString();
    };
    find<QPushButton>(&w, "Command8")->click();
    QCOMPARE(offered, byDefault);
    QCOMPARE(infoText(t.db(), 18), QString("<null>"));
    QCOMPARE(find<QLabel>(&w, "Label2")->text(), byDefault);

    // The chosen folder name contains a space and does not exist yet. It is stored in native form
    // with a trailing separator, and the next copy lands there.
    const QString chosen = copies.filePath("Back up");
    w.chooseFolder = [&](QWidget*, const QString&) { return chosen; };
    find<QPushButton>(&w, "Command8")->click();
    const QString stored = QDir::toNativeSeparators(chosen) + QDir::separator();
    QCOMPARE(infoText(t.db(), 18), stored);
    QCOMPARE(find<QLabel>(&w, "Label2")->text(), stored);
    QVERIFY(copy->isEnabled());
    ws.prompter.answerYes();
    copy->click();
    QCOMPARE(dayFiles(chosen), QStringList{copyFileName(QDate::currentDate(), Engine::SQLite)});
}

void SettingsWindowsTest::copiesGoBesideTheShopUntilAFolderIsChosen() {
    TestDatabase t;
    Workstation ws(t.db());
    // PostgreSQL has no database file to sit beside, so the default is a Copies folder under the
    // app data location.
    if (t.engine() == Engine::PostgreSQL) {
        // No shop file to stand beside: the user's data folder holds them.
        QCOMPARE(defaultCopyLocation(t.db()),
                 QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                          QStringLiteral("/Copies")) +
                     QDir::separator());
        return;
    }
    const QString folder = QDir(t.dir()).filePath("Copies");
    // The database file must sit directly in t.dir() for the Copies folder to be beside it.
    QCOMPARE(QFileInfo(t.target().path).absolutePath(), QFileInfo(t.dir()).absoluteFilePath());
    DataSettingWindow w(ws.ctx);
    QCOMPARE(find<QLabel>(&w, "Label2")->text(), QDir::toNativeSeparators(folder) + QDir::separator());
    auto* copy = find<QPushButton>(&w, "cmdBackup");
    QVERIFY(copy->isEnabled());
    ws.prompter.answerYes();
    // With umask 0, the new folder's mode comes only from what the code asks for. The old umask is
    // restored straight after the copy.
    const mode_t before = ::umask(0);
    copy->click();
    ::umask(before);
    QCOMPARE(ws.prompter.lastText(), QString("Data copy completed successfully."));
    QCOMPARE(dayFiles(folder), QStringList{copyFileName(QDate::currentDate(), Engine::SQLite)});
    // Made with no umask at all, the folder is still the owner's alone.
    QCOMPARE(QFileInfo(folder).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                  QFileDevice::ExeUser);
    // Using the default folder stores nothing in row 18.
    QCOMPARE(infoText(t.db(), 18), QString("<null>"));
}

void SettingsWindowsTest::copyAndStatementRights_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("edit");
    QTest::newRow("save and edit") << true << true;
    QTest::newRow("save only") << true << false;
    QTest::newRow("edit only") << false << true;
    QTest::newRow("neither") << false << false;
}

void SettingsWindowsTest::copyAndStatementRights() {
    QFETCH(bool, save);
    QFETCH(bool, edit);
    TestDatabase t;
    QTemporaryDir copies;
    setCopyLocation(t.db(), copies.path());
    Workstation ws(t.db());
    ws.session.setRight(MasterTables, Right::Save, save);
    ws.session.setRight(MasterTables, Right::Edit, edit);
    DataSettingWindow w(ws.ctx);
    // The folder button, the copy button, the Run button and the statement box all need both Save
    // and Edit on the master tables.
    const bool both = save && edit;
    QCOMPARE(find<QPushButton>(&w, "Command8")->isEnabled(), both);
    QCOMPARE(find<QPushButton>(&w, "cmdBackup")->isEnabled(), both);
    QCOMPARE(find<QPushButton>(&w, "Command4")->isEnabled(), both);
    QCOMPARE(find<QPlainTextEdit>(&w, "Text2")->isEnabled(), both);
}

void SettingsWindowsTest::statementBox_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<int>("companies");
    QTest::addColumn<QString>("changed");
    // The insert carries blanks on both sides and must still run and report one changed row. A
    // SELECT changes nothing, and a blank box runs nothing and shows no message.
    QTest::newRow("insert") << "  INSERT INTO Company (CMP, CName) VALUES (7, 'Nokia')  " << false << 1
                            << "Updated\n1 row(s) changed.";
    QTest::newRow("select") << "SELECT * FROM Company" << false << 0 << "Updated\nNothing was changed.";
    QTest::newRow("unknown table") << "DELETE FROM NoSuchTable" << true << 0 << "";
    QTest::newRow("blank") << "    " << false << 0 << "";
}

void SettingsWindowsTest::statementBox() {
    QFETCH(QString, statement);
    QFETCH(bool, fails);
    QFETCH(int, companies);
    TestDatabase t;
    ensureAdminPassword(t.db(), QStringLiteral("Quill"));
    Workstation ws(t.db());
    DataSettingWindow w(ws.ctx);
    w.show();
    auto* box = find<QPlainTextEdit>(&w, "Text2");
    box->setFocus();
    velkor::test::type(box, statement);
    velkor::test::type(find<QLineEdit>(&w, "AdminPassword"), QStringLiteral("Quill"));
    find<QPushButton>(&w, "Command4")->click();

    QCOMPARE(count(t.db(), "Company"), companies);
    if (statement.trimmed().isEmpty()) {
        QVERIFY(ws.prompter.messages.isEmpty());
        return;
    }
    QCOMPARE(ws.prompter.messages.size(), 1);
    QCOMPARE(ws.prompter.messages[0].caption, QString("Data Set"));
    if (!fails) {
        QTEST(ws.prompter.messages[0].text, "changed");
        return;
    }
    QString engineText;
    // Running the failing statement directly gives the engine's own error text. The window must
    // show exactly that text.
    try {
        t.db().exec(statement.trimmed());
    } catch (const DbError& e) {
        engineText = e.text();
    }
    QVERIFY(!engineText.isEmpty());
    QCOMPARE(ws.prompter.messages[0].text, engineText);
}

void SettingsWindowsTest::statementBoxNeedsTheAdministratorPassword_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("none") << "";
    QTest::newRow("wrong") << "Quil";
    QTest::newRow("a user's own password") << "clerk";
}

void SettingsWindowsTest::statementBoxNeedsTheAdministratorPassword() {
    QFETCH(QString, typed);
    TestDatabase t;
    ensureAdminPassword(t.db(), QStringLiteral("Quill"));
    saveUser(t.db(), 1, QStringLiteral("clerk"), QStringLiteral("clerk"));
    // Keeps the administrator hash in Info row 9 to prove afterwards that it did not change.
    const QString adminHash = t.db().scalar(QStringLiteral("SELECT Vallu2 FROM Info WHERE nbr = 9")).toString();
    // A clerk with only the master tables' Save and Edit rights tries to take the administrator's password.
    Workstation ws(t.db());
    // The session starts with no rights at all and gets only Save and Edit on the master tables.
    ws.session.rights = {};
    ws.session.setRight(MasterTables, Right::Save, true);
    ws.session.setRight(MasterTables, Right::Edit, true);
    DataSettingWindow w(ws.ctx);
    w.show();
    // Focus goes only to the active window.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* box = find<QPlainTextEdit>(&w, "Text2");
    box->setFocus();
    // The statement would copy the clerk's password hash over the administrator's. It must be
    // refused for every password typed in this test.
    velkor::test::type(
        box, QStringLiteral("UPDATE Info SET Vallu2 = (SELECT PW FROM usr WHERE Login = 'clerk') WHERE nbr = 9"));
    auto* password = find<QLineEdit>(&w, "AdminPassword");
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    velkor::test::type(password, typed);
    find<QPushButton>(&w, "Command4")->click();

    QCOMPARE(ws.prompter.texts(),
             QStringList{QStringLiteral("The administrator password is not correct. Nothing was run.")});
    QCOMPARE(ws.prompter.messages[0].caption, QStringLiteral("Data Set"));
    QCOMPARE(t.db().scalar(QStringLiteral("SELECT Vallu2 FROM Info WHERE nbr = 9")).toString(), adminHash);
    // After a refusal the password box is emptied and gets focus again. QTRY_VERIFY allows for the
    // focus arriving through the event loop.
    QVERIFY(password->text().isEmpty());
    QTRY_VERIFY(password->hasFocus());
}

// ---- Emptying the database ----

namespace {

// Each of these tables gets one row in the fixture. A table counts as emptied when it holds no
// rows.
const QStringList kGroupTables{"Customer", "Supplier", "DevModels", "Bank", "ExpHead", "Company",
                               "CustAcc",  "SuppAcc",  "InvM",      "InvR", "PurchM",  "PRetM"};

// Shared setup for the emptying tests. The members are built in declaration order, so ws can use
// t's database, and destroyed in reverse, so the window goes first. The copy folder is the Backup
// subfolder, which does not exist yet.
struct Emptying {
    TestDatabase t;
    Workstation ws{t.db()};
    QTemporaryDir copies;
    std::unique_ptr<DataClearWindow> w;

    Emptying() {
        // Stores the hash of "Quill" as the administrator password in Info row 9.
        t.db().exec("UPDATE Info SET Vallu2 = ? WHERE nbr = 9", {hashPassword("Quill")});
        for (const QString& table : kGroupTables)
            t.db().exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table));
        setCopyLocation(t.db(), copies.filePath("Backup"));
        w = std::make_unique<DataClearWindow>(ws.ctx);
        w->show();
        QApplication::setActiveWindow(w.get());
    }
    void enterPassword(const QString& typed) {
        auto* box = find<QLineEdit>(w.get(), "Text1");
        retype(box, typed);
        // Enter submits the password. No button is pressed.
        velkor::test::pressEnter(box);
    }
    QCheckBox* check(int n) { return find<QCheckBox>(w.get(), QStringLiteral("Check%1").arg(n)); }
    QStringList emptied() {
        QStringList out;
        for (const QString& table : kGroupTables)
            if (count(t.db(), table) == 0)
                out << table;
        return out;
    }
    // Emptying messages name the copy folder in native separators, so comparisons use this form.
    QString folder() const { return QDir::toNativeSeparators(copies.filePath("Backup")); }
    QStringList copyFiles() const { return dayFiles(copies.filePath("Backup")); }
    void proceed() { find<QPushButton>(w.get(), "Command1")->click(); }
};

} // namespace

void SettingsWindowsTest::emptyingPassword_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    // Only an exact match unlocks: a trailing blank or different letter case is refused.
    QTest::newRow("exact") << "Quill" << true;
    QTest::newRow("trailing blank") << "Quill " << false;
    QTest::newRow("small letters") << "quill" << false;
    QTest::newRow("empty") << "" << false;
}

void SettingsWindowsTest::emptyingPassword() {
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    Emptying e;
    auto* options = find<QGroupBox>(e.w.get(), "Frame1");
    auto* proceed = find<QPushButton>(e.w.get(), "Command1");
    QVERIFY(!options->isVisible());
    QVERIFY(!proceed->isEnabled());

    // A right password first, so a refusal has something to lock again.
    if (!accepted)
        e.enterPassword("Quill");
    // In the refused rows the correct password goes first, so the refusal must hide the options
    // and lock Proceed again.
    e.enterPassword(typed);
    QCOMPARE(options->isVisible(), accepted);
    QCOMPARE(proceed->isEnabled(), accepted);
    if (accepted) {
        QVERIFY(e.ws.prompter.messages.isEmpty());
    } else {
        QCOMPARE(e.ws.prompter.texts(), QStringList{"Admin password is invalid. Cannot proceed."});
        QCOMPARE(e.ws.prompter.messages[0].caption, QString("Invalid"));
        QCOMPARE(e.ws.prompter.messages[0].icon, Icon::Critical);
        QCOMPARE(QApplication::focusWidget(), find<QLineEdit>(e.w.get(), "Text1"));
    }
}

void SettingsWindowsTest::customerAloneEmptiesItsGroups() {
    Emptying e;
    e.enterPassword("Quill");
    // Ticking Customer ticks and locks boxes 4 and 6. The confirmation lists the three groups and
    // names the copy folder, and No is its default.
    e.check(1)->click();
    for (int detail : {4, 6}) {
        QVERIFY(e.check(detail)->isChecked());
        QVERIFY(!e.check(detail)->isEnabled());
    }
    e.ws.prompter.answerYes();
    e.proceed();
    const QStringList texts = e.ws.prompter.texts();
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts[0], "Do you want to empty Customer, Sale Record, Customer Accounts? The database is first "
                       "copied to a file of its own in " +
                           e.folder() + ".");
    // The check of the books follows; this shop's rows hold no figures that agree.
    QVERIFY2(texts[1].startsWith("Database Emptified.\nThe check of the books found "), qPrintable(texts[1]));
    QCOMPARE(e.ws.prompter.messages[0].icon, Icon::Question);
    QCOMPARE(e.ws.prompter.messages[0].defaultButton, Answer::No);
    QCOMPARE(e.ws.prompter.messages[1].caption, QString("Database"));
    // Only the Customer, CustAcc, InvM and InvR tables are emptied. The other tables keep their
    // rows.
    QCOMPARE(e.emptied(), (QStringList{"Customer", "CustAcc", "InvM", "InvR"}));
    // The copy holds the rows as they were before.
    QCOMPARE(e.copyFiles().size(), 1);
    Database copied;
    ConnectionTarget ct;
    ct.path = QDir(e.copies.filePath("Backup")).filePath(e.copyFiles().first());
    copied.open(ct);
    // The copy was made before the deletion, so it still holds the one customer.
    QCOMPARE(count(copied, "Customer"), 1);
}

void SettingsWindowsTest::everyEmptyingKeepsItsOwnCopy() {
    Emptying e;
    e.t.db().exec("UPDATE Bank SET Name = 'First'");
    e.enterPassword("Quill");
    e.check(9)->click(); // Bank Record
    e.ws.prompter.answerYes();
    e.proceed();
    // After the first emptying a new bank row with BID 2 is added. The second copy holds only that
    // row, while the first copy holds "First".
    e.t.db().exec("INSERT INTO Bank (BID, Name) VALUES (2, 'Second')");
    e.ws.prompter.answerYes();
    e.proceed();
    QCOMPARE(count(e.t.db(), "Bank"), 0);

    // Two emptyings on one day, most likely in one second: two copies, each of its moment.
    const QStringList files = e.copyFiles();
    QCOMPARE(files.size(), 2);
    QStringList banks;
    for (const QString& file : files) {
        // Each copy's name starts with "Before emptying", the date text and a blank, so two copies
        // on one day get different names.
        QVERIFY2(file.startsWith("Before emptying " + copyDateText(QDate::currentDate()) + ' '), qPrintable(file));
        Database copied;
        ConnectionTarget ct;
        ct.path = QDir(e.copies.filePath("Backup")).filePath(file);
        copied.open(ct);
        // Highest BID first picks the newest bank in each copy. Sorted, the two copies give
        // "First" and "Second".
        banks << copied.scalar("SELECT Name FROM Bank ORDER BY BID DESC").toString();
    }
    banks.sort();
    QCOMPARE(banks, (QStringList{"First", "Second"}));

    // Opening Data Settings, which purges the day's old copies, leaves them.
    DataSettingWindow w(e.ws.ctx);
    QCOMPARE(e.copyFiles(), files);
}

void SettingsWindowsTest::mainBoxLocksItsDetails() {
    Emptying e;
    e.enterPassword("Quill");
    e.check(1)->click(); // Customer
    e.check(3)->click(); // Devices
    e.check(1)->click(); // Customer cleared again
    QVERIFY(e.check(3)->isChecked());
    // Sale Record follows the last main box clicked, although Devices still wants it.
    QVERIFY(!e.check(4)->isChecked());
    QVERIFY(e.check(4)->isEnabled());
    QVERIFY(e.check(5)->isChecked());
    QVERIFY(!e.check(5)->isEnabled());
    QVERIFY(!e.check(6)->isChecked());
    QVERIFY(e.check(6)->isEnabled());
    e.ws.prompter.answerYes();
    e.proceed();
    // Devices still take the sales that move them.
    QCOMPARE(e.emptied(), (QStringList{"DevModels", "InvM", "PurchM", "PRetM"}));
}

void SettingsWindowsTest::proceedWithNothingTicked() {
    Emptying e;
    e.enterPassword("Quill");
    e.proceed();
    // With nothing ticked, Proceed asks no question, deletes nothing and only reports the emptying
    // done.
    QCOMPARE(e.ws.prompter.texts(), QStringList{"Database Emptified."});
    QCOMPARE(e.emptied(), QStringList{});
}

// An emptying stopped midway (the program closed) is finished by the next "Proceed", with
// the groups it started with and the copy it made then.
void SettingsWindowsTest::proceedFinishesAStoppedEmptying() {
    Emptying e;
    EmptyingChoice bank;
    bank.bankRecord = true;
    // Records a pending Bank Record emptying without running it. Proceed must offer to finish that
    // one first.
    QVERIFY(startEmptying(e.t.db(), bank));
    e.enterPassword("Quill");
    e.check(1)->click(); // Customer waits for the emptying started before
    e.ws.prompter.answerYes();
    e.proceed();
    const QStringList texts = e.ws.prompter.texts();
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts[0], "The emptying of Bank Record started before is not finished. Finish it now?");
    QVERIFY2(texts[1].startsWith("Database Emptified.\n"), qPrintable(texts[1]));
    // Only Bank is emptied: the Customer tick waits. No copy file appears in the Backup folder,
    // and nothing is left pending.
    QCOMPARE(e.emptied(), QStringList{"Bank"});
    QVERIFY(e.copyFiles().isEmpty());
    QVERIFY(!pendingEmptying(e.t.db()));
}

void SettingsWindowsTest::emptyingDeletesNothingWithoutItsCopy_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("answer no") << "no";
    QTest::newRow("copy fails") << "copy fails";
    QTest::newRow("refused") << "refused";
}

void SettingsWindowsTest::emptyingDeletesNothingWithoutItsCopy() {
    QFETCH(QString, how);
    Emptying e;
    // A plain file named Backup blocks creation of the copy folder.
    if (how == "copy fails")
        writeFile(e.copies.filePath("Backup"), "a file where the folder should be");
    if (how == "refused") {
        // Gives the company CMP 1 and a Devices row pointing at it, so emptying Other Tables, box
        // 8, is refused.
        e.t.db().exec("UPDATE Company SET CMP = 1");
        e.t.db().exec("INSERT INTO Devices (RNDT, CMP) VALUES ('D1', 1)");
    }
    e.enterPassword("Quill");
    e.check(how == "refused" ? 8 : 9)->click(); // Other Tables, or Bank Record alone
    how == "no" ? e.ws.prompter.answerNo() : e.ws.prompter.answerYes();
    e.proceed();
    QCOMPARE(e.emptied(), QStringList{});
    QVERIFY(!e.ws.prompter.texts().contains("Database Emptified."));
    const QString last = e.ws.prompter.lastText();
    if (how == "copy fails")
        QVERIFY2(last.startsWith("Nothing was deleted: the database copy failed."), qPrintable(last));
    if (how == "refused")
        QVERIFY2(last.startsWith("Companies cannot be emptied"), qPrintable(last));
    // When the answer is No or the emptying is refused, no copy is written. A failed copy leaves
    // only the blocking file.
    if (how != "copy fails")
        QVERIFY(e.copyFiles().isEmpty());
}

void SettingsWindowsTest::refusedAdministratorPasswordsWaitLonger() {
    // A clock of the test's own: the waits are read, not slept through.
    qint64 now = 0;
    // The throttle is shared by every window that asks for the administrator password. The guard
    // restores its clock and calls accepted() so later tests start with no refusals.
    PasswordThrottle& throttle = PasswordThrottle::administrator();
    const auto realClock = throttle.clock;
    throttle.clock = [&] { return now; };
    auto restore = qScopeGuard([&] {
        throttle.clock = realClock;
        throttle.accepted();
    });
    Emptying e; // the emptying window, behind the same password
    DataSettingWindow w(e.ws.ctx);
    w.show();
    auto* box = find<QPlainTextEdit>(&w, "Text2");
    box->setPlainText(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (7, 'Nokia')"));
    auto* password = find<QLineEdit>(&w, "AdminPassword");
    const auto execute = [&](const QString& typed) {
        e.ws.prompter.messages.clear();
        password->setText(typed);
        find<QPushButton>(&w, "Command4")->click();
        return e.ws.prompter.lastText();
    };
    const QString refused = QStringLiteral("The administrator password is not correct. Nothing was run.");
    const QString tooSoon =
        QStringLiteral("The administrator password was refused a moment ago. Try again in %1 second(s).");
    const int companies = count(e.t.db(), "Company");

    // First refusal at 0 ms: the next try is blocked for 1000 ms. At 999 ms, 1 ms is left, and
    // that shows as 1 second.
    QCOMPARE(execute("Quil"), refused);
    // One second after the first refusal; the right password is not even heard before.
    now = 999;
    QCOMPARE(execute("Quill"), tooSoon.arg(1));
    // At 1000 the block is over, so the wrong "quill" is heard and refused. That second refusal
    // blocks until 3000.
    now = 1000;
    QCOMPARE(execute("quill"), refused);
    // Two seconds after the second, whichever window asks.
    now = 2999;
    // The emptying window shares the block. At 2999 it reports 1 second left and keeps its options
    // hidden.
    e.enterPassword("Quill");
    QCOMPARE(e.ws.prompter.lastText(), tooSoon.arg(1));
    QVERIFY(!e.check(9)->isVisible());
    // Moving the clock back to 2500 leaves 500 ms, shown rounded up as 1 second.
    now = 2500;
    QCOMPARE(execute("Quill"), tooSoon.arg(1));
    now = 3000;
    // The third refusal at 3000 blocks for 4000 ms. At 3001, 3999 ms are left, shown as 4 seconds.
    QCOMPARE(execute("x"), refused);
    now = 3001;
    QCOMPARE(execute("Quill"), tooSoon.arg(4));
    // Doubling up to a minute, and no further.
    for (int refusal = 4; refusal <= 9; ++refusal) {
        // Waiting out each block exactly lets refusals 4 to 9 be heard. Each one doubles the wait
        // until it reaches the 60000 ms ceiling.
        now += PasswordThrottle::waitAfter(refusal - 1);
        QCOMPARE(execute("x"), refused);
    }
    QCOMPARE(PasswordThrottle::waitAfter(6), qint64(32000));
    QCOMPARE(PasswordThrottle::waitAfter(7), qint64(60000));
    QCOMPARE(PasswordThrottle::waitAfter(40), qint64(60000));
    // The clock has not moved since the ninth refusal, so the full capped minute is left.
    QCOMPARE(throttle.waitLeftMs(), qint64(60000));
    QCOMPARE(count(e.t.db(), "Company"), companies);
    // The right password, once heard, ends the waiting.
    now += 60000;
    // After the minute the right password runs the insert. Acceptance resets the count, so the
    // next wrong password waits only 1000 ms and is heard again at +1000.
    QCOMPARE(execute("Quill"), QStringLiteral("Updated\n1 row(s) changed."));
    QCOMPARE(count(e.t.db(), "Company"), companies + 1);
    QCOMPARE(execute("x"), refused);
    now += 1000;
    QCOMPARE(execute("x"), refused);
}

VELKOR_TEST_MAIN(SettingsWindowsTest)
#include "tst_settings_windows.moc"
