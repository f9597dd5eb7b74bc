/*
 * Covers the part of the launch and query code that needs no answering database. It splits the
 * command line into globals, reads the connection and key files from a program folder made by
 * LaunchFixture, signs query text, and checks the list and value helpers. Many tests set
 * gConnectMode, gSignKey or gAppPath directly instead of going through OpenConnection(), so
 * cleanup() resets that shared state after each run. Signing depends on both the mode and the key,
 * which therefore have to be set before SignSql().
 */
#include "data_access/launch.h"
#include "data_access/query.h"
#include "tests/db/launch_fixture.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The launch road where no database answers: the launch tokens, the connection file's failures,
// the choice of the remote mode, signing, and the query road's text helpers.
class TestLaunchTexts : public QObject {
    Q_OBJECT
private slots:
    // Runs after each data row too, even a failed one, so a mode or key set by one test never
    // reaches the next.
    void cleanup() { ResetLaunchState(); }

    void getCommandArgs_data();
    void getCommandArgs();

    void connectionFileFailures_data();
    void connectionFileFailures();
    void httpSelectsRemote();
    void remoteWithoutKeyFileFails();

    void signSql_data();
    void signSql();
    void signatureKeepsLastTenDigits();
    void signatureUsesCodePageCodes();
    void shortKeyLineIsPaddedWithSpaces_data();
    void shortKeyLineIsPaddedWithSpaces();
    void keyFileSecondLineIsQueryArg();
    void unsignableTextThrows();
    void directModeLeavesTextUnsigned();

    void lookupValuesMissingParts_data();
    void lookupValuesMissingParts();
    void rejoinList_data();
    void rejoinList();
    void rejoinListIntoOutput();
    void trimValue_data();
    void trimValue();
};

// Each single space ends a token. Two spaces in a row therefore give an empty second token, a
// leading space gives an empty first one, and a fifth word is dropped.
void TestLaunchTexts::getCommandArgs_data() {
    QTest::addColumn<QString>("args");
    QTest::addColumn<QStringList>("tokens");
    QTest::newRow("five words") << u"U01 X AA 台北總校 extra"_s
                                << QStringList{u"U01"_s, u"X"_s, u"AA"_s, u"台北總校"_s};
    QTest::newRow("two spaces") << u"U01  AA BB"_s
                                << QStringList{u"U01"_s, QString(), u"AA"_s, u"BB"_s};
    QTest::newRow("one word") << u"U01"_s << QStringList{u"U01"_s, QString(), QString(), QString()};
    QTest::newRow("leading space")
        << u" U01 X AA"_s << QStringList{QString(), u"U01"_s, u"X"_s, u"AA"_s};
    QTest::newRow("empty") << QString() << QStringList{QString(), QString(), QString(), QString()};
}

void TestLaunchTexts::getCommandArgs() {
    QFETCH(QString, args);
    QFETCH(QStringList, tokens);
    // Left over from an earlier call: an empty first token must overwrite it, not leave it
    // standing.
    gUserID = u"stale"_s;
    SetCommandArgText(args);
    GetCommandArgs();
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    QCOMPARE((QStringList{gUserID, gCmdArg2, gBranch, gBranchDesc}), tokens);
}

// Each row is one way for OpenConnection() to fail. A missing file gives just the bare message,
// while the others add a line with the reason.
void TestLaunchTexts::connectionFileFailures_data() {
    QTest::addColumn<bool>("writeFile");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reasonPart"); // "" for the bare message
    QTest::newRow("no connect.TXT") << false << QByteArray() << QString();
    // Here the file exists but has no bytes, unlike the row above, where nothing is written.
    QTest::newRow("no first line") << true << QByteArray() << u"是空的"_s;
    // These two bytes form no character in code page 950, so the line cannot be decoded.
    QTest::newRow("not code page 950")
        << true << QByteArray("Provider=SQLite;\xff\xfe\r\n") << u"Big5"_s;
    // Only the first line counts: the provider on the second line must not be picked up in its
    // place.
    QTest::newRow("empty first line")
        << true << QByteArray("\r\nProvider=SQLite;x") << u"連線字串是空的"_s;
    // SQLite by default creates a file that does not exist, so this row also requires that a
    // missing database is treated as a failure.
    QTest::newRow("unopenable database")
        << true << QByteArray("Provider=SQLite;Data Source=no_such.sqlite") << u"no_such.sqlite"_s;
    QTest::newRow("unknown provider")
        << true << QByteArray("Provider=Jet;Data Source=x.mdb") << u"Jet"_s;
}

