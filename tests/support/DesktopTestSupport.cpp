/*
 * Runs a program through the shell and turns what it prints, draws and plays into numbers a test
 * can compare. RunProgram gathers the printed text, and SoundClock::Read picks out of such text
 * the lines that tie frame numbers to seconds of sound. Picture and Sound hold decoded data, so
 * Load has to succeed before their measurements mean anything. Picture regions are fractions of
 * the width and height, and sound spans are seconds from the start. Both are clamped to the data,
 * and an empty region or span measures as zero.
 */
#include "support/DesktopTestSupport.h"

#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "desktop/WavFile.h"

namespace DesktopTest {
namespace {

// Appends `s` to `out` in single quotes for the shell.
void AppendQuoted(std::string& out, const std::string& s) {
    // The leading space separates this word from the one before, so callers append words without
    // adding spaces of their own.
    out.push_back(' ');
    out.push_back('\'');
    for (char c : s) {
        // Nothing can be escaped inside single quotes, so a quote closes the string, adds an
        // escaped quote and opens it again: it's becomes 'it'\''s'.
        if (c == '\'')
            out.append("'\\''");
        else
            out.push_back(c);
    }
    out.push_back('\'');
}

}  // namespace

// Counts matches that do not overlap: "aa" is found twice in "aaaa". The search moves on by the
// length of `text`, so `text` must not be empty.
int ProgramRun::Count(const std::string& text) const {
    int count = 0;
    for (std::size_t at = output.find(text); at != std::string::npos;
         at = output.find(text, at + text.size()))
        ++count;
    return count;
}

// Builds one shell line such as: cd 'folder' && env -u 'OLD' 'KEY=value' 'program' 'arg' 2>&1. The
// `-u` options must come before the assignments, because env takes the first word that is neither
// an option nor an assignment as the program. The && keeps the program from running in the wrong
// folder when cd fails.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::pair<std::string, std::string>>& environment,
                      const std::vector<std::string>& unset, const std::filesystem::path& workingFolder) {
    std::string command;
    if (!workingFolder.empty()) {
        command = "cd";
        AppendQuoted(command, workingFolder.string());
        command += " &&";
    }
    command += " env";
    for (const std::string& key : unset) {
        command += " -u";
        AppendQuoted(command, key);
    }
    for (const auto& [key, value] : environment) AppendQuoted(command, key + "=" + value);
    AppendQuoted(command, program);
    for (const std::string& a : args) AppendQuoted(command, a);
    command.append(" 2>&1");
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    // Reading goes on until the pipe closes, and only then does pclose wait for the exit status; a
    // program with much to print would otherwise block on a full pipe.
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    // -1 means that the shell did not end by a normal exit, for example because of a signal.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The process id in the path keeps test processes that run at the same time apart. Within one
// process, a second call with the same name empties the folder again.
std::filesystem::path ScratchFolder(const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("racer-desktop-" + std::to_string(getpid())) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Makes OpenAL Soft write its mix to `wavFile` instead of a sound device. `folder` must already
// exist, since opening the stream does not create it; the text is on disk by the time the path is
// returned, because the stream closes first.
std::filesystem::path WaveOutputConfig(const std::filesystem::path& folder,
                                       const std::filesystem::path& wavFile) {
    const std::filesystem::path config = folder / "alsoft.conf";
    std::ofstream out(config);
    out << "[general]\ndrivers = wave\n[wave]\nfile = " << wavFile.string() << "\n";
    return config;
}

bool Picture::Load(const std::filesystem::path& png) {
    int channels = 0;
    // Asking for 3 channels makes stb_image convert grey or alpha pictures to packed RGB, which
    // the index arithmetic in At relies on; `channels` only receives the file's own count.
    unsigned char* data = stbi_load(png.string().c_str(), &width, &height, &channels, 3);
    if (!data) return false;
    rgb.assign(data, data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    stbi_image_free(data);
    return true;
}

// Rows are stored one after another, three bytes to a pixel. There is no range check, so x and y
// must lie inside the picture, as ForRegion ensures by clamping.
Rgb Picture::At(int x, int y) const {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i] / 255.0f, rgb[i + 1] / 255.0f, rgb[i + 2] / 255.0f};
}

namespace {
// The right and bottom edges are exclusive, so neighbouring regions share no pixels: at width
// 1280, 0.25 to 0.5 covers columns 320 to 639.
template <class F>
void ForRegion(const Picture& p, float x0, float y0, float x1, float y1, F f) {
    const int ax = std::clamp(static_cast<int>(x0 * p.width), 0, p.width),
              bx = std::clamp(static_cast<int>(x1 * p.width), 0, p.width);
    const int ay = std::clamp(static_cast<int>(y0 * p.height), 0, p.height),
              by = std::clamp(static_cast<int>(y1 * p.height), 0, p.height);
    for (int y = ay; y < by; ++y)
        for (int x = ax; x < bx; ++x) f(p.At(x, y));
}
}  // namespace

Rgb Picture::Mean(float x0, float y0, float x1, float y1) const {
    double r = 0, g = 0, b = 0;
    long long n = 0;
    ForRegion(*this, x0, y0, x1, y1, [&](Rgb c) {
        r += c.r;
        g += c.g;
        b += c.b;
        ++n;
    });
    // A region without pixels gives black, which a caller cannot tell from a region that really is
    // black.
    if (n == 0) return {0, 0, 0};
    return {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n)};
}

