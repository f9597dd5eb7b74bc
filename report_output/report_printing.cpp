/*
 * Prints in two stages: FillPrintWorkTable copies the result grid into the print work table, then
 * PrintResultGrid points the report control at a template and starts it. The table must already
 * exist, which is the work of Make_Print_Work_Table. Window input is blocked only while the table
 * is being filled, and RestoreWindow gives it back on success, refusal and database errors alike.
 */
#include "report_output/report_printing.h"

#include "data_access/launch.h"
#include "data_access/receivables/result_grid_layout.h"
#include "platform/desktop_db/database.h"
#include "platform/flex_grid/flex_grid.h"
#include "platform/report_engine/report_control.h"
#include "platform/report_engine/report_error.h"
#include "platform/system/message_seam.h"
#include "report_output/print_work_records.h"
#include "report_output/print_work_table.h"
#include "report_output/report_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The setting with dispatch number 67 of the report control: the preview opens maximised.
constexpr int kPreviewMaximized = report_engine::ReportControl::WindowMaximized;

void ShowPrintFailure(const QString &description) {
    seam::ShowMessage(u"列印時發生錯誤："_s + QChar(13) + description, seam::IconExclamation);
}

void RestoreWindow(ReportHost &host) {
    host.ReportStatus(QString());
    host.SetBusyPointer(false);
    host.SetWindowEnabled(true);
}

QString BranchDescText(const ReportHost &host) {
    const QueryCriteria criteria = host.CurrentCriteria();
    return gBranchDesc + u' ' + criteria.feeYmStart + u'~' + criteria.feeYmEnd;
}

// The name of the grouping comes first, as in the grid's own order: class then student, or student
// then class.
QString StatusOf(const PrintWorkRecord &record, ReportKind kind) {
    const QString &first = kind == ReportByClass ? record.classNameChi : record.nameChi;
    const QString &second = kind == ReportByClass ? record.nameChi : record.classNameChi;
    return first + u"  "_s + second;
}

// Field positions of the table, in the order of kPrintWorkFields.
enum FieldSlot {
    // The values index kPrintWorkFields, so they must start at 0 and keep its order. ClassNo, for
    // example, is 2, and entry 2 there is CLASS_NO with 20 characters.
    SortNo,
    BranchDesc,
    ClassNo,
    ClassNameChi,
    // WriteRecord sets no value for this slot, nor for StudCnt; both stay in the list so that the
    // slots after them keep their positions.
    GiveDate,
    ClassYear,
    ClassTerm,
    ClassKind,
    PayYm,
    FeeWay,
    StudNo,
    NameChi,
    PayDate,
    Amt1,
    Amt2,
    Amt3,
    StudCnt,
    TotCnt
};

// For text slots only: a number slot has size 0, and FitToField would cut its text to nothing.
void SetText(desktop_db::Recordset &rs, FieldSlot slot, const QString &text) {
    const PrintWorkField &field = kPrintWorkFields[slot];
    rs.SetValue(QString::fromUtf16(field.name), FitToField(text, field.size));
}

// Whole numbers pass through double as well, which holds row numbers and counts of this range
// exactly.
void SetNumber(desktop_db::Recordset &rs, FieldSlot slot, double value) {
    rs.SetValue(QString::fromUtf16(kPrintWorkFields[slot].name), value);
}

// AddNew starts the record and Update stores it, so each value has to be set between the two.
void WriteRecord(desktop_db::Recordset &rs, const PrintWorkRecord &record) {
    rs.AddNew();
    SetNumber(rs, SortNo, record.sortNo);
    SetText(rs, BranchDesc, record.branchDesc);
    SetText(rs, ClassNo, record.classNo);
    SetText(rs, ClassNameChi, record.classNameChi);
    SetText(rs, ClassYear, record.classYear);
    SetText(rs, ClassTerm, record.classTerm);
    SetText(rs, ClassKind, record.classKind);
    SetText(rs, PayYm, record.payYm);
    SetText(rs, FeeWay, record.feeWay);
    SetText(rs, StudNo, record.studNo);
    SetText(rs, NameChi, record.nameChi);
    SetText(rs, PayDate, record.payDate);
    SetNumber(rs, Amt1, record.amt1);
    SetNumber(rs, Amt2, record.amt2);
    SetNumber(rs, Amt3, record.amt3);
    SetNumber(rs, TotCnt, record.totCnt);
    rs.Update();
}