void TestLaunchTexts::connectionFileFailures() {
    QFETCH(bool, writeFile);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reasonPart);
    LaunchFixture fixture;
    if (writeFile)
        fixture.writeConnectBytes(bytes);
    QVERIFY(!OpenConnection());
    QCOMPARE(fixture.messages.shown.size(), 1);
    const seam::ShownMessage &shown = fixture.messages.shown.first();
    QCOMPARE(shown.caption, u"檢查"_s);
    QCOMPARE(shown.style, int(seam::IconInformation));
    if (reasonPart.isEmpty()) {
        QCOMPARE(shown.text, u"連線失敗！"_s);
    } else {
        QVERIFY2(shown.text.startsWith(u"連線失敗！\n"_s), qPrintable(shown.text));
        QVERIFY2(shown.text.contains(reasonPart), qPrintable(shown.text));
    }
    // OpenConnection() sets the program folder itself, even when it then fails.
    QCOMPARE(gAppPath, fixture.programFolder());
    QVERIFY(!fixture.messages.ended); // the caller ends the program
}

void TestLaunchTexts::httpSelectsRemote() {
    // The scheme is recognised in capitals too, and the address keeps its case in gConnectText,
    // cut at the first comma.
    LaunchFixture fixture;
    // Nothing listens on port 1, so the remote test query fails.
    fixture.writeConnectFile(u"HTTP://127.0.0.1:1/suite,ignored part\r\nsecond line\r\n"_s);
    // Without a key file the launch would already fail for that reason, as
    // remoteWithoutKeyFileFails() shows, and never get to the remote query.
    fixture.writeKeyFile(u"0123456789abcdefghij\r\n"_s);
    QVERIFY(!OpenConnection());
    QCOMPARE(gConnectMode, qint16(ConnectRemote));
    QCOMPARE(gConnectText, u"HTTP://127.0.0.1:1/suite"_s);
    // Remote mode uses no database connection of its own, so the global one stays empty.
    QVERIFY(!gConnection);
    QCOMPARE(fixture.messages.shown.size(), 1);
    QVERIFY(fixture.messages.shown.first().text.startsWith(u"連線失敗！\n"_s));
    QCOMPARE(fixture.messages.shown.first().caption, u"檢查"_s);
}

void TestLaunchTexts::remoteWithoutKeyFileFails() {
    LaunchFixture fixture;
    // https selects the remote mode as well, and the message must then name the key file that is
    // absent.
    fixture.writeConnectFile(u"https://127.0.0.1:1/"_s);
    QVERIFY(!OpenConnection());
    QCOMPARE(fixture.messages.shown.size(), 1);
    QVERIFY2(fixture.messages.shown.first().text.contains(u"Enc.rpt"_s),
             qPrintable(fixture.messages.shown.first().text));
}

void TestLaunchTexts::signSql_data() {
    QTest::addColumn<QString>("keyLine");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("signature");
    // Made from an empty line just to read its factors. The row below signs with another key line,
    // so it relies on the factors being the same for both.
    const SignKey key = MakeSignKey(QString());
    // Nothing to add up gives the sum 0, still written as ten digits.
    QTest::newRow("empty text") << u"abc"_s << QString() << u"0000000000"_s;
    // Character 1 weighs factor 1 and key character 2, here code 1: a three-digit sum.
    QTest::newRow("three-digit sum")
        << u"a\x01"_s << u"\x01"_s << u"0000000"_s + QString::number(key.factors[1]);
}

void TestLaunchTexts::signSql() {
    QFETCH(QString, keyLine);
    QFETCH(QString, text);
    QFETCH(QString, signature);
    // Text is signed only in remote mode, so the mode has to be set first;
    // directModeLeavesTextUnsigned() shows the other case.
    gConnectMode = ConnectRemote;
    gSignKey = MakeSignKey(keyLine);
    QString sql = text;
    SignSql(sql);
    // The signature is put in front, and the text behind it stays as it was.
    QCOMPARE(sql, signature + text);
}

// A sum of more than ten digits loses its leading ones. Key and text consist of one character,
// code 126, so the key position plays no part and the expected sum is easy to repeat here.
void TestLaunchTexts::signatureKeepsLastTenDigits() {
    gConnectMode = ConnectRemote;
    gSignKey = MakeSignKey(QString(20, u'~'));
    const QString text(2000, u'~');
    qint64 sum = 0;
    // Positions count from 1, so the first character takes factors[1] and the eighth factors[0].
    for (int i = 1; i <= text.size(); ++i)
        sum += qint64(126) * 126 * gSignKey.factors[i % 8];
    // Makes sure that there is something to cut: 2000 * 126 * 126 is 31752000, so the factors must
    // average about 315 for the sum to have eleven digits.
    QVERIFY(sum >= 10000000000LL);
    QString sql = text;
    SignSql(sql);
    QCOMPARE(sql.left(10), QString::number(sum).right(10));
    QCOMPARE(sql.mid(10), text);
}

