#pragma once
// Running the desktop programs under the test's X display and reading what they leave: PNG
// screenshots (by pixel statistics, never exact images) and OpenAL Soft's WAV file output.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace DesktopTest {

struct ProgramRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
    int Count(const std::string& text) const;
};

// Runs `program` with `args`, extra environment entries and the `unset` variables removed, in
// `workingFolder` when given; waits for it.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::pair<std::string, std::string>>& environment = {},
                      const std::vector<std::string>& unset = {},
                      const std::filesystem::path& workingFolder = {});

// A fresh folder for one test's files.
std::filesystem::path ScratchFolder(const std::string& name);

// An OpenAL Soft configuration that mixes into `wavFile` instead of a sound card.
std::filesystem::path WaveOutputConfig(const std::filesystem::path& folder,
                                       const std::filesystem::path& wavFile);

struct Rgb {
    float r, g, b;  // 0..1
};

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    bool Load(const std::filesystem::path& png);
    Rgb At(int x, int y) const;  // y from the top
    // Over a region given as fractions of the picture (x0, y0 from the top-left, to x1, y1).
    Rgb Mean(float x0, float y0, float x1, float y1) const;
    float Fraction(float x0, float y0, float x1, float y1, const std::function<bool(Rgb)>& test) const;
    // Distinct colours after quantising each channel to 16 levels.
    int DistinctColours(float x0, float y0, float x1, float y1) const;
};

bool IsBluishSky(Rgb c);
bool IsGreyRoad(Rgb c);
bool IsSaturated(Rgb c);  // a strongly coloured pixel (cars, buttons, coins)
bool IsBright(Rgb c);     // near white (text, lane lines)

struct Sound {
    int sampleRate = 0;
    std::vector<float> mono;  // -1..1
    bool Load(const std::filesystem::path& wav);
    float Seconds() const {
        return sampleRate > 0 ? static_cast<float>(mono.size()) / static_cast<float>(sampleRate) : 0.0f;
    }
    float Rms(float fromSeconds, float toSeconds) const;
    // The fundamental frequency of the strongest periodic sound in a window (autocorrelation
    // between minHz and maxHz); 0 when nothing periodic is there.
    float Pitch(float fromSeconds, float toSeconds, float minHz, float maxHz) const;
};

}  // namespace DesktopTest
