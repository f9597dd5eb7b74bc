#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The tables and columns of the suite database that the program's statements name, with the
// indexes those statements need. One schema for SQLite and PostgreSQL.
QStringList SuiteSchemaStatements();

// Creates every table and index on db; throws DbError with the database's text on failure.
void CreateSuiteSchema(QSqlDatabase &db);
