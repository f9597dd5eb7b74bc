#pragma once

#include "data_access/connection_state.h"

#include <QString>

// The program's launch: the four launch tokens, setting up the connection (direct, or the remote
// business object over HTTP; connection_state.h holds it) and the user's right to run the
// program. Everything here runs on the user-interface thread.

// The launch tokens (CommandArgs), "" until GetCommandArgs has found them.
extern QString gUserID;
extern QString gCmdArg2; // kept; nothing reads it
extern QString gBranch;
extern QString gBranchDesc;

// The program's folder with one trailing "/".
extern QString gAppPath;

// The program's arguments joined by single spaces; tests set their own text instead.
QString CommandArgText();
void SetCommandArgText(const QString &text);

// Splits the argument text into the four launch tokens, at single spaces.
void GetCommandArgs();

// Reads connect.TXT, chooses the mode, connects and tests the connection by counting a table
// that always holds rows. False after the message "連線失敗！" (with the reason on a second line
// when the connection itself failed); start-up then ends before the window is shown.
bool OpenConnection();

// Loads gSignKey and gRemoteQueryArg from the key file; throws DbError when the file is missing
// or unreadable.
void LoadSignKey();

// True when gUserID holds the right to run progId. Otherwise (also when the check itself fails)
// it shows its message, closes a direct connection, ends the program through the message seam
// and returns false; the caller then returns at once.
bool CheckProgramPermission(const QString &progId);

// The launch tokens, the program's folder and the connection of a program that has not started.
void ResetLaunchState();
