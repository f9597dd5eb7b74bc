// Printing from a result grid of 32,767 rows, in both groupings, in one run:
//  - filling the print work table (FillPrintWorkTable) against the sqlite3 client inserting the
//    same rows into the same empty table in one transaction (target: within 1.5x);
//  - rendering the report of the grouping to PDF (the report control in its PDF mode) against
//    LibreOffice's headless converter turning the same rows, as a TAB text file, into a PDF
//    (target: at least 5x faster);
//  - the peak memory of the render at three sizes, which must grow linearly with the rows.
//
//   bench_print                         the whole comparison
//   bench_print --render DRIVE KIND     one render in a fresh process; prints seconds, peak
//                                       bytes above the start, pages

#include "data_access/launch.h"
#include "data_access/number_format.h"
#include "data_access/receivables/result_grid_layout.h"
#include "platform/flex_grid/flex_grid.h"
#include "platform/report_engine/report_control.h"
#include "report_output/print_work_table.h"
#include "report_output/report_host.h"
#include "report_output/report_printing.h"
#include "tests/support/bench_measures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace ResultGridLayout;

namespace {

constexpr int kRepeats = 3;
// The largest signed 16-bit number.
constexpr int kRows = 32767;
// Same form as the FeeYm cells that Line builds, year, slash and two-digit month, so the range
// covers the twelve generated months.
const QString kMonthStart = u"113/01"_s;
const QString kMonthEnd = u"113/12"_s;

// What printing needs of a window, without one: a grid, the grouping, the month range.
class BenchHost : public ReportHost {
public:
    // The report control gets no parent window, as there is none here.
    BenchHost() : control_(nullptr) {}
    void ReportStatus(const QString &msg) override { status_ = msg; }
    void BusyIndicatorShow() override {}
    void BusyIndicatorHide() override {}
    void SetBusyPointer(bool) override {}
    void SetWindowEnabled(bool) override {}
    const FlexGrid &ResultGrid() const override { return grid; }
    // Only the month range is filled in; the other criteria keep their defaults.
    QueryCriteria CurrentCriteria() const override {
        QueryCriteria criteria;
        criteria.feeYmStart = kMonthStart;
        criteria.feeYmEnd = kMonthEnd;
        return criteria;
    }
    ReportKind CurrentReportKind() const override { return kind; }
    QString ProgramFolder() const override { return QStringLiteral(RV40613_PROGRAM_DIR); }
    report_engine::ReportControl &CrystalReport1() override { return control_; }

