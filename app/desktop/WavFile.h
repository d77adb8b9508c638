#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Desktop {

// The samples of a WAV file: integer PCM of 8 or 16 bits, or 32-bit floats, mono or stereo
// (the plain and the extensible format headers).
struct WavData {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    bool floatSamples = false;
    std::vector<std::uint8_t> bytes;  // little-endian frames
};

// Reads `path`; false with `error` set for a file that is missing or of another kind.
bool ReadWav(const std::string& path, WavData& out, std::string& error);

}  // namespace Desktop
