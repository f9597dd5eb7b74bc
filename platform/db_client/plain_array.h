#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// A growing array of plain items kept in blocks of a fixed size. A result of unknown length is
// collected without its items ever being moved: growth adds a block, where one contiguous array
// would copy everything so far and touch twice the memory.
template <typename T> class PlainArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    PlainArray() = default;
    PlainArray(PlainArray &&other) noexcept
        : blocks_(std::move(other.blocks_)), tail_(std::exchange(other.tail_, nullptr)),
          tailEnd_(std::exchange(other.tailEnd_, nullptr)), size_(std::exchange(other.size_, 0)) {
        other.blocks_.clear();
    }
    PlainArray &operator=(PlainArray &&other) noexcept {
        blocks_.swap(other.blocks_);
        std::swap(tail_, other.tail_);
        std::swap(tailEnd_, other.tailEnd_);
        std::swap(size_, other.size_);
        return *this;
    }

    // The item is taken by value: it may be one of the array's own.
    void push_back(T item) {
        if (tail_ == tailEnd_)
            AddBlock();
        *tail_++ = item;
        ++size_;
    }
    size_t size() const { return size_; }
    // Gives back the unused end of the last block: a small result keeps only what it holds.
    // Nothing may be added afterwards.
    void Squeeze() {
        if (blocks_.empty())
            return;
        T *last = blocks_.back().get();
        const size_t used = size_t(tail_ - last);
        void *kept = std::realloc(last, std::max<size_t>(used, 1) * sizeof(T));
        if (!kept) // the block stays as it was
            return;
        blocks_.back().release();
        blocks_.back().reset(static_cast<T *>(kept));
        tail_ = static_cast<T *>(kept) + used;
        tailEnd_ = tail_;
    }
    const T &operator[](size_t at) const { return blocks_[at >> kShift].get()[at & kMask]; }

private:
    static constexpr size_t kShift = 12;
    static constexpr size_t kMask = (size_t(1) << kShift) - 1;
    // Blocks are left unset until written: plain items need no construction.
    struct Free {
        void operator()(T *block) const { std::free(block); }
    };
    void AddBlock() {
        T *block = static_cast<T *>(std::malloc((kMask + 1) * sizeof(T)));
        if (!block)
            throw std::bad_alloc();
        blocks_.emplace_back(block);
        tail_ = block;
        tailEnd_ = block + kMask + 1;
    }

    std::vector<std::unique_ptr<T, Free>> blocks_;
    T *tail_ = nullptr;
    T *tailEnd_ = nullptr;
    size_t size_ = 0;
};
