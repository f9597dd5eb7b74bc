/*
 * Keeps one process-wide date that overrides the system date while valid.
 */
#include "query_screen/screen_clock.h"

namespace {
QDate gFixedToday;
}

QDate ScreenToday() {
    return gFixedToday.isValid() ? gFixedToday : QDate::currentDate();
}

void SetScreenToday(const QDate &today) {
    gFixedToday = today;
}
