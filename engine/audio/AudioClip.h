#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// A sound: a name, a length and, where the front end is given them, the samples. Clips are
// shared and never change once made; sources and tables hold `std::shared_ptr<const AudioClip>`.
struct AudioClip {
    std::string name;
    float length = 0.0f;                // seconds, played at pitch 1
    int channels = 0;                   // 0 without samples
    int sampleRate = 0;                 // samples per second and channel; 0 without samples
    std::vector<std::int16_t> samples;  // interleaved; empty when the front end finds the sound by name

    // A clip known by name and length only (the front end loads the sound itself).
    static std::shared_ptr<const AudioClip> Make(std::string name, float lengthSeconds);
    // A clip with its samples; its length follows from them.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::vector<std::int16_t> samples,
                                                        int channels, int sampleRate);
};

}  // namespace Engine
