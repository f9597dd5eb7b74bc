/*
 * Checks the calendar and amount conversions by tables of input and expected result. The calendar
 * rows carry the procedure to call, so one test function serves them all; displayChains then feeds
 * one conversion into the next. The ROC year is the western year minus 1911, which underlies the
 * expected calendar values.
 */
#include "data_access/conversions.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// One text procedure of the calendar conversions, for table rows that name it.
using TextProcedure = QString (*)(const QString &);
// Makes the function pointer known to Qt's meta-type system, on which addColumn and QFETCH rely.
Q_DECLARE_METATYPE(TextProcedure)

class TestConversions : public QObject {
    Q_OBJECT
private slots:
    void calendarTexts_data();
    void calendarTexts();
    void displayChains();
    void isValidYearMonth_data();
    void isValidYearMonth();
    void amounts_data();
    void amounts();
    void amountToNumberLeavesValueTrimmed();
    void byteLength_data();
    void byteLength();
};

void TestConversions::calendarTexts_data() {
    QTest::addColumn<TextProcedure>("procedure");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");

    // Held in a variable of the column's type, because the type streamed into a row must match the
    // column's.
    const TextProcedure rocMonth = ToRocYearMonth;
    // 2011 - 1911 = 100, followed by the month 05.
    QTest::newRow("roc month: 2011") << rocMonth << u"201105"_s << u"10005"_s;
    QTest::newRow("roc month: below 100") << rocMonth << u"201012"_s << u"9912"_s;
    // 1915 - 1911 = 4, written with at least two digits as "04".
    QTest::newRow("roc month: year below 10") << rocMonth << u"191505"_s << u"0405"_s;
    QTest::newRow("roc month: year alone") << rocMonth << u"2011"_s << u"100"_s;
    QTest::newRow("roc month: too short") << rocMonth << u"201"_s << QString();
    QTest::newRow("roc month: slash removed") << rocMonth << u"2011/05"_s << u"10005"_s;
    QTest::newRow("roc month: spaces trimmed") << rocMonth << u" 201105 "_s << u"10005"_s;
    // 1910 - 1911 = -1, written "-01" before the month "01".
    QTest::newRow("roc month: negative year") << rocMonth << u"191001"_s << u"-0101"_s;
    // What follows the four year digits is kept whole, so a full date passes through as 100 and
    // 0522.
    QTest::newRow("roc month: date digits kept") << rocMonth << u"20110522"_s << u"1000522"_s;

    const TextProcedure rocDate = ToRocDate;
    QTest::newRow("roc date: 2011") << rocDate << u"20110522"_s << u"1000522"_s;
    QTest::newRow("roc date: below 100") << rocDate << u"20100522"_s << u"990522"_s;
    QTest::newRow("roc date: empty") << rocDate << QString() << QString();
    // Differs from the month procedure above, which turns a year alone into "100".
    QTest::newRow("roc date: four characters") << rocDate << u"2011"_s << QString();
    QTest::newRow("roc date: month digits") << rocDate << u"201105"_s << u"10005"_s;

    const TextProcedure showMonth = FormatRocYearMonth;
    QTest::newRow("show month: five digits") << showMonth << u"10005"_s << u"100/05"_s;
    QTest::newRow("show month: four digits") << showMonth << u"9912"_s << u"99/12"_s;
    // Five digits lose a leading zero of the year, while the four digits of the next row keep
    // theirs.
    QTest::newRow("show month: leading zero") << showMonth << u"09912"_s << u"99/12"_s;
    QTest::newRow("show month: year below 10") << showMonth << u"0405"_s << u"04/05"_s;
    QTest::newRow("show month: six digits") << showMonth << u"201105"_s << u"2011/05"_s;
    QTest::newRow("show month: already shown") << showMonth << u"100/05"_s << u"100/05"_s;
    // Without its slashes the text has three characters, a length that is returned undivided.
    QTest::newRow("show month: other length") << showMonth << u"1/2/3"_s << u"123"_s;

    const TextProcedure showDate = FormatRocDate;
    QTest::newRow("show date: seven digits") << showDate << u"1000522"_s << u"100/05/22"_s;
    QTest::newRow("show date: six digits") << showDate << u"990522"_s << u"99/05/22"_s;
    QTest::newRow("show date: leading zero") << showDate << u"0990522"_s << u"99/05/22"_s;
    QTest::newRow("show date: eight digits") << showDate << u"20110522"_s << u"2011/05/22"_s;
    // Unlike the month procedure, which returns other lengths undivided, this one gives an empty
    // text for five digits.
    QTest::newRow("show date: five digits") << showDate << u"10005"_s << QString();
    QTest::newRow("show date: empty") << showDate << QString() << QString();
    QTest::newRow("show date: spaces kept") << showDate << u"   "_s << u"   "_s;

    const TextProcedure western = ToWesternYearMonth;
    QTest::newRow("western: shown month") << western << u"100/05"_s << u"201105"_s;
    QTest::newRow("western: digits") << western << u"10005"_s << u"201105"_s;
    QTest::newRow("western: below 100") << western << u"99/12"_s << u"201012"_s;
    // 1 + 1911 = 1912; the shortest shown month accepted here has four characters with its slash,
    // and "1/5" below gives an empty text.
    QTest::newRow("western: year 1") << western << u"1/05"_s << u"191205"_s;
    QTest::newRow("western: spaces") << western << u"  100/05 "_s << u"201105"_s;
    QTest::newRow("western: three characters") << western << u"1/5"_s << QString();
    // Long enough by its length, but nothing is left once the slashes are gone.
    QTest::newRow("western: four slashes") << western << u"////"_s << QString();
    // -1910 + 1911 = 1, padded to "0001" before the month "05".
    QTest::newRow("western: at least four digits") << western << u"-1910/05"_s << u"000105"_s;

    const TextProcedure slashes = RemoveSlashes;
    // Slashes go, but the blanks at both ends stay.
    QTest::newRow("slashes: padded text kept whole") << slashes << u"  1/2/3 "_s << u"  123 "_s;
}

