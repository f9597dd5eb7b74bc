#pragma once

#include <QString>

class DbConnection;

// Why the service must not run on this connection's PostgreSQL role, or "" when it may: a
// superuser, a role that owns tables or views, or one that may write to any table can undo
// every other wall. Other databases have no roles here and always pass.
QString RoleRefusal(DbConnection &connection);
