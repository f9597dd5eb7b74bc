#include "data_access/conversions.h"

#include "data_access/leading_number.h"
#include "data_access/number_format.h"
#include "platform/system/code_page.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRocYearOffset = 1911;

// The year in the first four characters: four plain digits are read as they stand, anything
// else by the number rule.
double LeadingYear(const QString &digits) {
    int year = 0;
    for (qsizetype i = 0; i < 4; ++i) {
        const char16_t ch = digits.at(i).unicode();
        if (ch < u'0' || ch > u'9')
            return LeadingNumber(digits.left(4));
        year = year * 10 + (ch - u'0');
    }
    return year;
}

// The Gregorian year in the first four characters as an ROC year of at least two digits,
// followed by the rest unchanged; "" when fewer than minLength characters are left.
QString ToRocDigits(const QString &text, qsizetype minLength) {
    const QString digits = TrimSpaces(RemoveSlashes(text));
    if (digits.size() < minLength)
        return QString();
    const double year = LeadingYear(digits) - kRocYearOffset;
    const QStringView rest = QStringView(digits).mid(4);
    if (year < 0 || year > 9999 || year != std::trunc(year)) {
        QString roc = FormatNumber(year, u"00"_s);
        return roc.append(rest);
    }
    // A year of the calendar in at least two digits, the rest after it, in one text.
    const int whole = int(year);
    const int yearDigits = whole >= 1000 ? 4 : whole >= 100 ? 3 : 2;
    QString roc(yearDigits + rest.size(), Qt::Uninitialized);
    QChar *out = roc.data();
    for (int i = yearDigits - 1, left = whole; i >= 0; --i, left /= 10)
        out[i] = QChar(u'0' + left % 10);
    std::copy(rest.begin(), rest.end(), out + yearDigits);
    return roc;
}

// The text cut at the given character counts and joined with "/", written in one piece.
QString JoinWithSlashes(QStringView text, std::initializer_list<qsizetype> widths) {
    qsizetype length = qsizetype(widths.size()) - 1;
    qsizetype pos = 0;
    for (qsizetype width : widths) {
        length += text.mid(pos, width).size();
        pos += width;
    }
    QString joined(length, Qt::Uninitialized);
    QChar *out = joined.data();
    pos = 0;
    for (const qsizetype *width = widths.begin(); width != widths.end(); ++width) {
        if (width != widths.begin())
            *out++ = u'/';
        const QStringView piece = text.mid(pos, *width);
        out = std::copy(piece.begin(), piece.end(), out);
        pos += *width;
    }
    return joined;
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
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

int AnsiLen(const QString &text) {
    return codepage::ByteLength(text);
}

QString RemoveSlashes(const QString &text) {
    if (!text.contains(u'/'))
        return text;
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
    if (!value.contains(u','))
        return LeadingNumber(value);
    QString plain = value;
    return LeadingNumber(plain.remove(u','));
}

double AmountToNumber(const QString &value) {
    QString copy = value;
    return AmountToNumber(copy);
}
