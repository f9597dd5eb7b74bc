#pragma once

#include <QString>

// The display patterns of the program: "##,##0", "#,##0", "###,###,###,##0" (whole numbers with
// thousands separators) and "00000" (at least five digits, leading zeros). The number is rounded
// to a whole number, halves away from zero; a negative number gets a leading minus, and a number
// that rounds to 0 shows no sign. Any pattern is read the same way: each "0" is a digit always
// shown, a "," anywhere asks for groups of three; other characters are not written. A pattern
// without a "0" shows a zero as the empty text; an empty pattern acts as "0".
QString FormatNumber(double value, const QString &pattern);

// The number as plain decimal text: at most 15 significant digits, never an exponent, no
// trailing zeros after the point, "-" before a negative number and never "-0" (1234.5,
// 0.000001, 100000000000000000000).
QString PlainDecimalText(double value);
