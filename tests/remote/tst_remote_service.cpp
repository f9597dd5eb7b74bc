/*
 * Tests the data service from its client's side: rows and types over both schemes, refusals,
 * logging, size limit, concurrency, certificates, timeouts and start-up failures. Most tests start
 * a service of their own on a fresh fixture, send signed SQL through RemoteObject and compare the
 * result set or the DbError text. Client settings come from environment variables, so ScopedEnv
 * sets them around the calls concerned. The start-up failures run the service to its end instead
 * and read its exit code and log.
 */
#include "platform/db_client/db_error.h"
#include "platform/remote/remote_object.h"
#include "tests/remote/remote_test_support.h"
#include "tests/remote/served_suite.h"
#include "tests/support/service_process.h"
#include "tests/support/suite_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using remotetest::ErrorOf;
using remotetest::kClass;
using remotetest::kKey;
using remotetest::ServedSuite;
using remotetest::Signed;

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; the tests pass
    // literals.
    ScopedEnv(const char *name, const QString &value) : name_(name), old_(qgetenv(name)) {
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnv() {
        // qgetenv gives a null array for an unset variable and a merely empty one for a variable
        // set to nothing. Testing for null therefore restores either state exactly.
        if (old_.isNull())
            qunsetenv(name_);
        else
            qputenv(name_, old_);
    }

private:
    const char *name_;
    QByteArray old_;
};

} // namespace

class TestRemoteService : public QObject {
    Q_OBJECT
    QTemporaryDir certDir_;
    remotetest::Certificate cert_;
    bool haveCert_ = false;

    QStringList httpsOptions() const {
        return {u"--cert"_s, cert_.certFile, u"--cert-key"_s, cert_.keyFile};
    }

private slots:
    void initTestCase() {
        QString error;
        // Made once for all tests, since generating an RSA key takes time. A failure is no test
        // failure: it leaves haveCert_ false, and the https cases skip themselves.
        haveCert_ = remotetest::MakeCertificate(certDir_.path(), &cert_, &error);
        if (!haveCert_)
            qWarning("https cases will be skipped: %s", qPrintable(error));
    }

    // Column order, Nulls, numbers and texts as the database holds them, and the exact count,
    // over both schemes and both engines.
    void signedQueryReturnsTheRows_data() {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("secure");
        QTest::newRow("sqlite http") << int(SuiteFixture::Engine::SQLite) << false;
        QTest::newRow("sqlite https") << int(SuiteFixture::Engine::SQLite) << true;
        QTest::newRow("postgresql http") << int(SuiteFixture::Engine::PostgreSQL) << false;
        QTest::newRow("postgresql https") << int(SuiteFixture::Engine::PostgreSQL) << true;
    }
    void signedQueryReturnsTheRows() {
        QFETCH(int, engine);
        QFETCH(bool, secure);
        ServedSuite suite{SuiteFixture::Engine(engine)};
        if (!suite.fixture.isReady())
            QSKIP(qPrintable(suite.fixture.reason()));
        if (secure && !haveCert_)
            QSKIP("no openssl to make a certificate");
        remotetest::AddFeeLines(suite.fixture);
        // The client checks the service's certificate against this file. The certificate is
        // self-signed, so it serves as its own authority.
        ScopedEnv ca("RV40613_REMOTE_CA", secure ? cert_.certFile : QString());
        QVERIFY(suite.start(secure ? httpsOptions() : QStringList()));
        QCOMPARE(suite.service.Address().startsWith(secure ? u"https://"_s : u"http://"_s), true);

        // The columns are asked for in another order than the table has them. DISC_AMT comes
        // before FEE_AMT here, so the 1200 of S001 must arrive at index 5.
        auto rows = suite.query(u"select STUD_NO, FEE_WAY, CLASS_NO, FEE_KIND, DISC_AMT, FEE_AMT"
                                " from RVT08 where BRANCH = 'B1' order by STUD_NO"_s);
        // The count covers the whole result before any MoveNext; the B2 line is filtered out.
        QCOMPARE(rows->RecordCount(), 3L);
        QVERIFY_THROWS_EXCEPTION(DbError, rows->Value(6)); // six columns, no more
        QCOMPARE(rows->Value(0).toString(), u"S001"_s);
        QCOMPARE(rows->Value(1).toString(), u"1"_s);
        QCOMPARE(rows->Value(2).toString(), u"甲班"_s);
        QCOMPARE(rows->Value(5).toDouble(), 1200.0);
        rows->MoveNext();
        QCOMPARE(rows->Value(0).toString(), u"S002"_s);
        // An invalid QVariant stands for Null, which keeps it apart from an empty text or a zero.
        QVERIFY(!rows->Value(1).isValid()); // Null FEE_WAY
        QVERIFY(!rows->Value(4).isValid()); // Null DISC_AMT
        QCOMPARE(rows->Value(5).toDouble(), 800.5);
        rows->MoveNext();
        QCOMPARE(rows->Value(2).toString(), u"乙班"_s);
        QVERIFY(!rows->Value(3).isValid());
        QCOMPARE(rows->Value(4).toDouble(), 0.0);
        rows->MoveNext();
        // The third MoveNext steps past the last of three rows, and only then is Eof reached.
        QVERIFY(rows->Eof());

        QCOMPARE(suite.query(u"select Count(*) from RVT08"_s)->Value(0).toLongLong(), 4LL);
        // No matching row is still a success: an empty result set comes back, not an error.
        QCOMPARE(suite.query(u"select STUD_NO from RVT08 where BRANCH = 'XX'"_s)->RecordCount(),
                 0L);
        QCOMPARE(RemoteObject::Create(kClass, suite.service.Address())->ConcatOperator(), u"||"_s);
    }

