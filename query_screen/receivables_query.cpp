#include "query_screen/receivables_query.h"

#include "data_access/conversions.h"
#include "data_access/leading_number.h"
#include "data_access/number_format.h"
#include "data_access/query.h"
#include "data_access/tokenizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kAmountPattern = u"##,##0"_s;

// "'K1', 'K2', ...": every piece of the comma-joined keys, empty pieces between two commas
// included, as the tokenizer cuts them.
QString ClassKeyList(QString keys) {
    QString list;
    const QString comma = u","_s;
    while (!keys.isEmpty()) {
        if (!list.isEmpty())
            list += u", "_s;
        list += SqlLiteral(GetToken(keys, comma));
    }
    return list;
}

QString StudentNoCondition(const QString &typed, const QString &branch) {
    const QString padded = branch + FormatNumber(LeadingNumber(typed), u"00000"_s);
    return u"(RVT08.STUD_NO = "_s + SqlLiteral(typed) + u" OR RVT08.STUD_NO = "_s +
           SqlLiteral(padded) + u")"_s;
}

QString NameCondition(const QString &typed, const QString &branch) {
    // The typed text goes into the pattern unchanged: "%" and "_" keep their meaning.
    const QString pattern = SqlLiteral(u"%"_s + typed + u"%"_s);
    return u"RVT08.STUD_NO IN (SELECT RVM01.STUD_NO FROM RVM01 WHERE RVM01.BRANCH = "_s +
           SqlLiteral(branch) + u" AND (RVM01.NAME_CHI LIKE "_s + pattern +
           u" OR RVM01.NAME_ENG LIKE "_s + pattern + u"))"_s;
}

// "T.BRANCH = 'B' AND T.STUD_NO = RVT08.STUD_NO AND ...": a payment table's rows of the group,
// the launch branch and the group's other four keys.
QString PaymentGroupCondition(const QString &table, const QString &branchLiteral) {
    QString condition = table + u".BRANCH = "_s + branchLiteral;
    for (const QString &column : {u"STUD_NO"_s, u"CLASS_NO"_s, u"FEE_YM"_s, u"FEE_WAY"_s})
        condition += u" AND "_s + table + u'.' + column + u" = RVT08."_s + column;
    return condition;
}

QString ClassText(const QString &branchLiteral, const QString &concat) {
    const QString plus = u' ' + concat + u' ';
    const QString separator = plus + u"';'"_s + plus;
    return u"(SELECT RVM02.CLASS_NAME_CHI"_s + separator + u"RVM02.CLASS_YEAR"_s + separator +
           u"RVM02.CLASS_TERM"_s + separator +
           u"(SELECT RVC02.CLASS_KIND_DESC FROM RVC02 WHERE RVC02.CLASS_KIND = RVM02.CLASS_KIND)"
           u" FROM RVM02 WHERE RVM02.BRANCH = "_s +
           branchLiteral + u" AND RVM02.CLASS_KEY = RVT08.CLASS_NO)"_s;
}

QString StudentName(const QString &branchLiteral) {
    return u"(SELECT RVM01.NAME_CHI FROM RVM01 WHERE RVM01.BRANCH = "_s + branchLiteral +
           u" AND RVM01.STUD_NO = RVT08.STUD_NO)"_s;
}

QString GroupKeys(ReportKind kind) {
    return kind == ReportByClass
               ? u"RVT08.BRANCH, RVT08.CLASS_NO, RVT08.FEE_YM, RVT08.STUD_NO, RVT08.FEE_WAY"_s
               : u"RVT08.BRANCH, RVT08.STUD_NO, RVT08.FEE_YM, RVT08.CLASS_NO, RVT08.FEE_WAY"_s;
}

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

QString ReceivablesFilter(const QueryCriteria &criteria, const QString &branch) {
    QString filter = u"RVT08.BRANCH = "_s + SqlLiteral(branch);
    if (!criteria.feeYmStart.isEmpty())
        filter += u" AND RVT08.FEE_YM >= "_s + SqlLiteral(ToWesternYearMonth(criteria.feeYmStart));
    if (!criteria.feeYmEnd.isEmpty())
        filter += u" AND RVT08.FEE_YM <= "_s + SqlLiteral(ToWesternYearMonth(criteria.feeYmEnd));
    if (!criteria.classKeys.isEmpty())
        filter += u" AND RVT08.CLASS_NO IN ("_s + ClassKeyList(criteria.classKeys) + u')';
    if (!criteria.studentNo.isEmpty())
        filter += u" AND "_s + StudentNoCondition(criteria.studentNo, branch);
    if (!criteria.nameChi.isEmpty())
        filter += u" AND "_s + NameCondition(criteria.nameChi, branch);
    return filter;
}

