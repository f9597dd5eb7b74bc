#pragma once

#include "report_output/report_host.h"

// The spreadsheet exports of the receivables for the screen's current criteria and grouping.
// Each runs its own query, behind the busy indicator, and tells the user itself of an empty
// result ("無符合條件之資料") and of any failure ("請先關閉 Excel 後，再重新執行！").

// One line per class, student, fee month and collection way, through "C:\QEL_wk\rn40613_1.txt"
// into the saved workbook "C:\QEL_wk\rn40613_1.xls", shown in the spreadsheet program. The
// folder must exist; at most 32,767 records.
void ExportSummaryToExcel(ReportHost &host);

// Each group's summary line followed by its fee lines, through "rn40613_1D.txt" into the saved
// workbook "rn40613_1D.xls" in "C:\QEL_wk", which it makes when missing; at most 32,767 fee lines.
void ExportDetailToExcel(ReportHost &host);

// The summary's records written cell by cell into a new workbook that is shown unsaved; months
// and dates as stored, every record written; at most 32,766 records.
void ExportSummaryToExcelCells(ReportHost &host);
