/*
 * Exports the summary by writing each cell straight into a new workbook, with no text file in
 * between. RunExport wraps the steps: it ends the run after a normal or early return and handles a
 * thrown failure. The steps depend on the shared gRecordset, which QueryFindsRecords opens,
 * WriteRecordCells walks to its end and ReleaseDataObjects lets go.
 */
#include "data_access/launch.h"
#include "data_access/query.h"
#include "report_output/export_error.h"
#include "report_output/export_run.h"
#include "report_output/export_statements.h"
#include "report_output/spreadsheet_exports.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The records of the current result written below the title row, every one of them, as text.
void WriteRecordCells(ExportRun &run, const QList<ExportColumn> &columns) {
    spreadsheet::SpreadsheetApplication &excel = *run.excel;
    int sheetRow = 1;
    for (int column = 1; column <= columns.size(); ++column)
        excel.Cells(sheetRow, column).SetValue(columns.at(column - 1).title);
    SummaryTexts texts;
    for (; !gRecordset->Eof(); gRecordset->MoveNext()) {
        // The sheet's row number is 16 bits: the title row and 32,766 records.
        if (sheetRow == kMaxExportCount)
            throw ExportError(u"超過 32,766 筆資料"_s);
        run.ReadSummaryRecord(columns, texts);
        ++sheetRow;
        for (int column = 1; column <= int(texts.size()); ++column)
            excel.Cells(sheetRow, column).SetValue(texts[size_t(column - 1)]);
    }
}

} // namespace

void ExportSummaryToExcelCells(ReportHost &host) {
    // No text file is passed, so Fail has nothing to discard.
    RunExport(host, nullptr, [&](ExportRun &run) {
        run.ShowBusy();
        const ReportKind kind = host.CurrentReportKind();
        const QList<ExportColumn> columns = SummaryColumnTable(kind);
        if (!run.QueryFindsRecords(SummaryExportStatement(host.CurrentCriteria(), kind, gBranch)))
            return;
        run.excel = StartSpreadsheetApplication();
        run.excel->Workbooks().Add();
        WriteRecordCells(run, columns);
        ReleaseDataObjects();
        FormatExportSheet(*run.excel);
        // Shown last, so a failure in an earlier step leaves the unfinished workbook hidden.
        run.excel->SetVisible(true);
    });
}
