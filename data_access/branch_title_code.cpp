#include "data_access/branch_title_code.h"

#include "platform/system/code_page.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The distances of the two restoring steps; both have no factor in common with 255, so each
// step runs through all of 1 to 255 before it comes back.
constexpr int kSingleByteDistance = 5;
constexpr int kUpperByteDistance = 3;

quint8 Step(quint8 value, int distance) {
    return quint8((value + distance - 1) % 255 + 1);
}

// The step backwards: the byte that the step turns into value (value not 0).
quint8 StepBack(quint8 value, int distance) {
    return quint8((value - 1 - distance + 255 * 2) % 255 + 1);
}

quint8 UpperByte(QChar ch) {
    return quint8(quint16(codepage::CharCode(ch)) >> 8);
}

quint8 LowerByte(QChar ch) {
    return quint8(quint16(codepage::CharCode(ch)) & 0xFF);
}

// The character of a single-byte code in the code page; "?" when the code is none.
QString SingleByteCharacter(quint8 code) {
    bool ok = false;
    const QString text = codepage::Decode(QByteArray(1, char(code)), &ok);
    return ok && text.size() == 1 ? text : u"?"_s;
}

QString DoubleByteCandidate(quint8 upper, quint8 lower) {
    QByteArray bytes;
    bytes.append(char(upper));
    bytes.append(char(lower));
    return codepage::Decode(bytes);
}

// A candidate is taken when the box gives back a double-byte character first.
bool Taken(const QString &heldText) {
    return !heldText.isEmpty() && UpperByte(heldText.at(0)) != 0;
}

QString RestoreDoubleByte(QChar stored, const std::function<QString(const QString &)> &holdInBox) {
    const quint8 lower = LowerByte(stored);
    quint8 upper = UpperByte(stored);
    for (int attempt = 0; attempt < kUpperByteTries; ++attempt) {
        upper = RestoreUpperByte(upper);
        const QString held = holdInBox(DoubleByteCandidate(upper, lower));
        if (Taken(held))
            return held;
    }
    return u"?"_s;
}

// The stored form of one double-byte character: the nearest upper byte backwards whose
// candidate the box takes, so that restoring passes over every one between.
std::optional<QChar> StoredDoubleByte(QChar ch) {
    const quint8 lower = LowerByte(ch);
    quint8 upper = UpperByte(ch);
    for (int step = 1; step < kUpperByteTries; ++step) {
        upper = StepBack(upper, kUpperByteDistance);
        const QString candidate = HeldInCodePage(DoubleByteCandidate(upper, lower));
        if (Taken(candidate) && candidate.size() == 1)
            return candidate.at(0);
    }
    return std::nullopt;
}

std::optional<QChar> StoredSingleByte(QChar ch) {
    const quint8 stored = StepBack(quint8(codepage::CharCode(ch)), kSingleByteDistance);
    // A stored NUL would end the text; 0x80 and above are no single-byte characters to store.
    if (stored == 0 || stored > 0x7F)
        return std::nullopt;
    return QChar(char16_t(stored));
}

} // namespace

quint8 RestoreSingleByte(quint8 code) {
    return Step(code, kSingleByteDistance);
}

quint8 RestoreUpperByte(quint8 upper) {
    return Step(upper, kUpperByteDistance);
}

QString HeldInCodePage(const QString &text) {
    return codepage::Decode(codepage::Encode(text));
}

QString RestoreBranchTitle(const QString &stored,
                           const std::function<QString(const QString &)> &holdInBox) {
    QString result;
    for (QChar ch : stored) {
        if (UpperByte(ch) == 0)
            result += SingleByteCharacter(RestoreSingleByte(quint8(codepage::CharCode(ch))));
        else
            result += RestoreDoubleByte(ch, holdInBox);
    }
    return result;
}

std::optional<QString> ScrambleBranchTitle(const QString &title) {
    QString stored;
    for (QChar ch : title) {
        if (HeldInCodePage(QString(ch)) != QString(ch))
            return std::nullopt;
        const std::optional<QChar> storedChar =
            UpperByte(ch) == 0 ? StoredSingleByte(ch) : StoredDoubleByte(ch);
        if (!storedChar)
            return std::nullopt;
        stored += *storedChar;
    }
    if (stored.startsWith(u' ') || stored.endsWith(u' '))
        return std::nullopt;
    return stored;
}
