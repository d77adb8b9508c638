/*
 * Moves object properties towards end values over time, using a pool of reusable slots. Each
 * factory reads the start value and calls Start, which fills a slot and lists its index in
 * running_; Update then walks that list, writes the eased value to the target and completes what
 * has run its length. Killing or completing only marks a slot Dead: Release, at the end of Update,
 * is what takes it off running_ and frees it, so an index is never listed twice. Handles reach
 * their tween through Find, which compares generations.
 */
#include "tween/TweenRunner.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/AudioSource.h"
#include "core/Assert.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "log/Console.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace Engine {

namespace {
constexpr std::size_t kReservedTweens = 256;
constexpr float kEndTolerance = 1e-5f;  // frame times add up in float steps

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
Vector3 Round(const Vector3& v) {
    return Vector3(std::round(v.x), std::round(v.y), std::round(v.z));
}
}  // namespace

// ---- handle -------------------------------------------------------------------------------

TweenHandle& TweenHandle::SetEase(Ease ease) {
    // The slot is looked up on every call, since the pool may have grown and moved it since the
    // handle was made.
    if (runner_)
        if (auto* tween = runner_->Find(*this)) tween->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetSnapping(bool snapping) {
    if (runner_)
        if (auto* tween = runner_->Find(*this)) tween->snapping = snapping;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> action) {
    if (runner_)
        if (auto* tween = runner_->Find(*this)) tween->onComplete = std::move(action);
    return *this;
}

void TweenHandle::Kill(bool complete) {
    // The runner's Kill takes a bare index, so the generation has to be checked here; without it
    // an old handle would stop the newer tween in its slot.
    if (runner_ && runner_->Find(*this)) runner_->Kill(index_, complete);
}

bool TweenHandle::IsActive() const {
    return runner_ && runner_->Find(*this) != nullptr;
}

// ---- runner -------------------------------------------------------------------------------

// The scene's tweens, made with the first tween.
TweenRunner& Scene::tweens() {
    return SystemAt<TweenRunner>(FrameStage::AfterUpdate, *this);
}

TweenRunner::TweenRunner(Scene& scene) : scene_(&scene) {
    slots_.reserve(kReservedTweens);
    running_.reserve(kReservedTweens);
    free_.reserve(kReservedTweens);
}

// The start value is read here, not on the first update, so a move made in between is overwritten.
TweenHandle TweenRunner::TweenLocalMove(SceneObject& object, const Vector3& end, float duration) {
    return Start(Property::LocalPosition, object, object, object.transform().localPosition(), end, duration);
}

// Single numbers travel in the x of the vectors, whichever axis they are meant for; Write takes
// them from there.
TweenHandle TweenRunner::TweenPositionZ(SceneObject& object, float endZ, float duration) {
    return Start(Property::PositionZ, object, object, Vector3(object.transform().position().z, 0.0f, 0.0f),
                 Vector3(endZ, 0.0f, 0.0f), duration);
}

TweenHandle TweenRunner::TweenLocalScale(SceneObject& object, const Vector3& end, float duration) {
    return Start(Property::LocalScale, object, object, object.transform().localScale(), end, duration);
}

// The component is the target and its scene object the owner; the loss of either ends the tween.
TweenHandle TweenRunner::TweenAnchoredPosition(RectTransform& rect, const Vector2& end, float duration) {
    return Start(Property::AnchoredPosition, rect, rect.object(), Vector3(rect.anchoredPosition, 0.0f),
                 Vector3(end, 0.0f), duration);
}

TweenHandle TweenRunner::TweenAnchorMax(RectTransform& rect, const Vector2& end, float duration) {
    return Start(Property::AnchorMax, rect, rect.object(), Vector3(rect.anchorMax, 0.0f), Vector3(end, 0.0f),
                 duration);
}

TweenHandle TweenRunner::TweenAlpha(Image& image, float endAlpha, float duration) {
    return Start(Property::Alpha, image, image.object(), Vector3(image.color.w, 0.0f, 0.0f),
                 Vector3(endAlpha, 0.0f, 0.0f), duration);
}

TweenHandle TweenRunner::TweenPitch(AudioSource& source, float endPitch, float duration) {
    return Start(Property::Pitch, source, source.object(), Vector3(source.pitch, 0.0f, 0.0f),
                 Vector3(endPitch, 0.0f, 0.0f), duration);
}

TweenHandle TweenRunner::ShakePosition(SceneObject& object, float duration, float strength, int vibrato,
                                       float randomness, bool fadeOut) {
    const Vector3 start = object.transform().localPosition();
    // Start and end are the same point, so completing the shake puts the object back where it
    // stood.
    TweenHandle handle = Start(Property::Shake, object, object, start, start, duration);
    if (Tween* tween = Find(handle)) {
        const std::uint64_t seed = (static_cast<std::uint64_t>(scene_->random().NextUInt()) << 32u) |
                                   static_cast<std::uint64_t>(scene_->random().NextUInt());
        // The length comes from the tween, not the parameter, because Start may have replaced an
        // unusable one with 0.
        tween->shake.Begin(tween->duration, strength, vibrato, randomness, fadeOut, seed);
    }
    return handle;
}

TweenHandle TweenRunner::Start(Property property, Object& target, SceneObject& owner, const Vector3& from,
                               const Vector3& to, float duration) {
    // Written as a negated comparison so that NaN is caught along with negative lengths; infinity
    // needs the second test.
    if (!(duration >= 0.0f) || !std::isfinite(duration)) {
        Console::Error("Tween on '" + owner.name() + "': duration " + std::to_string(duration) +
                       " is not a usable length; the tween completes on the next frame");
        duration = 0.0f;
    }
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        // Room for every slot in the free list, so that Release can push without allocating.
        free_.reserve(slots_.capacity());
    }
    running_.push_back(index);

    Tween& tween = slots_[index];
    // A new generation for each use makes handles to the slot's earlier tween fail in Find.
    tween.generation += 1;
    tween.state = State::Running;
    tween.property = property;
    tween.ease = Ease::Default;
    tween.snapping = false;
    // Update skips tweens made in the current frame, so the first step comes a frame later.
    tween.createdFrame = scene_->time().frameCount;
    tween.duration = duration;
    tween.elapsed = 0.0f;
    tween.from = from;
    tween.to = to;
    tween.target.Retarget(&target);
    tween.owner.Retarget(&owner);
    tween.onComplete = nullptr;
    return TweenHandle(this, index, tween.generation);
}

