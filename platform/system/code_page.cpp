#include "platform/system/code_page.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace codepage {
namespace {

// "windows-950" is ICU's table of the Windows code page; its substitution byte is "?".
constexpr const char *kCodePageName = "windows-950";

// Every character below U+0080 is one byte of the same value in code page 950.
bool IsAscii(const QString &text) {
    for (QChar ch : text) {
        if (ch.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Making an encoder looks its table up by name; each thread keeps one and starts it afresh for
// every text, so a text never sees what the previous one left pending.
QStringEncoder &ThreadEncoder() {
    thread_local QStringEncoder encoder(kCodePageName);
    encoder.resetState();
    return encoder;
}

} // namespace

QByteArray Encode(const QString &text) {
    if (IsAscii(text))
        return text.toLatin1();
    QByteArray bytes = ThreadEncoder().encode(text);
    // The encoder keeps a high surrogate at the very end back for a pair that never comes; as
    // every other lone surrogate, it is a character the code page cannot hold.
    if (text.back().isHighSurrogate())
        bytes.append('?');
    return bytes;
}

QString Decode(const QByteArray &bytes, bool *ok) {
    // Stateless: a double-byte character cut off at the end is an error, not left pending.
    QStringDecoder decoder(kCodePageName, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (ok) {
        bool valid = !decoder.hasError();
        for (QChar ch : text) {
            // ICU maps undefined bytes to the replacement character or to the private use area.
            if (ch == QChar::ReplacementCharacter ||
                (ch.unicode() >= 0xE000 && ch.unicode() <= 0xF8FF))
                valid = false;
        }
        *ok = valid;
    }
    return text;
}

int ByteLength(const QString &text) {
    if (IsAscii(text))
        return int(text.size());
    return int(Encode(text).size());
}

qint16 CharCode(QChar ch) {
    if (ch.unicode() < 0x80)
        return qint16(ch.unicode());
    const QByteArray bytes = Encode(QString(ch));
    if (bytes.size() >= 2)
        return qint16((quint8(bytes[0]) << 8) | quint8(bytes[1]));
    if (bytes.size() == 1)
        return qint16(quint8(bytes[0]));
    return 0;
}

} // namespace codepage
