// A capped log: keeps the most recent items, oldest first. Once full, each new item takes the
// place of the oldest. Its slots are allocated once, when it is made; adding, reading and
// clearing allocate nothing more (the items themselves may own memory).
#pragma once

#include <compare>
#include <cstddef>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class RingBuffer {
  public:
    class const_iterator;
    using value_type = T;
    using size_type = std::size_t;
    using iterator = const_iterator;

    /// A log of at most `capacity` items (0 keeps none).
    explicit RingBuffer(size_type capacity)
        : slots_(capacity > 0 ? std::allocator<T>().allocate(capacity) : nullptr), capacity_(capacity) {}
    RingBuffer(const RingBuffer& other) : RingBuffer(other.capacity_) {
        for (const T& item : other) push_back(item);
    }
    RingBuffer(RingBuffer&& other) noexcept
        : slots_(std::exchange(other.slots_, nullptr)),
          capacity_(std::exchange(other.capacity_, 0)),
          first_(std::exchange(other.first_, 0)),
          size_(std::exchange(other.size_, 0)) {}
    RingBuffer& operator=(RingBuffer other) noexcept {
        swap(other);
        return *this;
    }
    ~RingBuffer() {
        clear();
        if (slots_) std::allocator<T>().deallocate(slots_, capacity_);
    }

    void swap(RingBuffer& other) noexcept {
        std::swap(slots_, other.slots_);
        std::swap(capacity_, other.capacity_);
        std::swap(first_, other.first_);
        std::swap(size_, other.size_);
    }

    /// Adds `item` as the newest. True when the oldest item was dropped to make room (always, for
    /// a log of capacity 0).
    bool push_back(const T& item) { return emplace_back(item); }
    bool push_back(T&& item) { return emplace_back(std::move(item)); }
    template <class... Args>
    bool emplace_back(Args&&... args) {
        if (capacity_ == 0) return true;
        if (size_ < capacity_) {
            std::construct_at(slots_ + Slot(size_), std::forward<Args>(args)...);
            ++size_;
            return false;
        }
        // Full: the new item is made first, so that a throwing constructor leaves the log whole.
        slots_[first_] = T(std::forward<Args>(args)...);
        first_ = first_ + 1 == capacity_ ? 0 : first_ + 1;
        return true;
    }

    /// Removes every item; the slots stay for the next ones.
    void clear() noexcept {
        for (size_type i = 0; i < size_; ++i) std::destroy_at(slots_ + Slot(i));
        first_ = 0;
        size_ = 0;
    }

    /// Moves every item out, oldest first, and leaves the log empty.
    [[nodiscard]] std::vector<T> drain() {
        std::vector<T> out;
        out.reserve(size_);
        for (size_type i = 0; i < size_; ++i) out.push_back(std::move(slots_[Slot(i)]));
        clear();
        return out;
    }

    [[nodiscard]] size_type size() const noexcept { return size_; }
    [[nodiscard]] size_type capacity() const noexcept { return capacity_; }
    [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
    [[nodiscard]] bool full() const noexcept { return size_ == capacity_; }

    /// The `i`-th item, 0 being the oldest; `i` must be below size().
    [[nodiscard]] const T& operator[](size_type i) const { return slots_[Slot(i)]; }
    /// The `i`-th item, 0 being the oldest; throws std::out_of_range when there is none.
    [[nodiscard]] const T& at(size_type i) const {
        if (i >= size_) throw std::out_of_range("RingBuffer::at: no such item");
        return (*this)[i];
    }
    /// The oldest and the newest item; the log must not be empty.
    [[nodiscard]] const T& front() const { return (*this)[0]; }
    [[nodiscard]] const T& back() const { return (*this)[size_ - 1]; }

    [[nodiscard]] const_iterator begin() const noexcept { return {this, 0}; }
    [[nodiscard]] const_iterator end() const noexcept { return {this, size_}; }

    /// Walks the items oldest first.
    class const_iterator {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const RingBuffer* log, size_type index) : log_(log), index_(index) {}

        reference operator*() const { return (*log_)[index_]; }
        pointer operator->() const { return &(*log_)[index_]; }
        reference operator[](difference_type n) const { return *(*this + n); }

        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++index_;
            return was;
        }
        const_iterator& operator--() {
            --index_;
            return *this;
        }
        const_iterator operator--(int) {
            const_iterator was = *this;
            --index_;
            return was;
        }
        const_iterator& operator+=(difference_type n) {
            index_ = static_cast<size_type>(static_cast<difference_type>(index_) + n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.log_ == b.log_ && a.index_ == b.index_;
        }
        friend std::strong_ordering operator<=>(const const_iterator& a, const const_iterator& b) {
            return a.index_ <=> b.index_;
        }

      private:
        const RingBuffer* log_ = nullptr;
        size_type index_ = 0;
    };

  private:
    // The slot of the `i`-th item from the oldest.
    [[nodiscard]] size_type Slot(size_type i) const noexcept {
        const size_type s = first_ + i;
        return s >= capacity_ ? s - capacity_ : s;
    }

    T* slots_;
    size_type capacity_;
    size_type first_ = 0;  // slot of the oldest item
    size_type size_ = 0;
};

}  // namespace engine
