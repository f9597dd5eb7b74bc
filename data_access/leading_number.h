#pragma once

#include <QString>

// The one rule by which every text of the program is read as a number. Blanks, tabs and line
// feeds are skipped wherever they stand ("1 2 3" reads 123); then an optional sign, digits, an
// optional "." fraction and an optional exponent (E or D, optional sign, digits). Reading stops
// at the first character that cannot continue the number; a text without a number reads 0.
// "." is always the decimal separator. &H and &O start hexadecimal and octal whole numbers.
double LeadingNumber(const QString &text);
