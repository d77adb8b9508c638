#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Desktop {

// PCM samples of a WAV file: 8- or 16-bit, mono or stereo.
struct WavData {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    std::vector<std::uint8_t> bytes;  // little-endian PCM frames
};

// Reads `path`; false with `error` set for a file that is missing or not plain PCM.
bool ReadWav(const std::string& path, WavData& out, std::string& error);

}  // namespace Desktop
