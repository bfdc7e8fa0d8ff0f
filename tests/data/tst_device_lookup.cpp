// The device search, page by page, must find exactly what the plain condition finds, in its order.
#include "support/test_support.h"

#include "data/dialect.h"
#include "documents/device_lookup.h"

#include <QSqlRecord>

using namespace velkor;
using velkor::test::TestDatabase;

namespace {

QStringList found(Database& db, const QString& condition, const QVariantList& binds) {
    QStringList codes;
    for (const QSqlRecord& r :
         db.rows(QStringLiteral("SELECT RNDT FROM QDevDetail WHERE %1 ORDER BY PName, RNDT").arg(condition), binds))
        codes << r.value(0).toString();
    return codes;
}

QStringList plainSearch(Database& db, const QString& s) {
    return found(db,
                 QStringLiteral("RNDT = ? OR %1 OR IME1 = ? OR IME2 = ? OR IME3 = ? OR IME4 = ?")
                     .arg(Dialect::like(QStringLiteral("PName"))),
                 {s, Dialect::containsPattern(s), s, s, s, s});
}

// Every page in turn, `size` rows a page as the name finds them.
QStringList paged(Database& db, const QString& typed, int size) {
    DeviceFinder finder(db, typed);
    QStringList codes;
    const GridData first = finder.firstPage(size);
    for (const auto& row : first.values)
        codes << row[1].toString();
    for (auto rows = finder.nextPage(size); !rows.empty(); rows = finder.nextPage(size))
        for (const auto& row : rows)
            codes << row[1].toString();
    return codes;
}

} // namespace

class DeviceLookupTest : public QObject {
    Q_OBJECT
private slots:
    void findsWhatThePlainConditionFinds_data();
    void findsWhatThePlainConditionFinds();
    void imeiIsLookedForInTheImeiColumnsOnly();
    void commonNamesPageInTheirOrder();
};

void DeviceLookupTest::findsWhatThePlainConditionFinds_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("count");
    QTest::newRow("code") << "d2" << 1;
    QTest::newRow("imei in IME3") << "356000000000003" << 1;
    QTest::newRow("part of a name, other case") << "galaxy" << 4;
    QTest::newRow("name renamed later") << "Nova" << 1;
    QTest::newRow("percent typed") << "50%" << 1;
    QTest::newRow("underscore typed") << "x_1" << 1;
    QTest::newRow("empty finds all") << "" << 9;
    QTest::newRow("part of an imei is no match") << "0003" << 1;
    QTest::newRow("nothing") << "zzz" << 0;
    QTest::newRow("found by code and by name") << "A14" << 3;
    QTest::newRow("found by code, between names") << "D5" << 3;
    QTest::newRow("no name, found by imei") << "356000000000008" << 1;
}

void DeviceLookupTest::findsWhatThePlainConditionFinds() {
    QFETCH(QString, typed);
    QFETCH(int, count);
    TestDatabase t;
    Database& db = t.db();
    db.exec(
        QStringLiteral("INSERT INTO Devices (RNDT, PName, IME1, IME3) VALUES "
                       "('D1', 'Galaxy A14', '356000000000001', NULL), ('D2', 'GALAXY a14', '356000000000002', NULL), "
                       "('D3', 'Galaxy Tab', NULL, '356000000000003'), ('D4', 'Cover 50% off', NULL, NULL), "
                       "('D5', 'Cable x_1 0003', NULL, NULL), ('D6', 'Old name', NULL, NULL), "
                       "('A14', 'Galaxy A14 box', NULL, NULL), ('E1', 'Phone D5 case', NULL, NULL), "
                       "('E2', 'Adapter D5', NULL, NULL), ('D8', NULL, '356000000000008', NULL)"));
    db.exec(QStringLiteral("UPDATE Devices SET PName = 'Nova 5' WHERE RNDT = 'D6'"));
    const QStringList plain = plainSearch(db, typed);
    QCOMPARE(plain.size(), count);
    // Pages end anywhere: between names, on a device found both ways, on the last one.
    for (const int size : {1, 2, 3, kDevicePage})
        QCOMPARE(paged(db, typed, size), plain);
}

// A scanned IMEI finds the handset that carries it in any of its four columns, never a device
// whose name happens to hold the same digits.
void DeviceLookupTest::imeiIsLookedForInTheImeiColumnsOnly() {
    TestDatabase t;
    Database& db = t.db();
    db.exec(QStringLiteral(
        "INSERT INTO Devices (RNDT, PName, IME1, IME2, IME3, IME4) VALUES "
        "('H1', 'Mobile Device', '356000000000011', '356000000000012', '356000000000013', '356000000000014'), "
        "('N1', 'Box of 356000000000011', NULL, NULL, NULL, NULL), "
        "('N2', 'Label 356000000000014 x', NULL, NULL, NULL, NULL), "
        "('N3', 'Sticker 3560000000000', NULL, NULL, NULL, NULL)"));
    for (const char* imei : {"356000000000011", "356000000000012", "356000000000013", "356000000000014"})
        QCOMPARE(paged(db, QString::fromLatin1(imei), kDevicePage), QStringList{QStringLiteral("H1")});
    // Digits shorter than an IMEI are still part of a name.
    QCOMPARE(paged(db, QStringLiteral("3560000000000"), kDevicePage),
             (QStringList{QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N3")}));
}

// Half the stock under one name and more names than one read of names gives: every page goes on
// where the last one ended, as the plain condition orders them.
void DeviceLookupTest::commonNamesPageInTheirOrder() {
    TestDatabase t;
    Database& db = t.db();
    {
        Transaction tx(db);
        for (int i = 0; i < 60; ++i) {
            db.exec(QStringLiteral("INSERT INTO Devices (RNDT, PName) VALUES (?, ?)"),
                    {QStringLiteral("M%1").arg(i, 3, 10, QChar(u'0')),
                     i % 3 ? QStringLiteral("Mobile Device") : QStringLiteral("MOBILE device")});
            db.exec(QStringLiteral("INSERT INTO Devices (RNDT, PName) VALUES (?, ?)"),
                    {QStringLiteral("K%1").arg(i), QStringLiteral("Device kind %1").arg(i % 40)});
        }
        tx.commit();
    }
    for (const char* typed : {"Mobile Device", "device", "kind 3"}) {
        const QStringList plain = plainSearch(db, QString::fromLatin1(typed));
        QVERIFY(plain.size() > 1);
        for (const int size : {1, 7, 25, kDevicePage})
            QCOMPARE(paged(db, QString::fromLatin1(typed), size), plain);
    }
}

VELKOR_TEST_MAIN(DeviceLookupTest)
#include "tst_device_lookup.moc"
