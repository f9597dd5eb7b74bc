/*
 * Keeps a desktop database's table definitions in SQLite: each table exists once as a real table
 * and once as rows in catalog tables, because SQLite's own schema does not carry all that a
 * TableDef does. StoreTableDef checks a definition, creates the table with its indexes, then
 * writes the rows from which ReadTableDef rebuilds it. DropTable removes both sides. These writers
 * and CreateCatalog each work inside a Savepoint that they release last, so the tables and their
 * rows change together. CreateCatalog has to run before the others, and HasCatalog tells whether
 * it has.
 */
#include "platform/desktop_db/catalog.h"

#include "platform/desktop_db/desktop_db_error.h"
#include "platform/desktop_db/sqlite_file.h"

using namespace Qt::Literals::StringLiterals;

namespace desktop_db::detail {

namespace {

// "RVDB" in the file header's application id: the mark of our format.
constexpr qint64 kApplicationId = 0x52564442;
// Stored under "format" and compared whole by HasCatalog, so changing this text makes existing
// files go unrecognised.
const QString kFormatName = u"RV40613 desktop database 1"_s;

// SQLite refuses to create tables whose names begin with sqlite_, and the desktop_db_ prefix keeps
// user tables apart from the catalog. Case is ignored because SQLite's table names ignore it too.
bool Reserved(const QString &name) {
    return name.startsWith(u"desktop_db_"_s, Qt::CaseInsensitive) ||
           name.startsWith(u"sqlite_"_s, Qt::CaseInsensitive);
}

// SQLite does not enforce the length in a declared type: a field of size 50 becomes TEXT(50) yet
// would take longer text. The exact type and size are therefore read back from the catalog, not
// from this declaration.
QString ColumnType(const Field &field) {
    switch (field.Type()) {
    case dbInteger:
        return u"SMALLINT"_s;
    case dbLong:
        return u"INTEGER"_s;
    default:
        return u"TEXT(%1)"_s.arg(field.Size());
    }
}

void CheckDefinition(const TableDef &definition) {
    if (definition.Name().trimmed().isEmpty() || definition.Name().contains(u'"') ||
        Reserved(definition.Name()))
        Raise(ErrInvalidName, definition.Name());
    if (definition.Fields().Count() == 0)
        Raise(ErrNoFields, definition.Name());
    // An index may name only fields the table has; catching a stray one here means nothing has
    // been written yet.
    for (const Index &index : definition.Indexes()) {
        for (const Field &field : index.Fields()) {
            if (definition.Fields().IndexOf(field.Name()) < 0)
                Raise(ErrItemNotFound, field.Name());
        }
    }
}

void CreateTable(Connection &connection, const TableDef &definition) {
    QStringList columns;
    for (const Field &field : definition.Fields())
        columns << Quoted(field.Name()) + u' ' + ColumnType(field);
    connection.Exec(
        u"CREATE TABLE %1 (%2)"_s.arg(Quoted(definition.Name()), columns.join(u", "_s)));
    for (const Index &index : definition.Indexes()) {
        QStringList fields;
        for (const Field &field : index.Fields())
            fields << Quoted(field.Name());
        // A primary index becomes a separate unique index rather than a PRIMARY KEY clause, so an
        // INTEGER column does not turn into an alias of SQLite's rowid.
        connection.Exec(u"CREATE %1INDEX %2 ON %3 (%4)"_s.arg(
            index.Primary() ? u"UNIQUE "_s : QString(),
            Quoted(StoredIndexName(definition.Name(), index.Name())), Quoted(definition.Name()),
            fields.join(u", "_s)));
    }
}

void StoreCatalogRows(Connection &connection, const TableDef &definition) {
    Statement field = connection.Prepare(
        u"INSERT INTO desktop_db_fields (table_name, position, field_name, type, size, "
        "allow_zero_length) VALUES (?, ?, ?, ?, ?, ?)"_s);
    // Positions count from 0, and TableNames relies on that to find one row per table.
    int position = 0;
    for (const Field &each : definition.Fields()) {
        field.BindText(1, definition.Name());
        field.BindInt(2, position++);
        field.BindText(3, each.Name());
        field.BindInt(4, each.Type());
        field.BindInt(5, each.Size());
        field.BindInt(6, each.AllowZeroLength() ? 1 : 0);
        field.Step();
    }
    Statement index = connection.Prepare(
        u"INSERT INTO desktop_db_indexes (table_name, index_name, position, field_name, "
        "is_primary) VALUES (?, ?, ?, ?, ?)"_s);
    for (const Index &each : definition.Indexes()) {
        // Restarts for each index, since position is unique only within a table and index: an
        // index over two fields gets rows 0 and 1, and the next begins at 0 again.
        position = 0;
        for (const Field &indexField : each.Fields()) {
            index.BindText(1, definition.Name());
            index.BindText(2, each.Name());
            index.BindInt(3, position++);
            index.BindText(4, indexField.Name());
            index.BindInt(5, each.Primary() ? 1 : 0);
            index.Step();
        }
    }
}

} // namespace

void CreateCatalog(Connection &connection, const QString &locale, int options) {
    Savepoint change(connection);
    connection.Exec(u"PRAGMA application_id = %1"_s.arg(kApplicationId));
    // NOCASE on table_name lets lookups match "Students" with "students", as SQLite does for the
    // tables themselves. Index and field names have no such collation and compare exactly.
    connection.Exec(
        u"CREATE TABLE desktop_db_info (name TEXT PRIMARY KEY, value TEXT);"
        "CREATE TABLE desktop_db_fields (table_name TEXT NOT NULL COLLATE NOCASE, "
        "position INTEGER NOT NULL, field_name TEXT NOT NULL, type INTEGER NOT NULL, "
        "size INTEGER NOT NULL, allow_zero_length INTEGER NOT NULL, "
        "PRIMARY KEY (table_name, position));"
        "CREATE TABLE desktop_db_indexes (table_name TEXT NOT NULL COLLATE NOCASE, "
        "index_name TEXT NOT NULL, position INTEGER NOT NULL, field_name TEXT NOT NULL, "
        "is_primary INTEGER NOT NULL, PRIMARY KEY (table_name, index_name, position))"_s);
    Statement info =
        connection.Prepare(u"INSERT INTO desktop_db_info (name, value) VALUES (?, ?)"_s);
    const QStringList names = {u"format"_s, u"locale"_s, u"options"_s};
    const QStringList values = {kFormatName, locale, QString::number(options)};
    for (int i = 0; i < names.size(); ++i) {
        info.BindText(1, names[i]);
        info.BindText(2, values[i]);
        info.Step();
    }
    change.Release();
}

// Goes from the header mark to the tables to the format text. The order matters: CatalogInfo reads
// desktop_db_info, so it must not run until the count has shown that all three tables exist.
bool HasCatalog(Connection &connection) {
    Statement mark = connection.Prepare(u"PRAGMA application_id"_s);
    if (!mark.Step() || mark.Int(0) != kApplicationId)
        return false;
    mark = Statement();
    Statement tables =
        connection.Prepare(u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                           "('desktop_db_info', 'desktop_db_fields', 'desktop_db_indexes')"_s);
    return tables.Step() && tables.Int(0) == 3 &&
           CatalogInfo(connection, u"format"_s) == kFormatName;
}

// A name without a row gives a null string.
QString CatalogInfo(Connection &connection, const QString &name) {
    Statement info = connection.Prepare(u"SELECT value FROM desktop_db_info WHERE name = ?"_s);
    info.BindText(1, name);
    return info.Step() ? info.Text(0) : QString();
}

// Empty when the catalog has no field rows for the name, which is why CheckDefinition refuses a
// table without fields. The definition takes the stored spelling of the name, not the caller's.
std::optional<TableDef> ReadTableDef(Connection &connection, const QString &name) {
    Statement fields = connection.Prepare(
        u"SELECT table_name, field_name, type, size, allow_zero_length FROM desktop_db_fields "
        "WHERE table_name = ? ORDER BY position"_s);
    fields.BindText(1, name);
    std::optional<TableDef> definition;
    while (fields.Step()) {
        if (!definition)
            definition.emplace(fields.Text(0));
        Field field(fields.Text(1), int(fields.Int(2)), int(fields.Int(3)));
        field.SetAllowZeroLength(fields.Int(4) != 0);
        definition->Fields().Append(field);
    }
    if (!definition)
        return definition;
    // Rowid order is the order StoreCatalogRows inserted in, so indexes come back as they were
    // defined and the rows of one index stay together, fields in position order.
    Statement indexes = connection.Prepare(
        u"SELECT index_name, field_name, is_primary FROM desktop_db_indexes WHERE table_name = ? "
        "ORDER BY rowid"_s);
    indexes.BindText(1, name);
    std::vector<Index> found;
    while (indexes.Step()) {
        const QString indexName = indexes.Text(0);
        // A change of name starts a new index, which works only while an index's rows are
        // adjacent: rows (A, x), (A, y), (B, z) give A over x and y, then B over z.
        if (found.empty() || found.back().Name() != indexName) {
            found.emplace_back(indexName);
            found.back().SetPrimary(indexes.Int(2) != 0);
        }
        const QString fieldName = indexes.Text(1);
        const int position = definition->Fields().IndexOf(fieldName);
        // The index rows hold no type, so it is taken from the table's field of that name, with
        // dbText if there is none; the size is left at 0.
        found.back().Fields().Append(
            Field(fieldName, position >= 0 ? definition->Fields()[position].Type() : dbText, 0));
    }
    for (const Index &index : found)
        definition->Indexes().Append(index);
    return definition;
}

// Each stored table has exactly one field at position 0, so this lists a table once, in the order
// of storing.
QStringList TableNames(Connection &connection) {
    Statement names = connection.Prepare(
        u"SELECT table_name FROM desktop_db_fields WHERE position = 0 ORDER BY rowid"_s);
    QStringList found;
    while (names.Step())
        found << names.Text(0);
    return found;
}

void StoreTableDef(Connection &connection, const TableDef &definition) {
    CheckDefinition(definition);
    // The lookup ignores ASCII case, so a name differing only in case counts as taken.
    if (ReadTableDef(connection, definition.Name()))
        Raise(ErrTableExists, definition.Name());
    Savepoint change(connection);
    CreateTable(connection, definition);
    StoreCatalogRows(connection, definition);
    change.Release();
}

// False when the catalog does not know the name, even if SQLite has such a table; the catalog's
// own tables therefore cannot be dropped this way.
bool DropTable(Connection &connection, const QString &name) {
    const std::optional<TableDef> definition = ReadTableDef(connection, name);
    if (!definition)
        return false;
    Savepoint change(connection);
    // SQLite drops a table's indexes along with it, so only the catalog rows are left to delete.
    connection.Exec(u"DROP TABLE %1"_s.arg(Quoted(definition->Name())));
    for (const QString &catalog : {u"desktop_db_fields"_s, u"desktop_db_indexes"_s}) {
        Statement remove =
            connection.Prepare(u"DELETE FROM %1 WHERE table_name = ?"_s.arg(catalog));
        remove.BindText(1, definition->Name());
        remove.Step();
    }
    change.Release();
    return true;
}

// Index names are shared across a whole SQLite schema, so the table's name goes in front:
// "Students.ById" and "Fees.ById" can exist side by side. The catalog keeps the short name.
QString StoredIndexName(const QString &table, const QString &index) {
    return table + u'.' + index;
}

} // namespace desktop_db::detail