// A dead tween is not found even before its slot is released. The pointer holds only until the
// next Start, which can move the slots.
TweenRunner::Tween* TweenRunner::Find(const TweenHandle& handle) {
    if (handle.index_ >= slots_.size()) return nullptr;
    Tween& tween = slots_[handle.index_];
    return tween.generation == handle.generation_ && tween.state == State::Running ? &tween : nullptr;
}

const TweenRunner::Tween* TweenRunner::Find(const TweenHandle& handle) const {
    return const_cast<TweenRunner*>(this)->Find(handle);
}

bool TweenRunner::TargetGone(const Tween& tween) {
    const SceneObject* owner = tween.owner.Get();
    return !tween.target.Get() || !owner || owner->IsDestroyPending();
}

// The target must be alive: callers test TargetGone first. The casts rely on the factories pairing
// each property with its target's type.
void TweenRunner::Write(const Tween& tween, Vector3 value) const {
    if (tween.snapping) value = Round(value);
    Object* target = tween.target.Get();
    switch (tween.property) {
        case Property::LocalPosition:
        case Property::Shake:
            static_cast<SceneObject*>(target)->transform().SetLocalPosition(value);
            break;
        case Property::PositionZ: {
            Transform& transform = static_cast<SceneObject*>(target)->transform();
            // Read afresh on each write, so that x and y can be moved by other code meanwhile.
            Vector3 position = transform.position();
            position.z = value.x;
            transform.SetPosition(position);
            break;
        }
        case Property::LocalScale:
            static_cast<SceneObject*>(target)->transform().SetLocalScale(value);
            break;
        case Property::AnchoredPosition:
            static_cast<RectTransform*>(target)->anchoredPosition = Vector2(value.x, value.y);
            break;
        case Property::AnchorMax:
            static_cast<RectTransform*>(target)->anchorMax = Vector2(value.x, value.y);
            break;
        case Property::Alpha:
            static_cast<Image*>(target)->color.w = value.x;
            break;
        case Property::Pitch:
            static_cast<AudioSource*>(target)->pitch = value.x;
            break;
    }
}

