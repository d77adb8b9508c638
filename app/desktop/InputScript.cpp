/*
 * Parse turns the script text into steps sorted by frame, and Feed, called once per frame, plays
 * the steps whose number equals that frame. A press that needs a later move or release leaves
 * entries in pending_, which later Feed calls send out when their own frame comes. Because frames
 * are compared for equality, the caller has to pass every frame number in turn; a skipped one
 * loses its steps and leaves its releases unsent.
 */
#include "desktop/InputScript.h"

#include <algorithm>
#include <sstream>

#include "input/Input.h"
#include "log/Console.h"

namespace Desktop {
namespace {

// Only spaces, tabs and newlines count as blank; text made of nothing else comes back empty, which
// lets Parse skip the gap after a trailing ';'.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\n");
    return s.substr(first, last - first + 1);
}

}  // namespace

// All or nothing: the first bad entry empties steps_ again, so a script never runs in part. Empty
// text is valid and gives no steps.
bool InputScript::Parse(const std::string& text) {
    steps_.clear();
    std::stringstream entries(text);
    std::string entry;
    while (std::getline(entries, entry, ';')) {
        entry = Trim(entry);
        if (entry.empty()) continue;
        const auto colon = entry.find(':');
        Step step;
        std::string verb;
        bool ok = colon != std::string::npos;
        if (ok) {
            // stoll throws both for text without a number and for one too large for long long;
            // either way the entry counts as malformed.
            try {
                step.frame = std::stoll(entry.substr(0, colon));
            } catch (...) {
                ok = false;
            }
        }
        // The stream is empty when the frame was bad, so no verb is read and the entry falls
        // through to the one error message below.
        std::istringstream words(ok ? entry.substr(colon + 1) : std::string());
        ok = ok && step.frame >= 0 && static_cast<bool>(words >> verb);
        if (ok && verb == "click") {
            step.kind = Kind::Click;
            // The rest of the line is the name, so UI names may contain spaces, unlike the
            // one-word arguments of the other verbs.
            std::getline(words, step.argument);
            step.argument = Trim(step.argument);
            ok = !step.argument.empty();
        } else if (ok && verb == "tap") {
            step.kind = Kind::Tap;
            ok = static_cast<bool>(words >> step.point.x >> step.point.y);
        } else if (ok && verb == "swipe") {
            step.kind = Kind::Swipe;
            ok = static_cast<bool>(words >> step.argument) &&
                 (step.argument == "up" || step.argument == "down" || step.argument == "left" ||
                  step.argument == "right");
        } else if (ok && verb == "key") {
            step.kind = Kind::Key;
            ok = static_cast<bool>(words >> step.argument);
        } else if (ok && (verb == "shot" || verb == "window" || verb == "pad" || verb == "mark")) {
            step.kind = Kind::Session;
            step.verb = verb;
            ok = static_cast<bool>(words >> step.argument);
            if (verb == "window")
                ok = ok && (step.argument == "focus-lost" || step.argument == "focus-gained" ||
                            step.argument == "minimised" || step.argument == "close");
        } else {
            ok = false;
        }
        if (!ok) {
            Engine::Console::Error(
                "desktop: input script entry '" + entry +
                "' is not FRAME:click NAME, FRAME:tap X Y, FRAME:swipe DIRECTION, FRAME:key NAME, "
                "FRAME:shot FILE, FRAME:pad ACTION, FRAME:mark NAME or FRAME:window "
                "focus-lost|focus-gained|minimised|close");
            steps_.clear();
            return false;
        }
        steps_.push_back(std::move(step));
    }
    // Entries may be written in any order. The sort is stable so that steps sharing a frame still
    // run in the order they were written.
    std::stable_sort(steps_.begin(), steps_.end(),
                     [](const Step& a, const Step& b) { return a.frame < b.frame; });
    return true;
}

// The 8 extra frames outlast the longest step: a swipe at frame 100 releases at 104, and this
// returns 108. An empty script gives 0.
long long InputScript::LastFrame() const {
    long long last = 0;
    for (const Step& s : steps_) last = std::max(last, s.frame + 8);
    return last;
}

// Due releases go out before new steps, so with taps at frames 10 and 11 the first pointer is up
// before the second goes down.
void InputScript::Feed(long long frame, float width, float height, Engine::Input& input,
                       const ElementFinder& find, const OwnKey& ownKey, const SessionAction& sessionAction) {
    // Releases and moves queued by earlier steps.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->frame != frame) {
            ++it;
            continue;
        }
        if (it->action == 0) input.PointerMove(it->position);
        if (it->action == 1) {
            // The move comes first because a swipe's final position has no move entry of its own.
            input.PointerMove(it->position);
            input.PointerUp(it->position);
        }
        if (it->action == 2) input.KeyUp(it->key);
        it = pending_.erase(it);
    }
    for (const Step& step : steps_) {
        if (step.frame != frame) continue;
        switch (step.kind) {
            case Kind::Click:
            case Kind::Tap: {
                Engine::Vector2 p{step.point.x * width, step.point.y * height};
                if (step.kind == Kind::Click) {
                    const auto rect = find ? find(step.argument) : std::nullopt;
                    if (!rect) {
                        Engine::Console::Error("desktop: input script: no UI element named '" +
                                               step.argument + "' is shown at frame " +
                                               std::to_string(frame));
                        // Leaves only the switch: nothing is pressed for this step and the script
                        // goes on.
                        break;
                    }
                    // The rectangle holds its min corner in x, y and its max corner in z, w, so
                    // half of each sum is the centre.
                    p = {(rect->x + rect->z) * 0.5f, (rect->y + rect->w) * 0.5f};
                }
                input.PointerMove(p);
                input.PointerDown(p);
                // The release waits for the next frame, so press and release are seen in separate
                // frames.
                pending_.push_back({frame + 1, 1, p, {}});
                break;
            }
            case Kind::Swipe: {
                const Engine::Vector2 start{width * 0.5f, height * 0.45f};
                Engine::Vector2 direction{0.0f, 1.0f};
                if (step.argument == "down") direction = {0.0f, -1.0f};
                if (step.argument == "left") direction = {-1.0f, 0.0f};
                if (step.argument == "right") direction = {1.0f, 0.0f};
                // Taking the shorter side gives the same drag length in both orientations. On 1280
                // x 720 it is 158.4 pixels: moves to 39.6, 79.2 and 118.8 on the next three
                // frames, then the release at the full length on the fourth.
                const float length = std::min(width, height) * 0.22f;
                input.PointerMove(start);
                input.PointerDown(start);
                for (int i = 1; i <= 3; ++i)
                    pending_.push_back(
                        {frame + i, 0, start + direction * (length * static_cast<float>(i) / 4.0f), {}});
                pending_.push_back({frame + 4, 1, start + direction * length, {}});
                break;
            }
            case Kind::Key:
                // A key the front end takes gets neither a key down nor a queued key up.
                if (ownKey && ownKey(step.argument)) break;
                input.KeyDown(step.argument);
                pending_.push_back({frame + 1, 2, {}, step.argument});
                break;
            case Kind::Session:
                if (sessionAction) sessionAction(step.verb, step.argument);
                break;
        }
    }
}

}  // namespace Desktop
