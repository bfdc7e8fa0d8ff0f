// What start-up refuses, the modes of the files it makes, and copies that open anywhere.
#include "support/test_support.h"

#include "app/startup.h"
#include "data/schema.h"
#include "settings/data_copy.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include <sys/stat.h>

using namespace velkor;
using namespace velkor::test;

namespace {

// Returns only the permission bits. When stat fails it returns 0xFFFF, which is above 0777 and so
// matches no mode; a missing file therefore fails the "600" checks.
unsigned modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0xFFFF;
    return unsigned(st.st_mode & 0777);
}

// A closed shop file with some trade in it.
QString makeShopFile(const QString& folder) {
    // The name is fixed, and readOnlyPlaceIsRefused finds the copy under this same name in its own
    // folder.
    const QString path = QDir(folder).filePath(QStringLiteral("Velkor.db"));
    Database db;
    openShopDatabase(db, ConnectionTarget::parse(path), true);
    // One transaction for the 2999 inserts. The long addresses make the file span many pages, so
    // its middle page lies among customer rows.
    Transaction tx(db);
    for (int i = 2; i <= 3000; ++i) // 1 is the new shop's walk-in customer
        db.exec(
            QStringLiteral("INSERT INTO Customer (CID, CName, Address) VALUES (?, ?, ?)"),
            {i, QStringLiteral("Customer %1").arg(i), QStringLiteral("Street %1, the long address of a shop").arg(i)});
    tx.commit();
    // Closed, so the tests can write over or copy the file with no connection holding it.
    db.close();
    return path;
}

// Start-up as the program runs it: false and the one message when the file is refused.
QString refusal(const ConnectionTarget& target) {
    // Runs start-up with scripted answers. It returns an empty string when start-up connects.
    // Otherwise it returns the single message's text, or all texts joined by '|' so an unexpected
    // message count shows in the failure.
    ScriptedPrompter prompter;
    Database db;
    if (connectShopDatabase(db, target, prompter, nullptr))
        return {};
    return prompter.messages.size() == 1 ? prompter.lastText() : prompter.texts().join(u'|');
}

} // namespace

class ShopFileTest : public QObject {
    Q_OBJECT
private slots:
    void damagedFileIsRefused();
    void newerSchemaIsRefused();
    void readOnlyPlaceIsRefused();
    void newShopFileIsPrivate();
    void copyIsPrivateAndOpensReadOnly();
};

void ShopFileTest::damagedFileIsRefused() {
    if (wantsPostgres())
        QSKIP("shop files are SQLite's");
    QTemporaryDir dir;
    const QString path = makeShopFile(dir.path());
    {
        // Scoped, so the file is closed and its bytes written before start-up opens it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // A page in the middle of the customers, written over as a failing disk would.
        const qint64 pageSize = 4096;
        // Half the page count, rounded down. A 40-page file gives page 20 at offset 81920, and
        // that whole page is overwritten.
        const qint64 page = f.size() / pageSize / 2;
        QVERIFY(f.seek(page * pageSize));
        f.write(QByteArray(int(pageSize), '\x55'));
    }
    const QString message = refusal(ConnectionTarget::parse(path));
    QVERIFY2(message.startsWith(QStringLiteral("The shop database %1 cannot be opened: ").arg(path)) &&
                 message.contains(QStringLiteral("damaged")),
             qPrintable(message));
}

void ShopFileTest::newerSchemaIsRefused() {
    TestDatabase t;
    // One past the version this program knows.
    t.db().exec(QStringLiteral("UPDATE SchemaVersion SET Version = ?"), {schemaVersion() + 1});
    const QString message = refusal(t.target());
    QVERIFY2(
        message.startsWith(QStringLiteral("The shop database %1 cannot be opened: ").arg(t.target().displayName())) &&
            message.contains(QStringLiteral("newer version of the program")),
        qPrintable(message));
    // Nothing was written to it.
    QCOMPARE(t.db().scalar(QStringLiteral("SELECT MAX(Version) FROM SchemaVersion")).toInt(), schemaVersion() + 1);
}

void ShopFileTest::readOnlyPlaceIsRefused() {
    if (wantsPostgres())
        QSKIP("shop files are SQLite's");
    QTemporaryDir dir;
    ReadOnlyPlace place;
    // Skips with the place's reason when a folder without write access cannot be made here.
    if (!place.fill({makeShopFile(dir.path())}))
        QSKIP(qPrintable(place.why()));
    // The file keeps the name makeShopFile gave it.
    const QString path = QDir(place.path()).filePath(QStringLiteral("Velkor.db"));
    const QString message = refusal(ConnectionTarget::parse(path));
    QVERIFY2(message.startsWith(QStringLiteral("The shop database %1 cannot be opened: ").arg(path)) &&
                 message.contains(QStringLiteral("cannot write")),
             qPrintable(message));
}

void ShopFileTest::newShopFileIsPrivate() {
    if (wantsPostgres())
        QSKIP("shop files are SQLite's");
    QTemporaryDir dir;
    // Placed under a folder that does not exist yet.
    const QString path = dir.filePath(QStringLiteral("DataBase/Velkor.db"));
    // With umask 022, group and others would keep read access by default, so a mode of 600 shows
    // the program sets the modes itself.
    const mode_t old = ::umask(022);
    Database db;
    openShopDatabase(db, ConnectionTarget::parse(path), true);
    // A write after opening, so the -wal and -shm files the loop checks are there.
    db.exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (1, 'Brand')"));
    ::umask(old);
    for (const char* suffix : {"", "-wal", "-shm"})
        QCOMPARE(QString::number(modeOf(path + QLatin1String(suffix)), 8), QStringLiteral("600"));
}

void ShopFileTest::copyIsPrivateAndOpensReadOnly() {
    if (wantsPostgres())
        QSKIP("copies of shop files are SQLite's");
    TestDatabase t;
    t.db().exec(QStringLiteral("INSERT INTO Company (CMP, CName) VALUES (1, 'Brand')"));
    QTemporaryDir copies;
    const mode_t old = ::umask(022);
    // Made under the same umask 022 as the new shop file.
    const QString copy = copyDatabase(t.db(), copies.path(), QDate(2026, 3, 5));
    ::umask(old);
    QCOMPARE(QString::number(modeOf(copy), 8), QStringLiteral("600"));

    ReadOnlyPlace place;
    // The copy sits in a folder the test cannot write to. Opening it read-only there shows it can
    // be read with no write access around it.
    if (!place.fill({copy}))
        QSKIP(qPrintable(place.why()));
    // A fresh connection name, so this connection clashes with no other.
    const QString name = QUuid::createUuid().toString();
    {
        // The connection and query live in this block, so removeDatabase finds no handle still in
        // use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QDir(place.path()).filePath(QFileInfo(copy).fileName()));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY2(q.exec(QStringLiteral("SELECT CName FROM Company")), qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Brand"));
        // The statement is released before the connection closes.
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

VELKOR_TEST_MAIN(ShopFileTest)
#include "tst_shop_file.moc"
