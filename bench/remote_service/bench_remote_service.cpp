// The remote data service under load: 32 clients at once, each sending the program's everyday
// statements one after another (the connection test, the permission check, one student's
// receivables), each request on a connection of its own as the program makes them. The baseline
// is the same statements run by the database's own command-line client, 32 sessions at once,
// measured in the same run. Reports requests per second and the 99th percentile of the time
// one request takes.
#include "data_access/program_names.h"
#include "data_access/receivables/receivables_statement.h"
#include "data_access/signing.h"
#include "platform/db_client/connection_text.h"
#include "platform/db_client/db_error.h"
#include "platform/remote/remote_object.h"
#include "tests/support/scratch_postgres.h"
#include "tests/support/service_process.h"
#include "tools/sample_db/sample_generator.h"
#include "tools/sample_db/suite_schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Both sides of the comparison take their load from this count and the next, so a full run gives
// 32 x 300 = 9600 timings on either side.
constexpr int kClients = 32;
// The three statements are taken in turn, so 300 requests send each of them 100 times per client;
// a multiple of three keeps the mix even.
constexpr int kRequestsPerClient = 300;
// ThroughService signs with this key and WriteKeyFile hands the same one to the service, so the
// two must not part. It is written as Latin-1 and has to stay within those characters.
const QString kKey = u"bench-key"_s;

[[noreturn]] void Fail(const QString &text) {
    std::fprintf(stderr, "bench_remote_service: %s\n", text.toUtf8().constData());
    std::exit(1);
}

// The result of one run. The rate comes from the wall time of the whole run, not from the sum of
// the latencies, which overlap: 9600 requests in 4 seconds are 2400 per second.
struct Load {
    double seconds = 0;
    std::vector<double> latenciesMs;

    double perSecond() const { return double(latenciesMs.size()) / seconds; }
    // Sorts the latencies in place, so it cannot be const, and needs at least one of them. With
    // 9600 values, 0.99 picks index 9504; the min keeps a p of 1 on the last value, index 9599.
    double percentile(double p) {
        std::sort(latenciesMs.begin(), latenciesMs.end());
        const size_t at = std::min(latenciesMs.size() - 1, size_t(p * double(latenciesMs.size())));
        return latenciesMs[at];
    }
};

// The statements the program sends most, one list per client (each a student of its own).
QStringList Statements(const QString &student, const QString &concat) {
    // Only the student number is set, so the third statement is the one that differs from client
    // to client. Both sides get their texts from here, which keeps the comparison like for like.
    QueryCriteria criteria;
    criteria.studentNo = student;
    return {u"select Count(*) from FNC01"_s,
            u"Select COUNT(*) FROM PMC01 A ,PMT03 B ,PMT01 C WHERE A.USER_ID='clerk1'"
            " AND A.USER_ID=B.USER_ID AND B.GROUP_ID=C.GROUP_ID AND PROG_ID='RV40613_1'"_s,
            ReceivablesStatement(criteria, ReportByClass, u"B1"_s, concat)};
}

QStringList Students(QSqlDatabase &db) {
    QSqlQuery query(db);
    // The fixed order picks the same students from the same data on every run.
    if (!query.exec(u"select distinct STUD_NO from RVT08 where BRANCH = 'B1' order by STUD_NO"_s))
        Fail(query.lastError().text());
    QStringList students;
    // May give fewer than kClients students; the callers then share them out by remainder, which
    // needs at least one in the list.
    while (query.next() && students.size() < kClients)
        students.append(query.value(0).toString());
    return students;
}

// Each thread sends its next request only when the last one has come back, so no more than
// kClients requests are under way at a time.
Load ThroughService(const QString &address, const QStringList &students, const QString &concat) {
    Load load;
    std::mutex mutex;
    std::atomic<int> failures{0};
    QElapsedTimer wall;
    wall.start();
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        // The client number is captured by value because the loop changes it while the thread
        // runs; the rest is captured by reference and lives until the joins below.
        clients.emplace_back([&, c] {
            const QStringList statements = Statements(students.at(c % students.size()), concat);
            std::vector<double> mine;
            for (int r = 0; r < kRequestsPerClient; ++r) {
                const QString &sql = statements.at(r % statements.size());
                // Signed before the clock starts: the signing counts in the wall time but not in
                // the latency of the request.
                QString text = Signature(sql, MakeSignKey(kKey)).value() + sql;
                QElapsedTimer clock;
                clock.start();
                // An exception that left the thread function would end the whole program, so a
                // failed request is counted here and reported after the joins.
                try {
                    RemoteObject::Create(RemoteClassName, address)->Qry_Data(text);
                } catch (const DbError &) {
                    ++failures;
                }
                // A failed request is timed too, but its time never reaches a report, since any
                // failure ends the run below.
                mine.push_back(double(clock.nsecsElapsed()) / 1e6);
            }
            // Each thread gathers its own timings and takes the lock once at its end, so the
            // clients do not wait for each other between requests.
            const std::lock_guard<std::mutex> lock(mutex);
            load.latenciesMs.insert(load.latenciesMs.end(), mine.begin(), mine.end());
        });
    }
    for (std::thread &client : clients)
        client.join();
    load.seconds = double(wall.nsecsElapsed()) / 1e9;
    if (failures)
        Fail(u"%1 requests failed"_s.arg(failures.load()));
    return load;
}

