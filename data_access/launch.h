#pragma once

#include "data_access/signing.h"
#include "platform/db_client/db_connection.h"

#include <QString>

#include <memory>

// The program's launch state and its way to the database: the four launch tokens, the
// connection (direct, or the remote business object over HTTP), the signing of remote SQL texts
// and the user's right to run the program. Everything here runs on the user-interface thread.

// The launch tokens (CommandArgs), "" until GetCommandArgs has found them.
extern QString gUserID;
extern QString gCmdArg2; // kept; nothing reads it
extern QString gBranch;
extern QString gBranchDesc;

// The program's folder with one trailing "/".
extern QString gAppPath;

// ConnectMode: 0 until OpenConnection runs.
enum ConnectMode : qint16 { ConnectDirect = 2, ConnectRemote = 3 };
extern qint16 gConnectMode;

// The connection file's first field: a connection string (direct) or the web server's address.
extern QString gConnectText;

// The direct connection, open from OpenConnection until the program ends; never made when remote.
extern std::unique_ptr<DbConnection> gConnection;

// Remote mode only: the signing key and the key file's second line, the extra argument of every
// remote query ("" when the file has none).
extern SignKey gSignKey;
extern QString gRemoteQueryArg;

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

// Remote mode: text becomes its signed form. Throws DbError for a text that cannot be signed.
// Any other mode leaves text unchanged.
void SignSql(QString &text);

// True when gUserID holds the right to run progId. Otherwise (also when the check itself fails)
// it shows its message, closes a direct connection, ends the program through the message seam
// and returns false; the caller then returns at once.
bool CheckProgramPermission(const QString &progId);

// Closes and drops the direct connection, if there is one.
void CloseDirectConnection();

// The text concatenation operator of the current connection's database: "||" or "+".
QString CurrentConcatOperator();
