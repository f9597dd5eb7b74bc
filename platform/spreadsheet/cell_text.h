#pragma once

#include <QString>

// How a cell's value reads on screen, and how wide that is.
namespace spreadsheet {

// A number as a cell shows it: with "#,##0" a whole number with thousands separators, rounded
// half away from zero; in General up to ten significant digits, without an exponent for the
// amounts a sheet holds.
QString ShownNumber(double value, bool thousands);

// DisplayUnits of ShownNumber, without making the text.
int ShownNumberUnits(double value, bool thousands);

// The width of a shown text in widths of the digit "0": an East Asian wide character (the
// Chinese characters, full-width forms, Hangul, kana) counts two, any other one. A text of
// several lines is as wide as its widest line.
int DisplayUnits(const QString &text);

} // namespace spreadsheet