void TweenRunner::Complete(std::uint32_t index) {
    Tween& tween = slots_[index];
    // Marked before the action runs, so the handle already reads inactive inside it and a Kill
    // from there does nothing.
    tween.state = State::Dead;
    // The exact end: snapping rounds the frames on the way, not the value asked for.
    const bool snapping = tween.snapping;
    tween.snapping = false;
    Write(tween, tween.to);
    tween.snapping = snapping;
    std::function<void()> action = std::move(tween.onComplete);
    tween.onComplete = nullptr;
    // The action may start tweens, which can move the slots: `tween` is not used after this.
    if (action) action();
}

void TweenRunner::Kill(std::uint32_t index, bool complete) {
    ENGINE_CHECK(index < slots_.size(), "a tween is killed by the index of one of its runner's slots");
    Tween& tween = slots_[index];
    if (tween.state != State::Running) return;
    if (complete && !TargetGone(tween)) {
        Complete(index);
        return;
    }
    // The index stays in running_ until Release, so a kill during a walk of that list shifts
    // nothing.
    tween.state = State::Dead;
}

int TweenRunner::KillTweensOf(const Object& target, bool complete) {
    int killed = 0;
    // Tweens that completion actions start while this runs are left alone.
    const std::size_t count = running_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = running_[i];
        const Tween& tween = slots_[index];
        if (tween.state != State::Running) continue;
        // Matching the owner too means that passing a scene object also ends the tweens of its
        // components, such as an image's alpha.
        if (tween.target.Get() != &target && tween.owner.Get() != &target) continue;
        ++killed;
        Kill(index, complete);
    }
    return killed;
}

int TweenRunner::ActiveCount() const {
    // running_ may still list dead tweens, so its size alone would count too many.
    return static_cast<int>(std::count_if(running_.begin(), running_.end(), [&](std::uint32_t i) {
        return slots_[i].state == State::Running;
    }));
}

void TweenRunner::Update(float dt) {
    if (!(dt >= 0.0f)) dt = 0.0f;
    const long long frame = scene_->time().frameCount;
    // running_ may grow while this walks it (completion actions start tweens): walk by index.
    for (std::size_t i = 0; i < running_.size(); ++i) {
        const std::uint32_t index = running_[i];
        Tween& tween = slots_[index];
        // Tweens started by completion actions are reached in this same walk, but their creation
        // frame holds them back until the next one.
        if (tween.state != State::Running || tween.createdFrame >= frame) continue;
        if (TargetGone(tween)) {
            tween.state = State::Dead;
            continue;
        }
        tween.elapsed += dt;
        // With a duration of 0.25, an elapsed 0.249995 already completes here instead of a frame
        // later. A zero length always ends here, so the division below never sees 0.
        if (tween.elapsed + kEndTolerance >= tween.duration) {
            Complete(index);
            continue;
        }
        if (tween.property == Property::Shake) {
            Write(tween, tween.from + tween.shake.OffsetAt(tween.elapsed));
        } else {
            const float eased = Evaluate(tween.ease, tween.elapsed / tween.duration);
            // From 2 to 6 with a linear curve, 0.1 of 0.4 seconds gives 2 + 4 * 0.25 = 3. Curves
            // that overshoot carry the value past the end.
            Write(tween, tween.from + (tween.to - tween.from) * eased);
        }
    }
    Release();
}

// Compacts running_ in place, keeping its order: with 4, 7, 9 listed and 7 dead, 4 and 9 remain
// and 7 goes to free_.
void TweenRunner::Release() {
    std::size_t kept = 0;
    for (const std::uint32_t index : running_) {
        Tween& tween = slots_[index];
        if (tween.state == State::Running) {
            running_[kept++] = index;
            continue;
        }
        tween.state = State::Free;
        tween.target.Reset();
        tween.owner.Reset();
        // A killed tween still holds its action; clearing it lets go of what it captured now, not
        // when the slot is reused.
        tween.onComplete = nullptr;
        free_.push_back(index);
    }
    running_.resize(kept);
}

}  // namespace Engine