    // Open to FillGrid, which sets the grid and the grouping together. They must agree, because
    // the grouping decides which columns hold the names.
    FlexGrid grid;
    ReportKind kind = ReportByClass;

private:
    report_engine::ReportControl control_;
    QString status_;
};

// One receivables line of a school: students of 40 to a class, twelve months each.
struct Line {
    // Three numbers are the whole line. Every cell is computed from them, so the same rows come
    // out in every run and for both sides of a comparison.
    int student, klass, month;
    QStringList Cells(ReportKind kind) const {
        static const QStringList family = {u"王"_s, u"李"_s, u"陳"_s, u"林"_s, u"張"_s, u"黃"_s};
        static const QStringList given = {u"小明"_s, u"美玲"_s, u"志豪"_s, u"怡君"_s, u"大同"_s};
        // The two lists have 6 and 5 entries with no common factor, so a full name returns only
        // after 30 students.
        const QString name = family[student % family.size()] + given[student % given.size()];
        const QString className = u"幼幼班第%1班"_s.arg(klass);
        // Fees run from 12,000 to 15,000 in steps of 500. Student 9 has 9 % 7 = 2, so 13,000, and
        // a discount of -400.
        const double fee = 12000 + student % 7 * 500;
        const double discount = -(student % 5) * 100.0;
        // Every third month is left unpaid and the others are paid in full: student 9 pays 12,600
        // in month 4 and nothing in month 3.
        const double paid = month % 3 ? fee + discount : 0;
        // Made with ColumnCount empty texts, so cells can be set by column number in any order and
        // those not set stay empty.
        QStringList cells(ColumnCount);
        cells[ClassNo] = u"C%1"_s.arg(klass, 4, 10, QChar(u'0'));
        // The class name and the student name sit in columns that depend on the grouping, so their
        // places are asked for and not fixed.
        cells[ClassNameColumn(kind)] = className;
        cells[FeeYm] = u"113/%1"_s.arg(month, 2, 10, QChar(u'0'));
        cells[StudNo] = u"B1%1"_s.arg(student, 5, 10, QChar(u'0'));
        cells[StudentNameColumn(kind)] = name;
        cells[FeeWay] = month % 2 ? u"期收"_s : u"月收"_s;
        cells[FeeAmt] = FormatNumber(fee, u"##,##0"_s);
        cells[DiscAmt] = FormatNumber(discount, u"##,##0"_s);
        cells[DueAmt] = FormatNumber(fee + discount, u"##,##0"_s);
        // An unpaid line has an empty date, which goes on as an empty text into the table and the
        // TAB file.
        cells[PayDate] = paid > 0 ? u"113/%1/10"_s.arg(month, 2, 10, QChar(u'0')) : QString();
        cells[PaidAmt] = FormatNumber(paid, u"##,##0"_s);
        cells[OwingAmt] = FormatNumber(fee + discount - paid, u"##,##0"_s);
        cells[ClassYear] = u"113"_s;
        cells[ClassTerm] = u"A"_s;
        cells[ClassKind] = u"才藝"_s;
        return cells;
    }
};

// The grid as the query leaves it: by class, or by student.
std::vector<Line> Lines(int rows, ReportKind kind) {
    std::vector<Line> lines;
    // Twelve lines to a student and 40 students to a class: i = 500 is student 41, class 1, month
    // 9. The last of 32,767 rows is student 2730 in month 7.
    for (int i = 0; i < rows; ++i)
        lines.push_back({i / 12, i / 12 / 40, i % 12 + 1});
    // Compares students alone; being stable, the sort keeps each student's months in ascending
    // order.
    if (kind == ReportByStudent)
        std::stable_sort(lines.begin(), lines.end(),
                         [](const Line &a, const Line &b) { return a.student < b.student; });
    return lines;
}

void FillGrid(BenchHost &host, int rows, ReportKind kind) {
    // The grouping is set along with the format, since the host hands both to the printing code.
    host.kind = kind;
    host.grid.SetFormatString(ResultGridFormat(kind));
    // Leaves the heading row alone, so rows from an earlier fill do not stay in the grid.
    host.grid.SetRows(1);
    // One more than the data rows, for the heading.
    host.grid.ReserveRows(rows + 1);
    for (const Line &line : Lines(rows, kind)) {
        QStringList cells = line.Cells(kind);
        host.grid.AddRow(cells);
    }
}

// Doubles each single quote and wraps the text in quotes, as SQL wants it: a'b becomes 'a''b'.
QString SqlText(const QString &text) {
    QString quoted = text;
    quoted.replace(u'\'', u"''"_s);
    return u'\'' + quoted + u'\'';
}

// The grid's rows as INSERT statements of the same values FillPrintWorkTable writes, and as
// the TAB text LibreOffice converts.
void WriteRowFiles(const FlexGrid &grid, ReportKind kind, const QString &sqlFile,
                   const QString &textFile) {
    QFile sql(sqlFile), text(textFile);
    if (!sql.open(QIODevice::WriteOnly) || !text.open(QIODevice::WriteOnly))
        qFatal("cannot write the row files");
    // One transaction for all rows, closed by the COMMIT at the end, so the client does not pay
    // for a commit per row.
    sql.write("BEGIN;\n");
    // Branch name and month range in one text, the same on every row.
    const QString branch = gBranchDesc + u' ' + kMonthStart + u'~' + kMonthEnd;
    // Row 0 is the heading, so the data starts at 1, and the row number also serves as SORT_NO.
    for (int row = 1; row < grid.Rows(); ++row) {
        auto cell = [&](Column column) { return grid.TextMatrix(row, column); };
        // Grid amounts carry thousands separators; without them 12,600 becomes 12600, which can
        // stand unquoted in the statement.
        auto amount = [&](Column column) { return cell(column).remove(u','); };
        // These eleven texts must stay in the order of the INSERT's columns from BRANCH_DESC to
        // PAY_DATE. Both files use the list.
        const QStringList texts = {branch,
                                   cell(ClassNo),
                                   cell(ClassNameColumn(kind)),
                                   cell(ClassYear),
                                   u"上學期"_s,
                                   cell(ClassKind),
                                   cell(FeeYm),
                                   cell(FeeWay),
                                   cell(StudNo),
                                   cell(StudentNameColumn(kind)),
                                   cell(PayDate)};
        QStringList values = {QString::number(row)};
        for (const QString &value : texts)
            values << SqlText(value);
        // Fee, discount and paid amount for AMT_1 to AMT_3, then 1 for TOT_CNT. With SORT_NO and
        // the eleven texts that makes the 16 values the column list names.
        values << amount(FeeAmt) << amount(DiscAmt) << amount(PaidAmt) << u"1"_s;
        sql.write(u"INSERT INTO WK_RV40613_1 (SORT_NO, BRANCH_DESC, CLASS_NO, CLASS_NAME_CHI, "
                  "CLASS_YEAR, CLASS_TERM, CLASS_KIND, PAY_YM, FEE_WAY, STUD_NO, NAME_CHI, "
                  "PAY_DATE, AMT_1, AMT_2, AMT_3, TOT_CNT) VALUES (%1);\n"_s.arg(values.join(u','))
                      .toUtf8());
        // The TAB line has the due and owing amounts as well, which the work table's insert does
        // not carry.
        QStringList line = texts;
        line << amount(FeeAmt) << amount(DiscAmt) << amount(DueAmt) << amount(PaidAmt)
             << amount(OwingAmt);
        text.write((line.join(u'\t') + u'\n').toUtf8());
    }
    sql.write("COMMIT;\n");
}

double Seconds(const QElapsedTimer &timer) {
    return timer.nsecsElapsed() / 1e9;
}

// Times a program from start to exit, so its start-up counts. With an input file it reads that as
// standard input, which is how sqlite3 gets its statements.
double RunProgram(const QString &program, const QStringList &arguments,
                  const QString &input = QString()) {
    QProcess process;
    if (!input.isEmpty())
        process.setStandardInputFile(input);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return Seconds(timer);
}

// ---- One render in a fresh process ----

int RenderChild(const QString &drive, ReportKind kind) {
    // Both variables are set before the control is created: the drive whose work table is to be
    // printed, and the PDF file to write.
    qputenv("RV40613_DRIVE_C", drive.toUtf8());
    qputenv("RV40613_REPORT_PDF", (drive + u"/report.pdf"_s).toUtf8());
    report_engine::ReportControl control(nullptr);
    control.SetReportFileName(QStringLiteral(RV40613_PROGRAM_DIR) + ReportFileOf(kind));
    // Taken after the report file has been named to the control, so the growth reported is that of
    // the render itself.
    const long before = StatusKiB("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    // Runs the report; the clock stops when the call returns.
    control.SetAction(1);
    const double seconds = Seconds(timer);
    // Three fields that RunRender reads by position. The peak is the highest of the whole process,
    // so one process can measure only one render.
    std::printf("%.4f %ld %d\n", seconds, (StatusKiB("VmHWM:") - before) * 1024,
                control.LastPageCount());
    return 0;
}

struct Render {
    double seconds = 0;
    double bytes = 0;
    int pages = 0;
};

// Renders from the work table as it now stands on the drive, so the caller must have filled it
// first.
Render RunRender(const QString &drive, ReportKind kind) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {u"--render"_s, drive, QString::number(int(kind))});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        qFatal("render failed: %s", child.readAllStandardError().constData());
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    return {fields.value(0).toDouble(), fields.value(1).toDouble(), fields.value(2).toInt()};
}

