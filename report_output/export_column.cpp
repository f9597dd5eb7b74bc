/*
 * Describes the twelve summary columns and formats a value by its column's type code. The two
 * groupings share one table in which the class and student columns trade places. The order is a
 * contract: titles and texts are paired by position, and the text import treats columns 1 to 7 as
 * text and 8 to 12 as General.
 */
#include "report_output/export_column.h"

#include "data_access/conversions.h"
#include "data_access/leading_number.h"
#include "data_access/number_format.h"

using namespace Qt::Literals::StringLiterals;

QList<ExportColumn> SummaryColumnTable(ReportKind kind) {
    const bool byClass = kind == ReportByClass;
    return {
        {u"T"_s, 10, byClass ? u"班級編號"_s : u"學生編號"_s},
        {u"T"_s, 20, byClass ? u"班級"_s : u"學生姓名"_s},
        {u"T"_s, 10, byClass ? u"學生編號"_s : u"班級編號"_s},
        {u"T"_s, 20, byClass ? u"學生姓名"_s : u"班級"_s},
        {u"T"_s, 10, u"月份"_s},
        {u"T"_s, 10, u"期/月收"_s},
        {u"T"_s, 10, u"繳費日期"_s},
        {u"N"_s, 15, u"原應收款"_s},
        {u"N"_s, 15, u"折讓"_s},
        {u"N"_s, 15, u"應收款"_s},
        {u"N"_s, 15, u"實收款"_s},
        {u"N"_s, 15, u"欠款"_s},
    };
}

QStringList ColumnTitles(const QList<ExportColumn> &columns) {
    QStringList titles;
    titles.reserve(columns.size());
    for (const ExportColumn &column : columns)
        titles << column.title;
    return titles;
}

QString FormatByTypeCode(const QString &text, const QString &typeCode) {
    // Keeps a missing amount blank instead of formatting it as a number.
    if (text.isEmpty())
        return text;
    if (typeCode == u"N"_s || typeCode == u"C"_s)
        return FormatNumber(LeadingNumber(text), u"###,###,###,##0"_s);
    if (typeCode == u"D"_s)
        return FormatRocDate(ToRocDate(text));
    if (typeCode == u"M"_s) {
        // The month as the first day of it; the slash and the day dropped again.
        const QString date = FormatRocDate(ToRocDate(text + u"01"_s));
        // The length test also covers an empty date, which has nothing to chop.
        return date.size() > 3 ? date.chopped(3) : QString();
    }
    return text;
}
