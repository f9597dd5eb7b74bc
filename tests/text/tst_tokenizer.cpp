/*
 * Checks GetToken, which takes one token off a text, and SqlLiteral, which turns a value into a
 * quoted SQL literal. GetToken works on the caller's variables: the text shrinks to the rest, and
 * the mode goes in as flags and comes out as 0 when a delimiter was found or 1 when not. An empty
 * delimiter shows a message instead, which a recording backend collects. SqlLiteral reports a
 * refused kind through the global gErrFlag, which a later success does not reset, so the tests
 * clear it before they rely on it.
 */
#include "data_access/tokenizer.h"
#include "tests/support/recording_seams.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestTokenizer : public QObject {
    Q_OBJECT
private slots:
    void getToken_data();
    void getToken();
    void listTakenApartToTheEnd();
    void defaultDelimiterIsOneSpace();
    void emptyDelimiterShowsStopMessage();
    void textBeyondSixteenBitPositions();
    void sqlLiteral_data();
    void sqlLiteral();
    void sqlLiteralAppendsToTarget();
    void refusedKindSetsErrFlag_data();
    void refusedKindSetsErrFlag();
};

void TestTokenizer::getToken_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiter");
    // The mode adds up flags: 1 leaves the text as it was, 2 takes the delimiter as a set of
    // single characters, 4 searches from the right. So 5 searches from the right and keeps the
    // text.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<int>("outcome");

    QTest::newRow("first token") << u"a,b,c"_s << u","_s << 0 << u"a"_s << u"b,c"_s << 0;
    QTest::newRow("no delimiter: whole text")
        << u"abc"_s << u","_s << 0 << u"abc"_s << QString() << 1;
    QTest::newRow("empty text") << QString() << u","_s << 0 << QString() << QString() << 1;
    // Delimiters next to each other are not merged: an empty token stands between them.
    QTest::newRow("two in a row") << u",,b"_s << u","_s << 0 << QString() << u",b"_s << 0;
    // The rest is empty here as in the row where nothing was found; only the outcome, 0 against 1,
    // tells the two apart.
    QTest::newRow("delimiter at the end") << u"a,"_s << u","_s << 0 << u"a"_s << QString() << 0;
    QTest::newRow("several characters as a whole")
        << u"a-b--c"_s << u"--"_s << 0 << u"a-b"_s << u"c"_s << 0;
    QTest::newRow("delimiter longer than text")
        << u"ab"_s << u"abc"_s << 0 << u"ab"_s << QString() << 1;
    QTest::newRow("folder path from the right")
        << u"C:\\a\\b\\c"_s << u"\\"_s << 4 << u"c"_s << u"C:\\a\\b"_s << 0;
    QTest::newRow("from the right, delimiter at the end")
        << u"C:\\a\\"_s << u"\\"_s << 4 << QString() << u"C:\\a"_s << 0;
    QTest::newRow("from the right, not found")
        << u"abc"_s << u"\\"_s << 4 << u"abc"_s << QString() << 1;
    // In xaaay the delimiter aa fits at positions 1 and 2. Forward, the cut at 1 leaves x and ay.
    QTest::newRow("overlap forward takes leftmost")
        << u"xaaay"_s << u"aa"_s << 0 << u"x"_s << u"ay"_s << 0;
    // From the right the cut is at position 2, so y is the token and xa the rest.
    QTest::newRow("overlap from the right takes rightmost")
        << u"xaaay"_s << u"aa"_s << 4 << u"y"_s << u"xa"_s << 0;
    QTest::newRow("keep text, found") << u"a,b"_s << u","_s << 1 << u"a"_s << u"a,b"_s << 0;
    QTest::newRow("keep text, not found") << u"ab"_s << u","_s << 1 << u"ab"_s << u"ab"_s << 1;
    QTest::newRow("keep text from the right")
        << u"a,b,c"_s << u","_s << 5 << u"c"_s << u"a,b,c"_s << 0;
    QTest::newRow("character set") << u"a;b,c"_s << u",;"_s << 2 << u"a"_s << u"b,c"_s << 0;
    QTest::newRow("character set from the right")
        << u"a;b,c"_s << u";,"_s << 6 << u"c"_s << u"a;b"_s << 0;
    QTest::newRow("character set, empty text")
        << QString() << u",;"_s << 2 << QString() << QString() << 1;
    QTest::newRow("negative mode acts as its absolute value")
        << u"C:\\a\\b"_s << u"\\"_s << -4 << u"b"_s << u"C:\\a"_s << 0;
    // Only the low sixteen bits count: 0x10004 leaves 4, a search from the right.
    QTest::newRow("bits above sixteen ignored")
        << u"a,b,c"_s << u","_s << 0x10004 << u"c"_s << u"a,b"_s << 0;
    QTest::newRow("flag-free bits ignored") << u"a,b"_s << u","_s << 8 << u"a"_s << u"b"_s << 0;
    QTest::newRow("case-sensitive delimiter")
        << u"aXbxc"_s << u"x"_s << 0 << u"aXb"_s << u"c"_s << 0;
    QTest::newRow("chinese delimiter") << u"班級;甲"_s << u";"_s << 0 << u"班級"_s << u"甲"_s << 0;
}