// ---- The comparison ----

class Bench {
public:
    // Sets up what the fill depends on: a drive folder, the variable that points to it, and the
    // branch name that also goes into the row files.
    explicit Bench(const QString &dir) : dir_(dir) {
        drive_ = dir + u"/C"_s;
        QDir().mkpath(drive_);
        qputenv("RV40613_DRIVE_C", drive_.toUtf8());
        gBranchDesc = u"台北校"_s;
    }

    // The empty table as every start leaves it.
    void FreshTable() {
        // Deleting the database file first means that no row of an earlier fill or client run is
        // left when the table is made again.
        QFile::remove(drive_ + u"/raredirez/Data.Mdb"_s);
        Make_Print_Work_Table(host_);
    }

    // Grid first, then an empty table, then the fill, which copies the one into the other.
    void Fill(int rows, ReportKind kind) {
        FillGrid(host_, rows, kind);
        FreshTable();
        if (!FillPrintWorkTable(host_))
            qFatal("the fill failed");
    }

    void Compare(ReportKind kind) {
        const char *name = kind == ReportByClass ? "by class  " : "by student";
        FillGrid(host_, kRows, kind);
        const QString sqlFile = dir_ + u"/rows.sql"_s, textFile = dir_ + u"/rows.txt"_s;
        // Written once, outside any clock, from the very grid that FillPrintWorkTable reads.
        WriteRowFiles(host_.grid, kind, sqlFile, textFile);
        double fill = 0, client = 0;
        for (int run = 0; run < kRepeats; ++run) {
            // Both sides start each run from a newly made table, so neither inserts into one that
            // already holds rows.
            FreshTable();
            QElapsedTimer timer;
            timer.start();
            if (!FillPrintWorkTable(host_))
                qFatal("the fill failed");
            fill = run == 0 ? Seconds(timer) : std::min(fill, Seconds(timer));
            FreshTable();
            const double seconds =
                RunProgram(u"sqlite3"_s, {drive_ + u"/raredirez/Data.Mdb"_s}, sqlFile);
            client = run == 0 ? seconds : std::min(client, seconds);
        }
        std::printf("  fill %s: %d rows, %.3f s vs sqlite3 %.3f s, ratio %.2f (target 1.5)\n", name,
                    kRows, fill, client, fill / client);
        // The last run above left the client's rows in the table. It is filled again so that the
        // renders print what the program itself writes.
        FreshTable();
        if (!FillPrintWorkTable(host_))
            qFatal("the fill failed");
        Render best;
        for (int run = 0; run < kRepeats; ++run) {
            const Render render = RunRender(drive_, kind);
            // Keeps the fastest render whole, so its page count belongs to the time printed.
            if (run == 0 || render.seconds < best.seconds)
                best = render;
        }
        const double office = LibreOffice(textFile);
        // Zero means LibreOffice is not installed; testing for it also avoids a meaningless ratio.
        if (office > 0)
            std::printf("  render %s: %d pages, %.3f s vs LibreOffice %.3f s, %.1fx faster "
                        "(target 5x)\n",
                        name, best.pages, best.seconds, office, office / best.seconds);
        else
            std::printf("  render %s: %d pages, %.3f s (LibreOffice not installed: no "
                        "baseline)\n",
                        name, best.pages, best.seconds);
        std::fflush(stdout);
    }

