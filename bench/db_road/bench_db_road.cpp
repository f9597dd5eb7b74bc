// The database road: one large statement through the direct connection, through the remote data
// service, and through the database's own command-line client, in one run. The client is the
// baseline; the targets are direct within 1.2x and remote within 2x of it.
#include "data_access/program_names.h"
#include "data_access/signing.h"
#include "platform/db_client/connection_text.h"
#include "platform/db_client/db_connection.h"
#include "platform/remote/remote_object.h"
#include "platform/remote/row_set_wire.h"
#include "tests/support/scratch_postgres.h"
#include "tests/support/service_process.h"
#include "tools/sample_db/sample_generator.h"
#include "tools/sample_db/suite_schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The column list and the 8 in ReadAll go together: a column added here is not read, and is
// missing from the character total, until that loop bound changes too. All three roads run this
// same text.
const QString kStatement = u"select BRANCH, CLASS_NO, STUD_NO, FEE_YM, FEE_WAY, FEE_KIND, FEE_AMT,"
                           " DISC_AMT from RVT08 where BRANCH = 'B1'"_s;
// Written to the service's key file and also used by Measure to sign each statement, so both sides
// work from one value.
const QString kKey = u"bench-key"_s;
constexpr int kRepeats = 5;

// What one full read of the result came to. Measure compares two of these to check that both roads
// delivered the same data before it prints a ratio.
struct Reading {
    long rows = 0;
    qint64 characters = 0; // every value read as text, as the program's readers do
};

// Reads every value of every row.
Reading ReadAll(ResultSet &rows) {
    Reading reading;
    // The row count comes from the set itself, before the walk, while the loop below adds up
    // characters alone.
    reading.rows = rows.RecordCount();
    const int columns = 8;
    for (; !rows.Eof(); rows.MoveNext()) {
        for (int c = 0; c < columns; ++c) {
            const QVariant value = rows.Value(c);
            // An invalid value adds nothing, so a missing field and an empty text weigh the same
            // in the total.
            if (value.isValid())
                reading.characters += value.toString().size();
        }
    }
    return reading;
}

// The best of a few runs, in milliseconds.
double Best(const std::function<void()> &run) {
    // Larger than any real reading, so the first run replaces it. Each later run can only lower
    // it: 52.0, 49.5 and 50.1 ms give 49.5.
    double best = 1e300;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer clock;
        clock.start();
        run();
        // Nanoseconds to milliseconds: 2,500,000 ns becomes 2.5.
        best = std::min(best, double(clock.nsecsElapsed()) / 1e6);
    }
    return best;
}

// Ends the process from any depth, so the helpers need no error result and the code after a call
// may count on success.
[[noreturn]] void Fail(const QString &text) {
    std::fprintf(stderr, "bench_db_road: %s\n", text.toUtf8().constData());
    std::exit(1);
}

// Needs an open database. The schema must exist before the sample rows go in.
void Generate(QSqlDatabase &db) {
    SampleOptions options;
    options.branches = 1;
    options.studentsPerBranch = 8000; // a little over 200,000 fee lines in B1
    options.months = 12;
    // A fixed day instead of the current one, so the generated data does not move with the date of
    // the run.
    options.today = QDate(2024, 6, 15);
    CreateSuiteSchema(db);
    GenerateSample(db, options);
}

struct Engine {
    QString name;
    QString connectionText;
    QString client;         // the command-line client
    QStringList clientArgs; // its arguments, the statement last
    // Starts as a copy of this process's environment, so the client still finds its path and
    // libraries; BenchPostgres adds one variable to it.
    QProcessEnvironment clientEnvironment = QProcessEnvironment::systemEnvironment();
};

