#pragma once

#include <QString>

// The service runs nothing but one read-only SELECT. A statement passes when it is, after
// optional leading blanks, "select" (any case) and then no ";" outside quoted texts except one
// at the very end. SQL dialects quote differently, so the text is read three ways and must pass
// under each, so that no database sees a second statement where the check saw a quoted text:
//   standard     '...' with doubled quotes; "...", [...] and `...` names (SQLite, most ODBC)
//   PostgreSQL   as standard, and E'...' with backslash escapes (continued on a later line as
//                one text), U&'...', B'...', X'...', N'...'; names may hold "$" after their start
//   backslash    '...' and "..." with backslash escapes (some ODBC drivers)
// Comments (nested or not), "$" outside a name (dollar-quoted texts, parameters), U&"..." names
// and the word INTO (which would create a table) are refused outright: the suite's statements
// never hold them. So are calls of the server functions that signal or end other sessions, take
// locks, notify, read or write files and large objects, reach other servers, change settings,
// run query texts of their own or advance sequences, named bare, qualified or quoted.
struct SelectCheck {
    QString statement; // to run: the text without its one trailing ";"
    QString refusal;   // "" when the statement passes; else why it is refused
    bool passed() const { return refusal.isEmpty(); }
};

SelectCheck CheckSingleSelect(const QString &sql);
