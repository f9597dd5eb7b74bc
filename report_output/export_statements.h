#pragma once

#include "data_access/receivables/receivables_statement.h"

#include <QString>

// The statements of the spreadsheet exports, over the fee lines of RVT08 with the conditions of
// ReceivablesFilter; every value enters as a quoted literal.

// One row per group (class, student, fee month, collection way): the grouping's own key and
// name, the other key and name, FEE_YM, FEE_WAY, the last payment date, the fee and discount
// sums, 0, the amount paid, 0. Grouped and ordered by the grouping's five keys.
QString SummaryExportStatement(const QueryCriteria &criteria, ReportKind kind,
                               const QString &branch);

// One row per fee line: the same first seven columns, FEE_AMT, DISC_AMT, their sum, the amount
// paid of the line's group, 0, FEE_KIND and its description. Ordered by the grouping's five
// keys and FEE_KIND.
QString DetailExportStatement(const QueryCriteria &criteria, ReportKind kind,
                              const QString &branch);
