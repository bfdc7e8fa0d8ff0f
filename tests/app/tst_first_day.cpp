// A shop's first day at the keyboard: the real main window with every real window behind it.
#include "support/test_support.h"
#include "shell_teardown.h"
#include "app/main_window.h"
#include "app/window_catalog.h"
#include "users/accounts_store.h"
#include "users/login_window.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

using namespace velkor;
using namespace velkor::test;

class FirstDayTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void saleReturnKeyWithAChildWindowActive();
    void administrationFromTheMenuFillsTheFrame();
    void particularsStandCentredBelowTheMenus();
    void menuKeysWorkWhileParticularsHaveTheFocus_data();
    void menuKeysWorkWhileParticularsHaveTheFocus();

private:
    std::unique_ptr<QTemporaryDir> config_;
    std::unique_ptr<TestDatabase> t_;
    std::unique_ptr<Workstation> ws_;
    std::unique_ptr<MainWindow> main_;

    QMdiSubWindow* frameOf(const QString& name) {
        QWidget* w = ws_->host.find(name);
        return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
    }
    // Keys go where a person's keys go: to the widget with the focus.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow();
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
};

void FirstDayTest::init() {
    config_ = std::make_unique<QTemporaryDir>();
    setSettingsFolder(QDir(config_->path()).filePath(QStringLiteral("Tarvo")));
    t_ = std::make_unique<TestDatabase>();
    saveUser(t_->db(), 1, QStringLiteral("Ali"), QStringLiteral("pw"));
    ws_ = std::make_unique<Workstation>(t_->db());
    ws_->session = Session{};
    ws_->session.computerTag = QStringLiteral("[ TESTPC ]");
    registerAllWindows(ws_->host);
    main_ = std::make_unique<MainWindow>(ws_->ctx);
    main_->endProgram = [] {};
    main_->showMaximized();
    main_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));

    // The day starts at the login, as the program starts.
    QWidget* login = ws_->host.open(QStringLiteral("frmLogin"));
    QVERIFY(login);
    find<QLineEdit>(login, QStringLiteral("Text2"))->setText(QStringLiteral("Ali"));
    auto* password = find<QLineEdit>(login, QStringLiteral("Text3"));
    type(password, QStringLiteral("pw"));
    pressEnter(password);
    QTRY_VERIFY(ws_->host.find(QStringLiteral("frmMain")));
    QVERIFY(main_->findChild<QAction*>(QStringLiteral("mnuSaleRet"))->isEnabled());
}

void FirstDayTest::cleanup() {
    tearDownShell(ws_, main_, t_);
}

void FirstDayTest::saleReturnKeyWithAChildWindowActive() {
    press(Qt::Key_F3, Qt::ControlModifier);
    QTRY_VERIFY(frameOf(QStringLiteral("frmInvoice")));
    QCOMPARE(main_->area()->activeSubWindow(), frameOf(QStringLiteral("frmInvoice")));

    press(Qt::Key_F4, Qt::ControlModifier);
    QTRY_VERIFY(frameOf(QStringLiteral("frmSaleRet")));
    QCOMPARE(main_->area()->activeSubWindow(), frameOf(QStringLiteral("frmSaleRet")));
    // The key opened the return; it closed nothing.
    QVERIFY(ws_->host.find(QStringLiteral("frmInvoice")));
    QVERIFY(ws_->prompter.messages.isEmpty());
}

void FirstDayTest::administrationFromTheMenuFillsTheFrame() {
    press(Qt::Key_F6); // a working window open, as on any day
    QTRY_VERIFY(frameOf(QStringLiteral("frmCustAcc")));
    press(Qt::Key_M, Qt::ControlModifier);
    QTRY_VERIFY(frameOf(QStringLiteral("frmAdmin")));
    QMdiSubWindow* admin = frameOf(QStringLiteral("frmAdmin"));
    QTRY_VERIFY(!ws_->host.find(QStringLiteral("frmCustAcc")));
    // Whatever the closing windows still had to do is done.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    const QSize area = main_->area()->viewport()->size();
    QVERIFY2(admin->isMaximized(), qPrintable(QStringLiteral("%1x%2").arg(admin->width()).arg(admin->height())));
    QCOMPARE(admin->size(), area);
    QCOMPARE(main_->area()->subWindowList(), QList<QMdiSubWindow*>{admin});
}

void FirstDayTest::particularsStandCentredBelowTheMenus() {
    press(Qt::Key_U, Qt::ControlModifier);
    QWidget* particulars = nullptr;
    QTRY_VERIFY((particulars = ws_->host.find(QStringLiteral("frmAdd"))) && particulars->isVisible());
    QVERIFY(particulars->isWindow());
    QCOMPARE(particulars->windowTitle(), QStringLiteral("Add Particulars"));
    // Nothing to maximise: no button asks for it and the size is fixed.
    QVERIFY(!(particulars->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(particulars->minimumSize(), particulars->maximumSize());

    const QRect screen = particulars->screen()->availableGeometry();
    const QRect placed = particulars->frameGeometry();
    QVERIFY2(qAbs(placed.center().x() - screen.center().x()) <= 1,
             qPrintable(QStringLiteral("%1 on %2").arg(placed.center().x()).arg(screen.center().x())));
    const int workTop = main_->area()->mapToGlobal(QPoint(0, 0)).y();
    QVERIFY2(placed.top() >= workTop,
             qPrintable(QStringLiteral("top %1, menus end at %2").arg(placed.top()).arg(workTop)));
    QVERIFY(placed.bottom() <= screen.bottom());
}

void FirstDayTest::menuKeysWorkWhileParticularsHaveTheFocus_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("opens");
    QTest::newRow("Ctrl+F3 sale invoice") << int(Qt::Key_F3) << int(Qt::ControlModifier) << "frmInvoice";
    QTest::newRow("Ctrl+F4 sale return") << int(Qt::Key_F4) << int(Qt::ControlModifier) << "frmSaleRet";
    QTest::newRow("F6 customer accounts") << int(Qt::Key_F6) << int(Qt::NoModifier) << "frmCustAcc";
    QTest::newRow("Ctrl+I search") << int(Qt::Key_I) << int(Qt::ControlModifier) << "frmSearch";
}

void FirstDayTest::menuKeysWorkWhileParticularsHaveTheFocus() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, opens);
    press(Qt::Key_U, Qt::ControlModifier);
    QWidget* particulars = nullptr;
    QTRY_VERIFY((particulars = ws_->host.find(QStringLiteral("frmAdd"))) != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(particulars));
    auto* name = find<QLineEdit>(particulars, QStringLiteral("Text2"));
    QTRY_VERIFY(name->hasFocus());

    press(key, Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(frameOf(opens));
    QCOMPARE(main_->area()->activeSubWindow(), frameOf(opens));
    // The person goes on in the window the key opened.
    QTRY_VERIFY(main_->isActiveWindow());
    QVERIFY(particulars->isVisible());
    QCOMPARE(name->text(), QString());
}

VELKOR_TEST_MAIN(FirstDayTest)
#include "tst_first_day.moc"