    // Each refusal comes back as DbError with the service's or the database's text.
    void refusedRequests_data() {
        QTest::addColumn<QString>("keyExtra");  // the service's key file, line 2
        QTest::addColumn<QString>("text");      // what is sent, "@" standing for a good signature
        QTest::addColumn<QString>("sentExtra"); // "-" for none
        QTest::addColumn<QString>("expected");
        const QString select = u"select STUD_NO from RVT08"_s;
        // Ten digits stand where Signed puts the signature, so the text does carry one, but a
        // false one. The next row has none and gets a different message.
        QTest::newRow("wrong signature")
            << QString() << u"0123456789"_s + select << u"-"_s << u"簽章不符"_s;
        QTest::newRow("missing signature") << QString() << select << u"-"_s << u"沒有簽章"_s;
        // A properly computed signature under a foreign key gets the same answer as an invented
        // one.
        QTest::newRow("signed under another key")
            << QString() << Signed(select, u"another key"_s) << u"-"_s << u"簽章不符"_s;
        // The signature is good in this row and the next, so the refusal comes from the extra
        // argument alone. Leaving it out and sending a wrong one give the same text.
        QTest::newRow("extra argument missing")
            << u"ARG-2"_s << u"@"_s + select << u"-"_s << u"附加參數不符"_s;
        QTest::newRow("extra argument wrong")
            << u"ARG-2"_s << u"@"_s + select << u"ARG-3"_s << u"附加參數不符"_s;
        // Correctly signed, so this shows that a valid signature alone does not let a changing
        // statement through.
        QTest::newRow("delete") << QString() << u"@delete from RVT08"_s << u"-"_s
                                << u"只執行 SELECT"_s;
        // It begins with select, so looking at the first word would not be enough to refuse it.
        QTest::newRow("select then delete")
            << QString() << u"@select 1; delete from RVT08"_s << u"-"_s << u"單一的 SELECT"_s;
        // This one passes the service's own checks. The column name expected in the error comes
        // from the database's message.
        QTest::newRow("database refuses")
            << QString() << u"@select NO_SUCH_COLUMN from RVT08"_s << u"-"_s << u"NO_SUCH_COLUMN"_s;
    }
    void refusedRequests() {
        QFETCH(QString, keyExtra);
        QFETCH(QString, text);
        QFETCH(QString, sentExtra);
        QFETCH(QString, expected);
        ServedSuite suite{SuiteFixture::Engine::SQLite};
        remotetest::AddFeeLines(suite.fixture);
        QVERIFY(suite.start({}, keyExtra));
        // "@delete from RVT08" loses its marker and is signed with the service's key. Texts
        // without the marker go out exactly as the row gives them.
        if (text.startsWith(u'@'))
            text = Signed(text.mid(1), kKey);
        // suite.query would sign the text again and add the service's own extra argument, so the
        // request is made directly.
        auto object = RemoteObject::Create(kClass, suite.service.Address());
        const QString error = ErrorOf([&] {
            if (sentExtra == u"-"_s)
                object->Qry_Data(text);
            else
                object->Qry_Data(text, sentExtra);
        });
        QVERIFY2(error.contains(expected), qPrintable(error));
        // Nothing was changed, and the service still serves good requests.
        QCOMPARE(suite.query(u"select Count(*) from RVT08"_s)->Value(0).toLongLong(), 4LL);
    }

    void extraArgumentAccepted() {
        ServedSuite suite{SuiteFixture::Engine::SQLite};
        remotetest::AddFeeLines(suite.fixture);
        QVERIFY(suite.start({}, u"ARG-2"_s));
        QString text = Signed(u"select STUD_NO from RVT08 where BRANCH = 'B2'"_s, kKey);
        QString extra = u"ARG-2"_s;
        // Sends the extra argument explicitly, as the counterpart to the two ARG-2 refusals above.
        auto rows = RemoteObject::Create(kClass, suite.service.Address())->Qry_Data(text, extra);
        QCOMPARE(rows->RecordCount(), 1L);
        QCOMPARE(rows->Value(0).toString(), u"S900"_s);
    }