    // Compares the memory cost per added row between two steps in size, which cancels any fixed
    // cost. Peaks of 10, 20 and 40 MB give 10e6 / 8,192 and 20e6 / 16,383, both about 1,221 bytes,
    // so a ratio of 1.00.
    void Memory() {
        const int sizes[] = {8192, 16384, kRows};
        double peaks[3] = {};
        for (int i = 0; i < 3; ++i) {
            Fill(sizes[i], ReportByClass);
            peaks[i] = RunRender(drive_, ReportByClass).bytes;
        }
        const double low = (peaks[1] - peaks[0]) / (sizes[1] - sizes[0]);
        const double high = (peaks[2] - peaks[1]) / (sizes[2] - sizes[1]);
        // Without growth in the first step there is no slope to divide by, and the ratio prints as
        // 0.
        std::printf("  render peak memory above the start: %.1f MB, %.1f MB, %.1f MB at %d, %d, "
                    "%d rows; %.0f then %.0f bytes per added row, ratio %.2f (linear: about 1)\n",
                    peaks[0] / 1e6, peaks[1] / 1e6, peaks[2] / 1e6, sizes[0], sizes[1], sizes[2],
                    low, high, low > 0 ? high / low : 0.0);
    }

private:
    // Seconds LibreOffice takes for the TAB text, its profile made beforehand; 0 without it.
    double LibreOffice(const QString &textFile) {
        const QString office = QStandardPaths::findExecutable(u"soffice"_s);
        if (office.isEmpty())
            return 0;
        const QStringList common = {u"-env:UserInstallation=file://"_s + dir_ +
                                        u"/office-profile"_s,
                                    u"--headless"_s,
                                    u"--infilter=Text - txt - csv (StarCalc):9,34,76"_s,
                                    u"--convert-to"_s,
                                    u"pdf"_s,
                                    u"--outdir"_s,
                                    dir_ + u"/office"_s};
        // The first start builds the profile, so a tiny file is converted once per Bench before
        // anything is timed.
        if (!warmed_) {
            const QString small = dir_ + u"/warm.txt"_s;
            QFile file(small);
            if (file.open(QIODevice::WriteOnly))
                file.write("a\tb\n");
            file.close();
            RunProgram(office, common + QStringList{small});
            warmed_ = true;
        }
        return RunProgram(office, common + QStringList{textFile});
    }

    QString dir_;
    QString drive_;
    BenchHost host_;
    // Set after the first warm-up, so the second grouping reuses the profile.
    bool warmed_ = false;
};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The child branch comes before the recorder and the temporary folder, which belong to the
    // comparison alone.
    if (args.value(1) == u"--render"_s)
        return RenderChild(args.value(2), ReportKind(args.value(3).toInt()));
    seam::RecordingBackend recorder; // a failure is fatal below, never a dialog
    QTemporaryDir dir;
    Bench bench(dir.path());
    std::printf("printing: a grid of %d rows into the work table and out as a PDF report, best "
                "of %d\n",
                kRows, kRepeats);
    // Compare leaves the grid and table filled for its grouping; Memory fills both anew for each
    // size, so it does not depend on what came before.
    for (ReportKind kind : {ReportByClass, ReportByStudent})
        bench.Compare(kind);
    bench.Memory();
    // Checked once at the end, so a message from any fill in this process turns the run into a
    // failure.
    if (!recorder.shown.isEmpty())
        qFatal("a message was shown: %s", qPrintable(recorder.shown.constLast().text));
    return 0;
}
