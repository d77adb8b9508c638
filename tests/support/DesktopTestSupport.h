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
    std::vector<float> mono;         // -1..1
    std::vector<float> left, right;  // the first two channels (both the one of a mono file)
    bool Load(const std::filesystem::path& wav);
    float Seconds() const {
        return sampleRate > 0 ? static_cast<float>(mono.size()) / static_cast<float>(sampleRate) : 0.0f;
    }
    float Rms(float fromSeconds, float toSeconds) const;
    // The same of one channel of `samples` (left or right).
    float Rms(const std::vector<float>& samples, float fromSeconds, float toSeconds) const;
    // The mean of a channel over the whole sound: its DC offset.
    static float Mean(const std::vector<float>& samples);
    // The fundamental frequency of the strongest periodic sound in a window (autocorrelation
    // between minHz and maxHz); 0 when nothing periodic is there.
    float Pitch(float fromSeconds, float toSeconds, float minHz, float maxHz) const;
    // The sound through a low-pass filter (four one-pole stages at `hz`): what is left of the
    // engine's fundamental once a siren or a chime above it is gone.
    Sound LowPassed(float hz) const;
    // The power between loHz and hiHz of a Hann-windowed stretch, from its spectrum.
    // Of one channel (left or right) when one is given.
    double BandPower(float fromSeconds, float toSeconds, float loHz, float hiHz,
                     const std::vector<float>* channel = nullptr) const;
    float Peak() const { return peak; }  // the loudest sample of any channel, 0..1
    float peak = 0.0f;
};

// Where the frames of a recorded real-time run are in its sound: read from the `mark F` lines
// of its input script (F a frame number), so a test reads the recording at frames, however
// unevenly a loaded machine drew them. Between and beyond the marks it interpolates linearly.
struct SoundClock {
    std::vector<std::pair<float, float>> marks;  // frame, seconds of the sound; by frame
    // Reads the "mark F at S s of the sound" lines of a program's output.
    static SoundClock Read(const std::string& output);
    // The script entries that mark every `step`-th frame from 0 and the frame before `frames`.
    static std::string Script(int frames, int step);
    float SecondsAt(float frame) const;
    float FrameAt(float seconds) const;
};

}  // namespace DesktopTest
