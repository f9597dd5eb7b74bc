#pragma once

#include "platform/db_client/static_read.h"

struct pg_conn;

// Reads one statement through libpq on a connection Qt opened, row by row as Qt's PostgreSQL
// driver does for a forward-only query, with the same values and error texts.
StaticRead ReadPostgresStatic(pg_conn *connection, const QString &sql);