void TestConversions::calendarTexts() {
    QFETCH(TextProcedure, procedure);
    QFETCH(QString, text);
    QFETCH(QString, result);
    // QString's comparison treats null and empty alike, so rows expecting QString() accept either.
    QCOMPARE(procedure(text), result);
}

void TestConversions::displayChains() {
    QCOMPARE(FormatRocYearMonth(ToRocYearMonth(u"201012"_s)), u"99/12"_s);
    QCOMPARE(FormatRocDate(ToRocDate(u"20100522"_s)), u"99/05/22"_s);
    QCOMPARE(FormatRocDate(ToRocDate(QString())), QString());
    // The way there and back: 191505 becomes 0405, then 04/05, then 191505 again. The kept zero of
    // "04" must not disturb the return.
    QCOMPARE(ToWesternYearMonth(FormatRocYearMonth(ToRocYearMonth(u"191505"_s))), u"191505"_s);
}

void TestConversions::isValidYearMonth_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("100/05") << u"100/05"_s << true;
    QTest::newRow("10005") << u"10005"_s << true;
    QTest::newRow("1/05") << u"1/05"_s << true;
    QTest::newRow("99/12") << u"99/12"_s << true;
    // The last two characters count as the month, here "/5", so a one-digit month is refused
    // although a one-digit year is accepted.
    QTest::newRow("month part /5") << u"100/5"_s << false;
    QTest::newRow("year 0") << u"0/05"_s << false;
    QTest::newRow("month 13") << u"100/13"_s << false;
    QTest::newRow("month 00") << u"100/00"_s << false;
    QTest::newRow("two characters") << u"12"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("letters") << u"abc/de"_s << false;
    // The Chinese character takes two bytes, so the cut falls one character further right.
    QTest::newRow("chinese character counts two") << u"甲1/05"_s << false;
}

void TestConversions::isValidYearMonth() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(IsValidYearMonth(text), valid);
}

void TestConversions::amounts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::newRow("separators") << u"1,234"_s << 1234.0;
    QTest::newRow("spaces between digits") << u"1 2 3"_s << 123.0;
    QTest::newRow("negative with fraction") << u"-1,234.5"_s << -1234.5;
    QTest::newRow("surrounding spaces") << u"  12,345,678 "_s << 12345678.0;
    // Empty text and letters both give 0, so a caller cannot tell them from a real zero.
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("letters") << u"abc"_s << 0.0;
}

void TestConversions::amounts() {
    QFETCH(QString, text);
    QFETCH(double, number);
    // Must come first: AmountToNumber trims its argument in place, and TextToNumber is to see the
    // surrounding blanks too.
    QCOMPARE(TextToNumber(text), number);
    QCOMPARE(AmountToNumber(text), number);
}

void TestConversions::amountToNumberLeavesValueTrimmed() {
    QString value = u"  -1,234 "_s;
    QCOMPARE(AmountToNumber(value), -1234.0);
    // Only the outer blanks are gone from the caller's string; the separator stays although the
    // number was read without it.
    QCOMPARE(value, u"-1,234"_s);
}

void TestConversions::byteLength_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::newRow("ascii") << u"100/05"_s << 6;
    // Two Chinese characters at two bytes each and one letter: 2 + 2 + 1 = 5.
    QTest::newRow("chinese counts two") << u"班級A"_s << 5;
    QTest::newRow("empty") << QString() << 0;
}

void TestConversions::byteLength() {
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QCOMPARE(AnsiLen(text), bytes);
}

// Runs on a core application without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestConversions)
#include "tst_conversions.moc"