QString ReceivablesStatement(const QueryCriteria &criteria, ReportKind kind, const QString &branch,
                             const QString &concatOperator) {
    const QString branchLiteral = SqlLiteral(branch);
    const QString classText = ClassText(branchLiteral, concatOperator);
    const QString studentName = StudentName(branchLiteral);
    const bool byClass = kind == ReportByClass;
    QString sql = u"SELECT RVT08.CLASS_NO, "_s + (byClass ? classText : studentName) +
                  u", RVT08.FEE_YM, RVT08.STUD_NO, "_s + (byClass ? studentName : classText) +
                  u", RVT08.FEE_WAY, SUM(RVT08.FEE_AMT), SUM(RVT08.DISC_AMT), 0"_s;
    sql += u", (SELECT MAX(RVT09.PAY_DATE) FROM RVT09 WHERE "_s +
           PaymentGroupCondition(u"RVT09"_s, branchLiteral) + u')';
    sql += u", (SELECT SUM(RVM05.PAY_AMT) FROM RVM05 WHERE "_s +
           PaymentGroupCondition(u"RVM05"_s, branchLiteral) + u')';
    sql += u", 0 FROM RVT08 WHERE "_s + ReceivablesFilter(criteria, branch);
    const QString keys = GroupKeys(kind);
    sql += u" GROUP BY "_s + keys + u" ORDER BY "_s + keys;
    return sql;
}

QString ResultGridFormat(ReportKind kind) {
    return kind == ReportByClass
               ? u"^序號|^選擇|<班級編號  |<班級                 |<月份    |<學生編號 |<學生姓名  |^期/月收|>原應收款|>折讓    |>應收款     |^ 繳費日期 |>實收款   |>欠款     |>class_year|>class_term|>class_kind"_s
               : u"^序號|^選擇|<班級編號  |<學生姓名|<月份 |<學生編號 |<班級       |<期/月收|>原應收款|>折讓   |>應收款  |^ 繳費日期 |>實收款  |>欠款    |>class_year|>class_term|>class_kind"_s;
}

QString DesignGridFormat() {
    return u"^序號|^選擇|<班級編號               |<班級                |<月份 |<期/月收|<學生編號 |<學生姓名|>原應收款|>折讓      |>應收款       |^ 繳費日期 |>實收款     |>欠款 |>class_year|>class_term|>class_kind"_s;
}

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
    QVariant values[12];
    for (int i = 0; i < 12; ++i)
        values[i] = row.Value(i);

    const int classColumn = kind_ == ReportByClass ? Column3 : Column6;
    const int nameColumn = kind_ == ReportByClass ? Column6 : Column3;
    cells[ClassNo] = CellText(values[ClassNo - 2]);
    cells[nameColumn] = CellText(values[nameColumn - 2]);
    cells[StudNo] = CellText(values[StudNo - 2]);
    const QString month = CellText(values[FeeYm - 2]);
    cells[FeeYm] = month.isEmpty() ? month : Shown(months_, month, ShownMonth);
    cells[FeeWay] = CellText(values[FeeWay - 2]) == u"1"_s ? u"期收"_s : u"月收"_s;
    const QString payDate = CellText(values[PayDate - 2]);
    cells[PayDate] = payDate.isEmpty() ? payDate : Shown(payDates_, payDate, ShownDate);

    const ShownAmount &fee = Amount(DatabaseAmount(values[FeeAmt - 2]));
    cells[FeeAmt] = fee.shown;
    const double feeNumber = fee.number;
    const ShownAmount &discount = Amount(DatabaseAmount(values[DiscAmt - 2]));
    cells[DiscAmt] = discount.shown;
    const ShownAmount &due = Amount(discount.number + feeNumber);
    cells[DueAmt] = due.shown;
    const double dueNumber = due.number;
    const ShownAmount &paid = Amount(DatabaseAmount(values[PaidAmt - 2]));
    cells[PaidAmt] = paid.shown;
    cells[OwingAmt] = Amount(dueNumber - paid.number).shown;

    // Name, year, term and kind of the class, in the class column and the three hidden ones.
    CutClassText(CellText(values[classColumn - 2]), cells, classColumn);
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
