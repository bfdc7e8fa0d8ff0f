#include "support/test_support.h"

#include "settings/data_copy.h"
#include "settings/emptying.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace velkor;
using velkor::test::TestDatabase;

namespace {

// Every table a box can empty, and the ones no box may touch.
const QStringList kEmptiable{"Customer", "Supplier", "DevModels", "Bank", "ExpHead", "Company",
                             "CustAcc",  "SuppAcc",  "InvM",      "InvR", "PurchM",  "PRetM"};
const QStringList kKept{"Devices", "Invoice",  "InvoiceR", "Purchase", "PReturn",
                        "BStat",   "Expenses", "usr",      "UsrRight", "TempInv"};

void oneRowEach(Database& db, const QStringList& tables) {
    for (const QString& t : tables)
        db.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t));
}

QStringList emptyTables(Database& db) {
    QStringList out;
    for (const QString& t : kEmptiable + kKept)
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt() == 0)
            out << t;
    return out;
}

EmptyingChoice choiceOf(const QStringList& ticked) {
    EmptyingChoice c;
    c.customer = ticked.contains("Customer");
    c.supplier = ticked.contains("Supplier");
    c.devices = ticked.contains("Devices");
    c.otherTables = ticked.contains("Other Tables");
    c.saleRecord = ticked.contains("Sale Record");
    c.purchaseRecord = ticked.contains("Purchase Record");
    c.customerAccounts = ticked.contains("Customer Accounts");
    c.supplierAccounts = ticked.contains("Supplier Accounts");
    c.bankRecord = ticked.contains("Bank Record");
    c.expenses = ticked.contains("Expenses");
    c.company = ticked.contains("Company");
    return c;
}

} // namespace

class SettingsOpsTest : public QObject {
    Q_OBJECT
private slots:
    void emptyingDeletesTheTickedGroups_data();
    void emptyingDeletesTheTickedGroups();
    void emptyingIsAllOrNothing();
    void copyIsADatedReadableSnapshot();
    void copyNamesUseEnglishMonths();
};

void SettingsOpsTest::emptyingDeletesTheTickedGroups_data() {
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("emptied");
    QTest::newRow("nothing") << QStringList{} << QStringList{};
    QTest::newRow("customer box alone") << QStringList{"Customer"} << QStringList{"Customer"};
    QTest::newRow("customer accounts take sale returns")
        << QStringList{"Customer Accounts"} << QStringList{"CustAcc", "InvR"};
    QTest::newRow("sale record leaves sale returns") << QStringList{"Sale Record"} << QStringList{"InvM"};
    QTest::newRow("purchase record") << QStringList{"Purchase Record"} << QStringList{"PurchM", "PRetM"};
    QTest::newRow("devices empties the models") << QStringList{"Devices"} << QStringList{"DevModels"};
    QTest::newRow("other tables") << QStringList{"Other Tables"} << QStringList{"Bank", "ExpHead", "Company"};
    QTest::newRow("every box")
        << QStringList{"Customer",        "Supplier",          "Devices",           "Other Tables", "Sale Record",
                       "Purchase Record", "Customer Accounts", "Supplier Accounts", "Bank Record",  "Expenses",
                       "Company"}
        << kEmptiable;
}

void SettingsOpsTest::emptyingDeletesTheTickedGroups() {
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, emptied);
    TestDatabase t;
    oneRowEach(t.db(), kEmptiable + kKept);
    emptyDatabase(t.db(), choiceOf(ticked));
    QStringList got = emptyTables(t.db());
    got.sort();
    emptied.sort();
    QCOMPARE(got, emptied);
}

void SettingsOpsTest::emptyingIsAllOrNothing() {
    TestDatabase t;
    Database& db = t.db();
    oneRowEach(db, kEmptiable + kKept);
    // The sale headers refuse to go: the customers deleted before them must come back.
    if (db.engine() == Engine::SQLite) {
        db.exec("CREATE TRIGGER keep_invm BEFORE DELETE ON InvM BEGIN SELECT RAISE(ABORT, 'headers are locked'); END");
    } else {
        db.exec("CREATE FUNCTION keep_invm() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'headers are locked'; END $$ "
                "LANGUAGE plpgsql");
        db.exec("CREATE TRIGGER keep_invm BEFORE DELETE ON InvM FOR EACH ROW EXECUTE FUNCTION keep_invm()");
    }
    EmptyingChoice c = choiceOf({"Customer", "Sale Record", "Customer Accounts"});
    try {
        emptyDatabase(db, c);
        QFAIL("the refused delete was not reported");
    } catch (const DbError& e) {
        QVERIFY2(e.text().contains("headers are locked"), qPrintable(e.text()));
    }
    QCOMPARE(emptyTables(db), QStringList{});
    QVERIFY(!db.inTransaction());
}

void SettingsOpsTest::copyIsADatedReadableSnapshot() {
    TestDatabase t;
    Database& db = t.db();
    if (db.engine() == Engine::PostgreSQL && QStandardPaths::findExecutable("pg_dump").isEmpty())
        QSKIP("pg_dump is not installed");
    for (int i = 1; i <= 3; ++i)
        db.exec("INSERT INTO Customer (CID, CName) VALUES (?, ?)", {i, QStringLiteral("O'Neil %1").arg(i)});
    QTemporaryDir target;
    const QDate day(2026, 3, 5);
    const QString made = copyDatabase(db, target.filePath("Backup"), day);

    const QDir folder(target.filePath("Backup"));
    const QString expected = db.engine() == Engine::SQLite ? "05-Mar-2026.db" : "05-Mar-2026.dump";
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList{expected});
    QCOMPARE(made, folder.filePath(expected));

    if (db.engine() == Engine::SQLite) {
        Database copy;
        ConnectionTarget ct;
        ct.path = made;
        copy.open(ct);
        QCOMPARE(copy.scalar("PRAGMA integrity_check").toString(), QString("ok"));
        QCOMPARE(copy.scalar("SELECT COUNT(*) FROM Customer").toInt(), 3);
        QCOMPARE(copy.scalar("SELECT CName FROM Customer WHERE CID = 1").toString(), QString("O'Neil 1"));
    } else {
        QProcess list;
        list.start("pg_restore", {"--list", made});
        QVERIFY(list.waitForFinished(60000));
        QCOMPARE(list.exitCode(), 0);
        const QString toc = QString::fromUtf8(list.readAllStandardOutput());
        QVERIFY2(toc.contains("TABLE DATA") && toc.contains("customer", Qt::CaseInsensitive), qPrintable(toc));
    }
}

void SettingsOpsTest::copyNamesUseEnglishMonths() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(copyFileName(QDate(2026, 3, 5), Engine::SQLite), QString("05-Mar-2026.db"));
    QCOMPARE(copyFileName(QDate(2026, 12, 31), Engine::PostgreSQL), QString("31-Dec-2026.dump"));
    QLocale::setDefault(QLocale::c());
}

VELKOR_TEST_MAIN(SettingsOpsTest)
#include "tst_settings_ops.moc"
