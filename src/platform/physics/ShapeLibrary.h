#pragma once
// The Bullet shapes behind colliders (physics folder only).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/Collider.h"

class btCollisionShape;

namespace sl::physics_detail {

// Colliders of one geometry share one shape: a level's hundred bricks of one size are one box,
// which the step reads from one place. A shape that has to change (its collider was resized, or
// its object scaled) becomes its collider's own first and then changes in place, as every shape
// used to, so its dimensions come out to the last bit as they always have. Shapes are counted
// when colliders take and give them back, never in the step. Their memory is kept together in
// chunks.
class ShapeLibrary {
public:
    ShapeLibrary();
    ~ShapeLibrary();
    ShapeLibrary(const ShapeLibrary&) = delete;
    ShapeLibrary& operator=(const ShapeLibrary&) = delete;

    // The shared shape of this geometry, made on first use.
    btCollisionShape* Share(const ShapeGeometry& geometry);
    // A shape equal to the given one that only its caller holds: the same one when nobody else
    // does, else a copy (and the given one is given back).
    btCollisionShape* Own(btCollisionShape* shape);
    bool Shared(const btCollisionShape* shape) const;
    void Release(btCollisionShape* shape);
    // Distinct shapes alive, shared or own.
    size_t liveCount() const { return live_; }

    // Sets a shape's dimensions in place.
    static void Apply(btCollisionShape& shape, const ShapeGeometry& geometry);

private:
    struct Header;
    struct GeometryHash {
        size_t operator()(const ShapeGeometry& g) const;
    };
    struct GeometryEqual {
        bool operator()(const ShapeGeometry& a, const ShapeGeometry& b) const;
    };
    static Header& HeaderOf(const btCollisionShape* shape);
    void* Allocate(size_t size);
    void Destroy(btCollisionShape* shape);

    std::unordered_map<ShapeGeometry, btCollisionShape*, GeometryHash, GeometryEqual> shared_;
    struct alignas(16) Chunk {
        unsigned char bytes[64 * 1024];
    };
    std::vector<std::unique_ptr<Chunk>> chunks_;
    size_t chunkUsed_;
    std::vector<std::pair<size_t, std::vector<void*>>> free_;  // by block size
    size_t live_ = 0;
};

}  // namespace sl::physics_detail