void TestLaunchTexts::signatureUsesCodePageCodes() {
    // 班 is AF 5A in code page 950: it counts as 0x2F5A, its top bit cleared.
    gConnectMode = ConnectRemote;
    // The first character weighs against the second of the key, here 'A' with code 65; the 'x'
    // plays no part.
    gSignKey = MakeSignKey(u"xA"_s);
    QString sql = u"班"_s;
    SignSql(sql);
    const qint64 sum = qint64(0x2F5A) * gSignKey.factors[1] * 65;
    // 0x2F5A is 12122, and 12122 * 65 = 787930. Times a three-digit factor that stays below ten
    // digits, so it is padded and not cut.
    QCOMPARE(sql, QString::number(sum).rightJustified(10, u'0') + u"班"_s);
}

// A key always has twenty characters: a shorter first line is filled up with spaces, and what
// follows the twentieth is ignored. Each row pairs a key file with the line that must give the
// same key.
void TestLaunchTexts::shortKeyLineIsPaddedWithSpaces_data() {
    QTest::addColumn<QString>("keyFile");
    QTest::addColumn<QString>("sameKey");
    QTest::newRow("five characters") << u"k3y!Z\r\nextra\r\n"_s << u"k3y!Z               "_s;
    QTest::newRow("empty first line") << u"\r\n"_s << QString(20, u' ');
    QTest::newRow("no lines") << QString() << QString(20, u' ');
    QTest::newRow("only twenty count") << u"abcdefghijklmnopqrstUVW"_s << u"abcdefghijklmnopqrst"_s;
}

// Compares keys by their effect: the same text is signed once with the key from the file and once
// with the key made directly. The text is longer than twenty characters.
void TestLaunchTexts::shortKeyLineIsPaddedWithSpaces() {
    QFETCH(QString, keyFile);
    QFETCH(QString, sameKey);
    LaunchFixture fixture;
    fixture.writeKeyFile(keyFile);
    // OpenConnection() does not run here, so the test has to say where LoadSignKey() finds the
    // file.
    gAppPath = fixture.programFolder();
    LoadSignKey();
    gConnectMode = ConnectRemote;
    const QString text = u"select BRANCH_DESC from RYM00 where BRANCH='AA' -- 台北"_s;
    QString fromFile = text;
    SignSql(fromFile);
    gSignKey = MakeSignKey(sameKey);
    QString fromKey = text;
    SignSql(fromKey);
    QCOMPARE(fromFile, fromKey);
}

void TestLaunchTexts::keyFileSecondLineIsQueryArg() {
    LaunchFixture fixture;
    gAppPath = fixture.programFolder();
    fixture.writeKeyFile(u"key\r\n分校參數\r\nthird\r\n"_s);
    LoadSignKey();
    QCOMPARE(gRemoteQueryArg, u"分校參數"_s);
    // A key file without a second line must clear the argument, not keep the one from the load
    // before.
    fixture.writeKeyFile(u"key\r\n"_s);
    LoadSignKey();
    QCOMPARE(gRemoteQueryArg, QString());
}

void TestLaunchTexts::unsignableTextThrows() {
    // Double-byte key characters have negative codes: each 班 adds about -1.3e11.
    gConnectMode = ConnectRemote;
    gSignKey = MakeSignKey(QString(20, u'班'));
    // Ten thousand characters bring the sum to about -1.3e15, which SignSql() refuses to turn into
    // a signature.
    QString sql(10000, u'班');
    const QString before = sql;
    QVERIFY_THROWS_EXCEPTION(DbError, SignSql(sql));
    // After the exception the text is unchanged, with no partial signature in front.
    QCOMPARE(sql, before);
}

void TestLaunchTexts::directModeLeavesTextUnsigned() {
    gConnectMode = ConnectDirect;
    QString sql = u"select 1"_s;
    SignSql(sql);
    QCOMPARE(sql, u"select 1"_s);
}

