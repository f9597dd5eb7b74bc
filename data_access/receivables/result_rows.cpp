#include "data_access/receivables/result_rows.h"

#include "data_access/conversions.h"
#include "data_access/leading_number.h"
#include "data_access/number_format.h"
#include "data_access/query.h"
#include "data_access/receivables/result_grid_layout.h"
#include "data_access/tokenizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kAmountPattern = u"##,##0"_s;

// A result value as the grid holds it: its text without surrounding blanks; "" for a null.
QString CellText(const QVariant &value) {
    return value.isNull() ? QString() : TrimValue(value);
}

// Whole numbers below this have at most fifteen digits and are shown exactly.
constexpr double kExactWholeLimit = 1e15;
// Below this, the fifteen significant digits of a number's text move it by less than 1e-6; a
// fraction farther than kHalfMargin from one half then rounds in its text as in the number.
constexpr double kFractionLimit = 1e9;
constexpr double kHalfMargin = 1e-5;

// True when FormatNumber shows the double as it shows the number its text (fifteen significant
// digits) reads as: a whole number; a number of cents, which its text reads back as exactly; or
// a fraction that no rounding of its text carries across one half.
bool ShownAsItsText(double number) {
    const double magnitude = std::fabs(number);
    if (magnitude < kExactWholeLimit && number == std::trunc(number))
        return true;
    const double cents = std::round(number * 100);
    if (std::fabs(cents) < kExactWholeLimit && cents / 100 == number)
        return true;
    const double fraction = magnitude - std::floor(magnitude);
    return magnitude < kFractionLimit && std::fabs(fraction - 0.5) > kHalfMargin;
}

// The number to show for an amount straight from the database (no separators): its text read by
// the number rule, 0 for a null or empty one; a number the text would show alike is taken as it
// stands, so its text is not made.
double DatabaseAmount(const QVariant &value) {
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<qlonglong>())
        return double(value.value<qlonglong>());
    if (type == QMetaType::fromType<int>())
        return value.value<int>();
    if (type == QMetaType::fromType<double>() && ShownAsItsText(value.value<double>()))
        return value.value<double>();
    return LeadingNumber(CellText(value));
}

// What the text FormatNumber made of value reads as again, separators left out: a whole number
// of at most fifteen digits is shown exactly, so it is value rounded.
double ShownNumber(double value, const QString &shown) {
    const double whole = std::round(value);
    if (std::isfinite(whole) && std::fabs(whole) < kExactWholeLimit)
        return whole == 0 ? 0.0 : whole;
    return AmountToNumber(shown);
}

QString ShownMonth(const QString &text) {
    return FormatRocYearMonth(ToRocYearMonth(text));
}

QString ShownDate(const QString &text) {
    return FormatRocDate(ToRocDate(text));
}

// The most slots of the formatter's tables of texts already made: a result's distinct months,
// dates and classes mostly fit, its amounts mostly repeat among a few hundred.
constexpr long kMaxTextSlots = 1024;
constexpr long kMaxAmountSlots = 256;

} // namespace
QStringList ResultRowCells(const ResultSet &row, ReportKind kind) {
    QStringList cells;
    ResultRowFormatter(kind).Fill(row, cells);
    return cells;
}

ResultRowFormatter::ResultRowFormatter(ReportKind kind, long rows)
    : kind_(kind), months_(size_t(std::clamp(rows, 1L, kMaxTextSlots))), payDates_(months_.size()),
      amounts_(size_t(std::clamp(rows, 1L, kMaxAmountSlots))), classTexts_(months_.size()) {}

void ResultRowFormatter::Fill(const ResultSet &row, QStringList &cells) {
    using namespace ResultGridLayout;
    cells.resize(ColumnCount);
    cells[Serial] = QString();
    cells[Mark] = QString();
    QVariant values[kStatementColumns];
    for (int i = 0; i < kStatementColumns; ++i)
        values[i] = row.Value(i);

    const Column classColumn = ClassNameColumn(kind_);
    const Column nameColumn = StudentNameColumn(kind_);
    cells[ClassNo] = CellText(values[StatementColumn(ClassNo)]);
    cells[nameColumn] = CellText(values[StatementColumn(nameColumn)]);
    cells[StudNo] = CellText(values[StatementColumn(StudNo)]);
    const QString month = CellText(values[StatementColumn(FeeYm)]);
    cells[FeeYm] = month.isEmpty() ? month : Shown(months_, month, ShownMonth);
    cells[FeeWay] = CellText(values[StatementColumn(FeeWay)]) == u"1"_s ? u"期收"_s : u"月收"_s;
    const QString payDate = CellText(values[StatementColumn(PayDate)]);
    cells[PayDate] = payDate.isEmpty() ? payDate : Shown(payDates_, payDate, ShownDate);

    const ShownAmount &fee = Amount(DatabaseAmount(values[StatementColumn(FeeAmt)]));
    cells[FeeAmt] = fee.shown;
    const double feeNumber = fee.number;
    const ShownAmount &discount = Amount(DatabaseAmount(values[StatementColumn(DiscAmt)]));
    cells[DiscAmt] = discount.shown;
    const ShownAmount &due = Amount(discount.number + feeNumber);
    cells[DueAmt] = due.shown;
    const double dueNumber = due.number;
    const ShownAmount &paid = Amount(DatabaseAmount(values[StatementColumn(PaidAmt)]));
    cells[PaidAmt] = paid.shown;
    cells[OwingAmt] = Amount(dueNumber - paid.number).shown;

    // Name, year, term and kind of the class, in the class column and the three hidden ones.
    CutClassText(CellText(values[StatementColumn(classColumn)]), cells, classColumn);
}

const QString &ResultRowFormatter::Shown(std::vector<ShownText> &seen, const QString &text,
                                         Conversion convert) {
    ShownText &slot = seen[qHash(text) % seen.size()];
    if (!slot.valid || slot.from != text)
        slot = {text, convert(text), true};
    return slot.shown;
}

// The slot of a number comes from the top of its bits times a large odd number (a
// multiplicative hash: amounts differ in their high bits). NaN equals nothing, so it is
// formatted afresh every time.
const ResultRowFormatter::ShownAmount &ResultRowFormatter::Amount(double value) {
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    ShownAmount &slot = amounts_[((bits * 0x9E3779B97F4A7C15ull) >> 48) % amounts_.size()];
    if (slot.valid && slot.from == value)
        return slot;
    slot.from = value;
    slot.shown = FormatNumber(value, kAmountPattern);
    slot.number = ShownNumber(value, slot.shown);
    slot.valid = true;
    return slot;
}

void ResultRowFormatter::CutClassText(const QString &text, QStringList &cells, int classColumn) {
    using namespace ResultGridLayout;
    ClassPieces &slot = classTexts_[qHash(text) % classTexts_.size()];
    if (!slot.valid || slot.from != text) {
        slot.from = text;
        slot.valid = true;
        QString rest = text;
        const QString semicolon = u";"_s;
        for (QString &piece : slot.pieces)
            piece = GetToken(rest, semicolon);
    }
    cells[classColumn] = slot.pieces[0];
    cells[ClassYear] = slot.pieces[1];
    cells[ClassTerm] = slot.pieces[2];
    cells[ClassKind] = slot.pieces[3];
}

bool OwesNothing(const QStringList &cells) {
    return AmountToNumber(cells[ResultGridLayout::OwingAmt]) <= 0;
}
