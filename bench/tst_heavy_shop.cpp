// The benchmark's second shop: the rows posting would leave, in the shape it is made for.
#include "heavy_shop_generator.h"
#include "support/test_core.h"

#include "data/database.h"
#include "settings/books_check.h"

using namespace velkor;
using velkor::test::TestDatabase;

class TestHeavyShop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        data_ = std::make_unique<TestDatabase>();
        facts_ = generateHeavyShop(data_->db(), 1);
    }
    void cleanupTestCase() { data_.reset(); }

    void booksAgreeWithTheRows() {
        QStringList found;
        checkBooks(db(), [&](const BookDifference& d) {
            if (found.size() < 20)
                found << d.line();
        });
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    void hasTheShapeItIsMadeFor() {
        QCOMPARE(count("SELECT COUNT(*) FROM DevModels"), 5000);
        const qint64 inStock = count("SELECT COUNT(*) FROM Devices WHERE ITM = 0 AND Qty > 0");
        QVERIFY2(inStock >= 20000 && inStock < 20500, qPrintable(QString::number(inStock)));
        // Half the handsets are named "Mobile Device"; many others share a colour.
        const qint64 handsets = count("SELECT COUNT(*) FROM Devices WHERE ITM = 0");
        const qint64 plain = count("SELECT COUNT(*) FROM Devices WHERE ITM = 0 AND PName = 'Mobile Device'");
        QVERIFY(plain * 100 > handsets * 45 && plain * 100 < handsets * 55);
        QVERIFY(count("SELECT COUNT(*) FROM Devices WHERE PName LIKE 'Black %'") * 10 > handsets);
        // The heaviest customer: about 2 000 entries a year, receipts among them.
        const qint64 entries = count("SELECT COUNT(*) FROM CustAcc WHERE CID = 2");
        QVERIFY2(entries >= 1950 && entries <= 2100, qPrintable(QString::number(entries)));
        QVERIFY(count("SELECT COUNT(*) FROM CustAcc WHERE CID = 2 AND LOC = 0") >= 600);
        QCOMPARE(facts_.heavyCustomer, 2);
        // Documents of forty lines, and a supplier with most of the purchases.
        QVERIFY(count("SELECT COUNT(*) FROM (SELECT InvNo FROM Invoice GROUP BY InvNo HAVING COUNT(*) = 40) t") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM PurchM WHERE SID = 1") * 2 > count("SELECT COUNT(*) FROM PurchM"));
        QCOMPARE(count("SELECT COUNT(*) FROM Customer WHERE Typ = 1"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM Supplier WHERE Typ = 1"), 1);
    }

    // The facts the rows use name what they say.
    void factsNameTheShop() {
        QCOMPARE(db().scalar(QStringLiteral("SELECT Qty FROM Devices WHERE IME1 = ?"), {facts_.inStockImei}).toInt(),
                 1);
        QCOMPARE(
            db().scalar(QStringLiteral("SELECT RNDT FROM Devices WHERE IME1 = ?"), {facts_.inStockImei}).toString(),
            facts_.inStockCode);
        QCOMPARE(db().scalar(QStringLiteral("SELECT SName FROM Supplier WHERE SID = ?"), {facts_.regularSupplier})
                     .toString(),
                 facts_.supplierName);
    }

private:
    Database& db() { return data_->db(); }
    qint64 count(const char* sql) { return db().scalar(QString::fromLatin1(sql)).toLongLong(); }

    std::unique_ptr<TestDatabase> data_;
    ShopFacts facts_;
};

QTEST_GUILESS_MAIN(TestHeavyShop)
#include "tst_heavy_shop.moc"
