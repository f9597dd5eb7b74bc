/*
 * Checks two parts of the system layer: the mapping of Windows paths to native ones, and the
 * message and program-end calls that a recording backend takes over. The path rows run against a
 * drive C named by an environment variable, while the seam test queues answers and reads back what
 * was shown.
 */
#include "platform/system/native_paths.h"
#include "tests/support/recording_seams.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestSystemLayer : public QObject {
    Q_OBJECT
private slots:
    void nativePaths_data();
    void nativePaths();
    void seamRecordsAndAnswers();
};

void TestSystemLayer::nativePaths_data() {
    QTest::addColumn<QString>("windowsPath");
    QTest::addColumn<QString>("native");
    QTest::newRow("drive c file") << u"C:\\raredirez\\Data.Mdb"_s
                                  << u"/tmp/drivec/raredirez/Data.Mdb"_s;
    QTest::newRow("drive c alone") << u"C:"_s << u"/tmp/drivec"_s;
    QTest::newRow("lower case drive") << u"c:\\QEL_wk\\"_s << u"/tmp/drivec/QEL_wk"_s;
    QTest::newRow("beside program folder")
        << u"/opt/suite/RV40613_1/..\\Report\\Enc.rpt"_s << u"/opt/suite/Report/Enc.rpt"_s;
    // A drive without a mapping gives an empty path, not an error.
    QTest::newRow("unmapped drive") << u"Q:\\x"_s << QString();
}

void TestSystemLayer::nativePaths() {
    QFETCH(QString, windowsPath);
    QFETCH(QString, native);
    // Must be set before NativePath runs, as the expected /tmp/drivec comes from it.
    qputenv("RV40613_DRIVE_C", "/tmp/drivec");
    QCOMPARE(paths::NativePath(windowsPath), native);
}

void TestSystemLayer::seamRecordsAndAnswers() {
    seam::RecordingBackend recorder;
    recorder.answers = {seam::AnswerCancel};
    seam::SetProgramTitle(u"RV40613_1"_s);
    QCOMPARE(seam::ShowMessage(u"訊息"_s, seam::OkCancel), int(seam::AnswerCancel));
    // The one queued answer went to the first message, so this one gets OK.
    QCOMPARE(seam::ShowMessage(u"第二"_s, seam::IconExclamation, u"檢查"_s), int(seam::AnswerOk));
    QCOMPARE(recorder.shown.size(), 2);
    QCOMPARE(recorder.shown[0].caption, u"RV40613_1"_s);
    QCOMPARE(recorder.shown[1].caption, u"檢查"_s);
    QCOMPARE(recorder.shown[1].style, 48);
    QVERIFY(!seam::ProgramEnded());
    // Returns here instead of ending the process; the checks below depend on that.
    seam::EndProgram(3);
    QVERIFY(recorder.ended);
    QVERIFY(seam::ProgramEnded());
    QCOMPARE(seam::ExitCode(), 3);
}

QTEST_GUILESS_MAIN(TestSystemLayer)
#include "tst_system_layer.moc"
