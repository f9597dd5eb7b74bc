#pragma once

#include "platform/desktop_db/table_def.h"

#include <QString>
#include <QStringList>

#include <optional>

// What a database file of ours holds besides its tables: a mark of the format, the locale text
// and options of its creation, and every table's definition (fields with types, sizes and
// zero-length rule; indexes). The tables themselves are SQLite tables of the same names.
namespace desktop_db::detail {

class Connection;

void CreateCatalog(Connection &connection, const QString &locale, int options);
// True when the file carries the mark and the catalog of our format.
bool HasCatalog(Connection &connection);
QString CatalogInfo(Connection &connection, const QString &name);

std::optional<TableDef> ReadTableDef(Connection &connection, const QString &name);
QStringList TableNames(Connection &connection);
// Creates the table, its indexes and its catalog rows as one change.
void StoreTableDef(Connection &connection, const TableDef &definition);
// Removes the table and its catalog rows as one change; false when there is no such table.
bool DropTable(Connection &connection, const QString &name);

// The name of the SQLite index that stands for a table's index.
QString StoredIndexName(const QString &table, const QString &index);

} // namespace desktop_db::detail
