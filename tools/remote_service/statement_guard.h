#pragma once

#include <QString>

// The service runs nothing but one read-only SELECT. A statement passes when it is, after
// optional leading blanks, "select" (any case) and then no ";" outside quoted texts except one
// at the very end. Because SQL dialects quote differently (backslash escapes, [bracketed] names),
// the check is made under each reading and must pass under all of them, so no dialect can see a
// second statement where the check saw a quoted text. Comments, "$" and the word INTO (which
// would create a table) are refused outright.
struct SelectCheck {
    QString statement; // to run: the text without its one trailing ";"
    QString refusal;   // "" when the statement passes; else why it is refused
    bool passed() const { return refusal.isEmpty(); }
};

SelectCheck CheckSingleSelect(const QString &sql);
