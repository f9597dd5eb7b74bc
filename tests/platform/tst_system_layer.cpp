#include "platform/system/code_page.h"
#include "platform/system/native_paths.h"
#include "tests/support/recording_seams.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestSystemLayer : public QObject {
    Q_OBJECT
private slots:
    void codePageBytes_data();
    void codePageBytes();
    void charCodes_data();
    void charCodes();
    void decodeFlagsInvalidBytes();
    void nativePaths_data();
    void nativePaths();
    void seamRecordsAndAnswers();
};

void TestSystemLayer::codePageBytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("chinese and ascii") << u"班級A"_s << QByteArray::fromHex("af5aafc541");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("euro of cp950") << u"€"_s << QByteArray::fromHex("a3e1");
    QTest::newRow("emoji becomes ?") << u"😀"_s << QByteArray("?");
}

void TestSystemLayer::codePageBytes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(codepage::Encode(text), bytes);
    QCOMPARE(codepage::ByteLength(text), bytes.size());
}

void TestSystemLayer::charCodes_data() {
    QTest::addColumn<QString>("ch");
    QTest::addColumn<int>("code");
    QTest::newRow("space") << u" "_s << 32;
    QTest::newRow("high latin-free byte") << u"A"_s << 65;
    QTest::newRow("double byte is negative") << u"班"_s << int(qint16(0xaf5a));
    QTest::newRow("unrepresentable is ?") << u"é"_s << 63;
}

void TestSystemLayer::charCodes() {
    QFETCH(QString, ch);
    QFETCH(int, code);
    QCOMPARE(int(codepage::CharCode(ch.at(0))), code);
}

void TestSystemLayer::decodeFlagsInvalidBytes() {
    bool ok = false;
    QCOMPARE(codepage::Decode(QByteArray::fromHex("af5a41"), &ok), u"班A"_s);
    QVERIFY(ok);
    codepage::Decode(QByteArray::fromHex("af"), &ok);
    QVERIFY(!ok);
    codepage::Decode(QByteArray::fromHex("ffff"), &ok);
    QVERIFY(!ok);
}

void TestSystemLayer::nativePaths_data() {
    QTest::addColumn<QString>("windowsPath");
    QTest::addColumn<QString>("native");
    QTest::newRow("drive c file") << u"C:\\raredirez\\Data.Mdb"_s
                                  << u"/tmp/drivec/raredirez/Data.Mdb"_s;
    QTest::newRow("drive c alone") << u"C:"_s << u"/tmp/drivec"_s;
    QTest::newRow("lower case drive") << u"c:\\QEL_wk\\"_s << u"/tmp/drivec/QEL_wk"_s;
    QTest::newRow("beside program folder")
        << u"/opt/suite/RV40613_1/..\\Report\\Enc.rpt"_s << u"/opt/suite/Report/Enc.rpt"_s;
    QTest::newRow("unmapped drive") << u"Q:\\x"_s << QString();
}

void TestSystemLayer::nativePaths() {
    QFETCH(QString, windowsPath);
    QFETCH(QString, native);
    qputenv("RV40613_DRIVE_C", "/tmp/drivec");
    QCOMPARE(paths::NativePath(windowsPath), native);
}

void TestSystemLayer::seamRecordsAndAnswers() {
    seam::RecordingBackend recorder;
    recorder.answers = {seam::AnswerCancel};
    seam::SetProgramTitle(u"RV40613_1"_s);
    QCOMPARE(seam::ShowMessage(u"訊息"_s, seam::OkCancel), int(seam::AnswerCancel));
    QCOMPARE(seam::ShowMessage(u"第二"_s, seam::IconExclamation, u"檢查"_s), int(seam::AnswerOk));
    QCOMPARE(recorder.shown.size(), 2);
    QCOMPARE(recorder.shown[0].caption, u"RV40613_1"_s);
    QCOMPARE(recorder.shown[1].caption, u"檢查"_s);
    QCOMPARE(recorder.shown[1].style, 48);
    QVERIFY(!seam::ProgramEnded());
    seam::EndProgram(3);
    QVERIFY(recorder.ended);
    QVERIFY(seam::ProgramEnded());
    QCOMPARE(seam::ExitCode(), 3);
}

QTEST_GUILESS_MAIN(TestSystemLayer)
#include "tst_system_layer.moc"
