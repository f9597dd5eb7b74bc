// The spreadsheet exports of the real window, from the command to the saved workbook, and their
// spreadsheet part alone (the export's text file to the saved workbook), timed against
// LibreOffice converting the same text file to an Excel 97-2003 workbook headless in the same
// run, with the peak memory per sheet row of the whole export at two sizes.
//
//   bench_export                              the whole comparison: 32,767 groups of one fee
//                                             line each, and half as many
//   bench_export --export FILE WHICH TEXT     one export in a fresh program; prints its seconds,
//                                             peak bytes, sheet rows, workbook bytes and the
//                                             seconds of its spreadsheet part on TEXT, the
//                                             export's text file made again
//   bench_export --suite FILE GROUPS          only writes the suite database (for profiling)

#include "data_access/launch.h"
#include "data_access/query.h"
#include "platform/system/code_page.h"
#include "platform/system/native_paths.h"
#include "query_screen/program_start.h"
#include "report_output/detail_lines.h"
#include "report_output/export_run.h"
#include "report_output/export_statements.h"
#include "report_output/report_host.h"
#include "report_output/spreadsheet_exports.h"
#include "report_output/summary_lines.h"
#include "tests/support/bench_measures.h"
#include "tests/support/bench_program.h"
#include "tools/sample_db/sample_names.h"
#include "tools/sample_db/sample_random.h"
#include "tools/sample_db/suite_schema.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRepeats = 3;
constexpr int kLargest = 32767; // the exports' 16-bit limit
// The user and branch named here must match the u1 and B1 rows that WriteSuite inserts.
const QString kCommandLine = u"u1 x B1 本校"_s;
// LibreOffice's text import of the export files: TAB, Big5 (68), columns 1-7 text, 8-12 standard.
const QString kLibreOfficeTextImport =
    u"Text - txt - csv (StarCalc):9,34,68,1,1/2/2/2/3/2/4/2/5/2/6/2/7/2/8/1/9/1/10/1/11/1/12/1"_s;

// The numbers travel as text on the child's command line and appear in the export file names, so
// parent and child must agree on them.
enum Which { Summary = 1, Detail = 2 };

