/*
 * Checks failsImeiCheckDigit against valid codes, a mistyped last digit and two swapped
 * neighbouring digits, and checks that imeiCheckDigitQuestion quotes the code in its question.
 */
#include "documents/imei_check.h"

#include <QTest>

using namespace velkor;

class ImeiCheckTest : public QObject {
    Q_OBJECT
private slots:
    void checkDigit_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("fails");
        QTest::newRow("valid 490154203237518") << "490154203237518" << false;
        QTest::newRow("valid 356938035643809") << "356938035643809" << false;
        QTest::newRow("valid 352099001761481") << "352099001761481" << false;
        QTest::newRow("valid with leading zero") << "012345678901237" << false;
        QTest::newRow("last digit mistyped") << "490154203237517" << true;
        QTest::newRow("two digits swapped") << "356938035634809" << true;
        // Blanks around a valid code do not make it fail.
        QTest::newRow("blanks around") << " 490154203237518 " << false;
        // A code that is not exactly 15 digits gives false, whether by its length or by a letter.
        // It is not judged as an IMEI, so it cannot fail the check.
        QTest::newRow("14 digits are not an IMEI") << "49015420323751" << false;
        QTest::newRow("16 digits are not an IMEI") << "4901542032375180" << false;
        QTest::newRow("accessory code") << "CHG-450" << false;
        QTest::newRow("15 characters not all digits") << "49015420323751X" << false;
    }
    void checkDigit() {
        QFETCH(QString, code);
        QFETCH(bool, fails);
        // Only codes that are judged and wrong are flagged. Other device codes pass through
        // unflagged.
        QCOMPARE(failsImeiCheckDigit(code), fails);
    }
    void questionNamesTheCode() {
        QCOMPARE(imeiCheckDigitQuestion(QStringLiteral("490154203237517")),
                 QStringLiteral("The IMEI 490154203237517 fails its check digit: probably a typing error. "
                                "Take it anyway?"));
    }
};

QTEST_GUILESS_MAIN(ImeiCheckTest)
#include "tst_imei_check.moc"
