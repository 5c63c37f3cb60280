#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

namespace sl {

// Small blocks carved one after another from chunks, with a free list per size class. Blocks of
// one class made in a row sit side by side, so a frame that walks objects in the order they were
// made walks memory in order, and the hardware can fetch ahead. The heap interleaves every small
// allocation of the process instead.
//
// Frame thread only, like the object table. Chunks are never given back: a freed block goes to
// its class's list and is handed out again. Trivially destructible with a constant constructor, so
// a pool outlives every object of the program whatever the order of static destruction. Under
// AddressSanitizer every block comes from the heap, so use after free is still caught (the
// counts still count).
class BlockPool {
public:
    static constexpr size_t kGranule = 16;
    static constexpr size_t kLargest = 512;  // larger requests go straight to the heap
    static constexpr size_t kClasses = kLargest / kGranule;

    struct Stats {
        size_t blocksInUse = 0;
        size_t blocksMade = 0;  // handed out since the start, reused ones included
        size_t chunks = 0;
        size_t chunkBytes = 0;
    };

    constexpr BlockPool() = default;
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    void* Allocate(size_t size);
    void Free(void* block, size_t size) noexcept;
    const Stats& stats() const { return stats_; }

    static constexpr bool kBypassed =
#if defined(__SANITIZE_ADDRESS__)
        true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
        true;
#else
        false;
#endif
#else
        false;
#endif

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct SizeClass {
        std::byte* next = nullptr;  // bump pointer into the current chunk
        std::byte* end = nullptr;
        FreeBlock* free = nullptr;
        size_t nextChunk = 0;  // bytes of the next chunk: grows so a rare class stays small
    };
    void* Refill(SizeClass& c, size_t blockSize);

    SizeClass classes_[kClasses];
    Stats stats_;
};

namespace memory {
// One pool per kind of thing the frame walks, so each kind lies dense: game objects and
// components, routine frames, routine states.
BlockPool& ObjectPool();
BlockPool& RoutineFramePool();
BlockPool& RoutineStatePool();
}  // namespace memory

// Standard allocator over a pool, for allocate_shared and containers.
template <class T, BlockPool& (*Pool)()>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U, Pool>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(Pool().Allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { Pool().Free(p, n * sizeof(T)); }
    template <class U>
    struct rebind {
        using other = PoolAllocator<U, Pool>;
    };
    template <class U>
    bool operator==(const PoolAllocator<U, Pool>&) const noexcept {
        return true;
    }
};

}  // namespace sl
