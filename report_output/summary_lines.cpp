/*
 * Takes one row of an export query to a finished text line in stages: ReadRowTexts fetches the
 * values, CompleteSummaryTexts formats them and computes the amounts due and owing, and
 * SummaryRecordLine makes the output fields. OwesNothing and SummaryRecordLine rely on completed
 * texts, since the query itself delivers 0 as the amount owing.
 */
#include "report_output/summary_lines.h"

#include "data_access/conversions.h"
#include "data_access/number_format.h"
#include "data_access/query.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Zero-based positions in the column order of SummaryExportStatement, so Due is the header's text
// 10.
enum SummaryText { FeeWay = 5, PayDate = 6, Fee = 7, Discount = 8, Due = 9, Paid = 10, Owing = 11 };
enum { FeeMonth = 4 };

} // namespace

void ReadRowTexts(const ResultSet &row, QString *texts, int count) {
    for (int i = 0; i < count; ++i) {
        const QVariant value = row.Value(i);
        texts[i] = value.isValid() ? TrimValue(value) : QString();
    }
}

void CompleteSummaryTexts(SummaryTexts &texts, const QList<ExportColumn> &columns) {
    for (int i = 0; i < int(texts.size()) && i < columns.size(); ++i)
        texts[size_t(i)] = FormatByTypeCode(texts[size_t(i)], columns.at(i).typeCode);
    texts[FeeWay] = CollectionWayText(texts[FeeWay]);
    // Due must come before Owing, which reads it back from its formatted text. Fee 1,000, discount
    // -100 and paid 400 give due 900 and owing 500.
    texts[Due] =
        FormatNumber(AmountToNumber(texts[Fee]) + AmountToNumber(texts[Discount]), u"##,##0"_s);
    texts[Owing] =
        FormatNumber(AmountToNumber(texts[Due]) - AmountToNumber(texts[Paid]), u"##,##0"_s);
}

QString RecordStatusText(const QString &text2, const QString &text4) {
    return text2 + u"  "_s + text4;
}

bool OwesNothing(const SummaryTexts &texts) {
    // An overpaid record, with a negative amount, counts as owing nothing too.
    return !(AmountToNumber(texts[Owing]) > 0);
}

QStringList SummaryRecordLine(const SummaryTexts &texts) {
    QStringList line(texts.begin(), texts.end());
    RemoveLineBreaks(line);
    line[FeeMonth] = FormatRocYearMonth(ToRocYearMonth(texts[FeeMonth]));
    line[PayDate] = FormatRocDate(ToRocDate(texts[PayDate]));
    return line;
}

void RemoveLineBreaks(QStringList &fields) {
    // "A\r\nB" becomes "AB"; a lone CR or LF stays.
    for (QString &field : fields)
        field.remove(u"\r\n"_s);
}

QString CollectionWayText(const QString &way) {
    return way == u"1"_s ? u"期收"_s : u"月收"_s;
}
