#pragma once

#include "platform/db_client/static_read.h"

#include <QString>

// Statements on an ODBC connection (the driver manager's connection handle, which Qt's ODBC
// driver opened), read through the ODBC interface itself: Qt's driver hands out no statement
// handle while a statement runs, and a statement that outlives its time limit can only be
// stopped through that handle.

// Runs sql and reads every row. The driver's escape clauses ({fn ...}) are not rewritten: the
// text reaches the database as given. With timeoutMs above 0 a watchdog cancels the statement
// (SQLCancel) once it has run that long, also on drivers that ignore the query timeout; then
// timedOut (when given) turns true.
StaticRead ReadOdbcStatic(void *connection, const QString &sql, const ResultLimits &limits,
                          int timeoutMs = 0, bool *timedOut = nullptr);

// Runs a statement whose result is not read (a session's settings, a transaction's begin and
// end); false with the driver's text in error.
bool RunOdbcCommand(void *connection, const QString &sql, QString *error);
