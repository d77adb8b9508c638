/*
 * Finds the part of the window that differs from the previous frame, separately for the 3D world
 * and for the UI. Both comparers hold a copy of the last frame, start from the whole window as the
 * answer and narrow it only when old and new entries can be paired one to one by position. A
 * changed entry then adds both its old and its new pixels, so the place it left is redrawn too.
 * Each comparison also stores the current frame as the next one's reference, so it must run once
 * per frame. Callers feed ByteHash to get the hashes by which UI pieces are compared.
 */
#include "drawing/FrameDamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Drawing {
namespace {

// Shapes are drawn a little past their exact edge (a pixel of rasterisation, a filtered edge).
constexpr int kShapeMargin = 2;

// A copy into a vector that grows by doubling (assigning alone would grow it to each new size
// in turn, allocating on every frame with a few more particles than any before).
template <typename T>
void KeepCopy(const std::vector<T>& from, std::vector<T>& to) {
    // With room for 4096 entries, 4097 reserves 8192, and the following frames up to that size
    // allocate nothing.
    if (to.capacity() < from.size()) to.reserve(std::max(from.size(), 2 * to.capacity()));
    to.assign(from.begin(), from.end());
}

bool SameItem(const RenderItem& a, const RenderItem& b) {
    return a.model == b.model && a.color == b.color && a.shape == b.shape && a.surface == b.surface &&
           a.castShadows == b.castShadows && a.receiveShadows == b.receiveShadows;
}

bool SameParticle(const ParticleItem& a, const ParticleItem& b) {
    return a.position == b.position && a.size == b.size && a.color == b.color && a.stretch == b.stretch;
}

// Where a box of world points lands in the window; false when part of it is behind the eye
// (its picture then has no sound bound).
bool AddProjected(const Engine::Matrix4& toClip, const Engine::Vector3& centre, const Engine::Vector3& half,
                  int width, int height, PixelBounds& bounds) {
    for (int corner = 0; corner < 8; ++corner) {
        const Engine::Vector3 p =
            centre + Engine::Vector3((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                                     (corner & 4) ? half.z : -half.z);
        const Engine::Vector4 clip = toClip * Engine::Vector4(p, 1.0f);
        // Written as a negation so that a NaN w is refused as well. Dividing by a w near or below
        // zero would throw the corner far off or mirror it.
        if (!(clip.w > 1e-4f)) return false;
        bounds.Add((clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(width),
                   (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(height));
    }
    return true;
}

// The unit shapes lie within the cube of side 1 about their origin.
bool AddItem(const Engine::Matrix4& viewProjection, const RenderItem& item, int width, int height,
             PixelBounds& bounds) {
    return AddProjected(viewProjection * item.model, Engine::Vector3(0.0f), Engine::Vector3(0.5f), width,
                        height, bounds);
}

// A particle faces the camera at `size` from its place (or from each end of its streak), so a
// cube of that half-side holds it whichever way the camera looks.
bool AddParticle(const Engine::Matrix4& viewProjection, const ParticleItem& p, int width, int height,
                 PixelBounds& bounds) {
    // A square of half-side s reaches about 1.42 s at its corners, so 1.5 s holds it at any turn.
    const Engine::Vector3 half(std::abs(p.size) * 1.5f);
    // Both ends lie in front of the eye when this succeeds, so the streak between them projects
    // inside the joint bounds.
    return AddProjected(viewProjection, p.position, half, width, height, bounds) &&
           AddProjected(viewProjection, p.position + p.stretch, half, width, height, bounds);
}

}  // namespace

PixelRect PixelRect::Union(const PixelRect& other) const {
    // An empty rectangle must not count as a point: {0,0,0,0} joined with {100,100,120,120} would
    // otherwise stretch back to the window's corner.
    if (Empty()) return other;
    if (other.Empty()) return *this;
    return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1), std::max(y1, other.y1)};
}

PixelRect PixelRect::Intersect(const PixelRect& other) const {
    const PixelRect r{std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1),
                      std::min(y1, other.y1)};
    // Rectangles that miss each other give inverted edges; these become the one standard empty
    // value, so comparing results with == works.
    return r.Empty() ? PixelRect{} : r;
}

void PixelBounds::Add(float x, float y) {
    x0_ = std::min(x0_, x);
    y0_ = std::min(y0_, y);
    x1_ = std::max(x1_, x);
    y1_ = std::max(y1_, y);
}

PixelRect PixelBounds::Rect() const {
    if (x1_ < x0_ || y1_ < y0_) return {};
    // Clamped before the conversion, so a point far outside the window stays a sound int.
    const auto at = [](float v) { return std::clamp(v, -1e6f, 1e6f); };
    // The upper edge is exclusive, hence the extra pixel: a lone point at x = 10 gives 10 to 11,
    // and one at 10.2 gives 10 to 12.
    return {static_cast<int>(std::floor(at(x0_))), static_cast<int>(std::floor(at(y0_))),
            static_cast<int>(std::ceil(at(x1_))) + 1, static_cast<int>(std::ceil(at(y1_))) + 1};
}

// Equal counts here are what lets Compare index the old lists with the new lists' positions.
// Values are compared exactly, so the smallest camera movement counts as a change.
bool WorldChanges::SameSetting(const RenderList& list) const {
    const RenderList& a = last_;
    return a.items.size() == list.items.size() && a.particles.size() == list.particles.size() &&
           a.view == list.view && a.projection == list.projection &&
           a.cameraPosition == list.cameraPosition && a.cameraForward == list.cameraForward &&
           a.farClip == list.farClip && a.clearColor == list.clearColor && a.fog == list.fog &&
           a.fogColor == list.fogColor && a.fogStart == list.fogStart && a.fogEnd == list.fogEnd &&
           a.hasCamera == list.hasCamera && a.shadows == list.shadows &&
           a.road.laneLinesZ == list.road.laneLinesZ && a.road.edgeLeftZ == list.road.edgeLeftZ &&
           a.road.edgeRightZ == list.road.edgeRightZ && a.road.valid == list.road.valid;
}

