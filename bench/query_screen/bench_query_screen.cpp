// The Query command of the real window, from the click to the filled result grid, timed against
// the same statement run by sqlite3 in the same run, with the peak memory per result row at two
// sizes. The data is the sample suite database; the window starts as the program does, from a
// connection file on it, with every criterion empty.
//
//   bench_query_screen [SCALE]              the whole comparison (default scale 270: about
//                                           208,000 fee lines on the branch, and twice that)
//   bench_query_screen --query FILE KIND    one query in a fresh program; prints seconds, bytes,
//                                           rows, then the statement on a line of its own

#include "data_access/launch.h"
#include "platform/flex_grid/flex_grid.h"
#include "platform/system/native_paths.h"
#include "query_screen/program_start.h"
#include "tests/support/bench_measures.h"
#include "tests/support/bench_program.h"
#include "tools/sample_db/sample_generator.h"
#include "tools/sample_db/suite_schema.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRepeats = 3;
constexpr int kDefaultScale = 270;
const QString kBranch = u"B1"_s;
// A clerk of the sample who holds the right to the program.
const QString kCommandLine = u"clerk1 x B1 本校"_s;

// The sample at a scale, laid around a fixed day so that every run holds the same rows.
void WriteSample(const QString &file, int scale) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"sample"_s);
        db.setDatabaseName(file);
        if (!db.open())
            qFatal("%s", qPrintable(db.lastError().text()));
        CreateSuiteSchema(db);
        GenerateSample(db, SampleOptionsForScale(scale, 1, QDate(2024, 3, 15)));
        db.close();
    }
    QSqlDatabase::removeDatabase(u"sample"_s);
}

// ---- One query in a fresh program (the child process) ----

template <typename T> T *Control(QObject *window, const char *name) {
    T *control = window->findChild<T *>(QString::fromLatin1(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}

std::unique_ptr<frmRV40613_1> StartOn(const QString &file, const QString &programFolder) {
    // A drive C of its own: the work database the load makes stays out of the user's.
    qputenv("RV40613_DRIVE_C", QFile::encodeName(programFolder + u"/../C"_s));
    return StartProgramOn(file, programFolder, kCommandLine);
}

int QueryChild(const QString &file, ReportKind kind) {
    seam::RecordingBackend recorder;
    QTemporaryDir dir;
    std::unique_ptr<frmRV40613_1> window = StartOn(file, dir.filePath(u"RV40613_1"_s));
    FailOnMessages(recorder, "start-up");
    Control<QRadioButton>(window.get(), kind == ReportByClass ? "optTYPE_1" : "optTYPE_2")
        ->setChecked(true);
    Control<QComboBox>(window.get(), "cboFEE_YM_ST")->setEditText(QString());
    Control<QComboBox>(window.get(), "cboFEE_YM_END")->setEditText(QString());
    QApplication::processEvents();

    const long before = StatusKiB("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    window->cmdQuery_Click();
    QApplication::processEvents(); // the filled grid painted
    const double seconds = timer.nsecsElapsed() / 1e9;
    const long peak = StatusKiB("VmHWM:");
    FailOnMessages(recorder, "query");

    const ReportHost &host = window->Host();
    const QString sql = ReceivablesStatement(host.CurrentCriteria(), host.CurrentReportKind(),
                                             gBranch, CurrentConcatOperator());
    std::printf("%.4f %ld %d\n%s\n", seconds, (peak - before) * 1024, host.ResultGrid().Rows() - 1,
                sql.toUtf8().constData());
    window.reset();
    CloseDirectConnection();
    return 0;
}

// ---- The comparison (the parent process) ----

struct Measure {
    double seconds = 0;
    double bytes = 0;
    int rows = 0;
    QString sql;
};

Measure RunChild(const QString &file, ReportKind kind) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {u"--query"_s, file, QString::number(int(kind))});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        qFatal("query run failed: %s", child.readAllStandardError().constData());
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    const QList<QByteArray> fields = lines.value(0).trimmed().split(' ');
    return {fields.value(0).toDouble(), fields.value(1).toDouble(), fields.value(2).toInt(),
            QString::fromUtf8(lines.value(1))};
}

QByteArray RunSqlite3(const QString &file, const QString &sql, double *seconds,
                      bool discard = true) {
    QProcess client;
    if (discard)
        client.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    client.start(u"sqlite3"_s, {file, sql});
    if (!client.waitForFinished(-1) || client.exitCode() != 0)
        qFatal("sqlite3 failed: %s", client.readAllStandardError().constData());
    if (seconds)
        *seconds = timer.nsecsElapsed() / 1e9;
    return discard ? QByteArray() : client.readAllStandardOutput();
}

int FeeLines(const QString &file) {
    const QString sql = u"SELECT COUNT(*) FROM RVT08 WHERE BRANCH = '%1'"_s.arg(kBranch);
    return RunSqlite3(file, sql, nullptr, false).trimmed().toInt();
}

int StatementRows(const QString &file, const QString &sql) {
    return RunSqlite3(file, u"SELECT COUNT(*) FROM ("_s + sql + u')', nullptr, false)
        .trimmed()
        .toInt();
}

void CompareKind(const QString &file, int feeLines, ReportKind kind) {
    Measure best;
    double baseline = 0;
    for (int run = 0; run < kRepeats; ++run) {
        const Measure m = RunChild(file, kind);
        if (run == 0 || m.seconds < best.seconds)
            best = m;
        double client = 0;
        RunSqlite3(file, m.sql, &client);
        baseline = run == 0 ? client : std::min(baseline, client);
    }
    const int expected = StatementRows(file, best.sql);
    if (best.rows != expected)
        qFatal("the grid holds %d rows, the statement gives %d", best.rows, expected);
    std::printf("  %7d fee lines, %s: %7d rows, %.3f s vs sqlite3 %.3f s, ratio %.2f "
                "(target 1.25), peak %.0f bytes per row\n",
                feeLines, kind == ReportByClass ? "by class  " : "by student", best.rows,
                best.seconds, baseline, best.seconds / baseline,
                best.rows ? best.bytes / best.rows : 0.0);
    std::fflush(stdout);
}

int Compare(int scale) {
    QTemporaryDir dir;
    std::printf("receivables query: the Query command of the window into the filled grid "
                "against sqlite3, best of %d\n",
                kRepeats);
    for (int size : {scale, scale * 2}) {
        const QString file = dir.filePath(u"suite_%1.sqlite"_s.arg(size));
        WriteSample(file, size);
        const int feeLines = FeeLines(file);
        for (ReportKind kind : {ReportByClass, ReportByStudent})
            CompareKind(file, feeLines, kind);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == u"--query"_s)
        return QueryChild(args.value(2), ReportKind(args.value(3).toInt()));
    return Compare(args.size() > 1 ? args.value(1).toInt() : kDefaultScale);
}
