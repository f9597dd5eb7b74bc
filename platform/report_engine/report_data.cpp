/*
 * Reads a template's table into memory and puts the records in report order. LoadReportData copies
 * the rows, checks that the fields the template uses exist, and sorts last, if an order field is
 * named. Database errors leave as ReportError, so a caller handles one exception type.
 */
#include "platform/report_engine/report_data.h"

#include "platform/desktop_db/database.h"
#include "platform/report_engine/report_error.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace report_engine {

namespace {

// Numbers before texts, Null first; numbers by value, texts character by character.
bool OrderedBefore(const QVariant &a, const QVariant &b) {
    // Two Nulls count as equal, since neither comes before the other; the sort needs such a
    // consistent order.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    const bool aNumber = a.typeId() == QMetaType::LongLong;
    const bool bNumber = b.typeId() == QMetaType::LongLong;
    if (aNumber != bNumber)
        return aNumber;
    // As whole numbers 9 comes before 10, while as texts "10" comes before "9".
    if (aNumber)
        return a.toLongLong() < b.toLongLong();
    return a.toString() < b.toString();
}

void SortRecords(ReportData &data, int orderField) {
    // Records with equal keys stay in the order they were read. The index is used unchecked, so it
    // must be a valid field position.
    std::stable_sort(data.records.begin(), data.records.end(),
                     [orderField](const std::vector<QVariant> &a, const std::vector<QVariant> &b) {
                         return OrderedBefore(a[size_t(orderField)], b[size_t(orderField)]);
                     });
}

} // namespace

int ReportData::FieldIndex(const QString &name) const {
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

ReportData LoadReportData(const ReportTemplate &reportTemplate) {
    ReportData data;
    try {
        desktop_db::Database db = desktop_db::OpenDatabase(reportTemplate.database);
        desktop_db::Recordset records =
            db.OpenRecordset(reportTemplate.table, desktop_db::dbOpenSnapshot);
        for (const desktop_db::Field &field : records.Fields())
            data.fields << field.Name();
        data.records.reserve(size_t(records.RecordCount()));
        const int columns = int(data.fields.size());
        if (records.RecordCount() > 0)
            records.MoveFirst();
        for (; !records.Eof(); records.MoveNext()) {
            // The reference stays valid because the row is filled before the next one is appended,
            // which could move the rows.
            std::vector<QVariant> &record = data.records.emplace_back(size_t(columns));
            for (int i = 0; i < columns; ++i)
                record[size_t(i)] = records.Value(i);
        }
    } catch (const desktop_db::Error &error) {
        throw ReportError(u"報表無法讀取資料：%1"_s.arg(error.Description()));
    }
    // This runs outside the row loop, so a wrong field name is reported for an empty table too.
    for (const QString &name : reportTemplate.Fields()) {
        if (data.FieldIndex(name) < 0)
            throw ReportError(u"報表檔 '%1' 使用的欄位 '%2' 不在資料表 '%3' 中。"_s.arg(
                reportTemplate.fileName, name, reportTemplate.table));
    }
    if (!reportTemplate.order.isEmpty())
        SortRecords(data, data.FieldIndex(reportTemplate.order));
    return data;
}

} // namespace report_engine
