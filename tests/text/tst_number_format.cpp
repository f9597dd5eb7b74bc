/*
 * Checks two ways of writing a double as text: FormatNumber, which follows a pattern of digit
 * places and group commas, and PlainDecimalText, which takes no pattern and never shows an
 * exponent in these rows. Each slot ending in _data fills a table, and the slot of the same name
 * without that ending runs once for each row. The expected texts fix the rounding, the limit of
 * fifteen significant digits, the padding with zeros and the sign of results that round to zero.
 */
#include "data_access/number_format.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestNumberFormat : public QObject {
    Q_OBJECT
private slots:
    void formatNumber_data();
    void formatNumber();
    void plainDecimal_data();
    void plainDecimal();

    // Whole numbers written digit by digit must read exactly as the fifteen significant digits of
    // the general road: up to fifteen digits they are the number itself, from sixteen on zeros
    // come.
    void wholeNumbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        const QString amount = u"##,##0"_s;
        QTest::newRow("fifteen digits exact")
            << 999999999999999.0 << amount << u"999,999,999,999,999"_s;
        // The fraction .4 is rounded away before the digits are written, so the result stays at
        // fifteen digits.
        QTest::newRow("fifteen digits negative")
            << -999999999999999.4 << u"0"_s << u"-999999999999999"_s;
        QTest::newRow("sixteen digits") << 1e15 << amount << u"1,000,000,000,000,000"_s;
        // The literal is 2^53 + 1, which a double can't hold; it becomes 9007199254740992. Cut to
        // fifteen digits that is 900719925474099, followed by one zero.
        QTest::newRow("beyond 2^53") << 9007199254740993.0 << u"0"_s << u"9007199254740990"_s;
        // The value lies exactly on a half and rounds away from zero to 10^15, so rounding adds a
        // digit and with it a new group.
        QTest::newRow("rounded up to sixteen digits")
            << 999999999999999.5 << amount << u"1,000,000,000,000,000"_s;
        // Padding comes before grouping: seven zeros in the pattern turn 42 into 0000042, then
        // 0,000,042.
        QTest::newRow("grouped leading zeros") << 42.0 << u"0,000,000"_s << u"0,000,042"_s;
        QTest::newRow("more zeros than the digit road holds")
            << 42.0 << u"000000000000000000000000000000"_s << u"000000000000000000000000000042"_s;
        QTest::newRow("negative zero padded") << -0.0 << u"00"_s << u"00"_s;
        // This is the largest double below one half. Adding 0.5 and cutting off the fraction would
        // give 1, because the sum itself rounds up to 1.0.
        QTest::newRow("below one half") << 0.49999999999999994 << amount << u"0"_s;
        // The pattern demands no digit, yet 0.6 rounds to 1 and is written; only a result of zero
        // gives an empty text with this pattern.
        QTest::newRow("no zero, small number") << 0.6 << u"#,###"_s << u"1"_s;
    }
    void wholeNumbers() {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(FormatNumber(value, pattern), text);
    }

    void wholePlainDecimals_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("fifteen digits") << 123456789012345.0 << u"123456789012345"_s;
        QTest::newRow("negative whole") << -123.0 << u"-123"_s;
        // The sixteenth digit is rounded into the fifteenth: 123456789012345|6 becomes
        // 123456789012346 and a zero fills the last place.
        QTest::newRow("sixteen digits") << 1234567890123456.0 << u"1234567890123460"_s;
        QTest::newRow("one") << 1.0 << u"1"_s;
    }
    void wholePlainDecimals() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(PlainDecimalText(value), text);
    }
};

void TestNumberFormat::formatNumber_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");

    const QString amount = u"##,##0"_s;
    QTest::newRow("groups") << 1234567.0 << amount << u"1,234,567"_s;
    QTest::newRow("under a thousand") << 999.0 << amount << u"999"_s;
    QTest::newRow("exactly a thousand") << 1000.0 << amount << u"1,000"_s;
    QTest::newRow("negative") << -1234.0 << amount << u"-1,234"_s;
    // Halves go away from zero, so 2.5 gives 3, where rounding to even would give 2.
    QTest::newRow("half away from zero") << 2.5 << amount << u"3"_s;
    QTest::newRow("negative half away from zero") << -2.5 << amount << u"-3"_s;
    QTest::newRow("just below half") << 1234.49 << amount << u"1,234"_s;
    QTest::newRow("zero") << 0.0 << amount << u"0"_s;
    // The sign depends on the rounded value: -0.4 becomes 0 and loses its minus.
    QTest::newRow("rounds to zero has no sign") << -0.4 << amount << u"0"_s;
    QTest::newRow("short pattern") << 1234567.0 << u"#,##0"_s << u"1,234,567"_s;
    QTest::newRow("long pattern") << 9876543210.0 << u"###,###,###,##0"_s << u"9,876,543,210"_s;
    // A pattern shorter than the number cuts nothing off; grouping goes on to the left.
    QTest::newRow("beyond the long pattern")
        << 1234567890123.0 << u"###,###,###,##0"_s << u"1,234,567,890,123"_s;
    QTest::newRow("fifteen significant digits, then zeros")
        << 1.2345678901234567e20 << u"#,##0"_s << u"123,456,789,012,346,000,000"_s;

    const QString studentNo = u"00000"_s;
    QTest::newRow("five digits") << 42.0 << studentNo << u"00042"_s;
    QTest::newRow("more than five digits") << 1234567.0 << studentNo << u"1234567"_s;
    QTest::newRow("five digits zero") << 0.0 << studentNo << u"00000"_s;
    // The minus sign is not counted among the five digits.
    QTest::newRow("five digits negative") << -42.0 << studentNo << u"-00042"_s;
    QTest::newRow("five digits rounded") << 41.5 << studentNo << u"00042"_s;

    QTest::newRow("two-digit year") << 4.0 << u"00"_s << u"04"_s;
    QTest::newRow("negative two-digit year") << -1.0 << u"00"_s << u"-01"_s;
    // A null QString equals an empty one in the comparison, so this row asks for a text without
    // characters.
    QTest::newRow("no zero in pattern") << 0.0 << u"#,###"_s << QString();
    // Without a pattern the value is still rounded to a whole number.
    QTest::newRow("empty pattern") << 12.6 << QString() << u"13"_s;
}

void TestNumberFormat::formatNumber() {
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QCOMPARE(FormatNumber(value, pattern), text);
}

void TestNumberFormat::plainDecimal_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 1234.0 << u"1234"_s;
    QTest::newRow("no trailing zeros") << 1234.5 << u"1234.5"_s;
    QTest::newRow("negative") << -0.25 << u"-0.25"_s;
    QTest::newRow("zero") << 0.0 << u"0"_s;
    QTest::newRow("negative zero") << -0.0 << u"0"_s;
    // The sum is held as 0.30000000000000004; fifteen significant digits drop that tail.
    QTest::newRow("binary fraction rounded") << 0.1 + 0.2 << u"0.3"_s;
    QTest::newRow("fifteen digits") << 2.0 / 3.0 << u"0.666666666666667"_s;
    QTest::newRow("small without exponent") << 0.000001 << u"0.000001"_s;
    QTest::newRow("large without exponent") << 1e20 << u"100000000000000000000"_s;
    // The digits after the fifteenth, 678, round the 5 before them up to 6 and are replaced by
    // three zeros.
    QTest::newRow("large rounded to fifteen") << 123456789012345678.0 << u"123456789012346000"_s;
}

void TestNumberFormat::plainDecimal() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(PlainDecimalText(value), text);
}

QTEST_GUILESS_MAIN(TestNumberFormat)
#include "tst_number_format.moc"
