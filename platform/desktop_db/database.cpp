/*
 * Opens and creates database files and hands out objects that share one Connection. CreateDatabase
 * and OpenDatabase map the caller's path to a native one, check the file, and let the catalog code
 * write or recognise the format before a Database exists. Copies of a Database, its
 * TableDefCollection and its Recordsets hold the same shared pointer, so closing through one
 * closes for all, and the operations that need the file test for that first.
 */
#include "platform/desktop_db/database.h"

#include "platform/desktop_db/catalog.h"
#include "platform/desktop_db/sqlite_file.h"
#include "platform/system/native_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace desktop_db {

using detail::Connection;

namespace {

QString NativeOrRaise(const QString &path) {
    const QString native = paths::NativePath(path);
    if (native.isEmpty())
        Raise(ErrInvalidPath, path);
    return native;
}

} // namespace

Database CreateDatabase(const QString &path, const QString &locale, int options) {
    const QString native = NativeOrRaise(path);
    const QFileInfo file(native);
    // SQLite's create flag would open an existing file without complaint, and the cleanup below
    // deletes the file, so an existing path has to be turned away here.
    if (file.exists())
        Raise(ErrDatabaseExists, path);
    if (!file.absoluteDir().exists())
        Raise(ErrInvalidPath, path);
    auto connection = std::make_shared<Connection>(native, path, true);
    try {
        detail::CreateCatalog(*connection, locale, options);
    } catch (const Error &) {
        connection->Close();
        QFile::remove(native); // nothing half-made stays behind
        throw;
    }
    return Database(connection);
}

Database OpenDatabase(const QString &path) {
    const QString native = NativeOrRaise(path);
    const QFileInfo file(native);
    if (!file.exists())
        Raise(ErrFileNotFound, path);
    if (!file.isFile())
        Raise(ErrUnrecognizedFormat, path);
    auto connection = std::make_shared<Connection>(native, path, false);
    bool ours = false;
    try {
        // SQLite reads the file only when first asked to, so foreign content can show up here as
        // an error. Apart from ErrCannotOpen, such errors leave ours false and end as
        // ErrUnrecognizedFormat.
        ours = detail::HasCatalog(*connection);
    } catch (const Error &error) {
        if (error.Number() == ErrCannotOpen)
            throw;
    }
    if (!ours)
        Raise(ErrUnrecognizedFormat, path);
    return Database(connection);
}

Connection &Database::Open() const {
    if (!connection_ || !connection_->IsOpen())
        Raise(ErrObjectClosed);
    return *connection_;
}

bool Database::IsOpen() const {
    return connection_ && connection_->IsOpen();
}

QString Database::Name() const {
    return connection_ ? connection_->ShownPath() : QString();
}

QString Database::Locale() const {
    return detail::CatalogInfo(Open(), u"locale"_s);
}

int Database::Options() const {
    return detail::CatalogInfo(Open(), u"options"_s).toInt();
}

TableDefCollection Database::TableDefs() const {
    // Called only for its check: ErrObjectClosed comes now, and the collection never gets a null
    // connection.
    Open();
    return TableDefCollection(connection_);
}

TableDef Database::CreateTableDef(const QString &name) const {
    Open();
    return TableDef(name);
}

Recordset Database::OpenRecordset(const QString &tableName, int type) const {
    std::optional<TableDef> definition = detail::ReadTableDef(Open(), tableName);
    if (!definition)
        Raise(ErrTableNotFound, tableName);
    return Recordset(connection_, std::move(*definition), type);
}

void Database::BeginTrans() {
    Connection &connection = Open();
    if (connection.InTransaction())
        Raise(ErrTransactionNested);
    // IMMEDIATE takes the write lock now, so a competing writer is met here and not at the first
    // change. The flag is set after it, since a failed BEGIN leaves no transaction.
    connection.Exec(u"BEGIN IMMEDIATE"_s);
    connection.SetInTransaction(true);
}

void Database::CommitTrans() {
    Connection &connection = Open();
    if (!connection.InTransaction())
        Raise(ErrNoTransaction);
    connection.Exec(u"COMMIT"_s);
    // Reached only when COMMIT succeeded; after a failure such as a busy file the flag stays, so
    // the caller can commit again or roll back.
    connection.SetInTransaction(false);
}

void Database::Rollback() {
    Connection &connection = Open();
    if (!connection.InTransaction())
        Raise(ErrNoTransaction);
    // Cleared first because SQLite ends a transaction by itself on some failures, such as a full
    // disk, and ROLLBACK then fails; BeginTrans must still be possible afterwards.
    connection.SetInTransaction(false);
    connection.Exec(u"ROLLBACK"_s);
}

void Database::Close() {
    if (connection_)
        connection_->Close();
}

void TableDefCollection::Delete(const QString &name) {
    if (!connection_->IsOpen())
        Raise(ErrObjectClosed);
    if (!detail::DropTable(*connection_, name))
        Raise(ErrItemNotFound, name);
}

void TableDefCollection::Append(const TableDef &definition) {
    if (!connection_->IsOpen())
        Raise(ErrObjectClosed);
    detail::StoreTableDef(*connection_, definition);
}

TableDef TableDefCollection::Item(const QString &name) const {
    if (!connection_->IsOpen())
        Raise(ErrObjectClosed);
    std::optional<TableDef> definition = detail::ReadTableDef(*connection_, name);
    if (!definition)
        Raise(ErrItemNotFound, name);
    return *definition;
}

QStringList TableDefCollection::Names() const {
    if (!connection_->IsOpen())
        Raise(ErrObjectClosed);
    return detail::TableNames(*connection_);
}

} // namespace desktop_db
