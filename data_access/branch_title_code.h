#pragma once

#include <QString>

#include <functional>
#include <optional>

// The suite keeps the title of its own branch row "AA" in a scrambled form, character by
// character, by the codes of the system code page (950). These are the program's two restoring
// steps, the restoring itself, and the suite's storing that the steps undo.

// The restoring step of a single-byte character's code, and the one of a double-byte character's
// upper byte: each adds its own distance, wrapping from 255 round to 1, so it never gives 0.
quint8 RestoreSingleByte(quint8 code);
quint8 RestoreUpperByte(quint8 upper);

// A double-byte character is tried at most this many times: the restoring step of the upper
// byte runs through every non-zero byte once in that many steps.
constexpr int kUpperByteTries = 255;

// What a text box of the system code page holds of the text: a character the code page cannot
// hold comes back as "?".
QString HeldInCodePage(const QString &text);

// The stored title restored. A single-byte character goes through its step; for a double-byte
// character each candidate (the lower byte kept, the upper byte stepped once more) is put into a
// text box by holdInBox, which gives back what the box holds, and the first one that comes back
// as a double-byte character is taken. When no candidate is taken within kUpperByteTries, the
// character is restored as "?", the code page's own sign for a character it cannot give.
QString RestoreBranchTitle(const QString &stored,
                           const std::function<QString(const QString &)> &holdInBox);

// The suite's storing of a title, undone by RestoreBranchTitle with a box of the system code
// page. Empty when the title holds a character that cannot be stored so that it comes back: one
// the code page cannot hold, one whose stored code would be NUL or no single-byte character, or
// one stored as a blank at either end of the stored text (stored texts are read without their
// outer blanks).
std::optional<QString> ScrambleBranchTitle(const QString &title);
