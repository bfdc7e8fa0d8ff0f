/*
 * Table-driven checks of the number rule. They cover which texts parseNumber takes as a whole
 * number within each kind's bound and which it refuses, the message numberRuleMessage builds for a
 * field, and how roundToWhole rounds halves and treats NaN, infinity and values past qint64. Each
 * _data function fills named columns that its test reads back with QFETCH.
 */
#include "data/number_rule.h"

#include <QTest>

#include <limits>

using namespace velkor;

class NumberRuleTest : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        // Kinds travel through the table as int and are cast back to NumberKind in parse().
        const int amount = int(NumberKind::Amount), qty = int(NumberKind::Quantity), code = int(NumberKind::Code);
        // An empty box parses to 0 rather than being refused.
        QTest::newRow("empty is 0") << "" << amount << true << qint64(0);
        QTest::newRow("digits") << "450" << amount << true << qint64(450);
        // Twenty-four characters but a value of 12: the bound is on the value, not on the length.
        QTest::newRow("leading zeros") << "000000000000000000000012" << qty << true << qint64(12);
        // Each bound is pinned from both sides. The last accepted text equals kMaxAmount or
        // kMaxQuantity, and the next integer is refused.
        QTest::newRow("amount bound") << "999999999" << amount << true << kMaxAmount;
        QTest::newRow("amount one past") << "1000000000" << amount << false << qint64(0);
        QTest::newRow("quantity bound") << "99999" << qty << true << kMaxQuantity;
        QTest::newRow("quantity one past") << "100000" << qty << false << qint64(0);
        // Twenty nines lie past qint64, so an overflowing text must be a refusal, not a wrapped
        // value.
        QTest::newRow("twenty digits") << "99999999999999999999" << amount << false << qint64(0);
        QTest::newRow("negative") << "-3" << qty << false << qint64(0);
        QTest::newRow("grouped") << "1,000" << amount << false << qint64(0);
        QTest::newRow("trailing letters") << "12abc" << qty << false << qint64(0);
        // Forms a floating-point parser would accept (a decimal point, nan, inf, an exponent) are
        // all refused.
        QTest::newRow("decimal code") << "1.5" << code << false << qint64(0);
        QTest::newRow("nan") << "nan" << code << false << qint64(0);
        QTest::newRow("inf") << "inf" << code << false << qint64(0);
        QTest::newRow("exponent") << "1e308" << code << false << qint64(0);
        // Digits outside ASCII are refused.
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("١٢") << qty << false << qint64(0);
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        // When a text is refused, its value column is not compared.
        const auto v = parseNumber(text, NumberKind(kind));
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(*v, value);
    }
    void messageNamesFieldAndLimit() {
        QCOMPARE(numberRuleMessage(QStringLiteral("Qty"), NumberKind::Quantity),
                 QStringLiteral("Qty must be a whole number from 0 to 99999."));
    }
    void roundingIsDefinedEverywhere_data() {
        QTest::addColumn<double>("in");
        QTest::addColumn<qint64>("out");
        // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4, -2.5 to -2.
        QTest::newRow("half to even down") << 2.5 << qint64(2);
        QTest::newRow("half to even up") << 3.5 << qint64(4);
        QTest::newRow("negative half") << -2.5 << qint64(-2);
        // NaN becomes 0, and values past the range stop at the qint64 limits.
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
        QTest::newRow("huge") << 1e20 << std::numeric_limits<qint64>::max();
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity()
                                        << std::numeric_limits<qint64>::min();
    }
    void roundingIsDefinedEverywhere() {
        QFETCH(double, in);
        QFETCH(qint64, out);
        QCOMPARE(roundToWhole(in), out);
    }
};

QTEST_GUILESS_MAIN(NumberRuleTest)
#include "tst_number_rule.moc"
