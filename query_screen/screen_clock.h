#pragma once

#include <QDate>

// Today's date as the screen sees it: the system date, unless a test has fixed another.
QDate ScreenToday();
// An invalid date goes back to the system date.
void SetScreenToday(const QDate &today);