// One whole life of the client, process start included. Its rows go to the null device, while
// standard error stays readable for the failure message.
void RunClient(const Engine &engine) {
    QProcess process;
    process.setProcessEnvironment(engine.clientEnvironment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(engine.client, engine.clientArgs);
    // The wait also returns false when the program could not be started or is still running after
    // 120 seconds, so those cases end in Fail as well.
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        Fail(engine.client + u" failed: "_s +
             QString::fromLocal8Bit(process.readAllStandardError()));
}

void Measure(const Engine &engine, const QString &folder) {
    Reading direct;
    // Opened once, outside the clock: the direct time covers the statement and the reading, not
    // the connecting.
    DbConnection connection;
    connection.Open(engine.connectionText);
    // The lambda runs kRepeats times and overwrites the reading each time; the last one is kept
    // for the comparison below.
    const double directMs = Best([&] {
        auto rows = connection.OpenStatic(kStatement);
        direct = ReadAll(*rows);
    });
    if (qEnvironmentVariableIsSet("BENCH_DB_ROAD_DETAIL")) {
        // Outlives its own timing, because the encode step works on the last row set opened, and
        // the decode step on the last bytes encoded.
        std::unique_ptr<StaticRowSet> kept;
        const double openMs = Best([&] { kept = connection.OpenStatic(kStatement); });
        std::string bytes;
        const double encodeMs = Best([&] { bytes = remotewire::EncodeRowSet(*kept); });
        const double decodeMs = Best([&] { remotewire::DecodeRowSet(bytes); });
        std::printf("  (OpenStatic alone %.1f ms, encode %.1f ms, decode %.1f ms, %zu bytes)\n",
                    openMs, encodeMs, decodeMs, bytes.size());
    }

    const QString keyFile = QDir(folder).filePath(u"Enc.rpt"_s);
    {
        // The inner block closes the file, and so flushes the key to disk, before the service is
        // started with its path.
        QFile file(keyFile);
        file.open(QIODevice::WriteOnly);
        file.write(kKey.toLatin1() + "\r\n");
    }
    ServiceProcess service;
    QString error;
    if (!service.Start(ServiceProcess::ReaderConnectionText(engine.connectionText), keyFile, {},
                       &error))
        Fail(error);
    Reading remote;
    const QString address = service.Address();
    const double remoteMs = Best([&] {
        // The signature goes directly in front of the statement. Signing and creating the remote
        // object are inside the clock, so they count towards the remote time.
        QString text = Signature(kStatement, MakeSignKey(kKey)).value() + kStatement;
        auto rows = RemoteObject::Create(RemoteClassName, address)->Qry_Data(text);
        remote = ReadAll(*rows);
    });
    if (qEnvironmentVariableIsSet("BENCH_DB_ROAD_DETAIL")) {
        const double queryMs = Best([&] {
            QString text = Signature(kStatement, MakeSignKey(kKey)).value() + kStatement;
            RemoteObject::Create(RemoteClassName, address)->Qry_Data(text);
        });
        std::printf("  (Qry_Data alone %.1f ms)\n", queryMs);
    }
    // Ratios mean something only if both roads read the same data. Equal rows with, say, 10
    // characters fewer on one side stop the run here.
    if (remote.rows != direct.rows || remote.characters != direct.characters)
        Fail(u"the remote road read other values than the direct road"_s);

    const double clientMs = Best([&] { RunClient(engine); });

    std::printf("db_road %s: %ld rows x 8 columns, best of %d\n", engine.name.toUtf8().constData(),
                direct.rows, kRepeats);
    std::printf("  %-40s %9.1f ms\n", (engine.client + u" (baseline)"_s).toUtf8().constData(),
                clientMs);
    // The ratio is road time over client time: 60 ms against 50 ms gives 1.20x and still meets the
    // target. The verdict is printed and does not change the exit code.
    std::printf("  %-40s %9.1f ms  %5.2fx  target <= 1.20x  %s\n",
                "direct (DbConnection::OpenStatic)", directMs, directMs / clientMs,
                directMs / clientMs <= 1.2 ? "met" : "NOT MET");
    std::printf("  %-40s %9.1f ms  %5.2fx  target <= 2.00x  %s\n",
                "remote (service + RemoteObject)", remoteMs, remoteMs / clientMs,
                remoteMs / clientMs <= 2.0 ? "met" : "NOT MET");
    std::fflush(stdout);
}

void BenchSqlite(const QString &folder) {
    const QString file = QDir(folder).filePath(u"suite.sqlite"_s);
    {
        // The handle lives in its own block, since Qt wants no QSqlDatabase object left on a
        // connection when removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"bench_make"_s);
        db.setDatabaseName(file);
        if (!db.open())
            Fail(db.lastError().text());
        Generate(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(u"bench_make"_s);
    Engine engine;
    engine.name = u"SQLite"_s;
    engine.connectionText = u"Provider=SQLite;Data Source="_s + file;
    engine.client = u"sqlite3"_s;
    engine.clientArgs = {file, kStatement};
    Measure(engine, folder);
}

void BenchPostgres(const QString &serverText, const QString &folder) {
    // The process id in the name keeps two runs on one server apart. The object stays in scope
    // until Measure is done with the database.
    const ScratchPostgres scratch(serverText,
                                  u"rvbench_%1"_s.arg(QCoreApplication::applicationPid()));
    {
        QSqlDatabase db = scratch.open(u"bench_make"_s);
        Generate(db);
        // Refreshes the planner's statistics after the bulk load, so the statement is not planned
        // on figures from an empty table.
        QSqlQuery(db).exec(u"ANALYZE RVT08"_s);
    }
    QSqlDatabase::removeDatabase(u"bench_make"_s);
    const ConnectionSettings &server = scratch.server();
    Engine engine;
    engine.name = u"PostgreSQL"_s;
    engine.connectionText = scratch.connectionText();
    engine.client = u"psql"_s;
    // No start-up file, no notices, unaligned output and rows without headings, which keeps the
    // client's own formatting work small.
    engine.clientArgs = {u"-X"_s, u"-q"_s,       u"-A"_s, u"-t"_s,
                         u"-h"_s, server.server, u"-p"_s, QString::number(server.port),
                         u"-U"_s, server.userId, u"-d"_s, scratch.name(),
                         u"-c"_s, kStatement};
    // psql reads the password from this variable, so it neither prompts nor needs it among its
    // arguments.
    engine.clientEnvironment.insert(u"PGPASSWORD"_s, server.password);
    Measure(engine, folder);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    try {
        BenchSqlite(folder.path());
        // SQLite is measured on every run; PostgreSQL needs this variable to hold a server's
        // connection text.
        const QString pg = qEnvironmentVariable("RV40613_TEST_PG");
        if (pg.isEmpty())
            std::printf("db_road PostgreSQL: skipped (RV40613_TEST_PG is not set)\n");
        else
            BenchPostgres(pg, folder.path());
    } catch (const DbError &error) {
        Fail(error.text());
    }
    return 0;
}
