/*
 * Checks FormatNumber and PlainDecimalText on whole numbers close to the limit of fifteen
 * significant digits, with the tables written inside the class. The rows match those of
 * wholeNumbers_data and wholePlainDecimals_data in TestNumberFormat, so a changed expectation has
 * to be changed in both places.
 */
#include "data_access/number_format.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Whole numbers written digit by digit must read exactly as the fifteen significant digits of
// the general road: up to fifteen digits they are the number itself, from sixteen on zeros come.
class TestWholeNumberText : public QObject {
    Q_OBJECT
private slots:
    void formatNumber_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        const QString amount = u"##,##0"_s;
        QTest::newRow("fifteen digits exact")
            << 999999999999999.0 << amount << u"999,999,999,999,999"_s;
        QTest::newRow("fifteen digits negative")
            << -999999999999999.4 << u"0"_s << u"-999999999999999"_s;
        // 10^15 is the smallest whole number with sixteen digits; its last digit is zero anyway,
        // so nothing is lost.
        QTest::newRow("sixteen digits") << 1e15 << amount << u"1,000,000,000,000,000"_s;
        QTest::newRow("beyond 2^53") << 9007199254740993.0 << u"0"_s << u"9007199254740990"_s;
        // Rounding happens before the digits are counted: the half goes up and fifteen nines
        // become a one with fifteen zeros.
        QTest::newRow("rounded up to sixteen digits")
            << 999999999999999.5 << amount << u"1,000,000,000,000,000"_s;
        QTest::newRow("grouped leading zeros") << 42.0 << u"0,000,000"_s << u"0,000,042"_s;
        QTest::newRow("more zeros than the digit road holds")
            << 42.0 << u"000000000000000000000000000000"_s << u"000000000000000000000000000042"_s;
        // The sign bit of minus zero must not put a minus before the padding.
        QTest::newRow("negative zero padded") << -0.0 << u"00"_s << u"00"_s;
        QTest::newRow("below one half") << 0.49999999999999994 << amount << u"0"_s;
        QTest::newRow("no zero, small number") << 0.6 << u"#,###"_s << u"1"_s;
    }
    void formatNumber() {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(FormatNumber(value, pattern), text);
    }

    void plainDecimal_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("fifteen digits") << 123456789012345.0 << u"123456789012345"_s;
        QTest::newRow("negative whole") << -123.0 << u"-123"_s;
        // Its last two digits, 56, become 60 because only fifteen digits are kept.
        QTest::newRow("sixteen digits") << 1234567890123456.0 << u"1234567890123460"_s;
        QTest::newRow("one") << 1.0 << u"1"_s;
    }
    void plainDecimal() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(PlainDecimalText(value), text);
    }
};

QTEST_GUILESS_MAIN(TestWholeNumberText)
#include "tst_whole_number_text.moc"
