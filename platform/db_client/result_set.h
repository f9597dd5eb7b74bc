#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

#include <exception>
#include <memory>

// A failure of the database road: a connection that will not open, a statement the database
// refuses, a remote service that fails. The text is shown to the user; it never holds a password.
class DbError : public std::exception {
public:
    explicit DbError(QString text) : text_(std::move(text)), bytes_(text_.toUtf8()) {}
    const QString &text() const { return text_; }
    const char *what() const noexcept override { return bytes_.constData(); }

private:
    QString text_;
    QByteArray bytes_;
};

// The current result set of the last query: exact row count, forward reading, values by 0-based
// column index in the order of the select list. A null value is an invalid QVariant.
class ResultSet {
public:
    virtual ~ResultSet() = default;
    virtual long RecordCount() const = 0;
    virtual bool Eof() const = 0;
    virtual QVariant Value(int column) const = 0;
    virtual void MoveNext() = 0;
};

// A client-side static row set: every row is held once the query has run, in one contiguous
// vector of values, so the count is exact whatever the database client.
class StaticRowSet : public ResultSet {
public:
    StaticRowSet(int columnCount, QVector<QVariant> values)
        : columns_(columnCount), values_(std::move(values)) {}

    long RecordCount() const override { return columns_ ? long(values_.size() / columns_) : 0; }
    bool Eof() const override { return row_ >= RecordCount(); }
    QVariant Value(int column) const override {
        if (Eof() || column < 0 || column >= columns_)
            throw DbError(QStringLiteral("Column %1 is not in the result set.").arg(column));
        return values_[row_ * columns_ + column];
    }
    void MoveNext() override {
        if (!Eof())
            ++row_;
    }
    int ColumnCount() const { return columns_; }
    const QVector<QVariant> &Values() const { return values_; }

private:
    int columns_;
    QVector<QVariant> values_;
    long row_ = 0;
};
