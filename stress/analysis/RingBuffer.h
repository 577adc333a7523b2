#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace Quintrel::StressCheck {

// A fixed-capacity circular buffer: once full, each Add overwrites the oldest element.
// Index 0 is the oldest element, Count() - 1 the newest.
template <typename T>
class RingBuffer {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        Iterator() = default;
        reference operator*() const { return mRing->_buffer[static_cast<std::size_t>(mSlot)]; }
        pointer operator->() const { return &**this; }
        // Steps the slot along without a division per element: the window is walked every beat.
        Iterator& operator++()
        {
            ++mIndex;
            if (++mSlot == mRing->_size)
                mSlot = 0;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iterator& other) const { return mRing == other.mRing && mIndex == other.mIndex; }

    private:
        friend class RingBuffer;
        Iterator(const RingBuffer* ring, int32_t index)
            : mRing(ring)
            , mIndex(index)
            , mSlot((ring->GetStartIndex() + index) % ring->_size)
        {
        }
        const RingBuffer* mRing = nullptr;
        int32_t mIndex = 0;
        int32_t mSlot = 0;
    };

    explicit RingBuffer(int32_t size)
        : _size(size)
    {
        // A capacity of zero would make every index computation divide by zero.
        if (size <= 0)
            throw std::invalid_argument("RingBuffer capacity must be positive, got " + std::to_string(size));
        _buffer.resize(static_cast<std::size_t>(size));
    }

    void Add(const T& value)
    {
        _writeIndex = NextIndex(_writeIndex);
        if (_writeIndex == _size - 1)
            isFull = true;
        _buffer[static_cast<std::size_t>(_writeIndex)] = value;
    }

    int32_t Count() const { return isFull ? _size : _writeIndex + 1; }
    bool IsFull() const { return isFull; }

    // Throws std::out_of_range outside 0 <= i < Count(): the slots beyond hold stale elements.
    const T& operator[](int32_t i) const
    {
        if (i < 0 || i >= Count())
            throw std::out_of_range("RingBuffer index " + std::to_string(i) + " outside 0.."
                + std::to_string(Count() - 1));
        return _buffer[static_cast<std::size_t>((GetStartIndex() + i) % _size)];
    }

    // Forgets the elements without wiping the slots.
    void Clear()
    {
        _writeIndex = -1;
        isFull = false;
    }

    // Oldest first. Adding or clearing invalidates iterators.
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, Count()); }

private:
    int32_t NextIndex(int32_t ix) const { return (ix + 1) % _size; }
    int32_t GetStartIndex() const { return isFull ? NextIndex(_writeIndex) : 0; }

    int32_t _size;
    std::vector<T> _buffer;
    int32_t _writeIndex = -1;
    bool isFull = false;
};

} // namespace Quintrel::StressCheck
