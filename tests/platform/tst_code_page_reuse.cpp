#include "platform/system/code_page.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QString WithLoneHighSurrogate(const QString &before) {
    return before + QChar(char16_t(0xD83D));
}

} // namespace

// The code page's encoder is kept between texts: each text must encode as if it were the first,
// whatever the one before left pending, and plain ASCII texts must count as the encoder counts.
class TestCodePageReuse : public QObject {
    Q_OBJECT
private slots:
    void eachTextAsTheFirst_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << u"202403"_s << QByteArray("202403");
        QTest::newRow("chinese after ascii") << u"班級A"_s << QByteArray::fromHex("af5aafc541");
        // A high surrogate at the end waits for its pair and is not written.
        QTest::newRow("lone high surrogate at the end")
            << WithLoneHighSurrogate(u"A"_s) << QByteArray("A");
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

QTEST_GUILESS_MAIN(TestCodePageReuse)
#include "tst_code_page_reuse.moc"
