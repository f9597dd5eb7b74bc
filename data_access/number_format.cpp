#include "data_access/number_format.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace {

// Whole numbers below this are written exactly by integer arithmetic: they have at most fifteen
// digits, so the fifteen significant digits of the general road hold every one of them.
constexpr double kExactWholeLimit = 1e15;
// The most leading zeros the integer road writes; a longer pattern takes the general road.
constexpr qsizetype kMaxFastDigits = 24;

QString GroupThousands(const QString &digits) {
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped.append(u',');
        grouped.append(digits.at(i));
    }
    return grouped;
}

// The whole number magnitude with at least minDigits digits, a "," before every group of three
// when grouped, "-" in front when negative: written backwards into one buffer, one string made.
QString WholeText(quint64 magnitude, bool negative, qsizetype minDigits, bool grouped) {
    char16_t buffer[2 * kMaxFastDigits + 2];
    char16_t *const end = buffer + std::size(buffer);
    char16_t *p = end;
    qsizetype digits = 0;
    while (magnitude > 0 || digits < minDigits) {
        if (grouped && digits > 0 && digits % 3 == 0)
            *--p = u',';
        *--p = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    }
    if (negative)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar *>(p), end - p);
}

struct PatternShape {
    qsizetype minDigits = 0;
    bool grouped = false;
};

PatternShape ReadPattern(const QString &pattern) {
    if (pattern.isEmpty())
        return {1, false};
    PatternShape shape;
    for (QChar ch : pattern) {
        if (ch == u'0')
            ++shape.minDigits;
        else if (ch == u',')
            shape.grouped = true;
    }
    return shape;
}

} // namespace

QString FormatNumber(double value, const QString &pattern) {
    if (!std::isfinite(value))
        return QString::number(value);
    const PatternShape shape = ReadPattern(pattern);
    const double whole = std::round(value); // halves away from zero
    if (whole == 0 && shape.minDigits == 0)
        return QString();
    if (std::fabs(whole) < kExactWholeLimit && shape.minDigits <= kMaxFastDigits)
        return WholeText(quint64(std::fabs(whole)), whole < 0,
                         std::max<qsizetype>(shape.minDigits, 1), shape.grouped);

    // Like the amounts' text elsewhere: beyond fifteen significant digits come zeros.
    QString digits = PlainDecimalText(std::fabs(whole));
    if (digits.size() < shape.minDigits)
        digits.prepend(QString(shape.minDigits - digits.size(), u'0'));
    if (shape.grouped)
        digits = GroupThousands(digits);
    return whole < 0 ? u'-' + digits : digits;
}

QString PlainDecimalText(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0)
        return u"0"_s;
    if (std::fabs(value) < kExactWholeLimit && value == std::trunc(value))
        return WholeText(quint64(std::fabs(value)), value < 0, 1, false);
    // Fifteen significant digits as d.dddddddddddddde±x, then the point moved into place.
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const qsizetype ePos = scientific.indexOf(u'e');
    QString mantissa = scientific.left(ePos);
    mantissa.remove(1, 1); // the point
    while (mantissa.size() > 1 && mantissa.endsWith(u'0'))
        mantissa.chop(1);
    const int exponent = scientific.mid(ePos + 1).toInt();

    QString text;
    if (exponent < 0)
        text = u"0."_s + QString(-exponent - 1, u'0') + mantissa;
    else if (mantissa.size() <= exponent + 1)
        text = mantissa + QString(exponent + 1 - mantissa.size(), u'0');
    else
        text = mantissa.left(exponent + 1) + u'.' + mantissa.mid(exponent + 1);
    return value < 0 ? u'-' + text : text;
}
