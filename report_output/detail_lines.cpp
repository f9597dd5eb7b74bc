/*
 * Turns the detail rows into the lines of the detail export. WriteDetailGroups makes one pass over
 * the rows: StartsGroup finds where a key changes, AddToSums gathers the running sums, and a
 * finished group is written as one summary line followed by a fee line for each row. Grouping
 * compares neighbours alone, so rows of one group must arrive next to each other, or they form
 * separate groups.
 */
#include "report_output/detail_lines.h"

#include "data_access/conversions.h"
#include "data_access/leading_number.h"
#include "data_access/number_format.h"
#include "report_output/export_error.h"
#include "report_output/summary_lines.h"

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

enum DetailText {
    Key1 = 0,
    Name2 = 1,
    Key3 = 2,
    Name4 = 3,
    FeeMonth = 4,
    FeeWay = 5,
    PayDate = 6,
    Fee = 7,
    Discount = 8,
    Due = 9,
    Paid = 10,
    FeeKind = 12,
    FeeKindDesc = 13,
};

const QString kWholePattern = u"#,##0"_s;

QString Whole(double value) {
    return FormatNumber(value, kWholePattern);
}

// sum + the text's number, rounded halves to even, as a 32-bit whole number.
qint32 Added(qint32 sum, const QString &text) {
    // Rounding after each addition can differ from rounding the total: three texts of "0.5" go
    // from 0.5 back to 0 each time and sum to 0, not 2.
    const double exact = std::nearbyint(double(sum) + LeadingNumber(text));
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(exact >= std::numeric_limits<qint32>::min() &&
          exact <= std::numeric_limits<qint32>::max()))
        throw ExportError(u"金額合計超出範圍"_s);
    return qint32(exact);
}

} // namespace

bool StartsGroup(const DetailRow &row, const DetailRow *previous) {
    if (!previous)
        return true;
    for (int key : {Key1, Key3, FeeMonth, FeeWay}) {
        if (row[size_t(key)] != (*previous)[size_t(key)])
            return true;
    }
    return false;
}

void AddToSums(GroupSums &sums, const DetailRow &row) {
    sums.fee = Added(sums.fee, row[Fee]);
    sums.discount = Added(sums.discount, row[Discount]);
    sums.due = Added(sums.due, row[Due]);
}

// The paid amount belongs to the group, not the fee line, so it is taken once: dues of 1000 and
// 2000 with "500" paid leave 2500.
double GroupOwing(const GroupSums &sums, const DetailRow &lastRow) {
    return double(sums.due) - AmountToNumber(lastRow[Paid]);
}

QStringList DetailSummaryLine(const DetailRow &lastRow, const GroupSums &sums) {
    const QString &paid = lastRow[Paid];
    QStringList line{lastRow[Key1],
                     lastRow[Name2],
                     lastRow[Key3],
                     lastRow[Name4],
                     FormatRocYearMonth(ToRocYearMonth(lastRow[FeeMonth])),
                     CollectionWayText(lastRow[FeeWay]),
                     FormatRocDate(ToRocDate(lastRow[PayDate])),
                     Whole(sums.fee),
                     Whole(sums.discount),
                     Whole(sums.due),
                     paid.isEmpty() ? QString() : Whole(LeadingNumber(paid)),
                     Whole(GroupOwing(sums, lastRow))};
    RemoveLineBreaks(line);
    return line;
}

// Blank fields place the amounts in fields 8 to 10, the same positions as the group's sums in the
// summary line.
QStringList DetailFeeLine(const DetailRow &row, bool firstOfGroup) {
    QStringList line{QString(),
                     QString(),
                     firstOfGroup ? u"費用明細"_s : QString(),
                     QString(),
                     row[FeeKind],
                     row[FeeKindDesc],
                     QString(),
                     Whole(LeadingNumber(row[Fee])),
                     Whole(LeadingNumber(row[Discount])),
                     Whole(LeadingNumber(row[Due]))};
    RemoveLineBreaks(line);
    return line;
}

void WriteDetailGroups(const std::vector<DetailRow> &rows, bool unpaidOnly,
                       const std::function<void(const QStringList &)> &writeLine,
                       const std::function<void(const DetailRow &)> &groupStarts) {
    const auto writeGroup = [&](size_t first, size_t last, const GroupSums &sums) {
        // An overpaid group, with a negative balance, is left out as well as a settled one.
        if (unpaidOnly && !(GroupOwing(sums, rows[last]) > 0))
            return;
        writeLine(DetailSummaryLine(rows[last], sums));
        for (size_t i = first; i <= last; ++i)
            writeLine(DetailFeeLine(rows[i], i == first));
    };
    GroupSums sums;
    size_t first = 0;
    // A group is written when the first row of the next one turns up: for keys A, A, B, row 2
    // writes rows 0 to 1, and the call after the loop writes row 2.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (StartsGroup(rows[i], i > 0 ? &rows[i - 1] : nullptr)) {
            groupStarts(rows[i]);
            if (i > 0)
                writeGroup(first, i - 1, sums);
            first = i;
            sums = GroupSums();
        }
        AddToSums(sums, rows[i]);
    }
    if (!rows.empty())
        writeGroup(first, rows.size() - 1, sums);
}
