// The Query command's road from the statement to the filled result grid, timed against the same
// statement run by sqlite3 in the same run, with the peak memory per result row at two sizes.
//
//   bench_query_screen [FEE_LINES]          the whole comparison (default 200000 fee lines)
//   bench_query_screen --query FILE KIND    one query into the grid; prints seconds, bytes, rows

#include "platform/db_client/result_set.h"
#include "platform/flex_grid/flex_grid.h"
#include "query_screen/receivables_query.h"
#include "tools/sample_db/suite_schema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kBranch = u"B1"_s;
constexpr int kRepeats = 3;

long StatusKiB(const char *field) {
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

QSqlDatabase OpenFile(const QString &file) {
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, file); // one connection per file
    db.setDatabaseName(file);
    if (!db.open())
        qFatal("%s", qPrintable(db.lastError().text()));
    return db;
}

void Exec(QSqlQuery &query) {
    if (!query.exec())
        qFatal("%s", qPrintable(query.lastError().text()));
}

// One branch of students, each with a class and two collection ways over twelve months; about
// half the fee lines are paid. A second branch adds rows the statement must skip.
void FillSuite(const QString &file, int feeLines) {
    QSqlDatabase db = OpenFile(file);
    CreateSuiteSchema(db);
    db.transaction();
    QSqlQuery query(db);
    query.prepare(u"INSERT INTO RVC02 VALUES (?, ?)"_s);
    for (int kind = 0; kind < 5; ++kind) {
        query.addBindValue(u"K%1"_s.arg(kind));
        query.addBindValue(u"班別%1"_s.arg(kind));
        Exec(query);
    }
    query.prepare(u"INSERT INTO RVM02 VALUES (?, ?, ?, ?, '2023', '1', ?, '1')"_s);
    for (int n = 0; n < 60; ++n) {
        const QString key = u"C%1"_s.arg(n, 3, 10, QChar(u'0'));
        for (const QVariant &value : {QVariant(kBranch), QVariant(key), QVariant(key),
                                      QVariant(u"一年甲班"_s + key), QVariant(u"K%1"_s.arg(n % 5))})
            query.addBindValue(value);
        Exec(query);
    }
    const int students = (feeLines + 47) / 48; // 48 fee lines each, in 24 groups
    constexpr int kOtherBranchStudents = 10;
    QSqlQuery fee(db), paid(db), payment(db);
    query.prepare(u"INSERT INTO RVM01 VALUES (?, ?, ?, ?)"_s);
    fee.prepare(u"INSERT INTO RVT08 VALUES (?, ?, ?, ?, ?, 'F1', ?, ?)"_s);
    payment.prepare(u"INSERT INTO RVT09 VALUES (?, ?, ?, ?, ?, ?, ?)"_s);
    paid.prepare(u"INSERT INTO RVM05 VALUES (?, ?, ?, ?, ?, ?)"_s);
    for (int s = 0; s < students + kOtherBranchStudents; ++s) {
        const QString branch = s < students ? kBranch : u"B2"_s;
        const QString studNo = branch + u"%1"_s.arg(s, 5, 10, QChar(u'0'));
        const QString classNo = u"C%1"_s.arg(s % 60, 3, 10, QChar(u'0'));
        for (const QVariant &value :
             {QVariant(branch), QVariant(studNo), QVariant(u"王小明%1"_s.arg(s)),
              QVariant(u"Wong %1"_s.arg(s))})
            query.addBindValue(value);
        Exec(query);
        for (int month = 1; month <= 12; ++month) {
            const QString feeYm = u"2023%1"_s.arg(month, 2, 10, QChar(u'0'));
            for (const QString &way : {u"1"_s, u"2"_s}) {
                for (int line = 0; line < 2; ++line) {
                    for (const QVariant &value :
                         {QVariant(branch), QVariant(classNo), QVariant(studNo), QVariant(feeYm),
                          QVariant(way), QVariant(1200.4 + line), QVariant(line ? -100 : 0)})
                        fee.addBindValue(value);
                    Exec(fee);
                }
                if ((s + month) % 2)
                    continue;
                for (const QVariant &value :
                     {QVariant(branch), QVariant(studNo), QVariant(classNo), QVariant(feeYm),
                      QVariant(way), QVariant(feeYm + u"15"_s), QVariant(1000)})
                    payment.addBindValue(value);
                Exec(payment);
                for (const QVariant &value : {QVariant(branch), QVariant(studNo), QVariant(classNo),
                                              QVariant(feeYm), QVariant(way), QVariant(1000)})
                    paid.addBindValue(value);
                Exec(paid);
            }
        }
    }
    db.commit();
}

