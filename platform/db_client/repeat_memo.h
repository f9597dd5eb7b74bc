#pragma once

#include "platform/db_client/static_row_set.h"

#include <array>
#include <cstring>
#include <string>

// A column's last few cells and the bytes each was made from. Columns repeat a handful of
// values (branch, class, month, fee kind) row after row; a repeat reuses the kept cell, which
// refers to the one value already held, and costs neither a conversion nor an allocation.
class RepeatMemo {
public:
    using Cell = StaticRowSet::Cell;

    const Cell *Find(const void *bytes, size_t size) {
        for (size_t i = 0; i < kSlots; ++i) {
            const size_t slot = (last_ + i) % kSlots;
            const Entry &entry = entries_[slot];
            if (entry.kept && entry.bytes.size() == size &&
                SameBytes(entry.bytes.data(), bytes, size)) {
                last_ = slot;
                return &entry.cell;
            }
        }
        return nullptr;
    }
    // Keeps the bytes before the cell is made: some readers lose them on the way.
    void KeepBytes(const void *bytes, size_t size) {
        next_ = (next_ + 1) % kSlots;
        Entry &entry = entries_[next_];
        entry.bytes.assign(static_cast<const char *>(bytes), size);
        entry.kept = false;
    }
    void KeepCell(Cell cell) {
        Entry &entry = entries_[next_];
        entry.cell = cell;
        entry.kept = true;
        last_ = next_;
    }

private:
    // Room for a year of fee months, which repeat in turn down a student's lines.
    static constexpr size_t kSlots = 16;
    template <typename T> static T Load(const void *at) {
        T value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    // Short values are compared in place, by two loads that overlap and stay within the bytes;
    // a call to memcmp costs more than the comparison itself.
    static bool SameBytes(const char *a, const void *bytes, size_t size) {
        const auto *b = static_cast<const char *>(bytes);
        if (size >= 8 && size <= 16)
            return Load<quint64>(a) == Load<quint64>(b) &&
                   Load<quint64>(a + size - 8) == Load<quint64>(b + size - 8);
        if (size >= 4 && size < 8)
            return Load<quint32>(a) == Load<quint32>(b) &&
                   Load<quint32>(a + size - 4) == Load<quint32>(b + size - 4);
        if (size < 4) {
            for (size_t i = 0; i < size; ++i) {
                if (a[i] != b[i])
                    return false;
            }
            return true;
        }
        return std::memcmp(a, b, size) == 0;
    }
    struct Entry {
        std::string bytes;
        Cell cell;
        bool kept = false;
    };
    std::array<Entry, kSlots> entries_;
    size_t last_ = 0;
    size_t next_ = 0;
};
