#include "data_access/launch.h"
#include "data_access/query.h"
#include "report_output/export_error.h"
#include "report_output/export_files.h"
#include "report_output/export_run.h"
#include "report_output/export_statements.h"
#include "report_output/spreadsheet_exports.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The title line and a line for each record of the current result (those owing nothing left out
// when only unpaid ones are wanted); returns how many records were read.
int WriteSummaryLines(ExportRun &run, ExportTextFile &textFile, const QList<ExportColumn> &columns,
                      bool unpaidOnly) {
    textFile.WriteLine(ColumnTitles(columns));
    int records = 0;
    SummaryTexts texts;
    for (; !gRecordset->Eof(); gRecordset->MoveNext()) {
        if (records == kMaxExportCount) // the record counter is 16 bits
            throw ExportError(u"超過 32,767 筆資料"_s);
        ++records;
        run.ReadSummaryRecord(columns, texts);
        if (!(unpaidOnly && OwesNothing(texts)))
            textFile.WriteLine(SummaryRecordLine(texts));
    }
    return records;
}

} // namespace

void ExportSummaryToExcel(ReportHost &host) {
    ExportTextFile textFile(ExportFilePath(u"rn40613_1.txt"_s));
    RunExport(host, &textFile, [&](ExportRun &run) {
        run.ShowBusy();
        const ReportKind kind = host.CurrentReportKind();
        const QList<ExportColumn> columns = SummaryColumnTable(kind);
        const QueryCriteria criteria = host.CurrentCriteria();
        if (!run.QueryFindsRecords(SummaryExportStatement(criteria, kind, gBranch)))
            return;
        textFile.Create(); // the folder is never made here
        const int records = WriteSummaryLines(run, textFile, columns, criteria.unpaidOnly);
        textFile.Close();
        ReleaseDataObjects();
        if (records > 0)
            run.SaveTextAsWorkbook(ExportFilePath(u"rn40613_1.xls"_s));
    });
}
