/*
 * Hands out reference-counted Bullet boxes, spheres and capsules, placed behind a header in pooled
 * memory. Share finds or makes the shape for an exact geometry, Own separates a holder's shape
 * from the others before Apply resizes it, and Release gives it back, recycling the block after
 * the last holder. The methods reach the header by stepping back from the shape pointer, so they
 * accept only shapes allocated here. Chunks are freed only with the library, without running the
 * destructors of shapes still alive, so no shape may be used after it.
 */
#include "platform/physics/ShapeLibrary.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace sl::physics_detail {

// In front of every shape: its block's size, whether colliders share it and how many do.
struct ShapeLibrary::Header {
    uint32_t block = 0;
    uint32_t refs = 0;
    bool shared = false;
    // For a shared shape this is its key in shared_ and must not change while it is listed, or the
    // entry could not be erased. Apply does not update it, so for an own shape it may lag behind
    // the real dimensions.
    ShapeGeometry geometry;
};

namespace {
constexpr size_t kHeader = 32;  // keeps the shape behind it on 16 bytes
// The 12 bytes are two 4-byte counters plus the bool padded to 4, which leaves 20 for the
// geometry.
static_assert(sizeof(ShapeGeometry) <= kHeader - 12);

size_t SizeOf(ShapeGeometry::Kind kind) {
    switch (kind) {
        case ShapeGeometry::Box: return sizeof(btBoxShape);
        case ShapeGeometry::Sphere: return sizeof(btSphereShape);
        case ShapeGeometry::CapsuleX: return sizeof(btCapsuleShapeX);
        case ShapeGeometry::CapsuleY: return sizeof(btCapsuleShape);
        case ShapeGeometry::CapsuleZ: return sizeof(btCapsuleShapeZ);
    }
    return sizeof(btCapsuleShapeZ);
}

// The unit shape of the kind, which Apply sizes (boxes have half extents 0.5, capsules radius
// and straight part 1).
btCollisionShape* Construct(void* p, ShapeGeometry::Kind kind) {
    switch (kind) {
        case ShapeGeometry::Box: return new (p) btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
        case ShapeGeometry::Sphere: return new (p) btSphereShape(0.5f);
        case ShapeGeometry::CapsuleX: return new (p) btCapsuleShapeX(1.0f, 1.0f);
        case ShapeGeometry::CapsuleY: return new (p) btCapsuleShape(1.0f, 1.0f);
        case ShapeGeometry::CapsuleZ: return new (p) btCapsuleShapeZ(1.0f, 1.0f);
    }
    return nullptr;
}

// The casts are unchecked, so kind must match the shape's real type. Copy construction carries
// over scaling and margin as they stand, so no Apply is needed afterwards.
btCollisionShape* Copy(void* p, const btCollisionShape& s, ShapeGeometry::Kind kind) {
    switch (kind) {
        case ShapeGeometry::Box: return new (p) btBoxShape(static_cast<const btBoxShape&>(s));
        case ShapeGeometry::Sphere: return new (p) btSphereShape(static_cast<const btSphereShape&>(s));
        case ShapeGeometry::CapsuleX: return new (p) btCapsuleShapeX(static_cast<const btCapsuleShapeX&>(s));
        case ShapeGeometry::CapsuleY: return new (p) btCapsuleShape(static_cast<const btCapsuleShape&>(s));
        case ShapeGeometry::CapsuleZ: return new (p) btCapsuleShapeZ(static_cast<const btCapsuleShapeZ&>(s));
    }
    return nullptr;
}
}  // namespace

// Hashes the raw float bits to agree with GeometryEqual: 0.0 and -0.0 are different keys, and even
// a NaN size finds its own entry again. Multiplication carries differences only upwards, so the
// final shift folds high bits down; a lone sign bit, bit 31, also reaches bit 2.
size_t ShapeLibrary::GeometryHash::operator()(const ShapeGeometry& g) const {
    uint32_t bits[3];
    std::memcpy(bits, g.size, sizeof(bits));
    uint64_t h = static_cast<uint64_t>(g.kind) * 0x9e3779b97f4a7c15ull;
    for (uint32_t b : bits) h = (h ^ b) * 0x100000001b3ull;
    return static_cast<size_t>(h ^ (h >> 29));
}

bool ShapeLibrary::GeometryEqual::operator()(const ShapeGeometry& a, const ShapeGeometry& b) const {
    // Bit for bit: two sizes that differ in the last bit make shapes that differ in it too.
    return a.kind == b.kind && std::memcmp(a.size, b.size, sizeof(a.size)) == 0;
}

// Starting as if a chunk were full makes the first Allocate create one, so chunks_.back() is never
// called on an empty vector.
ShapeLibrary::ShapeLibrary() : chunkUsed_(sizeof(Chunk)) {}

ShapeLibrary::~ShapeLibrary() = default;

// Relies on the btCollisionShape base lying at the very start of the object, so that the header is
// exactly kHeader bytes before it.
ShapeLibrary::Header& ShapeLibrary::HeaderOf(const btCollisionShape* shape) {
    auto* p = reinterpret_cast<unsigned char*>(const_cast<btCollisionShape*>(shape)) - kHeader;
    return *std::launder(reinterpret_cast<Header*>(p));
}

