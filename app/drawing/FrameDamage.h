#pragma once
// What changed on the screen since the last frame, so a frame that is mostly the same (a menu
// over a still road) redraws only where it differs. No GL here: the tests compare frames
// without a window.
#include <cstdint>
#include <vector>

#include "drawing/RenderList.h"

namespace Drawing {

// A rectangle of window pixels, y upwards, from (x0, y0) up to but not including (x1, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    long long Area() const { return Empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    PixelRect Union(const PixelRect& other) const;
    PixelRect Intersect(const PixelRect& other) const;
    // Empty stays empty.
    PixelRect Grown(int pixels) const {
        return Empty() ? PixelRect{} : PixelRect{x0 - pixels, y0 - pixels, x1 + pixels, y1 + pixels};
    }
    bool operator==(const PixelRect&) const = default;
};

// The smallest pixel rectangle holding the points (x, y up) seen by Add.
class PixelBounds {
public:
    void Add(float x, float y);
    // Empty when no point was added.
    PixelRect Rect() const;

private:
    float x0_ = 1e30f, y0_ = 1e30f, x1_ = -1e30f, y1_ = -1e30f;
};

// Compares each frame's 3D list with the last one: nothing when it is the same, the pixels its
// changed shapes and particles cover (where they were and where they are) when only they
// changed, the whole window when the view, the light, the road's paint or the number of
// shapes changed, or when a shape that casts a shadow moved while shadows are drawn (its
// shadow falls elsewhere). The lists' vectors keep their capacity.
class WorldChanges {
public:
    WorldChanges();
    PixelRect Compare(const RenderList& list, int width, int height, bool shadowsDrawn);
    // The next comparison reports the whole window (the frame it is compared against is gone).
    void Forget() { known_ = false; }

private:
    bool SameSetting(const RenderList& list) const;
    RenderList last_;
    bool known_ = false;
    bool lastShadows_ = false;
    int width_ = 0, height_ = 0;
};

// Compares the UI drawn this frame with the last, as a sequence of drawn pieces (an element's
// shapes and text, a model, a panel) each given as a key, a hash of everything that decides its
// pixels and the pixels it covers. When the sequence of keys is the same, the pieces whose hash
// differs changed where they were and where they are; any other difference (a piece more or
// less, another order) changes the whole window.
class UiChanges {
public:
    UiChanges();
    void Begin();
    void Add(const void* key, std::uint64_t hash, const PixelRect& covered);
    PixelRect Finish(int width, int height);
    void Forget() { known_ = false; }

private:
    struct Piece {
        const void* key;
        std::uint64_t hash;
        PixelRect covered;
    };
    std::vector<Piece> last_, current_;
    bool known_ = false;
    int width_ = 0, height_ = 0;
};

// A 64-bit hash of bytes, fed in parts (FNV-1a over 8-byte words).
class ByteHash {
public:
    void Add(const void* data, std::size_t bytes);
    template <typename T>
    void AddValue(const T& value) {
        Add(&value, sizeof value);
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace Drawing