void TestTokenizer::getToken() {
    QFETCH(QString, text);
    QFETCH(QString, delimiter);
    QFETCH(int, mode);
    QFETCH(QString, token);
    QFETCH(QString, rest);
    QFETCH(int, outcome);
    // The call must come first, because it changes text and mode, which the next two lines
    // compare.
    QCOMPARE(GetToken(text, delimiter, mode), token);
    QCOMPARE(text, rest);
    QCOMPARE(mode, outcome);
}

void TestTokenizer::listTakenApartToTheEnd() {
    QString text = u"a b  c"_s;
    QStringList tokens;
    int mode = 0;
    while (!text.isEmpty()) {
        // The outcome comes back in the same variable, and a 1 passed in again would mean keeping
        // the text, so the mode is set anew before each call.
        mode = 0;
        tokens << GetToken(text, u" "_s, mode);
    }
    // The two spaces before c yield one empty token, and the final token reports outcome 1 because
    // no delimiter follows it.
    QCOMPARE(tokens, (QStringList{u"a"_s, u"b"_s, QString(), u"c"_s}));
    QCOMPARE(mode, 1);
    mode = 0;
    QCOMPARE(GetToken(text, u" "_s, mode), QString());
    QCOMPARE(mode, 1);
}

void TestTokenizer::defaultDelimiterIsOneSpace() {
    QString text = u"USER01 x B1"_s;
    QCOMPARE(GetToken(text), u"USER01"_s);
    QCOMPARE(text, u"x B1"_s);
}

void TestTokenizer::emptyDelimiterShowsStopMessage() {
    // The backend has to exist before the call, since the message is looked up in its list
    // afterwards.
    seam::RecordingBackend backend;
    QString text = u"a,b"_s;
    int mode = 5;
    QCOMPARE(GetToken(text, QString(), mode), QString());
    QCOMPARE(text, u"a,b"_s);
    // The mode keeps its 5, neither 0 nor 1, so a refused delimiter can be told from both normal
    // outcomes.
    QCOMPARE(mode, 5);
    QCOMPARE(backend.shown.size(), 1);
    QCOMPARE(backend.shown.at(0).text, u"參考字串不可以空白！"_s);
    QCOMPARE(backend.shown.at(0).style, int(seam::IconCritical));
    QCOMPARE(backend.shown.at(0).caption, seam::ProgramTitle());
}

void TestTokenizer::textBeyondSixteenBitPositions() {
    // Long texts are cut like short ones: nothing is lost past 32,767 characters.
    const QString head(40000, u'a');
    // The comma stands at position 40000, beyond what a signed 16-bit position could reach.
    QString text = head + u",tail"_s;
    QCOMPARE(GetToken(text, u","_s), head);
    QCOMPARE(text, u"tail"_s);
    text = head + u"\\x"_s;
    int mode = TokenFromRight;
    QCOMPARE(GetToken(text, u"\\"_s, mode), u"x"_s);
    QCOMPARE(text, head);
}

