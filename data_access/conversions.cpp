#include "data_access/conversions.h"

#include "data_access/leading_number.h"
#include "data_access/number_format.h"
#include "platform/system/code_page.h"

#include <QStringList>

#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRocYearOffset = 1911;

// The Gregorian year in the first four characters as an ROC year of at least two digits,
// followed by the rest unchanged; "" when fewer than minLength characters are left.
QString ToRocDigits(const QString &text, qsizetype minLength) {
    const QString digits = TrimSpaces(RemoveSlashes(text));
    if (digits.size() < minLength)
        return QString();
    const double rocYear = LeadingNumber(digits.left(4)) - kRocYearOffset;
    return FormatNumber(rocYear, u"00"_s) + digits.mid(4);
}

// The text cut at the given character counts and joined with "/".
QString JoinWithSlashes(const QString &text, std::initializer_list<qsizetype> widths) {
    QStringList parts;
    qsizetype pos = 0;
    for (qsizetype width : widths) {
        parts.append(text.mid(pos, width));
        pos += width;
    }
    return parts.join(u'/');
}

// A five-byte month or seven-byte date with a leading zero is a two-digit year written with
// three.
QString DropPaddedYearZero(const QString &digits, int paddedLength) {
    if (digits.startsWith(u'0') && AnsiLen(digits) == paddedLength)
        return digits.mid(1);
    return digits;
}

} // namespace

QString TrimSpaces(const QString &text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

int AnsiLen(const QString &text) {
    return codepage::ByteLength(text);
}

QString RemoveSlashes(const QString &text) {
    QString result = text;
    return result.remove(u'/');
}

QString ToRocYearMonth(const QString &text) {
    return ToRocDigits(text, 4);
}

QString ToRocDate(const QString &text) {
    return ToRocDigits(text, 5);
}

QString FormatRocYearMonth(const QString &text) {
    const QString digits = DropPaddedYearZero(RemoveSlashes(text), 5);
    switch (AnsiLen(digits)) {
    case 4:
        return JoinWithSlashes(digits, {2, 2});
    case 5:
        return JoinWithSlashes(digits, {3, 2});
    case 6:
        return JoinWithSlashes(digits, {4, 2});
    default:
        return digits;
    }
}

QString FormatRocDate(const QString &text) {
    if (TrimSpaces(text).isEmpty())
        return text;
    const QString digits = DropPaddedYearZero(RemoveSlashes(text), 7);
    switch (AnsiLen(digits)) {
    case 6:
        return JoinWithSlashes(digits, {2, 2, 2});
    case 7:
        return JoinWithSlashes(digits, {3, 2, 2});
    case 8:
        return JoinWithSlashes(digits, {4, 2, 2});
    default:
        return QString();
    }
}

QString ToWesternYearMonth(const QString &text) {
    const QString trimmed = TrimSpaces(text);
    if (trimmed.size() < 4)
        return QString();
    const QString digits = RemoveSlashes(trimmed);
    if (digits.size() < 2)
        return QString();
    const double year = LeadingNumber(digits.left(digits.size() - 2)) + kRocYearOffset;
    return FormatNumber(year, u"0000"_s) + digits.right(2);
}

bool IsValidYearMonth(const QString &text) {
    const int bytes = AnsiLen(text);
    if (bytes <= 2)
        return false;
    const double year = LeadingNumber(text.left(bytes - 2));
    const double month = LeadingNumber(text.mid(bytes - 2));
    return year >= 1 && month >= 1 && month <= 12;
}

double TextToNumber(const QString &text) {
    QString plain = TrimSpaces(text);
    plain.remove(u' ').remove(u',');
    return LeadingNumber(plain);
}

double AmountToNumber(QString &value) {
    value = TrimSpaces(value);
    QString plain = value;
    return LeadingNumber(plain.remove(u','));
}

double AmountToNumber(const QString &value) {
    QString copy = value;
    return AmountToNumber(copy);
}
