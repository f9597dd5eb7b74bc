#include "data_access/number_format.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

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

} // namespace

QString FormatNumber(double value, const QString &pattern) {
    if (!std::isfinite(value))
        return QString::number(value);
    const QString effective = pattern.isEmpty() ? u"0"_s : pattern;
    const double whole = std::round(value); // halves away from zero
    const qsizetype minDigits = effective.count(u'0');
    if (whole == 0 && minDigits == 0)
        return QString();

    // Like the amounts' text elsewhere: beyond fifteen significant digits come zeros.
    QString digits = PlainDecimalText(std::fabs(whole));
    if (digits.size() < minDigits)
        digits.prepend(QString(minDigits - digits.size(), u'0'));
    if (effective.contains(u','))
        digits = GroupThousands(digits);
    return whole < 0 ? u'-' + digits : digits;
}

QString PlainDecimalText(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0)
        return u"0"_s;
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
