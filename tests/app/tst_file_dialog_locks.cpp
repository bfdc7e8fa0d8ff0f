// Every file dialog of the program, pointed at the folder of the open shop file, must leave
// the database engine's locks on it as they were.
#include "support/test_support.h"

#include "accounts/spreadsheet_export_grid.h"
#include "reports/report_preview.h"
#include "settings/data_setting_window.h"
#include "settings/info_window.h"

#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace velkor;
using namespace velkor::test;

namespace {

quint64 inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

// This process's lines of /proc/locks on the given files, without the line numbers.
QStringList heldLocks(const QList<quint64>& inodes) {
    QFile f(QStringLiteral("/proc/locks"));
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read /proc/locks")};
    QStringList out;
    const QString pid = QString::number(::getpid());
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QStringList parts = QString::fromLatin1(raw).simplified().split(u' ');
        // "1: POSIX ADVISORY READ 1234 08:01:5678 128 128"
        if (parts.size() < 8 || parts[0].endsWith(u'-') || parts[4] != pid)
            continue;
        if (inodes.contains(parts[5].section(u':', -1).toULongLong()))
            out << parts.mid(1).join(u' ');
    }
    out.sort();
    return out;
}

// The locks the open shop holds between statements: read twice, apart, so that a lock a
// passing statement holds for a moment is not taken for one.
QStringList lastingLocks(const QList<quint64>& inodes) {
    const QStringList first = heldLocks(inodes);
    QTest::qWait(50);
    QStringList both;
    for (const QString& lock : heldLocks(inodes))
        if (first.contains(lock))
            both << lock;
    return both;
}

// Every lock of `lasting` is still held; a passing statement's extra lock does not count.
QString lostLocks(const QStringList& now, const QStringList& lasting) {
    QStringList lost;
    for (const QString& lock : lasting)
        if (!now.contains(lock))
            lost << lock;
    return lost.join(QStringLiteral("; "));
}

using Chooser = std::function<void(AppContext& ctx, const QString& elsewhere)>;

} // namespace

class FileDialogLocksTest : public QObject {
    Q_OBJECT
private slots:
    void dialogLeavesLocks_data();
    void dialogLeavesLocks();
};

void FileDialogLocksTest::dialogLeavesLocks_data() {
    QTest::addColumn<Chooser>("choose");
    QTest::newRow("Save as PDF") << Chooser([](AppContext&, const QString& elsewhere) {
        ReportPreview::choosePdfPath(nullptr, elsewhere + QStringLiteral("/report.pdf"));
    });
    QTest::newRow("spreadsheet export") << Chooser([](AppContext&, const QString& elsewhere) {
        SpreadsheetExporter().choosePath(nullptr, elsewhere + QStringLiteral("/statement.xlsx"));
    });
    QTest::newRow("Change Location") << Chooser([](AppContext& ctx, const QString& elsewhere) {
        DataSettingWindow window(ctx);
        window.chooseFolder(&window, elsewhere);
    });
    QTest::newRow("logo Browse") << Chooser([](AppContext& ctx, const QString&) {
        InfoWindow window(ctx);
        window.choosePicture(&window);
    });
}

void FileDialogLocksTest::dialogLeavesLocks() {
    QFETCH(Chooser, choose);
    TestDatabase shop;
    if (shop.engine() != Engine::SQLite)
        QSKIP("the shop file's locks are SQLite's");
    Workstation ws(shop.db());
    const QString file = shop.target().path;
    shop.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Info"));
    const QList<quint64> inodes{inodeOf(file), inodeOf(file + QStringLiteral("-wal")),
                                inodeOf(file + QStringLiteral("-shm"))};
    const QStringList before = lastingLocks(inodes);
    QVERIFY2(!before.isEmpty(), "the open shop file holds no lock to lose");

    QTemporaryDir elsewhere;
    QStringList during;
    bool listed = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* model = dialog->findChild<QFileSystemModel*>();
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        // As a person would: go to the shop's folder and let the dialog list it.
        dialog->setDirectory(shop.dir());
        listed = QTest::qWaitFor([&] {
            for (const QList<QVariant>& args : loaded)
                if (args.value(0).toString() == shop.dir())
                    return true;
            return false;
        });
        QCoreApplication::processEvents();
        during = heldLocks(inodes);
        dialog->reject();
    });
    choose(ws.ctx, elsewhere.path());
    QVERIFY2(listed, "the dialog did not list the shop's folder");
    QCOMPARE(lostLocks(during, before), QString());
    QCOMPARE(lostLocks(heldLocks(inodes), before), QString());
}

VELKOR_TEST_MAIN(FileDialogLocksTest)
#include "tst_file_dialog_locks.moc"
