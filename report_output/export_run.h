#pragma once

#include "platform/spreadsheet/spreadsheet_application.h"
#include "report_output/report_host.h"
#include "report_output/summary_lines.h"

#include <functional>
#include <memory>

class ExportTextFile;

// What one run of a spreadsheet export holds, and the steps the three exports share: the busy
// indicator, the empty result, the exit, the one failure handler, the sheet's formatting.
class ExportRun {
public:
    ExportRun(ReportHost &host, ExportTextFile *textFile) : host(host), textFile(textFile) {}

    // The busy indicator shown, then the status "資料搜尋中...".
    void ShowBusy();
    // Runs the export's statement into the current result set. An empty result is told: the
    // pointer back to normal, the status line cleared, the message "無符合條件之資料" (the busy
    // frame stays until it is closed), the result released; then the answer is false.
    bool QueryFindsRecords(QString sql);
    // The texts of the current record of the summary's statement, completed; the status line
    // shows text 2, two spaces and text 4.
    void ReadSummaryRecord(const QList<ExportColumn> &columns, SummaryTexts &texts);
    // The exit: the status line cleared, the spreadsheet application released (what it shows
    // stays with the user), the busy indicator hidden.
    void Finish();
    // The failure handler: as the exit, but the application is only released; the run's text
    // file is closed and deleted; the message "請先關閉 Excel 後，再重新執行！" with the stop icon.
    void Fail();

    // The spreadsheet application's text import of the run's text file, formatted, saved as the
    // workbook (an earlier one deleted first), the text file deleted, the workbook shown.
    void SaveTextAsWorkbook(const QString &workbookPath);

    ReportHost &host;
    ExportTextFile *textFile;
    std::unique_ptr<spreadsheet::SpreadsheetApplication> excel;
};

// Runs an export's steps; every failure, whatever it is, goes to ExportRun::Fail.
void RunExport(ReportHost &host, ExportTextFile *textFile,
               const std::function<void(ExportRun &)> &steps);

// The spreadsheet application's part of the summary and detail exports: a new hidden instance
// that imports the text file (columns 1 to 7 as text, 8 to 12 General), formats the sheet and
// saves it as the workbook, an Excel 97-2003 one.
std::unique_ptr<spreadsheet::SpreadsheetApplication>
WorkbookFromExportText(const QString &textPath, const QString &workbookPath);

// Creates the spreadsheet application and hides it.
std::unique_ptr<spreadsheet::SpreadsheetApplication> StartSpreadsheetApplication();

// All cells selected and every column fitted; row 1 coloured with ColorIndex 8; "A1" selected.
void FormatExportSheet(spreadsheet::SpreadsheetApplication &excel);

// The 16-bit counters of the exports' records and rows.
constexpr int kMaxExportCount = 32767;
