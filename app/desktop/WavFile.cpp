/*
 * Loads a whole WAV file into memory and walks its RIFF chunks from byte 12, filling the caller's
 * WavData. The format chunk must come first, since it decides whether the samples can be used; the
 * first data chunk after it ends the walk with success. Other chunks are skipped by their stated
 * size. On failure the error text is set, and the format fields may already have been overwritten.
 */
#include "desktop/WavFile.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace Desktop {
namespace {

// Builds the value byte by byte, lowest first, so the host's byte order does not matter: 44 AC 00
// 00 (hex) gives 44100. The caller must have checked that four bytes are there.
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

bool ReadWav(const std::string& path, WavData& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 ||
        std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
        error = path + ": not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    std::size_t at = 12;
    // A chunk header takes 8 bytes, so a shorter tail ends the walk.
    while (at + 8 <= data.size()) {
        const std::uint32_t size = U32(data.data() + at + 4);
        const std::size_t body = at + 8;
        // The loop condition keeps body within the data, so this subtraction cannot wrap, whereas
        // adding a huge size to body could where std::size_t has 32 bits.
        if (size > data.size() - body) {
            error = path + ": a chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(data.data() + at, "fmt ", 4) == 0 && size >= 16) {
            std::uint16_t format = U16(data.data() + body);
            // The extensible header names the real format in the first two bytes of its GUID.
            if (format == 0xFFFE && size >= 40) format = U16(data.data() + body + 24);
            out.channels = U16(data.data() + body + 2);
            // A rate above the int range turns negative here and is refused by the check below.
            out.sampleRate = static_cast<int>(U32(data.data() + body + 4));
            out.bitsPerSample = U16(data.data() + body + 14);
            out.floatSamples = format == 3;
            const bool pcm = format == 1 && (out.bitsPerSample == 8 || out.bitsPerSample == 16);
            const bool floats = format == 3 && out.bitsPerSample == 32;
            if ((!pcm && !floats) || (out.channels != 1 && out.channels != 2) || out.sampleRate <= 0) {
                error = path + ": only 8- or 16-bit PCM or 32-bit float samples, mono or stereo, are read";
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(data.data() + at, "data", 4) == 0) {
            if (!haveFormat) {
                error = path + ": the data chunk comes before the format chunk";
                return false;
            }
            out.bytes.assign(data.begin() + static_cast<std::ptrdiff_t>(body),
                             data.begin() + static_cast<std::ptrdiff_t>(body + size));
            return true;
        }
        // Chunks start on even offsets, so an odd size is followed by a pad byte: a 5-byte chunk
        // at 12 has its body at 20 and the next header at 26.
        at = body + size + (size & 1u);
    }
    error = path + ": no sample data";
    return false;
}

}  // namespace Desktop