    // The log says what happened to each request and never holds the key or a signature.
    void logsOneLinePerRequest() {
        ServedSuite suite{SuiteFixture::Engine::SQLite};
        remotetest::AddFeeLines(suite.fixture);
        QVERIFY(suite.start());
        const QString sql = u"select STUD_NO from RVT08"_s;
        suite.query(sql);
        QString wrong = u"0000000000"_s + sql;
        ErrorOf([&] { RemoteObject::Create(kClass, suite.service.Address())->Qry_Data(wrong); });
        // The service is stopped before its log is read, so that both requests have been dealt
        // with by then.
        suite.service.Stop();
        const QString log = suite.service.Log();
        // The unfiltered select returns all four fee lines, hence rows=4. The request with the
        // false signature is logged as 403.
        QVERIFY2(log.contains(QRegularExpression(u"Qry_Data 200 rows=4 "_s)), qPrintable(log));
        QVERIFY2(log.contains(u"Qry_Data 403"_s), qPrintable(log));
        QVERIFY(!log.contains(kKey));
        // Signed puts the signature first, so the leftmost ten characters belong to it and not to
        // the SQL, which may appear in the log.
        QVERIFY(!log.contains(Signed(sql, kKey).left(10)));
    }

    void oversizedRequestRefused() {
        ServedSuite suite{SuiteFixture::Engine::SQLite};
        QVERIFY(suite.start({u"--max-request"_s, u"2048"_s}));
        // 8 characters before the filler, 4000 in it and 1 after make 4009, well over the limit of
        // 2048 even before the signature is added.
        const QString sql = u"select '"_s + QString(4000, u'x') + u"'"_s;
        const QString error = ErrorOf([&] { suite.query(sql); });
        QVERIFY2(error.contains(u"查詢太大"_s), qPrintable(error));
    }

    // Several programs at once, each request on its own database connection.
    void servesConcurrentClients() {
        ServedSuite suite{SuiteFixture::Engine::SQLite};
        remotetest::AddFeeLines(suite.fixture);
        QVERIFY(suite.start());
        const QString address = suite.service.Address();
        // Six threads add to this counter, so it has to be atomic.
        std::atomic<int> good{0};
        std::vector<std::thread> clients;
        for (int c = 0; c < 6; ++c) {
            // The address is copied into each thread. The counter is shared by reference, which
            // holds because the threads are joined before it goes out of scope.
            clients.emplace_back([&good, address] {
                for (int q = 0; q < 5; ++q) {
                    QString text = Signed(u"select * from RVT08 where BRANCH = 'B1'"_s, kKey);
                    // An exception leaving a thread would end the whole process. A refused query
                    // is left uncounted instead and shows up in the total.
                    try {
                        if (RemoteObject::Create(kClass, address)->Qry_Data(text)->RecordCount() ==
                            3)
                            ++good;
                    } catch (const DbError &) {
                    }
                }
            });
        }
        // Joined before the check, since QCOMPARE returns on failure and destroying a thread that
        // is still joinable ends the program.
        for (std::thread &client : clients)
            client.join();
        // Six clients with five queries each: 30 only if every one of them got its three rows.
        QCOMPARE(good.load(), 30);
    }

    void httpsVerifiesTheCertificate() {
        if (!haveCert_)
            QSKIP("no openssl to make a certificate");
        ServedSuite suite{SuiteFixture::Engine::SQLite};
        QVERIFY(suite.start(httpsOptions()));
        // Overrides a value the caller's environment may hold. With no authority named, the
        // self-signed certificate has to be rejected.
        ScopedEnv noCa("RV40613_REMOTE_CA", QString());
        const QString error = ErrorOf([&] { suite.query(u"select 1"_s); });
        QVERIFY2(error.contains(u"憑證驗證失敗"_s), qPrintable(error));
        // Now the variable names a file that does not exist, and the error must point to the
        // setting instead. The two objects are destroyed in reverse order, so the value from
        // before the test comes back last.
        ScopedEnv missingCa("RV40613_REMOTE_CA", certDir_.filePath(u"none.crt"_s));
        QVERIFY(ErrorOf([&] { suite.query(u"select 1"_s); }).contains(u"RV40613_REMOTE_CA"_s));
    }

