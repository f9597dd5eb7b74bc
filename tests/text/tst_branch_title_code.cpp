#include "data_access/branch_title_code.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The restoring steps, their bound, and the suite's storing that they undo.
class TestBranchTitleCode : public QObject {
    Q_OBJECT
private slots:
    void stepsWrapPastTheTopByte_data();
    void stepsWrapPastTheTopByte();
    void boxThatTakesNothingEndsTheRetry();
    void storedTitlesComeBack_data();
    void storedTitlesComeBack();
    void titlesThatCannotBeStored_data();
    void titlesThatCannotBeStored();
};

void TestBranchTitleCode::stepsWrapPastTheTopByte_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("single");
    QTest::addColumn<int>("upper");
    QTest::newRow("low") << 0x41 << 0x46 << 0x44;
    QTest::newRow("at the top") << 0xFF << 0x05 << 0x03;
    QTest::newRow("just below the top") << 0xFE << 0x04 << 0x02;
    QTest::newRow("zero never comes out") << 0xFA << 0xFF << 0xFD;
}

void TestBranchTitleCode::stepsWrapPastTheTopByte() {
    QFETCH(int, code);
    QFETCH(int, single);
    QFETCH(int, upper);
    QCOMPARE(int(RestoreSingleByte(quint8(code))), single);
    QCOMPARE(int(RestoreUpperByte(quint8(code))), upper);
}

// A box that holds no candidate: each double-byte character is tried once per upper byte and
// then restored as "?", the single-byte ones as usual.
void TestBranchTitleCode::boxThatTakesNothingEndsTheRetry() {
    int asked = 0;
    const auto refusingBox = [&asked](const QString &) {
        ++asked;
        return u"?"_s;
    };
    QCOMPARE(RestoreBranchTitle(u"班L級"_s, refusingBox), u"?Q?"_s);
    QCOMPARE(asked, 2 * kUpperByteTries);
}

void TestBranchTitleCode::storedTitlesComeBack_data() {
    QTest::addColumn<QString>("title");
    QTest::newRow("Chinese") << u"私立育英實驗國民小學"_s;
    QTest::newRow("letters, digits and blanks inside") << u"QEL 第2校區 (Taipei)"_s;
    // 上 is A4 57; A1 57 is a character, so one step back suffices. 池 (A6 C0) steps back to
    // A3 C0, which is none, and is stored at A0 C0.
    QTest::newRow("a character stored two steps back") << u"池上"_s;
    QTest::newRow("symbols and full-width forms") << u"「校」１２３，．"_s;
}

void TestBranchTitleCode::storedTitlesComeBack() {
    QFETCH(QString, title);
    const std::optional<QString> stored = ScrambleBranchTitle(title);
    QVERIFY(stored);
    QVERIFY(*stored != title);
    QCOMPARE(stored->size(), title.size());
    QCOMPARE(RestoreBranchTitle(*stored, HeldInCodePage), title);
}

void TestBranchTitleCode::titlesThatCannotBeStored_data() {
    QTest::addColumn<QString>("title");
    QTest::newRow("a character the code page lacks") << u"校😀"_s;
    QTest::newRow("a control character") << u"A\u0002B"_s;
    // "%" is stored as a blank, which reading drops at either end.
    QTest::newRow("stored blank at the start") << u"%校"_s;
    QTest::newRow("stored blank at the end") << u"校%"_s;
}

void TestBranchTitleCode::titlesThatCannotBeStored() {
    QFETCH(QString, title);
    QVERIFY(!ScrambleBranchTitle(title));
}

QTEST_GUILESS_MAIN(TestBranchTitleCode)
#include "tst_branch_title_code.moc"
