#pragma once

#include "data_access/receivables/receivables_statement.h"

#include <QList>
#include <QString>
#include <QStringList>

// One column of a spreadsheet export: how a non-empty value is formatted, a width that no
// export reads (the workbook's widths come from the auto-fit) and the title of the title line.
struct ExportColumn {
    QString typeCode; // "T" text, "N" and "C" number, "D" date, "M" month
    qint16 width = 0;
    QString title;
};

// The twelve columns of the summary export for the grouping, column 1 first.
QList<ExportColumn> SummaryColumnTable(ReportKind kind);
QStringList ColumnTitles(const QList<ExportColumn> &columns);

// A non-empty value formatted by its column's type code (compared exactly):
//   "T" unchanged; "N" and "C" a whole number with thousands separators ("###,###,###,##0");
//   "D" a WesternDate shown as a RocDate; "M" a WesternYearMonth shown as a RocYearMonth, or ""
//   when it does not convert; any other code unchanged. An empty value stays empty.
QString FormatByTypeCode(const QString &text, const QString &typeCode);
