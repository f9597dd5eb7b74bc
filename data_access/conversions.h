#pragma once

#include <QString>

// Months and dates between the database's Gregorian digit texts (YYYYMM, YYYYMMDD) and the
// screen's Republic of China forms (YYY/MM, YYY/MM/DD; two-digit years below 100), and amount
// texts back to numbers. Lengths that decide a form are byte lengths in the system code page.

// The text without leading and trailing space characters (tabs and other blanks are kept).
QString TrimSpaces(const QString &text);

int AnsiLen(const QString &text);
QString RemoveSlashes(const QString &text);
QString ToRocYearMonth(const QString &text);
QString ToRocDate(const QString &text);
QString FormatRocYearMonth(const QString &text);
QString FormatRocDate(const QString &text);
QString ToWesternYearMonth(const QString &text);
bool IsValidYearMonth(const QString &text);
double TextToNumber(const QString &text);
// Leaves value trimmed (commas kept) and returns its number with the commas removed.
double AmountToNumber(QString &value);
double AmountToNumber(const QString &value);