// What RunClients has to know of a command-line client: how to start it, how to switch its timing
// on and how to read a timing line. Nothing else there depends on the database.
struct Client {
    QString program;
    QStringList arguments;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString timerOn; // the line that makes the client time each statement
    // The milliseconds a timing line of the client gives, or a negative number for another line.
    std::function<double(const QString &)> timeMs;
};

// psql: "Time: 0.512 ms".
double PsqlTimeMs(const QString &line) {
    return line.startsWith(u"Time: "_s) ? line.section(u' ', 1, 1).toDouble() : -1;
}

// sqlite3: "Run Time: real 0.001 user 0.000083 sys 0.000000"; its real time is in whole
// milliseconds, so the processor time stands for it (the statement runs in the process).
double SqliteTimeMs(const QString &line) {
    if (!line.startsWith(u"Run Time: "_s))
        return -1;
    // Cut at the blanks, field 5 is the user time and field 7 the system time, both in seconds;
    // the line above gives (0.000083 + 0) * 1000 = 0.083 ms.
    return (line.section(u' ', 5, 5).toDouble() + line.section(u' ', 7, 7).toDouble()) * 1000;
}

// Each client a process of its own with one session, fed its statements on standard input.
// Returns the timed statements and the wall time of the whole run.
Load RunClients(const Client &client, const QStringList &students, const QString &concat,
                int statementsPerClient) {
    // Files, not pipes: without an event loop a pipe moves only while its process is waited on.
    QTemporaryDir outputs;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int c = 0; c < kClients; ++c) {
        const QStringList statements = Statements(students.at(c % students.size()), concat);
        // The timing line goes first so that it holds for every statement after it.
        QByteArray script = client.timerOn.toUtf8() + '\n';
        for (int r = 0; r < statementsPerClient; ++r)
            script += statements.at(r % statements.size()).toUtf8() + ";\n";
        // The inputs are named in0, in1 and so on, the outputs by the bare number, so the two
        // never meet in the folder.
        const QString input = outputs.filePath(u"in%1"_s.arg(c));
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
            Fail(u"cannot write "_s + input);
        // Closing writes out what is still buffered, before the client process reads the file.
        file.close();
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(client.environment);
        process->setStandardInputFile(input);
        process->setStandardOutputFile(outputs.filePath(QString::number(c)));
        processes.push_back(std::move(process));
    }
    QElapsedTimer wall;
    wall.start();
    // All are started before the first is waited for; starting and waiting in one loop would run
    // the sessions one after another.
    for (auto &process : processes)
        process->start(client.program, client.arguments);
    for (auto &process : processes) {
        // The limit is five minutes for each wait, given in milliseconds.
        if (!process->waitForFinished(300000) || process->exitCode() != 0)
            Fail(client.program + u" failed: "_s +
                 QString::fromLocal8Bit(process->readAllStandardError()));
    }
    Load load;
    load.seconds = double(wall.nsecsElapsed()) / 1e9;
    for (int c = 0; c < kClients; ++c) {
        QFile output(outputs.filePath(QString::number(c)));
        if (!output.open(QIODevice::ReadOnly))
            Fail(u"no output of "_s + client.program);
        // Result rows and timing lines come mixed in one output; the negative answer of timeMs
        // sorts out the rows.
        for (const QByteArray &line : output.readAll().split('\n')) {
            const double ms = client.timeMs(QString::fromUtf8(line));
            if (ms >= 0)
                load.latenciesMs.push_back(ms);
        }
    }
    // Every statement must have left exactly one timing, 9600 in a full run and 32 in the run of
    // one each; otherwise the rate would rest on a wrong count.
    if (load.latenciesMs.size() != size_t(kClients * statementsPerClient))
        Fail(client.program + u" timed %1 statements"_s.arg(load.latenciesMs.size()));
    return load;
}

// The clients' statements with the cost of starting the processes and their sessions, measured
// by a run of one statement each, taken off.
Load ThroughClient(const Client &client, const QStringList &students, const QString &concat) {
    const double startSeconds = RunClients(client, students, concat, 1).seconds;
    Load load = RunClients(client, students, concat, kRequestsPerClient);
    // A run of 2.0 s with a start of 0.3 s counts as 1.7 s. The floor of one millisecond keeps the
    // divisor of the rate above zero when the two runs come out close together.
    load.seconds = std::max(load.seconds - startSeconds, 1e-3);
    return load;
}

