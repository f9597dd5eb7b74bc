#pragma once

#include "data_access/signing.h"
#include "platform/db_client/db_connection.h"
#include "platform/db_client/db_error.h"
#include "platform/db_client/result_set.h"
#include "platform/remote/remote_object.h"

#include <QString>

#include <memory>

// The program's one way to the database, set up at start-up and kept to the end: the mode, the
// connection (direct) or what the remote business object needs (remote), and the data objects
// of the current query. Everything here runs on the user-interface thread.

// ConnectMode: 0 until the connection is set up.
enum ConnectMode : qint16 { ConnectDirect = 2, ConnectRemote = 3 };
extern qint16 gConnectMode;

// The connection file's first field: a connection string (direct) or the web server's address.
extern QString gConnectText;

// The direct connection, open from start-up until the program ends; never made when remote.
extern std::unique_ptr<DbConnection> gConnection;

// Remote mode only: the signing key and the key file's second line, the extra argument of every
// remote query ("" when the file has none).
extern SignKey gSignKey;
extern QString gRemoteQueryArg;

// The current result set, positioned on its first row after OpenQuery; null between queries.
extern std::unique_ptr<ResultSet> gRecordset;
// Remote mode: the business object of the current query.
extern std::unique_ptr<RemoteObject> gRemoteObject;

// Remote mode: text becomes its signed form. Throws DbError for a text that cannot be signed.
// Any other mode leaves text unchanged.
void SignSql(QString &text);

// Closes and drops the direct connection, if there is one.
void CloseDirectConnection();

// The text concatenation operator of the current connection's database: "||" or "+". In remote
// mode it is the one the service reported at start-up (SetRemoteConcatOperator).
QString CurrentConcatOperator();
void SetRemoteConcatOperator(const QString &concatOperator);

// Drops the data objects and the connection and forgets mode, texts and key: the state of a
// program that has not connected yet.
void ResetConnectionState();
