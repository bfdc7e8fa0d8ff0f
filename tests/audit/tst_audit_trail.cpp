// The trail's own rules: rows chained in order, the hash over a fixed encoding, and no row
// written outside the transaction of the change.
#include "support/test_core.h"

#include "audit/audit_trail.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QRegularExpression>
#include <stdexcept>

using namespace velkor;
using namespace velkor::test;

namespace {

QString sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

class AuditTrailTest : public QObject {
    Q_OBJECT

private slots:
    void rowsAreChainedInOrder() {
        TestDatabase tdb;
        Database& db = tdb.db();
        const AuditActor who{7, QStringLiteral("Ali"), QStringLiteral("[ TILL1 ]")};
        {
            Transaction tx(db);
            recordAudit(
                db, who,
                {QStringLiteral("Saved"), QStringLiteral("Sale Invoice"), 12, {}, QStringLiteral("{\"net\":500}")});
            recordAudit(db, who, {QStringLiteral("Login"), {}, {}, {}, {}});
            tx.commit();
        }
        const QList<QSqlRecord> rows = db.rows(QStringLiteral(
            "SELECT Seq, Stamp, UsrID, Login, CompN, Act, Kind, RefNo, BeforeData, AfterData, PrevHash, Hash "
            "FROM AuditTrail ORDER BY Seq"));
        QCOMPARE(rows.size(), 2);
        const QSqlRecord& first = rows[0];
        QCOMPARE(first.value(0).toLongLong(), 1);
        const QString stamp = first.value(1).toString();
        QVERIFY2(
            QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(stamp).hasMatch(),
            qPrintable(stamp));
        QCOMPARE(first.value(3).toString(), QStringLiteral("Ali"));
        QCOMPARE(first.value(4).toString(), QStringLiteral("[ TILL1 ]"));
        QCOMPARE(first.value(7).toLongLong(), 12);
        QCOMPARE(first.value(10).toString(), QString());
        // The encoding written out by hand: length, ':' and bytes per field, '-' for no number.
        const QByteArray firstInput = "0:"
                                      "1:1"
                                      "19:" +
                                      stamp.toLatin1() +
                                      "1:7"
                                      "3:Ali"
                                      "9:[ TILL1 ]"
                                      "5:Saved"
                                      "12:Sale Invoice"
                                      "2:12"
                                      "0:"
                                      "11:{\"net\":500}";
        QCOMPARE(first.value(11).toString(), sha256(firstInput));

        const QSqlRecord& second = rows[1];
        QCOMPARE(second.value(0).toLongLong(), 2);
        QVERIFY(second.value(7).isNull());
        QCOMPARE(second.value(10).toString(), first.value(11).toString());
        const QByteArray secondInput = "64:" + first.value(11).toString().toLatin1() +
                                       "1:2"
                                       "19:" +
                                       second.value(1).toString().toLatin1() +
                                       "1:7"
                                       "3:Ali"
                                       "9:[ TILL1 ]"
                                       "5:Login"
                                       "0:"
                                       "-"
                                       "0:"
                                       "0:";
        QCOMPARE(second.value(11).toString(), sha256(secondInput));

        const QSqlRecord head = db.rows(QStringLiteral("SELECT Seq, Hash FROM AuditHead")).value(0);
        QCOMPARE(head.value(0).toLongLong(), 2);
        QCOMPARE(head.value(1).toString(), second.value(11).toString());
    }

    void aRolledBackChangeLeavesNoRow() {
        TestDatabase tdb;
        Database& db = tdb.db();
        {
            Transaction tx(db);
            recordAudit(db, AuditActor{}, {QStringLiteral("Saved"), {}, {}, {}, {}});
        }
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM AuditTrail")).toInt(), 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT Seq FROM AuditHead")).toInt(), 0);
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 recordAudit(db, AuditActor{}, {QStringLiteral("Saved"), {}, {}, {}, {}}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM AuditTrail")).toInt(), 0);
    }

    void compactJson() {
        QCOMPARE(auditJson(QJsonObject{{QStringLiteral("net"), 500}, {QStringLiteral("party"), QStringLiteral("Ali")}}),
                 QStringLiteral("{\"net\":500,\"party\":\"Ali\"}"));
        QCOMPARE(auditJson(QStringLiteral("a\"b")), QStringLiteral("\"a\\\"b\""));
        QCOMPARE(auditJson(QJsonValue()), QString());
    }
};

VELKOR_GUILESS_TEST_MAIN(AuditTrailTest)
#include "tst_audit_trail.moc"
