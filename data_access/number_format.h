#pragma once

#include <QString>

// The display patterns of the program: "##,##0", "#,##0", "###,###,###,##0" (whole numbers with
// thousands separators) and "00000" (at least five digits, leading zeros). The number is rounded
// to a whole number, halves away from zero; a negative number gets a leading minus.
QString FormatNumber(double value, const QString &pattern);