// An empty recordset has no first record to move to, hence the count test. Delete does not advance
// by itself; MoveNext leads on to the next row.
void EmptyTable(desktop_db::Recordset &rs) {
    if (rs.RecordCount() > 0)
        rs.MoveFirst();
    while (!rs.Eof()) {
        rs.Delete();
        rs.MoveNext();
    }
}

} // namespace

QString ReportFileOf(ReportKind kind) {
    return kind == ReportByClass ? u"..\\Report\\RV40613_1.Rpt"_s : u"..\\Report\\RV40613_2.Rpt"_s;
}

bool FillPrintWorkTable(ReportHost &host) {
    host.SetWindowEnabled(false);
    host.SetBusyPointer(true);
    const FlexGrid &grid = host.ResultGrid();
    // Row 0 is not a data row: a grid with Rows() 32768 has 32767 rows to print and still passes,
    // one more is refused.
    const int rows = grid.Rows() - 1;
    // Checked before the database is opened, so a refused print leaves the table untouched.
    if (rows > kMaxPrintRows) {
        RestoreWindow(host);
        seam::ShowMessage(
            u"列印資料共 %1 筆，超過一次可列印的 %2 筆；請縮小查詢範圍後再列印。"_s.arg(rows).arg(
                kMaxPrintRows),
            seam::IconExclamation);
        return false;
    }
    const ReportKind kind = host.CurrentReportKind();
    // All records are built before the database is opened, because the counts need the whole grid;
    // the transaction then covers nothing but the writing.
    const std::vector<PrintWorkRecord> records = PrintWorkRecords(grid, kind, BranchDescText(host));
    try {
        desktop_db::Database db = desktop_db::OpenDatabase(kWorkDatabase);
        desktop_db::Recordset rs = db.OpenRecordset(kPrintWorkTable);
        // One transaction: a failure part way leaves the table as the last print left it.
        db.BeginTrans();
        EmptyTable(rs);
        for (const PrintWorkRecord &record : records) {
            host.ReportStatus(StatusOf(record, kind));
            WriteRecord(rs, record);
        }
        db.CommitTrans();
        rs.Close();
        db.Close();
    } catch (const desktop_db::Error &error) {
        // The window is usable again before the message appears. The same order holds in the other
        // failure paths.
        RestoreWindow(host);
        ShowPrintFailure(error.Description());
        return false;
    }
    RestoreWindow(host);
    return true;
}

void PrintResultGrid(ReportHost &host) {
    if (!FillPrintWorkTable(host))
        return;
    // The filling ended by restoring the default pointer, so the hourglass is set again for the
    // report run. The window stays enabled this time.
    host.SetBusyPointer(true);
    report_engine::ReportControl &control = host.CrystalReport1();
    control.SetReportFileName(host.ProgramFolder() + ReportFileOf(host.CurrentReportKind()));
    control.SetWindowState(kPreviewMaximized);
    try {
        // Starts the report with the file name and window state the control holds now, so both
        // have to be set beforehand.
        control.SetAction(1);
    } catch (const report_engine::ReportError &error) {
        // Cleared on failure and on success, so the control keeps no template between prints.
        control.SetReportFileName(QString());
        RestoreWindow(host);
        ShowPrintFailure(error.Text());
        return;
    }
    control.SetReportFileName(QString());
    // Only the pointer is left to reset; status and input were restored when the filling ended.
    host.SetBusyPointer(false);
}