    // Nothing listening, and a server that accepts but never answers: a clear error, well within
    // the configured time rather than the default half minute.
    void unreachableOrSilentServiceFails_data() {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing listens") << false << u"無法連線到遠端資料服務"_s;
        QTest::newRow("never answers") << true << u"沒有回應"_s;
    }
    void unreachableOrSilentServiceFails() {
        QFETCH(bool, silent);
        QFETCH(QString, expected);
        QTcpServer mute; // no event loop runs: connections wait in the backlog, unanswered
        int port = remotetest::ClosedPort();
        if (silent) {
            // The system completes the connection for a listening socket by itself. The client
            // therefore connects and then waits for an answer, which tells this case apart from a
            // refused connection.
            QVERIFY(mute.listen(QHostAddress::LocalHost, 0));
            port = mute.serverPort();
        }
        // Also shows that a fraction of a second is accepted.
        ScopedEnv timeout("RV40613_REMOTE_TIMEOUT", u"1.5"_s);
        QElapsedTimer clock;
        clock.start();
        const QString error = ErrorOf([&] {
            QString text = Signed(u"select 1"_s, kKey);
            // The upper-case scheme is deliberate: it must be accepted like http.
            RemoteObject::Create(kClass, u"HTTP://127.0.0.1:%1"_s.arg(port))->Qry_Data(text);
        });
        QVERIFY2(error.contains(expected), qPrintable(error));
        // The error has to name the host and port that were tried.
        QVERIFY2(error.contains(u"127.0.0.1:%1"_s.arg(port)), qPrintable(error));
        // Ten times the timeout leaves room for a slow machine, yet stays below the default.
        QVERIFY(clock.elapsed() < 15000);
    }

    void badAddressOrSettingRefused_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("timeout");
        QTest::addColumn<QString>("expected");
        // A local database's connection text, which is no URL for the service.
        QTest::newRow("not a web address")
            << u"Provider=SQLite;Data Source=x"_s << QString() << u"位址"_s;
        // A well-formed URL with a port, so only its scheme can be the reason for the refusal.
        QTest::newRow("ftp") << u"ftp://127.0.0.1:21"_s << QString() << u"位址"_s;
        // The address is acceptable here, which leaves the timeout that is not a number as the
        // only cause.
        QTest::newRow("bad timeout")
            << u"http://127.0.0.1:1"_s << u"soon"_s << u"RV40613_REMOTE_TIMEOUT"_s;
    }
    void badAddressOrSettingRefused() {
        QFETCH(QString, address);
        QFETCH(QString, timeout);
        QFETCH(QString, expected);
        ScopedEnv setting("RV40613_REMOTE_TIMEOUT", timeout);
        // Only Create is called: address and timeout are checked there, before any request is
        // made.
        const QString error = ErrorOf([&] { RemoteObject::Create(kClass, address); });
        QVERIFY2(error.contains(expected), qPrintable(error));
    }

    // A service that cannot work says why and ends with a failure, without showing a password.
    void badConfigurationEndsTheService_data() {
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("keyFile");
        QTest::addColumn<QString>("expected");
        // Each row spoils one thing and keeps the rest usable. Here the database is fine and only
        // the key file is absent.
        QTest::newRow("no key file")
            << u"Provider=SQLite;Data Source=:memory:"_s << false << u"金鑰檔"_s;
        QTest::newRow("no database text") << QString() << true << u"RV40613_SERVICE_DB"_s;
        QTest::newRow("database file missing")
            << u"Provider=SQLite;Data Source=/nonexistent/suite.sqlite"_s << true
            << u"suite.sqlite"_s;
        // ClosedPort supplies a port without a listener, so opening the database fails. The
        // password is there for the last check of the test.
        QTest::newRow("server not there")
            << u"Provider=PostgreSQL;Server=127.0.0.1;Port=%1;Database=x;User ID=u;"
               "Password=Sec7etPw"_s.arg(remotetest::ClosedPort())
            << true << u"無法開啟資料庫"_s;
    }
    void badConfigurationEndsTheService() {
        QFETCH(QString, database);
        QFETCH(bool, keyFile);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // The path is passed to the service in every row, but the file exists only when the row
        // asks for it.
        const QString key = dir.filePath(u"Enc.rpt"_s);
        if (keyFile)
            remotetest::WriteKeyFile(key, kKey);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A value inherited from the caller would give the row without a database text one after
        // all.
        environment.remove(u"RV40613_SERVICE_DB"_s);
        if (!database.isEmpty())
            environment.insert(u"RV40613_SERVICE_DB"_s, database);
        QString log;
        // Port 0 lets the system choose, so a port already in use cannot be what ends the service.
        const int code = ServiceProcess::RunToEnd(
            environment, {u"--key-file"_s, key, u"--port"_s, u"0"_s}, &log);
        QVERIFY(code != 0);
        QVERIFY2(log.contains(expected), qPrintable(log));
        // Checked in every row, though only the PostgreSQL one carries this password.
        QVERIFY(!log.contains(u"Sec7etPw"_s));
    }
};

QTEST_GUILESS_MAIN(TestRemoteService)
#include "tst_remote_service.moc"
