/*
 * Builds shared, immutable clips either from a stated length or from raw samples. Unusable input
 * is logged and yields a silent clip of length 0 instead of a null pointer, so callers can use the
 * result without a check.
 */
#include "audio/AudioClip.h"

#include <cmath>

#include "log/Console.h"

namespace Engine {

std::shared_ptr<const AudioClip> AudioClip::Make(std::string name, float lengthSeconds) {
    auto clip = std::make_shared<AudioClip>();
    // The negated comparison also catches NaN, for which every ordering test is false; isfinite
    // catches positive infinity.
    if (!(lengthSeconds >= 0.0f) || !std::isfinite(lengthSeconds)) {
        Console::Error("Audio clip '" + name + "': length " + std::to_string(lengthSeconds) +
                       " is not a usable length; the clip is made silent (length 0)");
        lengthSeconds = 0.0f;
    }
    clip->name = std::move(name);
    clip->length = lengthSeconds;
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, std::vector<std::int16_t> samples,
                                                        int channels, int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    if (channels <= 0 || sampleRate <= 0) {
        Console::Error("Audio clip '" + name + "': " + std::to_string(channels) + " channels at " +
                       std::to_string(sampleRate) + " Hz cannot be played; the clip is made silent");
        clip->name = std::move(name);
        return clip;
    }
    clip->name = std::move(name);
    clip->channels = channels;
    clip->sampleRate = sampleRate;
    // A frame is one sample per channel: 88200 samples in 2 channels make 44100 frames, which at
    // 44100 Hz last 1 second. An incomplete last frame doesn't count towards the length.
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    clip->length = static_cast<float>(static_cast<double>(frames) / sampleRate);
    clip->samples = std::move(samples);
    return clip;
}

}  // namespace Engine
