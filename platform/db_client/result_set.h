#pragma once

#include <QVariant>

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
