#include "data_access/receivables/receivables_statement.h"
#include "platform/db_client/db_connection.h"
#include "platform/db_client/db_error.h"
#include "tests/remote/remote_test_support.h"
#include "tests/remote/served_suite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <sys/socket.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using remotetest::ErrorOf;
using remotetest::ServedSuite;

namespace {

const QString kQryData = u"/QEL_v04.clsQEL_v04/Qry_Data"_s;

// The fixture database's name, from its connection text.
QString DatabaseName(const SuiteFixture &fixture) {
    const QRegularExpression name(u"Database=([^;]*)"_s, QRegularExpression::CaseInsensitiveOption);
    return name.match(fixture.connectionText()).captured(1);
}

qlonglong Count(SuiteFixture &fixture, const QString &sql) {
    QSqlQuery query(fixture.database());
    if (!query.exec(sql) || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

// Nothing of a hostile request was left behind: the fee lines, no new table, and the fixture's
// own session is still alive.
void VerifyUnchanged(SuiteFixture &fixture) {
    QCOMPARE(Count(fixture, u"select count(*) from RVT08"_s), 4LL);
    QCOMPARE(Count(fixture, u"select count(*) from pg_class where relname in ('t', 'copy8')"_s),
             0LL);
}

// The request line and headers of a Qry_Data call.
QByteArray PostHead(const QByteArray &headers) {
    return "POST " + kQryData.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

} // namespace

// The service under attack: hostile statements, hostile HTTP, slow and idle clients, large
// results, a database role that could write, a database that reads backslashes in literals.
class TestServiceHardening : public QObject {
    Q_OBJECT

private slots:
    // Signed, so only the service's own walls stand between them and the database.
    void hostileStatementsChangeNothing_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mixed quoting script")
            << u"select E'\\'' , '\\' ; commit; begin read write; create table t(x text);"
               " insert into t values ('x'); commit ; select E'\\''"_s
            << u"單一的 SELECT"_s;
        QTest::newRow("second statement") << u"select 1; delete from RVT08"_s << u"單一的 SELECT"_s;
        QTest::newRow("read-write transaction")
            << u"select 1; commit; begin read write; delete from RVT08; commit"_s
            << u"單一的 SELECT"_s;
        QTest::newRow("end other sessions")
            << u"select pg_terminate_backend(pid) from pg_stat_activity"_s
            << u"pg_terminate_backend"_s;
        QTest::newRow("advisory lock") << u"select pg_advisory_lock(42)"_s << u"pg_advisory_lock"_s;
        QTest::newRow("notify") << u"select pg_notify('c', 'x')"_s << u"pg_notify"_s;
        QTest::newRow("server file")
            << u"select pg_read_file('/etc/passwd')"_s << u"pg_read_file"_s;
        QTest::newRow("large object") << u"select lo_import('/etc/passwd')"_s << u"lo_import"_s;
        QTest::newRow("setting off")
            << u"select set_config('standard_conforming_strings', 'off', false)"_s
            << u"set_config"_s;
        QTest::newRow("select into") << u"select * into COPY8 from RVT08"_s << u"INTO"_s;
        QTest::newRow("cross join above the result limit")
            << u"select a.x, b.x from generate_series(1, 1001) a(x), generate_series(1, 1000) b(x)"_s
            << u"查詢結果太大"_s;
    }
    void hostileStatementsChangeNothing() {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        ServedSuite suite{SuiteFixture::Engine::PostgreSQL};
        if (!suite.fixture.isReady())
            QSKIP(qPrintable(suite.fixture.reason()));
        remotetest::AddFeeLines(suite.fixture);
        QVERIFY(suite.start());
        const QString error = ErrorOf([&] { suite.query(sql); });
        QVERIFY2(error.contains(expected), qPrintable(error));
        VerifyUnchanged(suite.fixture);
        QCOMPARE(suite.query(u"select count(*) from RVT08"_s)->Value(0).toLongLong(), 4LL);
    }

    // Each wall under the guard holds alone: one statement per call, the read-only transaction
    // (even for a role that could write), and the functions the role may not execute.
    void databaseWallsHoldWithoutTheGuard_data() {
        QTest::addColumn<bool>("reader");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two statements")
            << false << u"select 1; delete from RVT08"_s << u"multiple commands"_s;
        QTest::newRow("two statements on the program's road")
            << false << u"@select 1; delete from RVT08"_s << u"multiple commands"_s;
        QTest::newRow("mixed quoting script")
            << false
            << u"select E'\\'' , '\\' ; commit; begin read write; create table t(x text);"
               " commit ; select E'\\''"_s
            << u"multiple commands"_s;
        QTest::newRow("write through a CTE")
            << false << u"with d as (delete from RVT08 returning 1) select count(*) from d"_s
            << u"read-only transaction"_s;
        QTest::newRow("read-write inside")
            << false << u"select set_config('transaction_read_only', 'off', false)"_s
            << u"read-write"_s;
        QTest::newRow("advisory lock")
            << true << u"select pg_advisory_lock(42)"_s << u"permission denied"_s;
        QTest::newRow("notify") << true << u"select pg_notify('c', 'x')"_s
                                << u"permission denied"_s;
        QTest::newRow("end a session")
            << true << u"select pg_terminate_backend(pg_backend_pid())"_s << u"permission denied"_s;
    }
    void databaseWallsHoldWithoutTheGuard() {
        QFETCH(bool, reader);
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        SuiteFixture fixture{SuiteFixture::Engine::PostgreSQL};
        if (!fixture.isReady())
            QSKIP(qPrintable(fixture.reason()));
        remotetest::AddFeeLines(fixture);
        DbConnection connection;
        connection.Open(reader ? ServiceProcess::ReaderConnectionText(fixture.connectionText())
                               : fixture.connectionText());
        // "@": through the program's own call, which has no transaction of its own.
        const QString error = ErrorOf([&] {
            if (sql.startsWith(u'@'))
                connection.OpenStatic(sql.mid(1));
            else
                connection.OpenStaticInReadOnlyTransaction(sql, ResultLimits());
        });
        QVERIFY2(error.contains(expected), qPrintable(error));
        VerifyUnchanged(fixture);
    }

    // What a statement changes in its session ends with it: the next one on the same connection
    // starts from the settings the connection was opened with.
    void sessionIsResetBetweenStatements() {
        SuiteFixture fixture{SuiteFixture::Engine::PostgreSQL};
        if (!fixture.isReady())
            QSKIP(qPrintable(fixture.reason()));
        DbConnection connection;
        connection.Open(fixture.connectionText());
        connection.OpenStaticInReadOnlyTransaction(
            u"select set_config('standard_conforming_strings', 'off', false),"
            " set_config('statement_timeout', '0', false)"_s,
            ResultLimits());
        auto rows = connection.OpenStaticInReadOnlyTransaction(
            u"select current_setting('standard_conforming_strings'),"
            " current_setting('transaction_read_only')"_s,
            ResultLimits());
        QCOMPARE(rows->Value(0).toString(), u"on"_s);
        QCOMPARE(rows->Value(1).toString(), u"on"_s);
    }

    // With standard_conforming_strings off in the database, a backslash in the class list would
    // end its literal early and the student number would become SQL of its own: every branch.
    // Both roads set it on for their sessions; the service's guard refuses the text besides.
    void criteriaCannotRewriteTheStatement() {
        ServedSuite suite{SuiteFixture::Engine::PostgreSQL};
        if (!suite.fixture.isReady())
            QSKIP(qPrintable(suite.fixture.reason()));
        remotetest::AddFeeLines(suite.fixture);
        suite.fixture.exec(u"ALTER DATABASE %1 SET standard_conforming_strings = off"_s.arg(
            DatabaseName(suite.fixture)));
        const QString plain = ReceivablesStatement({}, ReportByClass, u"B1"_s, u"||"_s);
        const QString keys = plain.mid(plain.indexOf(u" GROUP BY "_s));
        QueryCriteria criteria;
        criteria.classKeys = u"x\\"_s;
        criteria.studentNo = u") OR 1=1"_s + keys + u" --"_s;
        const QString sql = ReceivablesStatement(criteria, ReportByClass, u"B1"_s, u"||"_s);

        // The fault this guards against: a session under the database's own setting.
        {
            QSqlDatabase witness = QSqlDatabase::cloneDatabase(suite.fixture.database(), u"w"_s);
            QVERIFY(witness.open());
            QSqlQuery query(witness);
            QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
            int rows = 0;
            while (query.next())
                ++rows;
            QCOMPARE(rows, 4);
        }
        QSqlDatabase::removeDatabase(u"w"_s);

        DbConnection direct;
        DbConnection::Options options;
        options.readOnly = true;
        direct.Open(suite.fixture.connectionText(), QString(), options);
        QCOMPARE(direct.OpenStatic(sql)->RecordCount(), 0L); // no such class, no such student

        QVERIFY(suite.start());
        QVERIFY(ErrorOf([&] { suite.query(sql); }).contains(u"單一的 SELECT"_s));
        const QString setting = u"select current_setting('standard_conforming_strings')"_s;
        QCOMPARE(suite.query(setting)->Value(0).toString(), u"on"_s);
    }

    // HTTP that is too large, lacks a length, or is no HTTP at all: answered at once.
    void hostileHttpAnsweredAtOnce_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::newRow("declared length of a terabyte")
            << PostHead("Content-Length: 1000000000000\r\n") << 413;
        QTest::newRow("no length") << PostHead(QByteArray()) << 411;
        QTest::newRow("unknown method")
            << QByteArray("GET /a/b/c HTTP/1.1\r\nHost: x\r\n\r\n") << 404;
        // The server may answer 400 or just close; either way nothing reaches the service.
        QTest::newRow("not http") << QByteArray("GARBAGE\r\n\r\n") << 400;
    }
    void hostileHttpAnsweredAtOnce() {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        ServedSuite suite{SuiteFixture::Engine::SQLite};
        QVERIFY(suite.start());
        QElapsedTimer clock;
        clock.start();
        const remotetest::RawAnswer answer = remotetest::SendRaw(suite.port(), request, 5000);
        QVERIFY2(answer.status == status || (status == 400 && answer.status == 0),
                 qPrintable(QString::number(answer.status)));
        QVERIFY(answer.closed);
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(suite.query(u"select 1"_s)->RecordCount() == 1);
        suite.service.Stop();
        if (status == 400) // no request reached the service: the peer is still logged
            QVERIFY2(suite.service.Log().contains(u"127.0.0.1:"_s),
                     qPrintable(suite.service.Log()));
    }

    // A chunked body has no declared length; it is refused once it passes the limit, long
    // before the client has sent it all.
    void chunkedBodyPastTheLimitRefused() {
        ServedSuite suite{SuiteFixture::Engine::SQLite};
        QVERIFY(suite.start());
        const int socket = remotetest::ConnectFrom("127.0.0.1", suite.port());
        QVERIFY(socket >= 0);
        const QByteArray head = PostHead("Transfer-Encoding: chunked\r\n");
        ::send(socket, head.constData(), size_t(head.size()), MSG_NOSIGNAL);
        const QByteArray chunk = "10000\r\n" + QByteArray(0x10000, 'x') + "\r\n";
        qint64 sent = 0;
        while (sent < (qint64(64) << 20)) { // 64 MiB at most
            if (::send(socket, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL) < 0)
                break;
            sent += chunk.size();
            char buffer[512];
            const ssize_t got = ::recv(socket, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                QVERIFY2(QByteArray(buffer, int(got)).startsWith("HTTP/1.1 413"), buffer);
                break;
            }
        }
        remotetest::CloseSocket(socket);
        QVERIFY2(sent < (qint64(16) << 20), qPrintable(QString::number(sent)));
    }

    // Eight clients sending a request a byte a second and a hundred silent ones, from other
    // addresses, tie up nothing: a normal request is answered within a second. The deadline
    // then closes them all.
    void slowAndIdleClientsDoNotStall() {
        ServedSuite suite{SuiteFixture::Engine::SQLite};
        remotetest::AddFeeLines(suite.fixture);
        QVERIFY(suite.start({u"--request-deadline"_s, u"2"_s, u"--idle-timeout"_s, u"30"_s}));
        std::vector<int> idle;
        for (int i = 0; i < 100; ++i)
            idle.push_back(
                remotetest::ConnectFrom(i % 2 ? "127.0.0.2" : "127.0.0.3", suite.port()));
        std::vector<int> slow;
        for (int i = 0; i < 8; ++i)
            slow.push_back(remotetest::ConnectFrom("127.0.0.4", suite.port()));
        std::vector<int> all = idle;
        all.insert(all.end(), slow.begin(), slow.end());
        for (const int socket : all)
            QVERIFY(socket >= 0);
        std::atomic<bool> stop{false};
        std::thread trickle([&slow, &stop] {
            const QByteArray request = PostHead("Content-Length: 100\r\n");
            for (int i = 0; i < 4 && !stop; ++i) { // a byte a second, four seconds at most
                for (const int socket : slow)
                    ::send(socket, request.constData() + i, 1, MSG_NOSIGNAL);
                for (int wait = 0; wait < 10 && !stop; ++wait)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        QTest::qWait(200);
        QElapsedTimer clock;
        clock.start();
        const long rows = suite.query(u"select * from RVT08"_s)->RecordCount();
        const qint64 answeredMs = clock.elapsed();
        QCOMPARE(rows, 4L);
        QVERIFY2(answeredMs < 1000, qPrintable(QString::number(answeredMs)));

        for (const int socket : all)
            QVERIFY(remotetest::ClosedByServer(socket, 4000));
        stop = true;
        trickle.join();
        for (const int socket : all)
            remotetest::CloseSocket(socket);
        suite.service.Stop();
        QVERIFY(suite.service.Log().contains(u"127.0.0.4:"_s));
        QVERIFY(suite.service.Log().contains(u"no whole request within 2 s"_s));
    }

    // Four large results at once are each refused at the limit, and the service's memory grows
    // by no more than a few limits' worth.
    void largeResultsRefusedWithBoundedMemory() {
        ServedSuite suite{SuiteFixture::Engine::PostgreSQL};
        if (!suite.fixture.isReady())
            QSKIP(qPrintable(suite.fixture.reason()));
        constexpr long kLimitMiB = 32;
        QVERIFY(suite.start({u"--max-result-bytes"_s, QString::number(kLimitMiB << 20)}));
        const long before = suite.service.MemoryKiB();
        std::atomic<int> refused{0};
        std::vector<std::thread> clients;
        for (int c = 0; c < 4; ++c) {
            clients.emplace_back([&suite, &refused] {
                const QString error = ErrorOf([&] {
                    suite.query(u"select a.x, md5(a.x || '-' || b.x) from generate_series(1, 2000)"
                                " a(x), generate_series(1, 2000) b(x)"_s);
                });
                if (error.contains(u"查詢結果太大"_s))
                    ++refused;
            });
        }
        for (std::thread &client : clients)
            client.join();
        QCOMPARE(refused.load(), 4);
        const long grownMiB = (suite.service.PeakMemoryKiB() - before) / 1024;
        QVERIFY2(grownMiB < 4 * 3 * kLimitMiB, qPrintable(QString::number(grownMiB)));
    }

    // A service that would be a hole ends at once and says why.
    void refusesToStart_data() {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("keyLine");
        QTest::addColumn<QString>("role"); // "owner", "superuser", "writer", or "" for the reader
        QTest::addColumn<QString>("expected");
        const int sqlite = int(SuiteFixture::Engine::SQLite);
        const int postgres = int(SuiteFixture::Engine::PostgreSQL);
        QTest::newRow("empty key file") << sqlite << QString() << QString() << u"是空的"_s;
        QTest::newRow("key of spaces") << sqlite << u"     "_s << QString() << u"是空的"_s;
        QTest::newRow("superuser")
            << postgres << remotetest::kKey << u"superuser"_s << u"超級使用者"_s;
        QTest::newRow("owner of the tables")
            << postgres << remotetest::kKey << u"owner"_s << u"擁有"_s;
        QTest::newRow("may write a table")
            << postgres << remotetest::kKey << u"writer"_s << u"可以寫入"_s;
    }
    void refusesToStart() {
        QFETCH(int, engine);
        QFETCH(QString, keyLine);
        QFETCH(QString, role);
        QFETCH(QString, expected);
        SuiteFixture fixture{SuiteFixture::Engine(engine)};
        if (!fixture.isReady())
            QSKIP(qPrintable(fixture.reason()));
        QString database = ServiceProcess::ReaderConnectionText(fixture.connectionText());
        if (role == u"owner"_s)
            database = fixture.connectionText();
        if (role == u"superuser"_s)
            database.replace(u"User ID=rvreader"_s, u"User ID=postgres"_s);
        if (role == u"writer"_s)
            fixture.exec(u"GRANT INSERT ON RVT08 TO rvreader"_s);
        const QString key = QDir(fixture.folder()).filePath(u"Enc.rpt"_s);
        remotetest::WriteKeyFile(key, keyLine);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"RV40613_SERVICE_DB"_s, database);
        QString log;
        const int code = ServiceProcess::RunToEnd(
            environment, {u"--key-file"_s, key, u"--port"_s, u"0"_s}, &log);
        QVERIFY(code != 0);
        QVERIFY2(log.contains(expected), qPrintable(log));
        QVERIFY(!log.contains(u"listening"_s));
    }

    // The client learns that the database did not open; where it is and who logs in stays in
    // the service's log.
    void databaseFailureDetailsStayInTheLog() {
        ServedSuite suite{SuiteFixture::Engine::SQLite};
        QVERIFY(suite.start());
        const QString file = QDir(suite.fixture.folder()).filePath(u"suite.sqlite"_s);
        QVERIFY(QFile::rename(file, file + u".away"_s));
        const QString error = ErrorOf([&] { suite.query(u"select 1"_s); });
        QCOMPARE(error, u"無法開啟資料庫連線"_s);
        suite.service.Stop();
        QVERIFY2(suite.service.Log().contains(u"suite.sqlite"_s), qPrintable(suite.service.Log()));
    }

    // A client's control characters cannot forge or hide log lines.
    void logEscapesControlCharacters() {
        ServedSuite suite{SuiteFixture::Engine::SQLite};
        QVERIFY(suite.start());
        remotetest::SendRaw(
            suite.port(), "GET /a/%1b[2J%0dFAKE/ConcatOperator HTTP/1.1\r\nHost: x\r\n\r\n", 2000);
        remotetest::SendRaw(suite.port(), "GET /%1b%0d%0a%7f HTTP/1.1\r\nHost: x\r\n\r\n", 2000);
        suite.service.Stop();
        const QString log = suite.service.Log();
        QVERIFY2(log.contains(u"\\x1b[2J\\x0dFAKE"_s), qPrintable(log));
        QVERIFY2(log.contains(u"\\x1b\\x0d\\x0a\\x7f"_s), qPrintable(log));
        QVERIFY(!log.contains(QChar(0x1b)) && !log.contains(u'\r') && !log.contains(QChar(0x7f)));
    }
};

QTEST_GUILESS_MAIN(TestServiceHardening)
#include "tst_service_hardening.moc"
