#pragma once

#include <QVariant>
#include <QVector>

// Collects a result's values in one vector without QVector's checks on every append: null values
// are made a cache-sized step at a time just ahead of the writes that replace them, and the vector
// is cut to size once the last value is in.
class ValueBuffer {
public:
    void Append(QVariant &&value) {
        if (size_ == values_.size())
            Grow();
        data_[size_++] = std::move(value);
    }
    QVector<QVariant> Take() {
        values_.resize(size_);
        data_ = nullptr;
        return std::move(values_);
    }

private:
    static constexpr qsizetype kStep = 4096;
    // QVector's own growth past its room is geometric and moves the values without copying.
    void Grow() {
        values_.resize(values_.size() + kStep);
        data_ = values_.data();
    }

    QVector<QVariant> values_;
    QVariant *data_ = nullptr;
    qsizetype size_ = 0;
};
