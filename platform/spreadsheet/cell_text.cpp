/*
 * Turns a cell's number into the text a user reads and measures shown text in digit widths, so
 * that columns can be fitted. ShownNumberUnits has to agree with measuring ShownNumber's result,
 * though it usually counts digits without making a string. A change to the grouping or rounding in
 * one must therefore be made in the other.
 */
#include "platform/spreadsheet/cell_text.h"

#include <algorithm>
#include <cmath>

namespace spreadsheet {
namespace {

// Below this limit a double holds whole numbers exactly and they fit a quint64.
constexpr double kExactWholeLimit = 1e15;

bool IsWide(char32_t code) {
    return (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
           (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
           (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
           (code >= 0xFFE0 && code <= 0xFFE6) || code >= 0x20000;
}

QString GroupedWhole(double whole) {
    const QString digits = QString::number(std::fabs(whole), 'f', 0);
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 1);
    if (whole < 0)
        grouped.append(QLatin1Char('-'));
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 12345 has three left at i
        // = 2, giving 12,345.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped.append(QLatin1Char(','));
        grouped.append(digits.at(i));
    }
    return grouped;
}

} // namespace

QString ShownNumber(double value, bool thousands) {
    if (!std::isfinite(value))
        return QString::number(value);
    if (thousands) {
        const double whole = std::round(value); // halves away from zero
        // A value such as -0.4 rounds to negative zero, which equals 0 here and so shows no minus
        // sign.
        return whole == 0 ? QStringLiteral("0") : GroupedWhole(whole);
    }
    if (value == 0)
        return QStringLiteral("0");
    if (value == std::trunc(value) && std::fabs(value) < kExactWholeLimit)
        return QString::number(value, 'f', 0);
    return QString::number(value, 'g', 10);
}

int ShownNumberUnits(double value, bool thousands) {
    const double whole = std::round(value);
    if (!thousands || !std::isfinite(value) || std::fabs(whole) >= kExactWholeLimit)
        return DisplayUnits(ShownNumber(value, thousands));
    if (whole == 0)
        return 1;
    int digits = 0;
    for (quint64 rest = quint64(std::fabs(whole)); rest > 0; rest /= 10)
        ++digits;
    // For -1234567 this is 7 digits, 2 separators and 1 sign, so 10.
    return digits + (digits - 1) / 3 + (whole < 0 ? 1 : 0);
}

int DisplayUnits(const QString &text) {
    int widest = 0;
    int line = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\n')) {
            widest = std::max(widest, line);
            line = 0;
            continue;
        }
        if (ch == QLatin1Char('\r'))
            continue;
        char32_t code = ch.unicode();
        // A surrogate pair is one character; a lone surrogate counts one unit.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(ch, text.at(i + 1));
            ++i;
        }
        line += IsWide(code) ? 2 : 1;
    }
    return std::max(widest, line);
}

} // namespace spreadsheet
