#include "data_access/tokenizer.h"

#include "data_access/conversions.h"
#include "data_access/leading_number.h"
#include "data_access/number_format.h"
#include "platform/system/message_seam.h"

#include <cmath>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

QString gErrFlag;

namespace {

// The flags of a mode: its low 16 bits as a signed number, without sign, flag bits only.
int TokenFlags(int mode) {
    return std::abs(int(qint16(quint16(mode)))) & (TokenKeepText | TokenCharSet | TokenFromRight);
}

// Start of the first (or, from the right, the last) character of text that is in the set.
qsizetype FindAnyOf(const QString &text, const QString &set, bool fromRight) {
    if (fromRight) {
        for (qsizetype i = text.size() - 1; i >= 0; --i)
            if (set.contains(text.at(i)))
                return i;
    } else {
        for (qsizetype i = 0; i < text.size(); ++i)
            if (set.contains(text.at(i)))
                return i;
    }
    return -1;
}

// Literal kinds of SqlLiteral.
enum LiteralKind { LiteralText = 0, LiteralNumber = 1 };

// The kind as a 16-bit whole number, halves to even; -1 for one outside that range.
int ReadKind(const QVariant &kind) {
    const double rounded = std::nearbyint(LeadingNumber(kind.toString()));
    if (rounded < -32768 || rounded > 32767)
        return -1;
    return int(rounded);
}

// Each character equal to the quote written twice; a quote of several characters equals no
// single character, so it doubles nothing.
QString DoubleQuotes(const QString &text, const QString &quote) {
    QString doubled = text;
    if (quote.size() == 1)
        doubled.replace(quote.at(0), quote + quote);
    return doubled;
}

} // namespace

QString GetToken(QString &text, const QString &delimiter, int &mode) {
    if (delimiter.isEmpty()) {
        seam::ShowMessage(u"參考字串不可以空白！"_s, seam::IconCritical);
        return QString();
    }
    const int flags = TokenFlags(mode);
    const bool fromRight = flags & TokenFromRight;
    qsizetype found = -1;
    qsizetype width = delimiter.size();
    if (flags & TokenCharSet) {
        width = 1;
        found = FindAnyOf(text, delimiter, fromRight);
    } else {
        found = fromRight ? text.lastIndexOf(delimiter) : text.indexOf(delimiter);
    }

    QString token;
    QString rest;
    if (found < 0) {
        token = text;
        mode = 1;
    } else if (fromRight) {
        token = text.mid(found + width);
        rest = text.left(found);
        mode = 0;
    } else {
        token = text.left(found);
        rest = text.mid(found + width);
        mode = 0;
    }
    if (!(flags & TokenKeepText))
        text = rest;
    return token;
}

QString GetToken(QString &text, const QString &delimiter) {
    int mode = 0;
    return GetToken(text, delimiter, mode);
}

QString SqlLiteral(const QString &value, const QVariant &kind, QString *target,
                   const QString &quote) {
    QString literal;
    switch (ReadKind(kind)) {
    case LiteralText:
        literal = quote + DoubleQuotes(TrimSpaces(value), quote) + quote;
        break;
    case LiteralNumber:
        literal = quote + PlainDecimalText(TextToNumber(value)) + quote;
        break;
    default:
        gErrFlag = u"Y"_s;
        return QString();
    }
    if (target)
        target->append(literal);
    return literal;
}
