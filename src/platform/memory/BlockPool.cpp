/*
 * Serves small requests from per-size free lists and chunks, and passes anything above kLargest to
 * the heap. Allocate takes a freed block first, then the untouched rest of the class's current
 * chunk, and calls Refill when both have run out. Free finds the class again from the size, so
 * callers must pass the size they allocated with. Nothing here takes a lock.
 */
#include "platform/memory/BlockPool.h"

#include <algorithm>

namespace sl {

namespace {
constexpr size_t kFirstChunk = 4 * 1024;
constexpr size_t kLargestChunk = 256 * 1024;
constexpr std::align_val_t kChunkAlign{64};  // blocks start on a cache line where their size allows

// Sizes 0 to 16 give class 0, 17 gives class 1 and 512 gives class 31, the last index.
constexpr size_t ClassOf(size_t size) { return (std::max<size_t>(size, 1) - 1) / BlockPool::kGranule; }
}  // namespace

void* BlockPool::Allocate(size_t size) {
    if (size > kLargest) return ::operator new(size);
    if (kBypassed) {
        void* block = ::operator new(size);
        ++stats_.blocksInUse;
        ++stats_.blocksMade;
        return block;
    }
    const size_t index = ClassOf(size);
    const size_t blockSize = (index + 1) * kGranule;
    SizeClass& c = classes_[index];
    void* block;
    if (c.free) {
        block = c.free;
        c.free = c.free->next;
    } else if (c.next != c.end) {
        block = c.next;
        c.next += blockSize;
    } else {
        block = Refill(c, blockSize);
    }
    ++stats_.blocksInUse;
    ++stats_.blocksMade;
    return block;
}

void* BlockPool::Refill(SizeClass& c, size_t blockSize) {
    // Starts at 4 KiB and doubles per refill up to 256 KiB. The first chunk of a 48-byte class
    // holds 85 blocks, 4080 bytes.
    c.nextChunk = std::clamp(c.nextChunk * 2, kFirstChunk, kLargestChunk);
    const size_t blocks = std::max<size_t>(c.nextChunk / blockSize, 1);
    const size_t bytes = blocks * blockSize;
    auto* chunk = static_cast<std::byte*>(::operator new(bytes, kChunkAlign));
    ++stats_.chunks;
    stats_.chunkBytes += bytes;
    c.next = chunk + blockSize;
    c.end = chunk + bytes;
    return chunk;
}

void BlockPool::Free(void* block, size_t size) noexcept {
    if (!block) return;
    if (size > kLargest) {
        ::operator delete(block, size);
        return;
    }
    // Comes after the large-size branch because Allocate does not count those requests either.
    --stats_.blocksInUse;
    if (kBypassed) {
        ::operator delete(block, size);
        return;
    }
    SizeClass& c = classes_[ClassOf(size)];
    // The link is written into the freed block itself, so the old contents are overwritten and the
    // list needs no extra memory.
    auto* f = static_cast<FreeBlock*>(block);
    f->next = c.free;
    c.free = f;
}

namespace memory {
namespace {
constinit BlockPool objectPool;
constinit BlockPool routineFramePool;
constinit BlockPool routineStatePool;
}  // namespace
BlockPool& ObjectPool() { return objectPool; }
BlockPool& RoutineFramePool() { return routineFramePool; }
BlockPool& RoutineStatePool() { return routineStatePool; }
}  // namespace memory

}  // namespace sl
