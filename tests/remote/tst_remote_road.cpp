/*
 * Lays out an installed suite in the fixture's folder, starts the service on it and lets the
 * program's own start-up code connect and look up values. RemoteSuite::start writes both key files
 * and the connection file, and points the program at them, before a test calls OpenConnection.
 * Messages the program would show go to a recording backend, where the tests read them.
 */
#include "data_access/launch.h"
#include "data_access/query.h"
#include "platform/system/native_paths.h"
#include "tests/remote/remote_test_support.h"
#include "tests/support/recording_seams.h"
#include "tests/support/service_process.h"
#include "tests/support/suite_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kServiceKey = u"Key-Of-The-Installation"_s;

// A suite folder as installed: RV40613_1/connect.TXT naming the service, Report/Enc.rpt beside
// it, and the service running on the fixture database with its own copy of the key file.
struct RemoteSuite {
    explicit RemoteSuite(SuiteFixture::Engine engine) : fixture(engine) {}

    // The program's key and extra argument are given apart from the service's, so that a test can
    // make the two sides disagree. The service always gets kServiceKey.
    bool start(const QString &programKey, const QString &programExtra = QString(),
               const QString &serviceExtra = QString()) {
        if (!fixture.isReady())
            return false;
        const QDir root(fixture.folder());
        root.mkpath(u"RV40613_1"_s);
        root.mkpath(u"Report"_s);
        root.mkpath(u"service"_s);
        // The service reads its own copy, so writing another key to Report/Enc.rpt leaves it
        // untouched.
        const QString serviceKey = root.filePath(u"service/Enc.rpt"_s);
        remotetest::WriteKeyFile(serviceKey, kServiceKey, serviceExtra);
        remotetest::WriteKeyFile(root.filePath(u"Report/Enc.rpt"_s), programKey, programExtra);
        QString error;
        if (!service.Start(ServiceProcess::ReaderConnectionText(fixture.connectionText()),
                           serviceKey, {}, &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        QFile connect(root.filePath(u"RV40613_1/connect.TXT"_s));
        if (!connect.open(QIODevice::WriteOnly))
            return false;
        // The address is known only once the service runs, so this file is written after Start. A
        // comma parts the address from the site's description.
        connect.write(service.Address().toLatin1() + ",remote site\r\n");
        connect.close();
        // Process-wide setting, which cleanup puts back to an empty path.
        paths::SetProgramFolder(root.filePath(u"RV40613_1"_s));
        return true;
    }

    SuiteFixture fixture;
    ServiceProcess service;
};

} // namespace

// The program's remote road end to end: connection file, key file, signing, the service, the
// result set.
class TestRemoteRoad : public QObject {
    Q_OBJECT
    seam::RecordingBackend *messages_ = nullptr;

private slots:
    void init() {
        // Runs before each data row, so every row begins with no recorded messages.
        messages_ = new seam::RecordingBackend;
        seam::InstallBackend(messages_);
    }
    void cleanup() {
        ResetLaunchState();
        // The backend is taken out before it is deleted, so that no message can reach a dead
        // object.
        seam::InstallBackend(nullptr);
        delete messages_;
        paths::SetProgramFolder(QString());
    }

    void connectsAndLooksUp_data() {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("extra"); // the key files' second line
        QTest::newRow("sqlite") << int(SuiteFixture::Engine::SQLite) << QString();
        // Both sides get SITE-7 as their second line; the other rows run without one.
        QTest::newRow("sqlite, extra argument") << int(SuiteFixture::Engine::SQLite) << u"SITE-7"_s;
        QTest::newRow("postgresql") << int(SuiteFixture::Engine::PostgreSQL) << QString();
    }
    void connectsAndLooksUp() {
        QFETCH(int, engine);
        QFETCH(QString, extra);
        RemoteSuite suite{SuiteFixture::Engine(engine)};
        if (!suite.fixture.isReady())
            QSKIP(qPrintable(suite.fixture.reason()));
        // Inserted before start, through the fixture itself, as the service only carries out
        // SELECT. The second description is Null, for the lookup below.
        suite.fixture.exec({u"INSERT INTO FNC01 VALUES ('RV40613_1', '應收查詢')"_s,
                            u"INSERT INTO FNC01 VALUES ('RV40614_1', NULL)"_s});
        QVERIFY(suite.start(kServiceKey, extra, extra));

        QVERIFY(OpenConnection());
        QCOMPARE(gConnectMode, qint16(ConnectRemote));
        // The connection text is the bare address, without the comma and the description that
        // follow it in the file.
        QCOMPARE(gConnectText, suite.service.Address());
        QVERIFY(messages_->shown.isEmpty());
        // Two rows of two columns give four values joined by ";". The Null description becomes an
        // empty last value, which is why the text ends in a semicolon.
        QCOMPARE(LookupValues(u"FNC_ID;FNC_DESC"_s, u"FNC01"_s, u" order by FNC_ID"_s),
                 u"RV40613_1;應收查詢;RV40614_1;"_s);
        QCOMPARE(LookupValues(u"Count(*)"_s, u"FNC01"_s), u"2"_s);
    }

    void wrongKeyFailsToConnect_data() {
        QTest::addColumn<QString>("programKey");
        QTest::addColumn<QString>("programExtra");
        QTest::addColumn<QString>("serviceExtra");
        QTest::newRow("another key") << u"Not-The-Key"_s << QString() << QString();
        // In this row and the next the key itself is right, so the extra argument alone causes the
        // failure.
        QTest::newRow("extra argument differs") << kServiceKey << u"SITE-8"_s << u"SITE-7"_s;
        QTest::newRow("extra argument missing") << kServiceKey << QString() << u"SITE-7"_s;
    }
    void wrongKeyFailsToConnect() {
        QFETCH(QString, programKey);
        QFETCH(QString, programExtra);
        QFETCH(QString, serviceExtra);
        RemoteSuite suite{SuiteFixture::Engine::SQLite};
        suite.fixture.exec(u"INSERT INTO FNC01 VALUES ('RV40613_1', '應收查詢')"_s);
        // start succeeds even with a wrong program key, since the service never sees that file.
        // The mismatch shows only in OpenConnection.
        QVERIFY(suite.start(programKey, programExtra, serviceExtra));

        QVERIFY(!OpenConnection());
        // Exactly one message: the failure is reported once, not again by each layer it passes
        // through.
        QCOMPARE(messages_->shown.size(), 1);
        QVERIFY2(messages_->shown.first().text.startsWith(u"連線失敗！"_s),
                 qPrintable(messages_->shown.first().text));
        QCOMPARE(messages_->shown.first().caption, u"檢查"_s);
    }
};

QTEST_GUILESS_MAIN(TestRemoteRoad)
#include "tst_remote_road.moc"
