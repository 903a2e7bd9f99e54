#pragma once
// A single-producer, single-consumer ring: one thread pushes, one pops, and
// neither ever waits for the other. A full ring refuses the push; an empty
// one gives what it has.
#include <array>
#include <atomic>
#include <cstddef>

namespace orv::sound {

template <typename T, std::size_t Capacity>
class SpscRing {
    static_assert((Capacity & (Capacity - 1)) == 0, "a power of two, so the indices can wrap freely");

public:
    // Producer side.
    std::size_t space() const { return Capacity - (head_.load(std::memory_order_relaxed) - tail_.load(std::memory_order_acquire)); }
    bool push(const T& value) { return push(&value, 1) == 1; }
    std::size_t push(const T* values, std::size_t count) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        const std::size_t free = Capacity - (head - tail_.load(std::memory_order_acquire));
        if (count > free) count = free;
        for (std::size_t i = 0; i < count; ++i) slots_[(head + i) & (Capacity - 1)] = values[i];
        head_.store(head + count, std::memory_order_release);
        return count;
    }

    // Consumer side.
    std::size_t size() const { return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire); }
    std::size_t pop(T* values, std::size_t count) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        const std::size_t available = head_.load(std::memory_order_acquire) - tail;
        if (count > available) count = available;
        for (std::size_t i = 0; i < count; ++i) values[i] = slots_[(tail + i) & (Capacity - 1)];
        tail_.store(tail + count, std::memory_order_release);
        return count;
    }

private:
    std::array<T, Capacity> slots_{};
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

}  // namespace orv::sound
