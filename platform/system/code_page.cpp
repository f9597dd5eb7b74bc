#include "code_page.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace codepage {
namespace {

// "windows-950" is ICU's table of the Windows code page; its substitution byte is "?".
constexpr const char *kCodePageName = "windows-950";

} // namespace

QByteArray Encode(const QString &text) {
    QStringEncoder encoder(kCodePageName);
    return encoder.encode(text);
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
    return int(Encode(text).size());
}

qint16 CharCode(QChar ch) {
    const QByteArray bytes = Encode(QString(ch));
    if (bytes.size() >= 2)
        return qint16((quint8(bytes[0]) << 8) | quint8(bytes[1]));
    if (bytes.size() == 1)
        return qint16(quint8(bytes[0]));
    return 0;
}

} // namespace codepage
