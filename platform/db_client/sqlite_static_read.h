#pragma once

#include "platform/db_client/static_read.h"

struct sqlite3;

// Reads one statement through SQLite's own interface on a connection Qt opened, with the values
// and the error texts Qt's SQLite driver gives, without its per-row and per-value overhead.
StaticRead ReadSqliteStatic(sqlite3 *db, const QString &sql,
                            const ResultLimits &limits = ResultLimits());
