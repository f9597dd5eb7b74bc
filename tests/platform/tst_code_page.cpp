#include "platform/system/code_page.h"

#include <QByteArray>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QString WithLoneHighSurrogate(const QString &before) {
    return before + QChar(char16_t(0xD83D));
}

} // namespace

// Code page 950: bytes, lengths and character codes of texts, invalid bytes found when decoding.
class TestCodePage : public QObject {
    Q_OBJECT
private slots:
    void codePageBytes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("chinese and ascii") << u"班級A"_s << QByteArray::fromHex("af5aafc541");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("euro of cp950") << u"€"_s << QByteArray::fromHex("a3e1");
        QTest::newRow("emoji becomes ?") << u"😀"_s << QByteArray("?");
    }

    void codePageBytes() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(codepage::Encode(text), bytes);
        QCOMPARE(codepage::ByteLength(text), bytes.size());
    }

    void charCodes_data() {
        QTest::addColumn<QString>("ch");
        QTest::addColumn<int>("code");
        QTest::newRow("space") << u" "_s << 32;
        QTest::newRow("high latin-free byte") << u"A"_s << 65;
        QTest::newRow("double byte is negative") << u"班"_s << int(qint16(0xaf5a));
        QTest::newRow("unrepresentable is ?") << u"é"_s << 63;
    }

    void charCodes() {
        QFETCH(QString, ch);
        QFETCH(int, code);
        QCOMPARE(int(codepage::CharCode(ch.at(0))), code);
    }

    void decodeFlagsInvalidBytes() {
        bool ok = false;
        QCOMPARE(codepage::Decode(QByteArray::fromHex("af5a41"), &ok), u"班A"_s);
        QVERIFY(ok);
        codepage::Decode(QByteArray::fromHex("af"), &ok);
        QVERIFY(!ok);
        codepage::Decode(QByteArray::fromHex("ffff"), &ok);
        QVERIFY(!ok);
    }

    // The encoder is kept between texts: each text must encode as if it were the first, whatever
    // the one before left pending, and plain ASCII texts must count as the encoder counts.
    void eachTextAsTheFirst_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << u"202403"_s << QByteArray("202403");
        QTest::newRow("chinese after ascii") << u"班級A"_s << QByteArray::fromHex("af5aafc541");
        // A high surrogate at the end has no pair: a character the code page cannot hold.
        QTest::newRow("lone high surrogate at the end")
            << WithLoneHighSurrogate(u"A"_s) << QByteArray("A?");
        QTest::newRow("lone high surrogate inside")
            << WithLoneHighSurrogate(u"A"_s) + u"班"_s << QByteArray::fromHex("413faf5a");
        QTest::newRow("text after a pending surrogate")
            << u"B班"_s << QByteArray::fromHex("42af5a");
        QTest::newRow("control and delete") << u"\t\x7f"_s << QByteArray("\t\x7f");
        QTest::newRow("first byte beyond ascii")
            << QString(QChar(char16_t(0x80))) << QByteArray::fromHex("80");
    }
    void eachTextAsTheFirst() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // Twice, so the second run follows every other row's text.
        for (int pass = 0; pass < 2; ++pass) {
            QCOMPARE(codepage::Encode(text), bytes);
            QCOMPARE(codepage::ByteLength(text), bytes.size());
        }
    }

    void asciiCharCodes() {
        QCOMPARE(int(codepage::CharCode(QChar(u'\x7f'))), 127);
        QCOMPARE(int(codepage::CharCode(QChar(u'0'))), 48);
        QCOMPARE(int(codepage::CharCode(QChar(char16_t(0x80)))), 128);
    }
};

QTEST_GUILESS_MAIN(TestCodePage)
#include "tst_code_page.moc"
