#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <initializer_list>

// Inserts rows into one table with a prepared multi-row INSERT and bound values, so a large
// sample costs a few thousand statements rather than one per row. Rows are sent as the batch
// fills and by finish(); a refused statement throws DbError.
class BatchInserter {
public:
    BatchInserter(QSqlDatabase &db, QString table, QStringList columns);

    void add(std::initializer_list<QVariant> values);
    void finish();
    qint64 rowCount() const { return rows_; }
    const QString &table() const { return table_; }

private:
    QString insertText(int rowCount) const;
    void send(QSqlQuery &query, int rowCount);

    QSqlDatabase &db_;
    QString table_;
    QStringList columns_;
    int rowsPerBatch_;
    QSqlQuery fullBatch_;
    bool fullBatchPrepared_ = false;
    QVector<QVariant> pending_;
    qint64 rows_ = 0;
};