// The rows as the program's static row set holds them.
std::unique_ptr<StaticRowSet> RunStatic(QSqlDatabase &db, const QString &sql) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        qFatal("%s", qPrintable(query.lastError().text()));
    const int columns = query.record().count();
    QVector<QVariant> values;
    while (query.next()) {
        for (int column = 0; column < columns; ++column)
            values.append(query.value(column));
    }
    return std::make_unique<StaticRowSet>(columns, std::move(values));
}

// The Query command from the header to the last row, with every criterion empty.
void QueryIntoGrid(QSqlDatabase &db, FlexGrid &grid, ReportKind kind) {
    grid.SetFormatString(ResultGridFormat(kind));
    for (int column : kHiddenResultColumns)
        grid.SetColWidth(column, 0);
    grid.SetRows(1);
    std::unique_ptr<StaticRowSet> rows =
        RunStatic(db, ReceivablesStatement(QueryCriteria(), kind, kBranch, u"||"_s));
    if (rows->RecordCount() > 0) {
        grid.hide();
        while (!rows->Eof()) {
            const QStringList cells = ResultRowCells(*rows, kind);
            const int row = grid.Rows();
            grid.SetRows(row + 1);
            for (int column = 0; column < ResultGridLayout::ColumnCount; ++column)
                grid.SetTextMatrix(row, column, cells[column]);
            rows->MoveNext();
        }
    }
    rows.reset();
    if (grid.Rows() == 1)
        grid.SetRows(2);
    grid.SetRow(1);
    grid.show();
    grid.Refresh();
}

int QueryChild(const QString &file, ReportKind kind) {
    QSqlDatabase db = OpenFile(file);
    FlexGrid grid;
    grid.show();
    QApplication::processEvents();
    const long before = StatusKiB("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    QueryIntoGrid(db, grid, kind);
    QApplication::processEvents();
    const double seconds = timer.nsecsElapsed() / 1e9;
    const long peak = StatusKiB("VmHWM:");
    std::printf("%.4f %ld %d\n", seconds, (peak - before) * 1024, grid.Rows() - 1);
    return 0;
}

struct Measure {
    double seconds = 0;
    double bytes = 0;
    int rows = 0;
};

Measure RunChild(const QString &file, ReportKind kind) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {u"--query"_s, file, QString::number(int(kind))});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        qFatal("query run failed: %s", child.readAllStandardError().constData());
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    return {fields.value(0).toDouble(), fields.value(1).toDouble(), fields.value(2).toInt()};
}

double RunSqlite3(const QString &file, const QString &sql) {
    QProcess client;
    client.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    client.start(u"sqlite3"_s, {file, sql});
    if (!client.waitForFinished(-1) || client.exitCode() != 0)
        qFatal("sqlite3 failed: %s", client.readAllStandardError().constData());
    return timer.nsecsElapsed() / 1e9;
}

int Compare(int feeLines) {
    QTemporaryDir dir;
    std::printf("receivables query: the Query road into the grid against sqlite3, best of %d\n",
                kRepeats);
    for (int lines : {feeLines, feeLines * 2}) {
        const QString file = dir.filePath(u"suite_%1.sqlite"_s.arg(lines));
        FillSuite(file, lines);
        for (ReportKind kind : {ReportByClass, ReportByStudent}) {
            const QString sql = ReceivablesStatement(QueryCriteria(), kind, kBranch, u"||"_s);
            Measure best;
            double baseline = 0;
            for (int run = 0; run < kRepeats; ++run) {
                const Measure m = RunChild(file, kind);
                if (run == 0 || m.seconds < best.seconds)
                    best = m;
                const double client = RunSqlite3(file, sql);
                baseline = run == 0 ? client : std::min(baseline, client);
            }
            std::printf("  %7d fee lines, %s: %7d rows, %.3f s vs sqlite3 %.3f s, ratio %.2f "
                        "(target 1.25), peak %.0f bytes per row\n",
                        lines, kind == ReportByClass ? "by class  " : "by student", best.rows,
                        best.seconds, baseline, best.seconds / baseline,
                        best.rows ? best.bytes / best.rows : 0.0);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == u"--query"_s)
        return QueryChild(args.value(2), ReportKind(args.value(3).toInt()));
    return Compare(args.size() > 1 ? args.value(1).toInt() : 200000);
}