// The loads are taken by value because percentile reorders them.
void Report(const QString &engine, const QString &clientName, Load client, Load service) {
    std::printf("remote_service %s: %d clients x %d requests at once\n",
                engine.toUtf8().constData(), kClients, kRequestsPerClient);
    const double clientRate = client.perSecond();
    const double clientP99 = client.percentile(0.99);
    std::printf("  %-34s %8.0f requests/s  p50 %7.2f ms  p99 %7.2f ms\n",
                (clientName + u" (baseline)"_s).toUtf8().constData(), clientRate,
                client.percentile(0.5), clientP99);
    const double rate = service.perSecond();
    const double p99 = service.percentile(0.99);
    // Both ratios are service to baseline: above 1 is better for the rate and worse for the p99.
    std::printf("  %-34s %8.0f requests/s  p50 %7.2f ms  p99 %7.2f ms  (%.2fx the rate, %.2fx the "
                "p99)\n",
                "service + RemoteObject", rate, service.percentile(0.5), p99, rate / clientRate,
                p99 / clientP99);
    std::fflush(stdout);
}

void Generate(QSqlDatabase &db) {
    SampleOptions options;
    options.branches = 1;
    options.studentsPerBranch = 2000;
    options.months = 12;
    // A fixed day instead of the current one, so that the rows do not shift with the date of the
    // run.
    options.today = QDate(2024, 6, 15);
    CreateSuiteSchema(db);
    GenerateSample(db, options);
}

QString WriteKeyFile(const QString &folder) {
    const QString keyFile = QDir(folder).filePath(u"Enc.rpt"_s);
    QFile file(keyFile);
    if (!file.open(QIODevice::WriteOnly))
        Fail(u"cannot write "_s + keyFile);
    file.write(kKey.toLatin1() + "\r\n");
    return keyFile;
}

// The service stays up while the baseline runs but gets no requests by then, as ThroughService has
// joined its threads.
void Measure(const QString &engine, const QString &connectionText, const Client &client,
             const QStringList &students, const QString &folder) {
    ServiceProcess service;
    QString error;
    if (!service.Start(ServiceProcess::ReaderConnectionText(connectionText), WriteKeyFile(folder),
                       {}, &error))
        Fail(error);
    const QString concat = u"||"_s;
    ThroughService(service.Address(), students, concat); // warm the workers' connections
    const Load served = ThroughService(service.Address(), students, concat);
    const Load baseline = ThroughClient(client, students, concat);
    Report(engine, QFileInfo(client.program).fileName(), baseline, served);
}

void BenchSqlite(const QString &folder) {
    const QString file = QDir(folder).filePath(u"suite.sqlite"_s);
    QStringList students;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"bench_make"_s);
        db.setDatabaseName(file);
        if (!db.open())
            Fail(db.lastError().text());
        Generate(db);
        students = Students(db);
        db.close();
    }
    // Qt wants no connection object or query left when a connection is removed, hence the block
    // above; Students has already dropped its own query.
    QSqlDatabase::removeDatabase(u"bench_make"_s);
    Client client;
    client.program = u"sqlite3"_s;
    client.arguments = {u"-readonly"_s, file};
    client.timerOn = u".timer on"_s;
    client.timeMs = SqliteTimeMs;
    Measure(u"SQLite"_s, u"Provider=SQLite;Data Source="_s + file, client, students, folder);
}

void BenchPostgres(const QString &serverText, const QString &folder) {
    // The process number in the name keeps two benches running at once on the same server apart.
    const ScratchPostgres scratch(serverText,
                                  u"rvservice_%1"_s.arg(QCoreApplication::applicationPid()));
    QStringList students;
    {
        QSqlDatabase db = scratch.open(u"bench_make"_s);
        Generate(db);
        // Gathers the planner's statistics right after the bulk load, so the plans do not depend
        // on when the server would do it by itself.
        QSqlQuery(db).exec(u"ANALYZE RVT08"_s);
        students = Students(db);
    }
    QSqlDatabase::removeDatabase(u"bench_make"_s);
    // The baseline logs in with the same reader settings that Measure gives the service.
    const ConnectionSettings reader =
        ParseConnectionText(ServiceProcess::ReaderConnectionText(scratch.connectionText()));
    Client client;
    client.program = u"psql"_s;
    // With -X psql skips the user's start-up file, which could change its output; -q, -A and -t
    // leave out messages, alignment and headings.
    client.arguments = {u"-X"_s, u"-q"_s,       u"-A"_s, u"-t"_s,
                        u"-h"_s, reader.server, u"-p"_s, QString::number(reader.port),
                        u"-U"_s, reader.userId, u"-d"_s, scratch.name()};
    // psql takes the password from here and has no need to prompt for it.
    client.environment.insert(u"PGPASSWORD"_s, reader.password);
    client.timerOn = u"\\timing on"_s;
    client.timeMs = PsqlTimeMs;
    Measure(u"PostgreSQL"_s, scratch.connectionText(), client, students, folder);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    try {
        BenchSqlite(folder.path());
        // SQLite is always measured; PostgreSQL only when this variable gives the connection text
        // of a server.
        const QString pg = qEnvironmentVariable("RV40613_TEST_PG");
        if (pg.isEmpty())
            std::printf("remote_service PostgreSQL: skipped (RV40613_TEST_PG is not set)\n");
        else
            BenchPostgres(pg, folder.path());
    } catch (const DbError &error) {
        Fail(error.text());
    }
    return 0;
}