// groups fee groups of branch B1, one fee line each, over 40 classes and nine months; half of
// them paid in part.
void WriteSuite(const QString &file, int groups) {
    {
        // The handle stays inside this block so that it is gone before removeDatabase drops the
        // connection below.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"suite"_s);
        db.setDatabaseName(file);
        if (!db.open())
            qFatal("%s", qPrintable(db.lastError().text()));
        CreateSuiteSchema(db);
        // One transaction around all inserts; otherwise SQLite would commit each of the many
        // thousand rows by itself.
        db.transaction();
        QSqlQuery q(db);
        q.exec(u"INSERT INTO RYM00 VALUES ('B1', '本校')"_s);
        // These three rows form a chain: the user u1, its group G1, and G1's entry for RV40613_1.
        q.exec(u"INSERT INTO PMC01 VALUES ('u1', 'u1')"_s);
        q.exec(u"INSERT INTO PMT03 VALUES ('u1', 'G1')"_s);
        q.exec(u"INSERT INTO PMT01 VALUES ('G1', 'RV40613_1')"_s);
        for (const samplenames::FeeKind &kind : samplenames::FeeKinds())
            q.exec(
                u"INSERT INTO RVC05 VALUES ('B1', '%1', '%2')"_s.arg(kind.code, kind.description));
        for (int c = 0; c < 40; ++c)
            q.exec(u"INSERT INTO RVM02 VALUES ('B1', 'C%1', 'C%1', '%2', '113', '1', 'K1', '1')"_s
                       .arg(c, 2, 10, QChar(u'0'))
                       .arg(samplenames::MainClassName(c, 8)));
        // A fixed seed, so every suite of the same size gets the same names and timings stay
        // comparable between runs.
        SampleRandom random(40613);
        // Rounds up, so that nine months of all students cover every group: 32,767 groups give
        // 32,775 / 9 = 3,641 students, and 3,641 x 9 = 32,769 leaves two places unused.
        const int students = (groups + 8) / 9;
        QSqlQuery student(db);
        student.prepare(u"INSERT INTO RVM01 VALUES ('B1', ?, ?, ?)"_s);
        for (int s = 0; s < students; ++s) {
            const samplenames::PersonName name = samplenames::StudentName(random);
            student.addBindValue(u"B1%1"_s.arg(s, 5, 10, QChar(u'0')));
            student.addBindValue(name.chinese);
            student.addBindValue(name.english);
            student.exec();
        }
        QSqlQuery fee(db);
        fee.prepare(u"INSERT INTO RVT08 VALUES ('B1', ?, ?, ?, '1', ?, ?, ?)"_s);
        const QVector<samplenames::FeeKind> &kinds = samplenames::FeeKinds();
        // RVM05 and RVT09 receive the same payments. Their placeholders run in the same order,
        // except that RVT09 has a date just before the amount.
        QSqlQuery paid(db);
        paid.prepare(u"INSERT INTO RVM05 VALUES ('B1', ?, ?, ?, '1', ?)"_s);
        QSqlQuery paidOn(db);
        paidOn.prepare(u"INSERT INTO RVT09 VALUES ('B1', ?, ?, ?, '1', ?, ?)"_s);
        for (int g = 0; g < groups; ++g) {
            // The student moves fastest and the month steps once all students have had a line.
            // With 3,641 students, g = 3640 is the last student in 202401 and g = 3641 the first
            // in 202402, so no student and month pair occurs twice.
            const int s = g % students;
            const QString studentNo = u"B1%1"_s.arg(s, 5, 10, QChar(u'0'));
            // Derived from the student, not from g, so a student stays in one class through all
            // months: student 41 is in C01.
            const QString classNo = u"C%1"_s.arg(s % 40, 2, 10, QChar(u'0'));
            const QString month = u"2024%1"_s.arg(g / students + 1, 2, 10, QChar(u'0'));
            // Amounts spread between 1,000 and 20,999 without a random source: g = 2 gives 1,074.
            const int amount = 1000 + (g * 37) % 20000;
            // The values are bound by position, so these calls must keep the order of the question
            // marks in the prepared statement.
            fee.addBindValue(classNo);
            fee.addBindValue(studentNo);
            fee.addBindValue(month);
            fee.addBindValue(kinds.at(g % kinds.size()).code);
            fee.addBindValue(amount);
            // Every seventh line carries a discount, stored as a negative amount.
            fee.addBindValue(g % 7 == 0 ? -100 : 0);
            fee.exec();
            // Even groups get a payment and odd ones none, so the exports meet both part-paid and
            // unpaid lines.
            if (g % 2 == 0) {
                for (QSqlQuery *q2 : {&paid, &paidOn}) {
                    q2->addBindValue(studentNo);
                    q2->addBindValue(classNo);
                    q2->addBindValue(month);
                    // Only RVT09 takes the payment date, the fifth of the fee month. Binding it
                    // for RVM05 would push the amount out of place.
                    if (q2 == &paidOn)
                        q2->addBindValue(month + u"05"_s);
                    // Half the fee: 537 of 1,074 for g = 2, which leaves an amount owing on every
                    // paid line.
                    q2->addBindValue(amount / 2);
                    q2->exec();
                }
            }
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(u"suite"_s);
}

// ---- One export in a fresh program (the child process) ----

// The export's text file made again from the same query by the same line builders, for the
// baseline to convert (the export deletes its own once the workbook is saved).
void WriteExportText(int which, const ReportHost &host, const QString &path) {
    // Called after the timed export, with the window's own host, so the statement is built from
    // the criteria and report kind the window still holds.
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // Both exports take their titles from this one column table; the choice between them begins at
    // the statement below.
    const ReportKind kind = host.CurrentReportKind();
    const QList<ExportColumn> columns = SummaryColumnTable(kind);
    // One line of the file: fields joined by TAB, ended by CR LF, then encoded by the code page
    // module. SheetRows counts those line ends, so the ending must stay as it is.
    const auto write = [&out](QStringList fields) {
        out.write(codepage::Encode(fields.join(u'\t') + u"\r\n"_s));
    };
    write(ColumnTitles(columns));
    QString sql = which == Summary ? SummaryExportStatement(host.CurrentCriteria(), kind, gBranch)
                                   : DetailExportStatement(host.CurrentCriteria(), kind, gBranch);
    // The rows of this query are read through the global gRecordset in both branches below.
    OpenQuery(sql);
    if (which == Summary) {
        // One buffer serves all records: each pass reads the row into it, completes it from the
        // column table and writes it out before the next read.
        SummaryTexts texts;
        for (; !gRecordset->Eof(); gRecordset->MoveNext()) {
            ReadRowTexts(*gRecordset, texts.data(), int(texts.size()));
            CompleteSummaryTexts(texts, columns);
            write(SummaryRecordLine(texts));
        }
    } else {
        // Detail rows are all gathered first, because WriteDetailGroups works on the whole list
        // rather than on one record at a time.
        std::vector<DetailRow> rows;
        for (; !gRecordset->Eof(); gRecordset->MoveNext()) {
            rows.emplace_back();
            ReadRowTexts(*gRecordset, rows.back().data(), int(rows.back().size()));
        }
        // The last argument is a callback that takes a row; nothing is to be done with it here, so
        // it is empty.
        WriteDetailGroups(rows, false, write, [](const DetailRow &) {});
    }
    ReleaseDataObjects();
}

// Counts line ends, so the title line is included: a title and 100 records give 101. An unreadable
// file gives -1.
int SheetRows(const QString &workbookText) {
    QFile file(workbookText);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return int(file.readAll().count("\r\n"));
}

int ExportChild(const QString &file, int which, const QString &textPath) {
    // The recorder and the launcher stand before the window exists, so messages and opened files
    // from start-up onwards can be checked below.
    seam::RecordingBackend recorder;
    desktop::RecordingLauncher launcher;
    QTemporaryDir dir;
    // Set before the program starts, so its C drive lies in the temporary folder and the workbooks
    // go with it at the end.
    qputenv("RV40613_DRIVE_C", dir.filePath(u"C"_s).toUtf8());
    QDir().mkpath(dir.filePath(u"C/QEL_wk"_s));
    std::unique_ptr<frmRV40613_1> window =
        StartProgramOn(file, dir.filePath(u"RV40613_1"_s), kCommandLine);
    FailOnMessages(recorder, "start-up");
    // Both month boxes are emptied and the pending events handled before the clock starts, so that
    // work set off by the change does not count as export time.
    window->findChild<QComboBox *>(u"cboFEE_YM_ST"_s)->setEditText(QString());
    window->findChild<QComboBox *>(u"cboFEE_YM_END"_s)->setEditText(QString());
    QApplication::processEvents();

    // Resident memory just before the export; the peak is later reported as growth above this
    // figure.
    const long before = StatusKiB("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    if (which == Summary)
        window->ExportSummaryToExcel();
    else
        window->ExportDetailToExcel();
    const double seconds = timer.nsecsElapsed() / 1e9;
    // VmHWM is the highest resident size in the whole life of the process. It must be read before
    // the text file is made again below, and it is why each measurement needs a fresh process.
    const long peak = StatusKiB("VmHWM:");
    FailOnMessages(recorder, "export");
    // Exactly one file must have been opened and it must exist; otherwise the time just taken does
    // not describe a finished export.
    if (launcher.opened.size() != 1 || !QFileInfo::exists(launcher.opened.at(0)))
        qFatal("the export showed no saved workbook");

    WriteExportText(which, window->Host(), textPath);
    QElapsedTimer part;
    part.start();
    // The spreadsheet step alone, on the remade text and into a second workbook, so the one the
    // export saved is left as it was.
    WorkbookFromExportText(textPath, dir.filePath(u"C/QEL_wk/again.xls"_s));
    const double partSeconds = part.nsecsElapsed() / 1e9;
    // RunChild reads these five fields by position, split at single spaces. The memory readings
    // are in KiB, hence the factor 1024.
    std::printf("%.4f %ld %d %lld %.4f\n", seconds, (peak - before) * 1024, SheetRows(textPath),
                QFileInfo(launcher.opened.at(0)).size(), partSeconds);
    // The window is destroyed first and the connection closed after it, while the application
    // object still exists.
    window.reset();
    CloseDirectConnection();
    return 0;
}

// ---- The comparison (the parent process) ----

struct Measure {
    // RunChild fills this by position, so the fields must keep the order in which ExportChild
    // prints them.
    double seconds = 0;
    // Peak growth of the whole export, not a file size.
    double bytes = 0;
    int rows = 0;
    qint64 workbookBytes = 0;
    double partSeconds = 0;
};

Measure RunChild(const QString &file, int which, const QString &textPath) {
    QProcess child;
    // Starts this same program again, so every export begins with its own memory peak and program
    // state.
    child.start(QCoreApplication::applicationFilePath(),
                {u"--export"_s, file, QString::number(which), textPath});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        qFatal("export run failed: %s", child.readAllStandardError().constData());
    // A missing field reads as an empty text and turns into 0 rather than an access past the end
    // of the list.
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    return {fields.value(0).toDouble(), fields.value(1).toDouble(), fields.value(2).toInt(),
            fields.value(3).toLongLong(), fields.value(4).toDouble()};
}

// LibreOffice converting the text file to an Excel 97-2003 workbook; its profile made before.
double RunLibreOffice(const QString &textPath, const QString &profile, const QString &outDir) {
    // The time covers the whole program run, start-up included, since each conversion is a new
    // process.
    QProcess office;
    office.setStandardOutputFile(QProcess::nullDevice());
    office.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    office.start(u"soffice"_s,
                 {u"-env:UserInstallation="_s + QUrl::fromLocalFile(profile).toString(),
                  u"--headless"_s, u"--infilter="_s + kLibreOfficeTextImport, u"--convert-to"_s,
                  u"xls:MS Excel 97"_s, u"--outdir"_s, outDir, textPath});
    if (!office.waitForFinished(-1) || office.exitCode() != 0)
        qFatal("soffice failed");
    const double seconds = timer.nsecsElapsed() / 1e9;
    // A zero exit code is not enough: the workbook itself must be there. Its name follows the
    // input, export_1_32767.txt becoming export_1_32767.xls.
    if (!QFileInfo::exists(outDir + u'/' + QFileInfo(textPath).completeBaseName() + u".xls"_s))
        qFatal("soffice wrote no workbook");
    return seconds;
}

int Compare() {
    QTemporaryDir dir;
    const QString profile = dir.filePath(u"office-profile"_s);
    const QString outDir = dir.filePath(u"office-out"_s);
    QDir().mkpath(outDir);
    const bool office = !QStandardPaths::findExecutable(u"soffice"_s).isEmpty();
    std::printf("spreadsheet exports: the command of the window to the saved workbook, against "
                "LibreOffice converting the same text file, best of %d\n",
                kRepeats);
    if (!office)
        std::printf("  (LibreOffice is not installed: no baseline)\n");
    // 16,384 and 32,767 groups. Two sizes show whether the peak per sheet row stays level as the
    // export grows.
    for (int groups : {(kLargest + 1) / 2, kLargest}) {
        const QString file = dir.filePath(u"suite_%1.sqlite"_s.arg(groups));
        WriteSuite(file, groups);
        for (int which : {Summary, Detail}) {
            const QString text = dir.filePath(u"export_%1_%2.txt"_s.arg(which).arg(groups));
            Measure best;
            double part = 0;
            double baseline = 0;
            for (int run = 0; run < kRepeats; ++run) {
                const Measure m = RunChild(file, which, text);
                // The fastest run is taken whole, so its memory, row count and workbook size
                // belong to the time printed with them.
                if (run == 0 || m.seconds < best.seconds)
                    best = m;
                // Kept as a minimum of its own, so it may come from another run than the best
                // whole export.
                part = run == 0 ? m.partSeconds : std::min(part, m.partSeconds);
                if (!office)
                    continue;
                if (run == 0) // a first start makes the profile; it is not measured
                    RunLibreOffice(text, profile, outDir);
                // Converts the text file that the child wrote a moment ago, so both sides work on
                // the same rows.
                const double s = RunLibreOffice(text, profile, outDir);
                baseline = run == 0 ? s : std::min(baseline, s);
            }
            std::printf("  %s of %5d groups, %5d sheet rows, workbook %lld bytes:\n",
                        which == Summary ? "summary" : "detail ", groups, best.rows,
                        static_cast<long long>(best.workbookBytes));
            std::printf("    text file to saved workbook %.3f s", part);
            if (office)
                std::printf(" vs LibreOffice %.3f s: %.1fx faster (target 10x)", baseline,
                            baseline / part);
            std::printf("\n    whole export, query included %.3f s", best.seconds);
            if (office)
                std::printf(" (%.1fx LibreOffice's conversion alone)", baseline / best.seconds);
            // Without any row there is nothing to divide by, and 0 is printed instead.
            std::printf(", peak %.0f bytes per sheet row\n",
                        best.rows ? best.bytes / best.rows : 0.0);
            std::fflush(stdout);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // value(1) is empty when no argument was given, so a plain start passes both tests and reaches
    // Compare.
    if (args.value(1) == u"--suite"_s) {
        WriteSuite(args.value(2), args.value(3).toInt());
        return 0;
    }
    if (args.value(1) == u"--export"_s)
        return ExportChild(args.value(2), args.value(3).toInt(), args.value(4));
    return Compare();
}