void TestTokenizer::sqlLiteral_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QVariant>("kind");
    QTest::addColumn<QString>("quote");
    QTest::addColumn<QString>("literal");

    const QString apostrophe = u"'"_s;
    QTest::newRow("trimmed, inner spaces kept")
        << u"  a b  "_s << QVariant(0) << apostrophe << u"'a b'"_s;
    QTest::newRow("only spaces are trimmed")
        << u"\ta\t"_s << QVariant(0) << apostrophe << u"'\ta\t'"_s;
    QTest::newRow("empty value") << QString() << QVariant(0) << apostrophe << u"''"_s;
    // The inner apostrophe is doubled and the pair is enclosed in two more, which makes four.
    QTest::newRow("one apostrophe") << u"'"_s << QVariant(0) << apostrophe << u"''''"_s;
    // The four inner apostrophes become eight, so SQL reads the whole value as one literal and not
    // as a condition.
    QTest::newRow("injection stays a text")
        << u"x' OR '1'='1"_s << QVariant(0) << apostrophe << u"'x'' OR ''1''=''1'"_s;
    // Only the character chosen as quote is doubled; the apostrophe stays single inside double
    // quotes.
    QTest::newRow("double quote as quote")
        << u"a\"b'c"_s << QVariant(0) << u"\""_s << u"\"a\"\"b'c\""_s;
    QTest::newRow("chinese") << u"王小明"_s << QVariant(0) << apostrophe << u"'王小明'"_s;
    QTest::newRow("missing kind is text") << u"a'"_s << QVariant() << apostrophe << u"'a'''"_s;
    QTest::newRow("kind read from text") << u"a"_s << QVariant(u" 0 "_s) << apostrophe << u"'a'"_s;
    QTest::newRow("kind 0.5 rounds to even 0") << u"a"_s << QVariant(0.5) << apostrophe << u"'a'"_s;
    // Kind 1 drops the group commas before reading the number, whereas LeadingNumber alone stops
    // at a comma. The trailing zero of 1234.50 disappears as well.
    QTest::newRow("amount with separators")
        << u"1,234.50 "_s << QVariant(1) << apostrophe << u"'1234.5'"_s;
    QTest::newRow("negative amount") << u" -1 234"_s << QVariant(1) << apostrophe << u"'-1234'"_s;
    // A value without a number becomes '0' and does not count as an error.
    QTest::newRow("no number") << u"abc"_s << QVariant(1) << apostrophe << u"'0'"_s;
    QTest::newRow("fifteen significant digits")
        << u"0.1234567890123456789"_s << QVariant(1) << apostrophe << u"'0.123456789012346'"_s;
    QTest::newRow("large amount without exponent")
        << u"1E15"_s << QVariant(1) << apostrophe << u"'1000000000000000'"_s;
    QTest::newRow("kind 1.4 is 1") << u"7"_s << QVariant(u"1.4"_s) << apostrophe << u"'7'"_s;
    QTest::newRow("number quote not doubled") << u"12"_s << QVariant(1) << u"\""_s << u"\"12\""_s;
}

void TestTokenizer::sqlLiteral() {
    QFETCH(QString, value);
    QFETCH(QVariant, kind);
    QFETCH(QString, quote);
    QFETCH(QString, literal);
    // The flag is global and outlives a row, so a value left by another test would make the check
    // below fail.
    gErrFlag.clear();
    QCOMPARE(SqlLiteral(value, kind, nullptr, quote), literal);
    QCOMPARE(gErrFlag, QString());
}

void TestTokenizer::sqlLiteralAppendsToTarget() {
    QString sql = u"WHERE USER_ID = "_s;
    // The literal is both returned and appended to the end of the target.
    QCOMPARE(SqlLiteral(u"o'k"_s, 0, &sql), u"'o''k'"_s);
    QCOMPARE(sql, u"WHERE USER_ID = 'o''k'"_s);
    // Without a kind the value is treated as text, so its comma survives.
    QCOMPARE(SqlLiteral(u"1,000"_s), u"'1,000'"_s);
}

void TestTokenizer::refusedKindSetsErrFlag_data() {
    QTest::addColumn<QVariant>("kind");
    QTest::newRow("kind 2") << QVariant(2);
    // Kinds are rounded half to even before the check: 1.5 becomes 2 and is refused, while 0.5
    // becomes 0 and is accepted in sqlLiteral_data.
    QTest::newRow("kind 1.5 rounds to even 2") << QVariant(1.5);
    QTest::newRow("negative kind") << QVariant(-1);
    QTest::newRow("kind 65536 is no 16-bit number") << QVariant(65536);
    // Cut to sixteen bits, 65537 would be 1, a valid kind; it has to be refused for its full
    // value.
    QTest::newRow("kind 65537 does not wrap to 1") << QVariant(u"65537"_s);
}

void TestTokenizer::refusedKindSetsErrFlag() {
    QFETCH(QVariant, kind);
    gErrFlag.clear();
    QString target = u"x"_s;
    // A refused kind gives an empty result and leaves the target as it was, so the flag is what
    // reports the refusal.
    QCOMPARE(SqlLiteral(u"1"_s, kind, &target), QString());
    QCOMPARE(target, u"x"_s);
    QCOMPARE(gErrFlag, u"Y"_s);
    // Never cleared by a later success.
    SqlLiteral(u"1"_s);
    QCOMPARE(gErrFlag, u"Y"_s);
}

QTEST_GUILESS_MAIN(TestTokenizer)
#include "tst_tokenizer.moc"
