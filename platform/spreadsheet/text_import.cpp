/*
 * Reads delimited text into a sheet. ImportText decodes the bytes, finds the line ends and gives
 * each line its row; LineImporter splits the line into fields and picks each field's column type;
 * ReadGeneralNumber decides whether a General field becomes a number or stays text. Blank lines
 * are counted too, so they leave a blank row. An error thrown midway leaves the rows already
 * imported in the sheet.
 */
#include "platform/spreadsheet/text_import.h"

#include "platform/spreadsheet/spreadsheet_error.h"
#include "platform/spreadsheet/worksheet.h"
#include "platform/system/code_page.h"

#include <cmath>
#include <vector>

namespace spreadsheet {
namespace {

// The table is indexed by column - 1 and reaches to the highest column named, with gaps set to
// General: a single entry (3, text) gives General, General, text. When a column is named twice the
// later entry wins.
std::vector<int> ColumnTypes(const TextImportOptions &options) {
    std::vector<int> types;
    for (const auto &[column, type] : options.fieldInfo) {
        if (column < 1 || column > kMaxColumns)
            throw SpreadsheetError(QStringLiteral("欄位設定的欄號無效：%1").arg(column));
        if (type != xlGeneralFormat && type != xlTextFormat)
            throw SpreadsheetError(QStringLiteral("不支援的欄位格式：%1").arg(type));
        if (types.size() < size_t(column))
            types.resize(size_t(column), xlGeneralFormat);
        types[size_t(column - 1)] = type;
    }
    return types;
}

class LineImporter {
public:
    // Options and sheet are held by reference and must outlive the importer.
    LineImporter(const TextImportOptions &options, Worksheet &sheet)
        : options_(options), sheet_(sheet), types_(ColumnTypes(options)) {}

    void Import(QStringView line, int row) {
        if (row > kMaxRows)
            throw SpreadsheetError(QStringLiteral("文字檔超過 %1 列").arg(kMaxRows));
        int column = 1;
        qsizetype start = 0;
        while (true) {
            // With TAB off, the whole line is one field in column 1.
            const qsizetype tab = options_.tab ? line.indexOf(QLatin1Char('\t'), start) : -1;
            const qsizetype end = tab < 0 ? line.size() : tab;
            const QStringView field = line.mid(start, end - start);
            // With consecutive delimiters joined, an empty field takes no column: in "a TAB TAB b"
            // the b lands in column 2 instead of 3. An empty field at the very start of the line
            // still takes column 1.
            if (!(options_.consecutiveDelimiter && field.isEmpty() && start > 0)) {
                Place(field, row, column);
                ++column;
            }
            if (tab < 0)
                break;
            start = tab + 1;
        }
    }

private:
    void Place(QStringView field, int row, int column) {
        // Empty fields return before the bounds check, so trailing tabs past the last column do no
        // harm.
        if (field.isEmpty())
            return;
        if (column > kMaxColumns)
            throw SpreadsheetError(QStringLiteral("文字檔超過 %1 欄").arg(kMaxColumns));
        // Columns beyond the type table are General.
        const int type =
            size_t(column) <= types_.size() ? types_[size_t(column - 1)] : int(xlGeneralFormat);
        double number = 0;
        if (type == xlGeneralFormat && ReadGeneralNumber(field, &number)) {
            // Whole numbers get the thousands format; 1.5 stays in the plain one.
            sheet_.SetNumber(row, column, number, number == std::trunc(number));
            return;
        }
        sheet_.SetText(row, column, field);
    }

    const TextImportOptions &options_;
    Worksheet &sheet_;
    std::vector<int> types_;
};

bool IsDigit(QChar ch) {
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

} // namespace

void ImportText(const QByteArray &bytes, const TextImportOptions &options, Worksheet &sheet) {
    const QString text = codepage::Decode(bytes);
    LineImporter importer(options, sheet);
    const QStringView all(text);
    int lineNumber = 0;
    qsizetype start = 0;
    // A line break at the very end of the text does not add another row.
    while (start < all.size()) {
        qsizetype end = start;
        while (end < all.size() && all[end] != QLatin1Char('\r') && all[end] != QLatin1Char('\n'))
            ++end;
        ++lineNumber;
        if (lineNumber >= options.startRow)
            importer.Import(all.mid(start, end - start), lineNumber - options.startRow + 1);
        // Steps onto the LF of a CR LF pair, so that the pair ends one line and not two.
        if (end < all.size() && all[end] == QLatin1Char('\r') && end + 1 < all.size() &&
            all[end + 1] == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
}

// The result is written only when true is returned. The sign must touch the number, so "- 5" is no
// number.
bool ReadGeneralNumber(QStringView text, double *value) {
    const QStringView trimmed = text.trimmed();
    const qsizetype n = trimmed.size();
    qsizetype i = 0;
    const bool negative = n > 0 && trimmed[0] == QLatin1Char('-');
    if (n > 0 && (negative || trimmed[0] == QLatin1Char('+')))
        ++i;
    // The whole part: digits, or groups of three between thousands separators.
    quint64 whole = 0;
    int digits = 0;
    qsizetype groupDigits = 0;
    bool grouped = false;
    for (; i < n && (IsDigit(trimmed[i]) || trimmed[i] == QLatin1Char(',')); ++i) {
        if (trimmed[i] == QLatin1Char(',')) {
            // The first group has one to three digits and each later one exactly three:
            // "1,234,567" passes, "1234,567" and ",123" do not.
            if (digits == 0 || (grouped ? groupDigits != 3 : groupDigits > 3))
                return false;
            grouped = true;
            groupDigits = 0;
            continue;
        }
        // Further digits are counted but not added, which keeps whole from overflowing; it is used
        // only up to 15 digits.
        if (digits < 18)
            whole = whole * 10 + quint64(trimmed[i].unicode() - '0');
        ++digits;
        ++groupDigits;
    }
    // The last group has no comma after it to check it, so "12,34" is refused here.
    if (grouped && groupDigits != 3)
        return false;
    const qsizetype fractionAt = i;
    int fractionDigits = 0;
    if (i < n && trimmed[i] == QLatin1Char('.')) {
        for (++i; i < n && IsDigit(trimmed[i]); ++i)
            ++fractionDigits;
    }
    // At least one digit is needed and nothing may be left over: "5." and ".5" pass, "." and "1e5"
    // do not.
    if (digits + fractionDigits == 0 || i != n)
        return false;
    // A double holds any whole number of 15 digits exactly.
    if (fractionDigits == 0 && digits <= 15) {
        *value = negative ? -double(whole) : double(whole);
        return true;
    }
    // Long or fractional numbers go through the exact conversion.
    QString plain = trimmed.left(fractionAt).toString();
    plain.remove(QLatin1Char(','));
    plain += trimmed.mid(fractionAt);
    bool ok = false;
    const double read = plain.toDouble(&ok);
    // A number too large for a double is refused, and the field then stays text.
    if (!ok || !std::isfinite(read))
        return false;
    *value = read;
    return true;
}

} // namespace spreadsheet
