#pragma once

#include "platform/desktop_db/table_def.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace desktop_db {

enum RecordsetType : int { dbOpenTable = 1, dbOpenSnapshot = 4 };

namespace detail {
class Connection;
}

// An updatable record set on one table: the records present when it was opened, in order, plus
// those it adds. Field values are Null, a whole number (qlonglong) or a text.
class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset &&other) noexcept;
    Recordset &operator=(Recordset &&other) noexcept;

    bool IsOpen() const;
    // The exact number of records, deleted ones not counted, added ones counted.
    long RecordCount() const;
    // After the last record (also when there is none). Named so for the C library's EOF macro.
    bool Eof() const;
    void MoveFirst();
    void MoveNext();
    // Removes the current record; it stays current (and unreadable) until the next move.
    void Delete();

    // Starts a new record (ErrReadOnly on a snapshot), every field Null; SetValue fills it, Update
    // stores it. The current record stays the same.
    void AddNew();
    void SetValue(const QString &fieldName, const QVariant &value);
    // Checks every value against its field (text size, zero length, whole-number range, a
    // unique and non-Null primary key) and stores the record.
    void Update();
    void CancelUpdate();

    QVariant Value(const QString &fieldName) const;
    QVariant Value(int fieldIndex) const;
    const FieldList &Fields() const;

    void Close();

private:
    friend class Database;
    struct State;
    Recordset(std::shared_ptr<detail::Connection> connection, TableDef definition, int type);
    State &Live() const;

    std::unique_ptr<State> state_;
};

} // namespace desktop_db
