#pragma once

#include <QByteArray>
#include <QString>

// The system code page of the school's machines: Windows code page 950 (Big5 with Microsoft's
// extensions). Texts written for other programs, and byte lengths, go through here.
//
// A character that code page 950 cannot hold (an emoji, a lone surrogate, most non-Chinese
// scripts) becomes "?" (0x3F), as the Windows conversion does; it then counts one byte and has
// the code 63.
namespace codepage {

// The text in code page 950; unrepresentable characters become "?".
QByteArray Encode(const QString &text);

// Bytes in code page 950 as text. ok (when given) turns false when the bytes are not a valid
// code page 950 text: a broken double-byte pair or a byte the code page does not define.
QString Decode(const QByteArray &bytes, bool *ok = nullptr);

// The number of bytes the text takes in code page 950.
int ByteLength(const QString &text);

// The code of one character as the original's character-code function gives it: 0 to 255 for a
// single-byte character, the two-byte code read as a signed 16-bit number for a double-byte one.
qint16 CharCode(QChar ch);

} // namespace codepage
