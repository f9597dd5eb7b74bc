/*
 * Exports the detail lines by way of a text file that the spreadsheet application imports and
 * saves as a workbook. The whole result is read into memory first, because a group's summary line
 * stands above its fee lines yet needs sums over all of them. WriteDetailGroups then sends the
 * lines to the text file, which must be closed before the import reads it.
 */
#include "data_access/launch.h"
#include "data_access/query.h"
#include "data_access/work_files.h"
#include "report_output/detail_lines.h"
#include "report_output/export_error.h"
#include "report_output/export_files.h"
#include "report_output/export_run.h"
#include "report_output/export_statements.h"
#include "report_output/spreadsheet_exports.h"
#include "report_output/summary_lines.h"

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every row of the result, read before the first line is written.
std::vector<DetailRow> ReadDetailRows(ReportHost &host) {
    std::vector<DetailRow> rows;
    // QueryFindsRecords has found a count above zero, so the cast to size_t cannot wrap.
    rows.reserve(size_t(std::min<long>(gRecordset->RecordCount(), kMaxExportCount)));
    while (!gRecordset->Eof()) {
        // 32,767 rows are accepted; the next one ends the export.
        if (rows.size() == size_t(kMaxExportCount))
            throw ExportError(u"超過 32,767 筆資料"_s);
        DetailRow &row = rows.emplace_back();
        ReadRowTexts(*gRecordset, row.data(), int(row.size()));
        host.ReportStatus(u"資料讀取中 "_s + RecordStatusText(row[1], row[3]));
        gRecordset->MoveNext();
    }
    return rows;
}

} // namespace

void ExportDetailToExcel(ReportHost &host) {
    // Outlives the run, so Fail can still discard it.
    ExportTextFile textFile(ExportFilePath(u"rn40613_1D.txt"_s));
    RunExport(host, &textFile, [&](ExportRun &run) {
        run.ShowBusy();
        const ReportKind kind = host.CurrentReportKind();
        const QStringList titles = ColumnTitles(SummaryColumnTable(kind));
        const QueryCriteria criteria = host.CurrentCriteria();
        if (!run.QueryFindsRecords(DetailExportStatement(criteria, kind, gBranch)))
            return;
        // A folder that cannot be made shows as the failure to make the text file in it.
        MakeFolderPath(kExportFolder);
        textFile.Create();
        textFile.WriteLine(titles);
        const std::vector<DetailRow> rows = ReadDetailRows(host);
        WriteDetailGroups(
            rows, criteria.unpaidOnly, [&](const QStringList &line) { textFile.WriteLine(line); },
            [&](const DetailRow &row) {
                host.ReportStatus(u"資料寫入中 "_s + RecordStatusText(row[1], row[3]));
            });
        textFile.Close();
        ReleaseDataObjects();
        // With unpaidOnly every group may have been left out; the workbook then holds just the
        // title line.
        if (!rows.empty())
            run.SaveTextAsWorkbook(ExportFilePath(u"rn40613_1D.xls"_s));
    });
}