float Picture::Fraction(float x0, float y0, float x1, float y1, const std::function<bool(Rgb)>& test) const {
    long long hits = 0, n = 0;
    ForRegion(*this, x0, y0, x1, y1, [&](Rgb c) {
        hits += test(c) ? 1 : 0;
        ++n;
    });
    return n ? static_cast<float>(hits) / static_cast<float>(n) : 0.0f;
}

// Keeps 4 bits of each channel, so slight shading differences mostly count as one colour and the
// result is at most 4096. The factor 15.99 maps 1.0 to 15; with 16 it would spill into the next
// channel's bits.
int Picture::DistinctColours(float x0, float y0, float x1, float y1) const {
    std::set<int> seen;
    ForRegion(*this, x0, y0, x1, y1, [&](Rgb c) {
        seen.insert(static_cast<int>(c.r * 15.99f) << 8 | static_cast<int>(c.g * 15.99f) << 4 |
                    static_cast<int>(c.b * 15.99f));
    });
    return static_cast<int>(seen.size());
}

// The margin over red rules out white and grey: (0.5, 0.7, 0.9) passes, while (0.9, 0.9, 0.9)
// fails.
bool IsBluishSky(Rgb c) {
    return c.b > 0.6f && c.b > c.r + 0.05f && c.b >= c.g;
}
// Needs nearly equal channels and a middling brightness, so both black and white areas fail.
bool IsGreyRoad(Rgb c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi - lo < 0.12f && hi > 0.12f && hi < 0.55f;
}
bool IsSaturated(Rgb c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi > 0.35f && hi - lo > 0.35f;
}
bool IsBright(Rgb c) {
    return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f;
}

bool Sound::Load(const std::filesystem::path& wav) {
    Desktop::WavData data;
    std::string error;
    if (!Desktop::ReadWav(wav.string(), data, error) || data.bitsPerSample == 8) return false;
    sampleRate = data.sampleRate;
    peak = 0.0f;
    const std::size_t bytesPerSample = static_cast<std::size_t>(data.bitsPerSample / 8);
    // The division rounds down, so an incomplete frame at the end is dropped.
    const std::size_t frames = data.bytes.size() / (bytesPerSample * static_cast<std::size_t>(data.channels));
    mono.resize(frames);
    left.resize(frames);
    right.resize(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0.0f;
        for (int c = 0; c < data.channels; ++c) {
            const std::uint8_t* p =
                data.bytes.data() +
                (f * static_cast<std::size_t>(data.channels) + static_cast<std::size_t>(c)) * bytesPerSample;
            // The bytes are copied out because `p` need not be aligned for a float. The first
            // channel fills both sides and a second one replaces the right, so a mono file has
            // equal sides; further channels count only towards `mono` and `peak`.
            if (data.floatSamples) {
                float v = 0.0f;
                std::memcpy(&v, p, sizeof v);
                sum += v;
                peak = std::max(peak, std::abs(v));
                if (c == 0) left[f] = right[f] = v;
                if (c == 1) right[f] = v;
            } else {
                // Joins the little-endian bytes and scales to -1 up to just under 1: 00 80 is
                // -32768, which gives -1.0.
                const float v = static_cast<float>(static_cast<std::int16_t>(p[0] | p[1] << 8)) / 32768.0f;
                sum += v;
                peak = std::max(peak, std::abs(v));
                if (c == 0) left[f] = right[f] = v;
                if (c == 1) right[f] = v;
            }
        }
        // The average can cancel out where channels oppose each other, whereas `peak` was taken
        // from the single channels before mixing.
        mono[f] = sum / static_cast<float>(data.channels);
    }
    return true;
}

