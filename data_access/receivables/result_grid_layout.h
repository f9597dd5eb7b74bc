#pragma once

#include "data_access/receivables/receivables_statement.h"

#include <QString>

#include <array>

// The 17 columns of the result grid. Two of them change places with the grouping: the group's
// own name comes first, the other name after the student number.
namespace ResultGridLayout {
enum Column {
    Serial = 0,
    Mark = 1,
    ClassNo = 2,
    GroupName = 3, // by class: the class's name; by student: the student's name
    FeeYm = 4,
    StudNo = 5,
    OtherName = 6, // by class: the student's name; by student: the class's name
    FeeWay = 7,
    FeeAmt = 8,
    DiscAmt = 9,
    DueAmt = 10,
    PayDate = 11,
    PaidAmt = 12,
    OwingAmt = 13,
    ClassYear = 14,
    ClassTerm = 15,
    ClassKind = 16,
    ColumnCount = 17,
};

// The receivables statement's twelve columns fill grid columns ClassNo to OwingAmt in order.
enum StatementOffset { FirstStatementColumn = ClassNo };
constexpr int StatementColumn(Column column) {
    return column - FirstStatementColumn;
}
constexpr int kStatementColumns = OwingAmt - FirstStatementColumn + 1;

// The grid column of the class's name and of the student's name under a grouping.
constexpr Column ClassNameColumn(ReportKind kind) {
    return kind == ReportByClass ? GroupName : OtherName;
}
constexpr Column StudentNameColumn(ReportKind kind) {
    return kind == ReportByClass ? OtherName : GroupName;
}
} // namespace ResultGridLayout

// The grid's format string for a kind, and the one it shows before the first query.
QString ResultGridFormat(ReportKind kind);
QString DesignGridFormat();
// The columns kept hidden (width 0), in the order they are hidden.
constexpr std::array<int, 7> kHiddenResultColumns = {0, 1, 2, 5, 14, 15, 16};
