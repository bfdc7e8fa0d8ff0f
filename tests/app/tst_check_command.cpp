// `velkor --check` and `--check --repair` as a shop's administrator runs them: the built
// program on a copy of the demo shop with differences planted by hand.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Result of one run: code stays -1 when the program did not start, did not finish in time or ended
// abnormally, so no expected exit code can match those cases; out and err hold stdout and stderr
// decoded as UTF-8.
struct Run {
    int code = -1;
    QString out, err;
};

// Starts the built program with only PATH, HOME and XDG_DATA_HOME set, so per-user paths point
// into the given directory and not into the tester's own home.
Run velkor(const QStringList& args, const QString& home) {
    QProcess p;
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELKOR_PROGRAM), args);
    Run r;
    // Waits up to 10 s for the start and 120 s for the end; on either failure the process is
    // killed and err carries a note for the failing assertion.
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000)) {
        p.kill();
        r.err = QStringLiteral("velkor did not run to its end");
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Runs the statements on the shop file as an outside tool would; gives the first value read.
QVariant onShop(const QString& path, const QStringList& statements) {
    // The connection named "plant" is opened inside its own block so the QSqlDatabase handle is
    // gone before removeDatabase, which Qt otherwise reports as a connection still in use.
    QVariant first;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plant"));
        db.setDatabaseName(path);
        if (!db.open())
            return {};
        for (const QString& sql : statements) {
            QSqlQuery q(db);
            // A failing statement only warns and the loop goes on, so later statements still run.
            if (!q.exec(sql))
                qWarning() << q.lastError().text() << sql;
            // Only the first statement that yields a row sets the result; UPDATE and INSERT yield
            // none.
            if (!first.isValid() && q.next())
                first = q.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plant"));
    return first;
}

} // namespace

class CheckCommandTest : public QObject {
    Q_OBJECT
private slots:
    // Plants five differences, then expects --check to name each, --repair to back up the file
    // once and fix all but two, and the backup to still hold what was planted.
    void findsRepairsAndKeepsLinks() {
        QTemporaryDir home;
        const QString shop = home.filePath(QStringLiteral("shop/Demo.db"));
        Run r = velkor({QStringLiteral("--database"), shop, QStringLiteral("--init"), QStringLiteral("--demo")},
                       home.path());
        QVERIFY2(r.code == 0, qPrintable(r.err));
        r = velkor({QStringLiteral("--check"), QStringLiteral("--database"), shop}, home.path());
        // A fresh demo shop must check clean with exit 0, so every later finding comes from what
        // is planted below.
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));

        // A quantity, a balance, a running balance, an orphan line, an entry of a missing party.
        const QString device = onShop(shop, {QStringLiteral("SELECT MIN(RNDT) FROM Devices WHERE Qty > 0")}).toString();
        // The lowest CID that has account entries and belongs to a customer of Typ 0.
        const qint64 cid =
            onShop(shop, {QStringLiteral("SELECT MIN(CID) FROM CustAcc WHERE CID IN (SELECT CID FROM Customer "
                                         "WHERE Typ = 0)")})
                .toLongLong();
        // Qty rises by 2, the stored Balance by 1000, and every running balance of that customer
        // drops by 5; the Purchase line points at document 4321 and the CustAcc entry at customer
        // 888, which the expected messages say do not exist.
        onShop(shop, {QStringLiteral("UPDATE Devices SET Qty = Qty + 2 WHERE RNDT = '%1'").arg(device),
                      QStringLiteral("UPDATE Customer SET Balance = Balance + 1000 WHERE CID = %1").arg(cid),
                      QStringLiteral("UPDATE CustAcc SET Balance = Balance - 5 WHERE CID = %1").arg(cid),
                      QStringLiteral("INSERT INTO Purchase (SNO, Crd, Rndt, Cost, Sale, Qty, Net, ITM) VALUES (1, "
                                     "4321, '%1', 1, 1, 0, 0, 1)")
                          .arg(device),
                      QStringLiteral("INSERT INTO CustAcc (SNO, CID, Dat, RefNo, LOC, Details, BillTot, AmtDue, "
                                     "AmtRec, Balance, USRID) VALUES (1, 888, '2026-01-02', 0, 0, 'cash', 0, 0, "
                                     "10, -10, 0)")});
        r = velkor({QStringLiteral("--check"), QStringLiteral("--database"), shop}, home.path());
        // Exit code 3 is what the program gives when it reports differences.
        QCOMPARE(r.code, 3);
        for (const QString& named :
             {QStringLiteral("Devices RNDT=%1 Qty: stored").arg(device),
              QStringLiteral("Customer CID=%1 Balance: stored").arg(cid),
              QStringLiteral("CustAcc CID=%1 entry").arg(cid),
              QStringLiteral("Purchase Crd=4321: stored 1 lines, computed no document in PurchM"),
              QStringLiteral("CustAcc CID=888: stored entries, computed no such customer")})
            QVERIFY2(r.out.contains(named), qPrintable(named + QStringLiteral(" not in:\n") + r.out));

        // Still 3 because two findings remain after the repair; exactly one file must appear in
        // Copies beside the shop.
        r = velkor({QStringLiteral("--check"), QStringLiteral("--repair"), QStringLiteral("--database"), shop},
                   home.path());
        QCOMPARE(r.code, 3);
        const QStringList copies =
            QDir(QFileInfo(shop).dir().filePath(QStringLiteral("Copies"))).entryList(QDir::Files);
        QCOMPARE(copies.size(), 1);
        r = velkor({QStringLiteral("--check"), QStringLiteral("--database"), shop}, home.path());
        QCOMPARE(r.code, 3);
        // The output is sorted so the comparison does not depend on the order the findings are
        // printed in.
        QStringList left = r.out.split(u'\n', Qt::SkipEmptyParts);
        left.sort();
        QCOMPARE(left,
                 (QStringList{QStringLiteral("CustAcc CID=888: stored entries, computed no such customer"),
                              QStringLiteral("Purchase Crd=4321: stored 1 lines, computed no document in PurchM")}));
        // What was planted is still in the copy made before the repair.
        const QString copy = QFileInfo(shop).dir().filePath(QStringLiteral("Copies/") + copies.first());
        r = velkor({QStringLiteral("--check"), QStringLiteral("--database"), copy}, home.path());
        QVERIFY2(r.out.contains(QStringLiteral("Devices RNDT=%1 Qty: stored").arg(device)), qPrintable(r.out));
    }

    // Checking a file that is absent must exit 1, name the file on stderr and not create it.
    void missingShopIsExitOne() {
        QTemporaryDir home;
        const Run r =
            velkor({QStringLiteral("--check"), QStringLiteral("--database"), home.filePath(QStringLiteral("none.db"))},
                   home.path());
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("none.db")), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("none.db"))));
    }
};

// Runs the test without a GUI application object.
QTEST_GUILESS_MAIN(CheckCommandTest)
#include "tst_check_command.moc"
