#pragma once

#include <QString>

// What the ODBC driver manager (unixODBC) tells about a connection, through SQLGetInfo on the
// connection's handle. A handle that is null or not a connection gives the empty text: the call
// writes nothing and its return code is not examined.
namespace odbc {

// An ODBC connection handle (SQLHDBC) as the driver manager gives it out.
using ConnectionHandle = void *;

// The information types the program asks for (SQL_DATA_SOURCE_NAME, SQL_DATABASE_NAME,
// SQL_DBMS_NAME).
enum InfoType : quint16 { DataSourceName = 2, DatabaseName = 16, DbmsName = 17 };

// The text SQLGetInfo writes for the information type into a buffer of 256 NUL characters with
// the usable length 255, up to its first NUL; "" when it writes nothing.
QString InfoText(ConnectionHandle handle, InfoType type);

} // namespace odbc
