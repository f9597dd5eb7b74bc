/*
 * Turns the result grid into print records in two passes over its data rows: the first counts how
 * often each class or student number occurs, the second builds the records and looks the counts
 * up. Two passes are needed because a row's total depends on rows that come after it.
 */
#include "report_output/print_work_records.h"

#include "data_access/conversions.h"
#include "data_access/receivables/result_grid_layout.h"
#include "platform/flex_grid/flex_grid.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;
using namespace ResultGridLayout;

QString ClassTermText(const QString &code) {
    if (code == u"A"_s)
        return u"上學期"_s;
    if (code == u"B"_s)
        return u"下學期"_s;
    return code;
}

std::vector<PrintWorkRecord> PrintWorkRecords(const FlexGrid &grid, ReportKind kind,
                                              const QString &branchDesc) {
    const int rows = grid.Rows() - 1;
    const Column key = kind == ReportByClass ? ClassNo : StudNo;
    // Grouped by class, rows with the numbers C1, C1, C2 get totCnt 2, 2, 1. Equal keys count
    // together even when they are not adjacent.
    QHash<QString, int> counts;
    counts.reserve(rows);
    for (int row = 1; row <= rows; ++row)
        ++counts[grid.TextMatrix(row, key)];

    std::vector<PrintWorkRecord> records;
    // A grid without rows gives -1, which as a size_t would be an enormous reservation.
    records.reserve(size_t(std::max(rows, 0)));
    for (int row = 1; row <= rows; ++row) {
        PrintWorkRecord &record = records.emplace_back();
        const auto cell = [&](Column column) { return grid.TextMatrix(row, column); };
        record.sortNo = row;
        record.branchDesc = branchDesc;
        record.classNo = cell(ClassNo);
        // The name columns depend on the grouping, unlike the number columns.
        record.classNameChi = cell(ClassNameColumn(kind));
        record.classYear = cell(ClassYear);
        record.classTerm = ClassTermText(cell(ClassTerm));
        record.classKind = cell(ClassKind);
        record.payYm = cell(FeeYm);
        record.feeWay = cell(FeeWay);
        record.studNo = cell(StudNo);
        record.nameChi = cell(StudentNameColumn(kind));
        record.payDate = cell(PayDate);
        record.amt1 = AmountToNumber(cell(FeeAmt));
        record.amt2 = AmountToNumber(cell(DiscAmt));
        record.amt3 = AmountToNumber(cell(PaidAmt));
        record.totCnt = counts.value(cell(key));
    }
    return records;
}

QString FitToField(const QString &text, int size) {
    if (text.size() <= size)
        return text;
    // With size 3 and "ab" followed by a surrogate pair, position 2 is the high half, so the cut
    // moves back to 2 and "ab" remains.
    int cut = size;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}
