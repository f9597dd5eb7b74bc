#pragma once

#include <QSqlDatabase>
#include <QString>

struct ConnectionSettings;

// The database rv_sample_db writes to: a SQLite file, or a database named by a connection text
// "Provider=PostgreSQL;Server=...;Port=...;Database=...;User ID=...;Password=..." (or
// "Provider=SQLite;Data Source=FILE"). A failure to open throws DbError; no text it gives ever
// holds the password.
class SampleTarget {
public:
    static SampleTarget sqliteFile(const QString &file);
    static SampleTarget connectionText(const QString &text);
    ~SampleTarget();
    SampleTarget(SampleTarget &&other) noexcept;
    SampleTarget(const SampleTarget &) = delete;
    SampleTarget &operator=(const SampleTarget &) = delete;

    QSqlDatabase &database() { return db_; }
    // Removes the SQLite file when this run created it, so a failed run leaves nothing behind.
    void discardCreatedFile();
    // The text with the connection's password masked.
    QString withoutSecret(const QString &text) const;

private:
    SampleTarget() = default;
    void openSqlite(const QString &file);
    void openPostgres(const ConnectionSettings &settings);

    QString connectionName_;
    QString createdFile_;
    QString password_;
    QSqlDatabase db_;
};