float Sound::Rms(float fromSeconds, float toSeconds) const {
    return Rms(mono, fromSeconds, toSeconds);
}

float Sound::Rms(const std::vector<float>& samples, float fromSeconds, float toSeconds) const {
    const std::size_t a =
        std::min(samples.size(), static_cast<std::size_t>(std::max(0.0f, fromSeconds) * sampleRate));
    const std::size_t b =
        std::min(samples.size(), static_cast<std::size_t>(std::max(0.0f, toSeconds) * sampleRate));
    if (b <= a) return 0.0f;
    double sum = 0.0;
    for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(b - a)));
}

float Sound::Mean(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float v : samples) sum += v;
    return samples.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(samples.size()));
}

// Finds the shift at which the sound best matches itself and returns the rate divided by it, or 0
// when there is no clear pitch. At 48000 Hz with limits of 100 and 400 Hz the lags run from 120 to
// 480. A 200 Hz tone matches at 240 and again at 480; the first is taken, giving 200.
float Sound::Pitch(float fromSeconds, float toSeconds, float minHz, float maxHz) const {
    const std::size_t a =
        std::min(mono.size(), static_cast<std::size_t>(std::max(0.0f, fromSeconds) * sampleRate));
    const std::size_t b =
        std::min(mono.size(), static_cast<std::size_t>(std::max(0.0f, toSeconds) * sampleRate));
    const int minLag = static_cast<int>(sampleRate / maxHz), maxLag = static_cast<int>(sampleRate / minHz);
    if (b <= a + static_cast<std::size_t>(2 * maxLag)) return 0.0f;
    // Leaves out the last `maxLag` samples so that the shifted read stays before `b`. The check
    // above makes `n` larger than the longest lag.
    const std::size_t n = b - a - static_cast<std::size_t>(maxLag);
    double energy = 0.0;
    for (std::size_t i = 0; i < n; ++i) energy += static_cast<double>(mono[a + i]) * mono[a + i];
    // Near silence has no pitch, and dividing by its energy would blow up rounding noise.
    if (energy <= 1e-9) return 0.0f;
    // Normalised autocorrelation; the first lag within 90% of the best avoids octave errors.
    std::vector<double> scores(static_cast<std::size_t>(maxLag + 1), 0.0);
    double best = 0.0;
    for (int lag = minLag; lag <= maxLag; ++lag) {
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            sum += static_cast<double>(mono[a + i]) * mono[a + i + static_cast<std::size_t>(lag)];
        scores[static_cast<std::size_t>(lag)] = sum / energy;
        best = std::max(best, sum / energy);
    }
    // A weak best match means noise rather than a tone.
    if (best < 0.3) return 0.0f;
    // Both end lags are skipped because a peak needs a scored neighbour on each side.
    for (int lag = minLag + 1; lag < maxLag; ++lag) {
        const double s = scores[static_cast<std::size_t>(lag)];
        if (s >= 0.9 * best && s >= scores[static_cast<std::size_t>(lag - 1)] &&
            s >= scores[static_cast<std::size_t>(lag + 1)])
            return static_cast<float>(sampleRate) / static_cast<float>(lag);
    }
    return 0.0f;
}

// Runs four one-pole filters in a row for a steeper fall above `hz`. Only `mono` is filtered; the
// sides and `peak` stay as they were.
Sound Sound::LowPassed(float hz) const {
    Sound out = *this;
    if (sampleRate <= 0) return out;
    const float a = 1.0f - std::exp(-2.0f * 3.14159265f * hz / static_cast<float>(sampleRate));
    for (int stage = 0; stage < 4; ++stage) {
        float y = 0.0f;
        for (float& v : out.mono) v = y += a * (v - y);
    }
    return out;
}

