#pragma once

#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// The engine's storage: one SQLite file, reached through SQLite's own library. Only the engine's
// classes use this; every failure becomes a desktop_db::Error.
namespace desktop_db::detail {

class Statement {
public:
    Statement() = default;
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool IsPrepared() const { return statement_ != nullptr; }
    // Binds the 1-based parameter: Null, a whole number or a text.
    void Bind(int parameter, const QVariant &value);
    void BindInt(int parameter, qint64 value);
    void BindText(int parameter, const QString &text);
    // One step: true while it gives a row. A constraint that the row breaks raises
    // ErrDuplicateKey with constraintName.
    bool Step(const QString &constraintName = QString());
    void Reset();

    qint64 Int(int column) const;
    QString Text(int column) const;
    QVariant Value(int column) const;

private:
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *statement_ = nullptr;
};

// One open file. Closed when the last owner lets go.
class Connection {
public:
    // Opens an existing file (create false) or makes a new one; raises ErrCannotOpen with the
    // caller's path in the text.
    Connection(const QString &nativePath, const QString &shownPath, bool create);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    sqlite3 *Handle() const { return db_; }
    const QString &ShownPath() const { return shownPath_; }
    bool IsOpen() const { return db_ != nullptr; }
    void Close();

    // Runs statements that give no rows.
    void Exec(const QString &sql);
    Statement Prepare(const QString &sql);
    qint64 LastInsertRowid() const;
    // A storage failure of the last call, as the engine's error.
    [[noreturn]] void RaiseLast() const;

    // The caller's transaction (BeginTrans .. CommitTrans or Rollback).
    bool InTransaction() const { return inTransaction_; }
    void SetInTransaction(bool on) { inTransaction_ = on; }

private:
    sqlite3 *db_ = nullptr;
    QString shownPath_;
    bool inTransaction_ = false;
};

// Several statements as one change: all of them stay, or none does; also inside the caller's
// transaction.
class Savepoint {
public:
    explicit Savepoint(Connection &connection);
    ~Savepoint();
    void Release();

private:
    Connection &connection_;
    bool done_ = false;
};

// A name inside double quotes, quotes doubled.
QString Quoted(const QString &name);

} // namespace desktop_db::detail
