#pragma once

#include "platform/desktop_db/desktop_db_error.h"
#include "platform/desktop_db/recordset.h"
#include "platform/desktop_db/table_def.h"

#include <QString>
#include <QStringList>

#include <memory>

// The desktop database engine: a database file of our own format (an SQLite file that carries
// its table definitions), reached by Windows-style paths through the path mapping. Every failing
// operation raises desktop_db::Error.
namespace desktop_db {

namespace detail {
class Connection;
}

class Database;

// The tables stored in a database, by name without regard to case.
class TableDefCollection {
public:
    // Removes the table with its rows; ErrItemNotFound when there is none of that name.
    void Delete(const QString &name);
    // Creates the table of the definition in the file, empty: fields in order, indexes.
    void Append(const TableDef &definition);
    // A copy of a stored table's definition; ErrItemNotFound when there is none.
    TableDef Item(const QString &name) const;
    QStringList Names() const;

private:
    friend class Database;
    explicit TableDefCollection(std::shared_ptr<detail::Connection> connection)
        : connection_(std::move(connection)) {}
    std::shared_ptr<detail::Connection> connection_;
};

class Database {
public:
    Database() = default;

    bool IsOpen() const;
    // The path the database was opened or created with.
    QString Name() const;
    // The locale text and options given at creation, kept in the file; not interpreted.
    QString Locale() const;
    int Options() const;

    TableDefCollection TableDefs() const;
    // A definition in memory; nothing is stored until TableDefs().Append().
    TableDef CreateTableDef(const QString &name) const;
    // A record set on the table, records in the order of its primary index (in the order they
    // were stored when it has none); ErrTableNotFound when there is no such table. A table
    // record set is updatable and reads each record when it becomes current; a snapshot reads
    // every record at once and cannot be changed.
    Recordset OpenRecordset(const QString &tableName, int type = dbOpenTable) const;

    // One transaction: every change from BeginTrans stays at CommitTrans, none at Rollback (or
    // when the database closes first).
    void BeginTrans();
    void CommitTrans();
    void Rollback();

    // Closes the file; record sets on it fail from then on. Letting the last copy go closes too.
    void Close();

private:
    friend Database CreateDatabase(const QString &, const QString &, int);
    friend Database OpenDatabase(const QString &);
    explicit Database(std::shared_ptr<detail::Connection> connection)
        : connection_(std::move(connection)) {}
    detail::Connection &Open() const;

    std::shared_ptr<detail::Connection> connection_;
};

// Makes a new, empty database file and returns it open. ErrDatabaseExists when the path exists;
// ErrInvalidPath when its folder (or its drive) does not. No folder is made.
Database CreateDatabase(const QString &path, const QString &locale, int options);
// Opens a database file, shared and for writing. ErrFileNotFound when it is missing;
// ErrUnrecognizedFormat when it is no database of ours (an empty file, a text, a folder).
Database OpenDatabase(const QString &path);

} // namespace desktop_db
