#include "data_access/leading_number.h"

#include <QByteArray>

#include <locale.h> // newlocale
#include <stdlib.h> // strtod_l

namespace {

bool IsBlank(QChar ch) {
    return ch == u' ' || ch == u'\t' || ch == u'\n';
}

bool IsDigit(QChar ch) {
    return ch >= u'0' && ch <= u'9';
}

// Walks a text one character at a time, stepping over blanks wherever they stand.
class Reader {
public:
    explicit Reader(const QString &text) : text_(text) { skipBlanks(); }

    QChar peek() const { return pos_ < text_.size() ? text_.at(pos_) : QChar(); }
    QChar peekUpper() const { return peek().toUpper(); }
    void next() {
        ++pos_;
        skipBlanks();
    }
    // Appends the run of decimal digits here to out; true when there was at least one.
    bool takeDigits(QByteArray &out) {
        const qsizetype before = out.size();
        for (; IsDigit(peek()); next())
            out.append(char(peek().unicode()));
        return out.size() > before;
    }

private:
    void skipBlanks() {
        while (pos_ < text_.size() && IsBlank(text_.at(pos_)))
            ++pos_;
    }

    const QString &text_;
    qsizetype pos_ = 0;
};

// The value of a hexadecimal digit (either case), or -1.
int HexDigit(QChar ch) {
    if (IsDigit(ch))
        return ch.unicode() - u'0';
    const char16_t upper = ch.toUpper().unicode();
    return upper >= u'A' && upper <= u'F' ? upper - u'A' + 10 : -1;
}

// &H and &O: the digits of the given base that follow, as a whole number.
double ReadWholeInBase(Reader &reader, int base) {
    double value = 0;
    for (int digit = HexDigit(reader.peek()); digit >= 0 && digit < base;
         reader.next(), digit = HexDigit(reader.peek()))
        value = value * base + digit;
    return value;
}

} // namespace

double LeadingNumber(const QString &text) {
    Reader reader(text);
    if (reader.peek() == u'&') {
        reader.next();
        const QChar base = reader.peekUpper();
        if (base != u'H' && base != u'O')
            return 0;
        reader.next();
        return ReadWholeInBase(reader, base == u'H' ? 16 : 8);
    }

    // The number is gathered into plain ASCII and converted in the C locale, so the regional
    // settings never change what "." means.
    QByteArray number;
    if (reader.peek() == u'-' || reader.peek() == u'+') {
        number.append(char(reader.peek().unicode()));
        reader.next();
    }
    bool hasDigits = reader.takeDigits(number);
    if (reader.peek() == u'.') {
        number.append('.');
        reader.next();
        hasDigits = reader.takeDigits(number) || hasDigits;
    }
    if (!hasDigits)
        return 0;

    if (reader.peekUpper() == u'E' || reader.peekUpper() == u'D') {
        QByteArray exponent("e");
        reader.next();
        if (reader.peek() == u'-' || reader.peek() == u'+') {
            exponent.append(char(reader.peek().unicode()));
            reader.next();
        }
        // A letter without exponent digits ("12E") ends the number before it.
        if (reader.takeDigits(exponent))
            number.append(exponent);
    }
    // Beyond the range of a double the number reads as an infinity of its sign, below it as 0.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const double value = strtod_l(number.constData(), nullptr, cLocale);
    return value == 0 ? 0.0 : value; // never -0
}