// Sums the squared spectrum between two frequencies. The sum is not divided by the length, so
// compare bands over equal spans.
double Sound::BandPower(float fromSeconds, float toSeconds, float loHz, float hiHz,
                        const std::vector<float>* channel) const {
    const std::vector<float>& samples = channel ? *channel : mono;
    const std::size_t a =
        std::min(samples.size(), static_cast<std::size_t>(std::max(0.0f, fromSeconds) * sampleRate));
    const std::size_t b =
        std::min(samples.size(), static_cast<std::size_t>(std::max(0.0f, toSeconds) * sampleRate));
    if (b <= a + 1) return 0.0;
    // The transform needs a power of two, and the rest stays zero: 4800 samples are padded to
    // 8192.
    std::size_t n = 1;
    while (n < b - a) n <<= 1;
    std::vector<std::complex<double>> x(n);
    const double pi = 3.14159265358979323846;
    for (std::size_t i = a; i < b; ++i) {
        // The Hann window fades both ends to zero, so the cut edges do not leak power into other
        // bands. Its divisor is why at least two samples are required.
        const double hann =
            0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(i - a) / static_cast<double>(b - a - 1));
        x[i - a] = samples[i] * hann;
    }
    // Iterative radix-2 transform.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        // `j` counts along with `i` in reversed bit order: for n = 8, i = 1 pairs with j = 4.
        // Swapping only when i < j keeps a pair from being swapped back.
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * pi / static_cast<double>(length));
        for (std::size_t i = 0; i < n; i += length) {
            std::complex<double> w(1.0);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> u = x[i + k], v = x[i + k + length / 2] * w;
                x[i + k] = u + v;
                x[i + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
    double power = 0.0;
    for (std::size_t k = 0; k <= n / 2; ++k) {
        const double hz = static_cast<double>(k) * sampleRate / static_cast<double>(n);
        // The upper limit is exclusive, so adjoining bands do not count a bin twice.
        if (hz >= loHz && hz < hiHz) power += std::norm(x[k]);
    }
    return power;
}

SoundClock SoundClock::Read(const std::string& output) {
    SoundClock clock;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        float frame = 0.0f, seconds = 0.0f;
        char tail[16] = {};
        // The word after "of the" must be present too, which rejects lines cut short; 15
        // characters and the terminator fill `tail`.
        if (std::sscanf(line.c_str(), "mark %f at %f s of the %15s", &frame, &seconds, tail) == 3 &&
            seconds >= 0.0f)
            clock.marks.emplace_back(frame, seconds);
    }
    // Interpolate expects ascending marks.
    std::sort(clock.marks.begin(), clock.marks.end());
    return clock;
}

// Starts with a separator so that it can follow other commands. The last frame is added apart, so
// the marks reach the end: 100 frames in steps of 30 mark 0, 30, 60, 90 and 99. `step` must be
// positive for the loop to end.
std::string SoundClock::Script(int frames, int step) {
    std::string script;
    for (int frame = 0; frame < frames - 1; frame += step)
        script += "; " + std::to_string(frame) + ":mark " + std::to_string(frame);
    return script + "; " + std::to_string(frames - 1) + ":mark " + std::to_string(frames - 1);
}

namespace {
// Linear through the two marks around `x` (the first or last two beyond them): from a frame to
// seconds of the sound, or back.
float Interpolate(const std::vector<std::pair<float, float>>& marks, float x, bool fromFrame) {
    if (marks.empty()) return 0.0f;
    if (marks.size() == 1) return fromFrame ? marks[0].second : marks[0].first;
    auto key = [&](const std::pair<float, float>& m) { return fromFrame ? m.first : m.second; };
    auto value = [&](const std::pair<float, float>& m) { return fromFrame ? m.second : m.first; };
    // Stops at the first mark not before `x`, or at the last one. With marks (0, 0.5) and (60,
    // 1.5), frame 90 lies beyond both and extends their line to 2.0 seconds.
    std::size_t i = 1;
    while (i + 1 < marks.size() && key(marks[i]) < x) ++i;
    const auto& a = marks[i - 1];
    const auto& b = marks[i];
    const float span = key(b) - key(a);
    // Two marks with the same key would divide by zero.
    if (span <= 0.0f) return value(b);
    return value(a) + (value(b) - value(a)) * (x - key(a)) / span;
}
}  // namespace

float SoundClock::SecondsAt(float frame) const {
    return Interpolate(marks, frame, true);
}

// The marks are sorted by frame, so this relies on their seconds rising along with the frames.
float SoundClock::FrameAt(float seconds) const {
    return Interpolate(marks, seconds, false);
}

}  // namespace DesktopTest
