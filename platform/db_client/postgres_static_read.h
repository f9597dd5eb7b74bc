#pragma once

#include "platform/db_client/static_read.h"

struct pg_conn;

// Reads one statement through libpq on a connection Qt opened, row by row as Qt's PostgreSQL
// driver does for a forward-only query, with the same values and error texts. The statement goes
// by the extended protocol, which runs one statement and refuses a text that holds more.
StaticRead ReadPostgresStatic(pg_conn *connection, const QString &sql,
                              const ResultLimits &limits = ResultLimits());

// Runs a fixed command without rows (BEGIN, ROLLBACK, ...); false with the server's text.
bool RunPostgresCommand(pg_conn *connection, const char *command, QString *error);

// The value of a setting the server reports to the client (standard_conforming_strings, ...).
QString PostgresSetting(pg_conn *connection, const char *name);
