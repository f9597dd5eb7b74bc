#pragma once

#include "platform/report_engine/report_template.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// The records a template reads, taken from its table in its database, in the template's order.
namespace report_engine {

struct ReportData {
    QStringList fields; // the table's fields, in its order
    // Per record, the value of each field: Null, a whole number or a text.
    std::vector<std::vector<QVariant>> records;

    // The position of a field, or -1.
    int FieldIndex(const QString &name) const;
};

// Opens the template's database, reads every record of its table and sorts them by its order
// field (numbers as numbers, a stable sort). Raises ReportError when the database or the table
// cannot be read or the template names a field the table does not have.
ReportData LoadReportData(const ReportTemplate &reportTemplate);

} // namespace report_engine
