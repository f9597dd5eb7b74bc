#pragma once

#include "platform/db_client/static_read.h"

class QSqlDatabase;

// Reads one statement through Qt SQL's generic query: the road for ODBC.
StaticRead ReadGenericStatic(QSqlDatabase &db, const QString &sql,
                             const ResultLimits &limits = ResultLimits());
