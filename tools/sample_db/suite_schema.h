#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The tables and columns of the suite database that the program's statements name, with the
// indexes those statements need. One schema for SQLite and PostgreSQL.
QStringList SuiteSchemaStatements();

// Creates every table and index on db; throws DbError with the database's text on failure.
void CreateSuiteSchema(QSqlDatabase &db);

// The names of the suite's tables, in the order the schema creates them.
QStringList SuiteTableNames();

// The suite's tables that db already holds (names as SuiteTableNames() spells them).
QStringList ExistingSuiteTables(const QSqlDatabase &db);

// Drops the given suite tables (and with them their indexes); throws DbError on failure.
void DropSuiteTables(QSqlDatabase &db, const QStringList &tables);
