/*
 * Holds the frame and shared steps of the exports. RunExport builds an ExportRun, calls the
 * export's own steps and ends with Finish, or with Fail when something derived from std::exception
 * is thrown. The text-based path runs through SaveTextAsWorkbook and WorkbookFromExportText, while
 * a cell-by-cell export starts the application itself and shares the formatting. The application
 * stays hidden until the work is done, and both endings release it and hide the busy indicator.
 */
#include "report_output/export_run.h"

#include "data_access/query.h"
#include "data_access/work_files.h"
#include "platform/spreadsheet/open_workbooks.h"
#include "platform/system/message_seam.h"
#include "platform/system/native_paths.h"
#include "report_output/export_files.h"

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace {

// ColorIndex 8 of the default palette: turquoise.
constexpr int kTitleRowColor = 8;
// Has to agree with the twelve entries of SummaryColumnTable.
constexpr int kExportColumns = 12;
// Columns 1 to 7 are text, 8 to 12 General.
constexpr int kTextColumns = 7;

spreadsheet::TextImportOptions ExportTextImport(const QString &fileName) {
    spreadsheet::TextImportOptions options;
    options.fileName = fileName;
    options.startRow = 1;
    options.consecutiveDelimiter = false;
    options.tab = true;
    // Text format keeps a value such as "00123" with its leading zeros; General lets the amounts
    // become numbers.
    for (int column = 1; column <= kExportColumns; ++column)
        options.fieldInfo.append({column, column <= kTextColumns ? spreadsheet::xlTextFormat
                                                                 : spreadsheet::xlGeneralFormat});
    return options;
}

} // namespace

void ExportRun::ShowBusy() {
    host.BusyIndicatorShow();
    host.ReportStatus(u"資料搜尋中..."_s);
}

bool ExportRun::QueryFindsRecords(QString sql) {
    OpenQuery(sql);
    if (gRecordset->RecordCount() > 0)
        return true;
    // Finish will drop the busy pointer again; ScreenHost counts its calls and ignores the surplus
    // one.
    host.SetBusyPointer(false);
    host.ReportStatus(QString());
    seam::ShowMessage(u"無符合條件之資料"_s, seam::OkOnly);
    ReleaseDataObjects();
    return false;
}

void ExportRun::ReadSummaryRecord(const QList<ExportColumn> &columns, SummaryTexts &texts) {
    ReadRowTexts(*gRecordset, texts.data(), int(texts.size()));
    CompleteSummaryTexts(texts, columns);
    host.ReportStatus(RecordStatusText(texts[1], texts[3]));
}

void ExportRun::Finish() {
    host.ReportStatus(QString());
    excel.reset();
    host.BusyIndicatorHide();
}

void ExportRun::Fail() {
    host.ReportStatus(QString());
    // Released before the text file is discarded, since this application may have been importing
    // it.
    excel.reset();
    host.BusyIndicatorHide();
    if (textFile && textFile->WasCreated())
        textFile->Discard();
    seam::ShowMessage(u"請先關閉 Excel 後，再重新執行！"_s, seam::IconCritical | seam::OkOnly);
}

void ExportRun::SaveTextAsWorkbook(const QString &workbookPath) {
    host.ReportStatus(u"檔案開啟中...請稍待..."_s);
    if (FileExistsYN(workbookPath) == u"Y"_s)
        spreadsheet::KillWorkbook(paths::NativePath(workbookPath));
    excel = WorkbookFromExportText(textFile->WindowsPath(), workbookPath);
    // The workbook is shown after the text file is gone; if the deletion throws, Fail releases the
    // application while it is still hidden.
    textFile->Remove();
    excel->SetVisible(true);
}

void RunExport(ReportHost &host, ExportTextFile *textFile,
               const std::function<void(ExportRun &)> &steps) {
    ExportRun run(host, textFile);
    try {
        steps(run);
        // Reached after an early return from the steps too, such as an empty result.
        run.Finish();
    } catch (const std::exception &) {
        run.Fail();
    }
}

std::unique_ptr<spreadsheet::SpreadsheetApplication>
WorkbookFromExportText(const QString &textPath, const QString &workbookPath) {
    auto excel = StartSpreadsheetApplication();
    excel->Workbooks().OpenText(ExportTextImport(textPath));
    FormatExportSheet(*excel);
    excel->ActiveWorkbook().SaveAs(workbookPath, spreadsheet::xlWorkbookNormal);
    return excel;
}

std::unique_ptr<spreadsheet::SpreadsheetApplication> StartSpreadsheetApplication() {
    auto excel = spreadsheet::SpreadsheetApplication::Create(u"Excel.application"_s);
    excel->SetVisible(false);
    return excel;
}

void FormatExportSheet(spreadsheet::SpreadsheetApplication &excel) {
    excel.Cells().Select();
    excel.Cells().EntireColumn().AutoFit();
    excel.Rows(u"1:1"_s).Select();
    excel.Selection().Interior().SetColorIndex(kTitleRowColor);
    // Leaves the selection on one cell instead of the whole first row.
    excel.Range(u"A1"_s).Select();
}