void* ShapeLibrary::Allocate(size_t size) {
    // Rounding up to 16 keeps the next block aligned as well: a shape of 100 bytes needs 132 with
    // its header and takes 144.
    const size_t block = (size + kHeader + 15) & ~size_t(15);
    void* p = nullptr;
    for (auto& [s, list] : free_) {
        if (s != block || list.empty()) continue;
        p = list.back();
        list.pop_back();
        break;
    }
    if (!p) {
        static_assert(sizeof(btCapsuleShapeZ) + kHeader + 16 < sizeof(Chunk));
        if (chunkUsed_ + block > sizeof(Chunk)) {
            chunks_.push_back(std::make_unique<Chunk>());
            chunkUsed_ = 0;
        }
        p = chunks_.back()->bytes + chunkUsed_;
        chunkUsed_ += block;
    }
    // A reused block still holds its old header, so a new one resets the count and the shared
    // mark. The count stays 0 until Share or Own sets it.
    Header* h = new (p) Header();
    h->block = static_cast<uint32_t>(block);
    ++live_;
    return static_cast<unsigned char*>(p) + kHeader;
}

btCollisionShape* ShapeLibrary::Share(const ShapeGeometry& geometry) {
    // One lookup both finds an entry and reserves a missing one; the null is filled in below
    // before anyone can read it.
    auto [it, fresh] = shared_.emplace(geometry, nullptr);
    if (fresh) {
        btCollisionShape* shape = Construct(Allocate(SizeOf(geometry.kind)), geometry.kind);
        Apply(*shape, geometry);
        Header& h = HeaderOf(shape);
        h.shared = true;
        h.geometry = geometry;
        it->second = shape;
    }
    ++HeaderOf(it->second).refs;
    return it->second;
}

// The caller must go on with the returned pointer, as its claim on the old one may be gone. A last
// holder keeps its shape, which leaves the map so that Share cannot hand it out once it is
// resized. With 3 holders the copy starts at 1 and the original drops to 2.
btCollisionShape* ShapeLibrary::Own(btCollisionShape* shape) {
    Header& h = HeaderOf(shape);
    if (!h.shared) return shape;
    if (h.refs == 1) {
        shared_.erase(h.geometry);
        h.shared = false;
        return shape;
    }
    btCollisionShape* own = Copy(Allocate(SizeOf(h.geometry.kind)), *shape, h.geometry.kind);
    Header& oh = HeaderOf(own);
    oh.geometry = h.geometry;
    oh.refs = 1;
    --h.refs;
    return own;
}

bool ShapeLibrary::Shared(const btCollisionShape* shape) const { return HeaderOf(shape).shared; }

void ShapeLibrary::Release(btCollisionShape* shape) {
    if (!shape) return;
    Header& h = HeaderOf(shape);
    if (h.refs > 1) {
        --h.refs;
        return;
    }
    // The entry goes first, while the header still holds its key; otherwise Share could return a
    // destroyed shape.
    if (h.shared) shared_.erase(h.geometry);
    Destroy(shape);
}

void ShapeLibrary::Destroy(btCollisionShape* shape) {
    const size_t block = HeaderOf(shape).block;
    // Only the destructor is run, never delete, because the memory belongs to a chunk. It is
    // virtual, so the concrete shape is torn down, and the block goes to the free list of its
    // size.
    shape->~btCollisionShape();
    unsigned char* p = reinterpret_cast<unsigned char*>(shape) - kHeader;
    --live_;
    for (auto& [s, list] : free_) {
        if (s == block) {
            list.push_back(p);
            return;
        }
    }
    free_.push_back({block, {p}});
}

// Changes the shape for everyone who holds it, so a shared one must go through Own first.
void ShapeLibrary::Apply(btCollisionShape& shape, const ShapeGeometry& g) {
    switch (g.kind) {
        case ShapeGeometry::Box: {
            auto& box = static_cast<btBoxShape&>(shape);
            // The unit box has half extents of 0.5, so size holds full edge lengths. A smallest
            // edge of 0.1 gives a margin of 0.0125; from 0.32 upwards the margin stays at 0.04.
            const btVector3 scaling(g.size[0], g.size[1], g.size[2]);
            box.setLocalScaling(scaling);
            // The margin lies inside the box; keep it well below the smallest half extent.
            box.setMargin(std::min(0.04f, 0.25f * 0.5f * scaling.minAxis()));
            break;
        }
        // Only the first size is used, as the radius itself rather than a scale.
        case ShapeGeometry::Sphere: static_cast<btSphereShape&>(shape).setUnscaledRadius(g.size[0]); break;
        case ShapeGeometry::CapsuleX:
        case ShapeGeometry::CapsuleY:
        case ShapeGeometry::CapsuleZ: shape.setLocalScaling(btVector3(g.size[0], g.size[1], g.size[2])); break;
    }
}

}  // namespace sl::physics_detail