// A missing table or field list is answered with a message as the return value, not with an
// exception, so a caller receives it where the looked-up text would be.
void TestLaunchTexts::lookupValuesMissingParts_data() {
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("message");
    const QString tail = u"，\r\n(可以用分號';'隔開)！"_s;
    QTest::newRow("both") << QString() << QString()
                          << u"請輸入欲查詢的資料表單(Table)、欄位(Field)"_s + tail;
    QTest::newRow("table") << u"A"_s << QString() << u"請輸入欲查詢的資料表單(Table)"_s + tail;
    QTest::newRow("fields") << QString() << u"T"_s << u"請輸入欲查詢的欄位(Field)"_s + tail;
}

void TestLaunchTexts::lookupValuesMissingParts() {
    QFETCH(QString, fields);
    QFETCH(QString, table);
    QFETCH(QString, message);
    // No connection exists: the message comes without any query.
    QCOMPARE(LookupValues(fields, table), message);
}

// The count is the number of separators written, one less than the pieces: "A;B;C" gives 2. An
// empty piece in the middle is kept, but a separator at the very end adds no piece, so "A;B;"
// gives 1.
void TestLaunchTexts::rejoinList_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("inSeparator");
    QTest::addColumn<QString>("outSeparator");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("joined");
    QTest::newRow("three pieces") << u"A;B;C"_s << u";"_s << u","_s << 2 << u"A,B,C"_s;
    QTest::newRow("empty middle piece") << u"A;;C"_s << u";"_s << u", "_s << 2 << u"A, , C"_s;
    QTest::newRow("separator at the end") << u"A;B;"_s << u";"_s << u","_s << 1 << u"A,B"_s;
    QTest::newRow("one piece") << u"Count(*)"_s << u";"_s << u","_s << 0 << u"Count(*)"_s;
    QTest::newRow("long separators") << u"A::B"_s << u"::"_s << u" | "_s << 1 << u"A | B"_s;
    QTest::newRow("empty text") << QString() << u";"_s << u","_s << 0 << QString();
    // With nothing to split at, the text comes back whole, its semicolon included.
    QTest::newRow("empty separator") << u"A;B"_s << QString() << u","_s << 0 << u"A;B"_s;
}

void TestLaunchTexts::rejoinList() {
    QFETCH(QString, text);
    QFETCH(QString, inSeparator);
    QFETCH(QString, outSeparator);
    QFETCH(int, count);
    QFETCH(QString, joined);
    QCOMPARE(int(RejoinList(text, inSeparator, outSeparator)), count);
    // Without an output argument the result replaces the text passed in.
    QCOMPARE(text, joined);
}

// With an output argument the source stays as it is and the result goes there. An empty source
// writes nothing, so the output still holds the "A,B" of the first call.
void TestLaunchTexts::rejoinListIntoOutput() {
    QString text = u"A;B"_s;
    QString output = u"untouched"_s;
    QCOMPARE(int(RejoinList(text, u";"_s, u","_s, &output)), 1);
    QCOMPARE(text, u"A;B"_s);
    QCOMPARE(output, u"A,B"_s);
    QString empty;
    QCOMPARE(int(RejoinList(empty, u";"_s, u","_s, &output)), 0);
    QCOMPARE(output, u"A,B"_s);
}

void TestLaunchTexts::trimValue_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("integer") << QVariant(qlonglong(1234567)) << u"1234567"_s;
    QTest::newRow("negative integer") << QVariant(qlonglong(-42)) << u"-42"_s;
    QTest::newRow("decimal") << QVariant(1234.5) << u"1234.5"_s;
    QTest::newRow("whole double") << QVariant(1200.0) << u"1200"_s;
    // The double nearest to this sum prints as 0.30000000000000004 with seventeen digits. At
    // fifteen significant digits it becomes 0.3.
    QTest::newRow("fifteen digits") << QVariant(0.1 + 0.2) << u"0.3"_s;
    // Fourteen significant digits, so the cents survive and no exponent appears.
    QTest::newRow("large amount") << QVariant(123456789012.25) << u"123456789012.25"_s;
    QTest::newRow("padded text") << QVariant(u"  王小明 "_s) << u"王小明"_s;
    // Only spaces at the ends are removed: the tab stays, and so do the two spaces inside.
    QTest::newRow("inner spaces and tab kept") << QVariant(u" A  B\t"_s) << u"A  B\t"_s;
    // Text that looks like a number is not converted, which would cost it the leading zeros.
    QTest::newRow("number as text untouched") << QVariant(u"0012"_s) << u"0012"_s;
}

void TestLaunchTexts::trimValue() {
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(TrimValue(value), text);
}

QTEST_GUILESS_MAIN(TestLaunchTexts)
#include "tst_launch_texts.moc"
