#pragma once

#include <QString>
#include <QVariant>

// Token mode flags of GetToken; the mode argument carries the outcome back (0 found, 1 not).
enum TokenMode : int {
    TokenKeepText = 1,  // the caller's text is left unchanged
    TokenCharSet = 2,   // every character of the delimiter is a delimiter of its own
    TokenFromRight = 4, // search from the end; the token is the part after the last delimiter
};

// Cuts the next token off text at delimiter and leaves the rest in text (unless TokenKeepText).
// mode holds the flags on entry and the outcome (0 found, 1 not found) on return. An empty
// delimiter shows "參考字串不可以空白！" and returns "" with text and mode unchanged.
QString GetToken(QString &text, const QString &delimiter, int &mode);
QString GetToken(QString &text, const QString &delimiter = QStringLiteral(" "));

// "Y" once SqlLiteral has refused a kind; never cleared.
extern QString gErrFlag;

// The value as a quoted SQL text literal: kind 0 trimmed with every quote doubled, kind 1 a
// number written as quoted plain decimal text; another kind sets gErrFlag and gives "". The kind
// is read from its text and rounded to a 16-bit whole number, halves to even (1.5 is 2, refused).
// The literal is appended to target when one is given.
QString SqlLiteral(const QString &value, const QVariant &kind = 0, QString *target = nullptr,
                   const QString &quote = QStringLiteral("'"));