WorldChanges::WorldChanges() {
    last_.items.reserve(4096);
    last_.particles.reserve(4096);
}

PixelRect WorldChanges::Compare(const RenderList& list, int width, int height, bool shadowsDrawn) {
    const PixelRect window{0, 0, width, height};
    PixelRect changed = window;
    // The setting is compared last, after the cheap checks; a first frame, a Forget or a resize
    // skips it and leaves the whole window as the answer.
    if (known_ && width == width_ && height == height_ && shadowsDrawn == lastShadows_ && SameSetting(list)) {
        // One matrix serves the old and the new places, since SameSetting has found view and
        // projection unchanged.
        const Engine::Matrix4 viewProjection = list.projection * list.view;
        PixelBounds bounds;
        bool whole = false;
        for (std::size_t i = 0; i < list.items.size() && !whole; ++i) {
            const RenderItem& was = last_.items[i];
            const RenderItem& is = list.items[i];
            if (SameItem(was, is)) continue;
            // A caster that moved moves its shadow too, wherever it falls.
            const bool shadowMoved =
                shadowsDrawn && (was.castShadows || is.castShadows) &&
                (was.model != is.model || was.castShadows != is.castShadows || was.shape != is.shape);
            // The first true term ends the loop with the bounds incomplete, which is fine as they
            // are then not used. A caster that only changes colour still counts by its own box.
            whole = shadowMoved || !AddItem(viewProjection, was, width, height, bounds) ||
                    !AddItem(viewProjection, is, width, height, bounds);
        }
        for (std::size_t i = 0; i < list.particles.size() && !whole; ++i) {
            const ParticleItem& was = last_.particles[i];
            const ParticleItem& is = list.particles[i];
            if (SameParticle(was, is)) continue;
            whole = !AddParticle(viewProjection, was, width, height, bounds) ||
                    !AddParticle(viewProjection, is, width, height, bounds);
        }
        if (!whole) {
            // When nothing differed the bounds are empty, and they stay empty through growing and
            // clipping, so the caller gets an empty rectangle.
            const PixelRect r = bounds.Rect();
            changed = r.Grown(kShapeMargin).Intersect(window);
        }
    }
    // Stored field by field so that the vectors go through KeepCopy. Every field that SameSetting
    // compares must be copied here, or it would be compared with a stale value.
    KeepCopy(list.items, last_.items);
    KeepCopy(list.particles, last_.particles);
    KeepCopy(list.road.laneLinesZ, last_.road.laneLinesZ);
    last_.road.edgeLeftZ = list.road.edgeLeftZ;
    last_.road.edgeRightZ = list.road.edgeRightZ;
    last_.road.valid = list.road.valid;
    last_.view = list.view;
    last_.projection = list.projection;
    last_.cameraPosition = list.cameraPosition;
    last_.cameraForward = list.cameraForward;
    last_.farClip = list.farClip;
    last_.clearColor = list.clearColor;
    last_.fog = list.fog;
    last_.fogColor = list.fogColor;
    last_.fogStart = list.fogStart;
    last_.fogEnd = list.fogEnd;
    last_.hasCamera = list.hasCamera;
    last_.shadows = list.shadows;
    known_ = true;
    lastShadows_ = shadowsDrawn;
    width_ = width;
    height_ = height;
    return changed;
}

UiChanges::UiChanges() {
    last_.reserve(1024);
    current_.reserve(1024);
}

void UiChanges::Begin() {
    // Drops the pieces of two frames ago, which the swap in Finish left here, but keeps their
    // memory.
    current_.clear();
}

void UiChanges::Add(const void* key, std::uint64_t hash, const PixelRect& covered) {
    current_.push_back({key, hash, covered});
}

// Call after Begin and all of the frame's Add calls. Pieces are paired by position: keys A, B
// followed by A, C give the whole window even if the hashes agree.
PixelRect UiChanges::Finish(int width, int height) {
    const PixelRect window{0, 0, width, height};
    PixelRect changed = window;
    if (known_ && width == width_ && height == height_ && last_.size() == current_.size()) {
        changed = {};
        for (std::size_t i = 0; i < current_.size(); ++i) {
            const Piece& was = last_[i];
            const Piece& is = current_[i];
            if (was.key != is.key) {
                changed = window;
                break;
            }
            // The covered rectangles are not compared themselves, so a piece that moves must show
            // it in its hash.
            if (was.hash != is.hash) changed = changed.Union(was.covered).Union(is.covered);
        }
        changed = changed.Intersect(window);
    }
    // Swapping keeps both vectors' memory in use and makes this frame the next reference without
    // copying.
    last_.swap(current_);
    known_ = true;
    width_ = width;
    height_ = height;
    return changed;
}

// The result depends on how the bytes are split between calls: 12 bytes at once are one word and
// four single bytes, while 4 and then 8 are four single bytes and a word. Feed both frames the
// same way.
void ByteHash::Add(const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint64_t h = hash_;
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t word;
        // Copied because the data need not be aligned for a 64-bit read.
        std::memcpy(&word, p + i, 8);
        h = (h ^ word) * 0x100000001b3ull;
        // Multiplying carries differences only towards the high bits; this brings them back down
        // to the low ones.
        h ^= h >> 29;
    }
    for (; i < bytes; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    hash_ = h;
}

}  // namespace Drawing
