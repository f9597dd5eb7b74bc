/*
 * Checks which number LeadingNumber reads from the start of a text and where it stops reading. The
 * rows of reads_data feed reads one at a time, as Qt Test pairs a slot with the one of the same
 * name plus _data. Two slots without rows cover what a row comparison can't show: the sign of a
 * zero result, and independence from the regional settings of Qt and of the C library.
 */
#include "data_access/leading_number.h"

#include <QLocale>
#include <QTest>

#include <clocale>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

class TestLeadingNumber : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void neverNegativeZero();
    void regionalSettingsDoNotChangeThePoint();
};

void TestLeadingNumber::reads_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    // Blanks are skipped even inside a number, so "1 2 3" reads as 123; tabs and line feeds are
    // skipped too, but a carriage return ends the number.
    QTest::newRow("blanks between digits") << u"1 2 3"_s << 123.0;
    QTest::newRow("blank after the sign") << u"- 1 2"_s << -12.0;
    QTest::newRow("tabs and line feeds") << u"\t1\n2 .\t5"_s << 12.5;
    QTest::newRow("carriage return stops") << u"1\r2"_s << 1.0;
    QTest::newRow("plus sign") << u"+7"_s << 7.0;
    QTest::newRow("fraction only") << u"-.25"_s << -0.25;
    QTest::newRow("point at the end") << u"5."_s << 5.0;
    QTest::newRow("second point stops") << u"1.2.3"_s << 1.2;
    QTest::newRow("comma stops") << u"1,234"_s << 1.0;
    QTest::newRow("letters after") << u"42abc"_s << 42.0;
    QTest::newRow("exponent E") << u"1.5E3"_s << 1500.0;
    // D works as an exponent letter like E: 25 times ten to the power -1 is 2.5.
    QTest::newRow("exponent D lower case") << u"25d-1"_s << 2.5;
    QTest::newRow("exponent with blanks") << u"1 E + 2"_s << 100.0;
    // An exponent letter without digits after it is dropped and the mantissa stands, so 12E is 12.
    QTest::newRow("dangling exponent") << u"12E"_s << 12.0;
    QTest::newRow("exponent sign without digits") << u"12E-"_s << 12.0;
    QTest::newRow("exponent without mantissa") << u"E5"_s << 0.0;
    QTest::newRow("hex") << u"&H1F"_s << 31.0;
    QTest::newRow("hex lower case") << u"&hff"_s << 255.0;
    QTest::newRow("hex stops at non-digit") << u"&H1G"_s << 1.0;
    // FFFF gives 65535; read as a signed 16-bit number it would be -1.
    QTest::newRow("hex is never negative") << u"&HFFFF"_s << 65535.0;
    QTest::newRow("octal") << u"&O17"_s << 15.0;
    QTest::newRow("octal stops at 8") << u"&o18"_s << 1.0;
    QTest::newRow("ampersand alone") << u"&17"_s << 0.0;
    // The hex prefix counts only at the very start; after a sign no digit follows, which gives 0.
    QTest::newRow("sign before hex") << u"-&H10"_s << 0.0;
    QTest::newRow("point alone") << u"."_s << 0.0;
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("letters") << u"abc"_s << 0.0;
    QTest::newRow("sign alone") << u"+"_s << 0.0;
    QTest::newRow("two signs") << u"--1"_s << 0.0;
    QTest::newRow("full-width digits are no digits") << u"１２"_s << 0.0;
    QTest::newRow("beyond a double") << u"1E400"_s << qInf();
    QTest::newRow("beyond a double, negative") << u"-1E400"_s << -qInf();
    QTest::newRow("below a double") << u"1E-400"_s << 0.0;
    QTest::newRow("many digits") << u"123456789012345678901234567890"_s << 1.2345678901234568e29;
}

void TestLeadingNumber::reads() {
    QFETCH(QString, text);
    QFETCH(double, number);
    QCOMPARE(LeadingNumber(text), number);
}

void TestLeadingNumber::neverNegativeZero() {
    // Minus zero compares equal to zero, so only signbit can tell the two apart.
    QVERIFY(!std::signbit(LeadingNumber(u"-0"_s)));
    QVERIFY(!std::signbit(LeadingNumber(u"-0.0E5"_s)));
}

void TestLeadingNumber::regionalSettingsDoNotChangeThePoint() {
    const QLocale savedLocale;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // With a null name setlocale only asks for the current setting. The text is copied because a
    // later setlocale call may overwrite it.
    const QByteArray savedC = std::setlocale(LC_ALL, nullptr);
    const bool haveGermanC = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    const double readPoint = LeadingNumber(u"1.5"_s);
    const double readComma = LeadingNumber(u"1,5"_s);
    // Both settings are restored before the comparisons, since a failing QCOMPARE leaves the slot
    // at once and would leave German settings to later tests.
    std::setlocale(LC_ALL, savedC.constData());
    QLocale::setDefault(savedLocale);
    QCOMPARE(readPoint, 1.5);
    QCOMPARE(readComma, 1.0);
    if (!haveGermanC)
        qInfo("de_DE.UTF-8 is not installed: only Qt's regional setting was changed");
}

QTEST_GUILESS_MAIN(TestLeadingNumber)
#include "tst_leading_number.moc"
