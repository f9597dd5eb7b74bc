#pragma once

#include <QVariant>

#include <array>
#include <cstring>
#include <string>

// A column's last few values and the bytes each was made from. Columns repeat a handful of
// values (branch, class, month, fee kind) row after row; a repeat reuses the kept QVariant, a
// shared copy that costs neither a conversion nor an allocation.
class RepeatMemo {
public:
    const QVariant *Find(const void *bytes, size_t size) {
        for (size_t i = 0; i < kSlots; ++i) {
            const size_t slot = (last_ + i) % kSlots;
            const Entry &entry = entries_[slot];
            if (entry.kept && entry.bytes.size() == size &&
                (size == 0 || std::memcmp(entry.bytes.data(), bytes, size) == 0)) {
                last_ = slot;
                return &entry.value;
            }
        }
        return nullptr;
    }
    // Keeps the bytes before the value is made: some readers lose them on the way.
    void KeepBytes(const void *bytes, size_t size) {
        next_ = (next_ + 1) % kSlots;
        Entry &entry = entries_[next_];
        entry.bytes.assign(static_cast<const char *>(bytes), size);
        entry.kept = false;
    }
    void KeepValue(const QVariant &value) {
        Entry &entry = entries_[next_];
        entry.value = value;
        entry.kept = true;
        last_ = next_;
    }

private:
    static constexpr size_t kSlots = 8;
    struct Entry {
        std::string bytes;
        QVariant value;
        bool kept = false;
    };
    std::array<Entry, kSlots> entries_;
    size_t last_ = 0;
    size_t next_ = 0;
};
