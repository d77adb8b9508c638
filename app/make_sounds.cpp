// Synthesises the game's sound clips as 16-bit mono WAV files at 48 kHz: engine start and a
// seamless engine loop (an 80 Hz firing tone with overtones up to a few kHz, so it carries on
// small speakers), a seamless police siren loop, crash, impact, coin, power-up, two button
// clicks, a lane-change whoosh, a gear shift, the fail screen's sting, car bought, and two 16-second music
// loops: a relaxed one for the screens and a driving one for a run.
// Every clip is made from oscillators and seeded noise, so the same program always writes the
// same files, and each is scaled to its designed peak level: together with the players' fixed
// gains this leaves headroom when effects stack. Every clip is centred on zero (no DC offset):
// a loop by taking away its mean, which keeps its seam, a one-shot through a high-pass filter
// that keeps its silent ends silent.
//
//   make_sounds [FOLDER]      (default: assets/Sounds)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

using Samples = std::vector<float>;

Samples Silence(float seconds) {
    return Samples(static_cast<std::size_t>(seconds * kRate), 0.0f);
}

// A small deterministic noise source (xorshift), so the files never change between runs.
struct Noise {
    std::uint32_t state = 0x9e3779b9u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

float Envelope(float t, float attack, float length, float releasePower = 1.0f) {
    if (t < attack) return t / attack;
    const float rest = std::clamp(1.0f - (t - attack) / std::max(length - attack, 1e-4f), 0.0f, 1.0f);
    return std::pow(rest, releasePower);
}

// A clip of `seconds` whose every sample is `sample(t)`, called in order of time t (seconds from
// the start), so a generator may keep its state (phases, filters, noise) between calls.
template <class Sample>
Samples Synthesise(float seconds, Sample sample) {
    Samples out = Silence(seconds);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = sample(static_cast<float>(i) / kRate);
    return out;
}

void MixTone(Samples& out, float start, float length, float frequency, float amplitude,
             float brightness = 0.0f, float attack = 0.005f, float releasePower = 1.5f) {
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    const std::size_t count = static_cast<std::size_t>(length * kRate);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float phase = kTau * frequency * t;
        const float wave = std::sin(phase) + brightness * 0.5f * std::sin(2.0f * phase) +
                           brightness * 0.25f * std::sin(3.0f * phase);
        out[first + i] += amplitude * wave * Envelope(t, attack, length, releasePower);
    }
}

// The engine: a firing tone of 80 Hz with a rich series of overtones (most of the energy above
// 200 Hz, where small speakers play), a slow firing wobble and a little rasp. Every partial and
// the wobble make whole cycles in the two seconds, so the end meets the start and it loops.
Samples EngineLoop() {
    const float base = 80.0f;
    // Amplitudes of harmonics 1..12: the fundamental carries the weight on big speakers, the
    // overtones the character on small ones.
    const float partials[12] = {0.42f, 0.36f, 0.40f, 0.30f, 0.26f, 0.22f,
                                0.15f, 0.12f, 0.10f, 0.07f, 0.05f, 0.04f};
    return Synthesise(2.0f, [&](float t) {
        const float firing = 0.8f + 0.2f * std::sin(kTau * 10.0f * t);  // 20 wobbles in the clip
        float v = 0.0f;
        for (int k = 0; k < 12; ++k)
            v += partials[k] * std::sin(kTau * base * static_cast<float>(k + 1) * t + 0.7f * k);
        return std::tanh(1.3f * v * firing);
    });
}

// The police siren: a wail sweeping between about 700 and 1300 Hz twice a second round, with
// odd overtones. Its phase makes whole cycles over the clip, so it loops without a click.
Samples Siren() {
    double phase = 0.0;
    return Synthesise(2.0f, [&](float t) {
        const float frequency = 1000.0f + 300.0f * std::sin(kTau * 1.0f * t);  // 2000 cycles in the clip
        phase += static_cast<double>(kTau) * frequency / kRate;
        const float p = static_cast<float>(phase);
        return std::sin(p) + 0.3f * std::sin(3.0f * p) + 0.12f * std::sin(5.0f * p);
    });
}

// A shift up: the clunk of the gearbox, then a short rising note of the engine catching the
// next step.
Samples GearShift() {
    const float seconds = 0.4f;
    Noise noise;
    float low = 0.0f, phase = 0.0f;
    return Synthesise(seconds, [&](float t) {
        low += 0.2f * (noise.Next() - low);
        const float clunk = low * 2.0f * std::exp(-t * 60.0f);
        const float rev = 110.0f + 140.0f * std::min(1.0f, t / 0.3f);
        phase += kTau * rev / kRate;
        const float rise = (std::sin(phase) + 0.5f * std::sin(2.0f * phase) + 0.3f * std::sin(3.0f * phase)) *
                           (t < 0.05f ? 0.0f : std::min(1.0f, (t - 0.05f) * 20.0f)) *
                           Envelope(t, 0.01f, seconds, 1.2f);
        return std::tanh(clunk + 0.5f * rise);
    });
}

// A lane change: a breath of band-passed noise rising and falling over a third of a second.
Samples Whoosh() {
    const float seconds = 0.35f;
    Noise noise;
    float low = 0.0f, band = 0.0f;
    return Synthesise(seconds, [&](float t) {
        const float u = t / seconds;
        const float cutoff = 0.02f + 0.10f * std::sin(3.14159f * u);  // the filter opens and closes
        low += cutoff * (noise.Next() - low);
        band += cutoff * (low - band);
        return (low - band) * std::sin(3.14159f * u) * std::sin(3.14159f * u);
    });
}

// The fail screen's sting: a falling minor figure over a low stab.
Samples FailSting() {
    Samples out = Silence(1.1f);
    const float notes[] = {587.33f, 523.25f, 440.0f};  // D C A
    for (int i = 0; i < 3; ++i)
        MixTone(out, 0.11f * i, i == 2 ? 0.8f : 0.2f, notes[i], 0.3f, 0.9f, 0.004f, 1.4f);
    MixTone(out, 0.22f, 0.8f, 220.0f, 0.25f, 1.0f, 0.004f, 1.6f);
    MixTone(out, 0.22f, 0.8f, 261.63f, 0.18f, 0.8f, 0.004f, 1.6f);
    return out;
}

Samples EngineStart() {
    const float seconds = 1.2f;
    Noise noise;
    float phase = 0.0f;
    return Synthesise(seconds, [&](float t) {
        // Starter crank for a moment, then the revs rise and settle.
        const float crank = t < 0.35f ? 0.5f * (0.5f + 0.5f * std::sin(kTau * 14.0f * t)) : 0.0f;
        const float rev = t < 0.35f ? 25.0f : 55.0f + 60.0f * std::exp(-(t - 0.55f) * (t - 0.55f) * 18.0f);
        phase += kTau * rev / kRate;
        const float hum = std::sin(phase) + 0.5f * std::sin(2.0f * phase) + 0.3f * std::sin(3.0f * phase);
        const float body = t < 0.3f ? 0.0f : std::min(1.0f, (t - 0.3f) * 6.0f);
        const float sample = 0.45f * std::tanh(1.5f * hum * body) + crank * 0.25f * noise.Next();
        return sample * Envelope(t, 0.01f, seconds, 0.3f);
    });
}

Samples Crash() {
    Noise noise;
    float low = 0.0f;
    return Synthesise(1.2f, [&](float t) {
        const float n = noise.Next();
        low += 0.08f * (n - low);  // darker noise for the body of the hit
        const float thump = std::sin(kTau * (70.0f - 30.0f * t) * t) * std::exp(-t * 7.0f);
        const float crunch = low * 2.2f * std::exp(-t * 3.5f);
        const float glass = n * 0.35f * std::exp(-t * 9.0f) * (0.6f + 0.4f * std::sin(kTau * 37.0f * t));
        return 0.9f * std::tanh(thump * 0.9f + crunch + glass);
    });
}

Samples Impact() {
    Noise noise;
    float low = 0.0f;
    return Synthesise(0.25f, [&](float t) {
        low += 0.15f * (noise.Next() - low);
        return 0.8f * std::tanh(std::sin(kTau * 120.0f * t) * std::exp(-t * 18.0f) +
                                low * 1.5f * std::exp(-t * 14.0f));
    });
}

Samples Coin() {
    Samples out = Silence(0.35f);
    MixTone(out, 0.0f, 0.08f, 987.77f, 0.35f, 0.3f);  // B5
    MixTone(out, 0.06f, 0.29f, 1318.5f, 0.4f, 0.3f);  // E6
    return out;
}

Samples PowerUp() {
    Samples out = Silence(0.6f);
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f, 1318.5f};  // C E G C E
    for (int i = 0; i < 5; ++i) MixTone(out, 0.06f * i, 0.3f, notes[i], 0.22f, 0.6f);
    return out;
}

Samples Click(float frequency) {
    Noise noise;
    return Synthesise(0.12f, [&](float t) {
        return (0.5f * std::sin(kTau * frequency * t) + 0.25f * noise.Next()) * std::exp(-t * 70.0f);
    });
}

Samples CarBought() {
    Samples out = Silence(0.8f);
    const float notes[] = {392.0f, 523.25f, 659.25f, 783.99f};  // G C E G
    for (int i = 0; i < 4; ++i) MixTone(out, 0.07f * i, 0.2f, notes[i], 0.25f, 0.8f);
    MixTone(out, 0.3f, 0.5f, 1046.5f, 0.22f, 0.8f);
    MixTone(out, 0.3f, 0.5f, 659.25f, 0.16f, 0.5f);
    MixTone(out, 0.3f, 0.5f, 783.99f, 0.16f, 0.5f);
    return out;
}

// Eight bars at 120 beats per minute (16 s): bass, chords, a lead arpeggio, kick and hi-hat.
// Notes end before the loop point so that the loop restarts cleanly.
Samples Music() {
    const float beat = 0.5f;
    Samples out = Silence(32 * beat);
    Noise noise;
    const float roots[4] = {110.0f, 87.31f, 130.81f, 98.0f};  // A F C G
    const float chords[4][3] = {{220.0f, 261.63f, 329.63f},
                                {174.61f, 220.0f, 261.63f},
                                {261.63f, 329.63f, 392.0f},
                                {196.0f, 246.94f, 293.66f}};
    for (int bar = 0; bar < 8; ++bar) {
        const int c = bar % 4;
        const float barStart = bar * 4 * beat;
        for (int b = 0; b < 4; ++b) {
            MixTone(out, barStart + b * beat, beat * 0.9f, roots[c], 0.16f, 0.9f, 0.004f, 2.0f);
            MixTone(out, barStart + b * beat + beat * 0.5f, beat * 0.4f, roots[c] * 2.0f, 0.08f, 0.6f, 0.004f,
                    2.0f);
        }
        for (float n : chords[c]) MixTone(out, barStart, 4 * beat * 0.95f, n, 0.035f, 0.2f, 0.08f, 0.7f);
        for (int s = 0; s < 8; ++s) {
            const float n = chords[c][s % 3] * (s >= 4 ? 4.0f : 2.0f);
            if (bar >= 2)
                MixTone(out, barStart + s * beat * 0.5f, beat * 0.45f, n, 0.045f, 0.4f, 0.003f, 2.5f);
        }
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float inBeat = std::fmod(t, beat);
        const float inHalf = std::fmod(t, beat * 0.5f);
        const float kick =
            std::sin(kTau * (55.0f + 90.0f * std::exp(-inBeat * 30.0f)) * inBeat) * std::exp(-inBeat * 9.0f);
        const float hat = noise.Next() * std::exp(-inHalf * 60.0f) * (inHalf < 0.06f ? 1.0f : 0.0f);
        out[i] += 0.28f * kick + 0.05f * hat;
        out[i] = std::tanh(out[i] * 1.1f);
    }
    return out;
}

// The run's music: eight bars at 150 beats per minute (12.8 s), a pumping eighth-note bass in
// E minor, stabs on the off-beats, a lead line from the fifth bar, a four-on-the-floor kick,
// a snare on two and four and open hats. Notes end before the loop point.
Samples RunMusic() {
    const float beat = 0.4f;
    Samples out = Silence(32 * beat);
    Noise noise;
    const float roots[4] = {82.41f, 65.41f, 98.0f, 73.42f};  // E C G D
    const float stabs[4][3] = {{329.63f, 392.0f, 493.88f},
                               {261.63f, 329.63f, 392.0f},
                               {392.0f, 493.88f, 587.33f},
                               {293.66f, 369.99f, 440.0f}};
    const float lead[8] = {659.25f, 587.33f, 493.88f, 587.33f, 523.25f, 493.88f, 440.0f, 493.88f};
    for (int bar = 0; bar < 8; ++bar) {
        const int c = bar % 4;
        const float barStart = bar * 4 * beat;
        for (int e = 0; e < 8; ++e)
            MixTone(out, barStart + e * beat * 0.5f, beat * 0.45f, roots[c] * (e % 2 == 1 ? 2.0f : 1.0f),
                    0.17f, 1.0f, 0.003f, 2.2f);
        for (int b = 0; b < 4; ++b)
            for (float n : stabs[c])
                MixTone(out, barStart + b * beat + beat * 0.5f, beat * 0.3f, n, 0.03f, 0.7f, 0.003f, 2.0f);
        if (bar >= 4)
            for (int q = 0; q < 4; ++q)
                MixTone(out, barStart + q * beat, beat * 0.9f, lead[(bar % 2) * 4 + q], 0.06f, 0.5f, 0.01f,
                        1.2f);
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float inBeat = std::fmod(t, beat);
        const float inBar = std::fmod(t, 4.0f * beat);
        const float inHalf = std::fmod(t + beat * 0.25f, beat * 0.5f);
        const float kick = std::sin(kTau * (50.0f + 110.0f * std::exp(-inBeat * 35.0f)) * inBeat) *
                           std::exp(-inBeat * 10.0f);
        const float sinceSnare = std::fmod(inBar + beat, 2.0f * beat);
        const float snare = noise.Next() * std::exp(-sinceSnare * 22.0f) * (sinceSnare < 0.2f ? 1.0f : 0.0f);
        const float hat = noise.Next() * std::exp(-inHalf * 30.0f) * (inHalf < 0.1f ? 1.0f : 0.0f);
        out[i] += 0.3f * kick + 0.12f * snare + 0.05f * hat;
        out[i] = std::tanh(out[i] * 1.15f);
    }
    return out;
}

// A loop centred on zero: its mean taken away (the seam stays seamless).
Samples Centred(Samples samples) {
    double sum = 0.0;
    for (float v : samples) sum += v;
    const auto mean = static_cast<float>(sum / static_cast<double>(std::max<std::size_t>(samples.size(), 1)));
    for (float& v : samples) v -= mean;
    return samples;
}

// A one-shot centred on zero: a DC-blocking high-pass (about 8 Hz) that leaves its silent ends
// silent and what is heard as it was.
Samples HighPassed(Samples samples) {
    const float r = 1.0f - kTau * 8.0f / kRate;
    float lastIn = 0.0f, lastOut = 0.0f;
    for (float& v : samples) {
        const float out = v - lastIn + r * lastOut;
        lastIn = v;
        lastOut = out;
        v = out;
    }
    return samples;
}

// Scales a clip so its loudest sample sits at `peak` of full scale.
Samples AtPeak(Samples samples, float peak) {
    float loudest = 0.0f;
    for (float v : samples) loudest = std::max(loudest, std::abs(v));
    if (loudest > 0.0f)
        for (float& v : samples) v *= peak / loudest;
    return samples;
}

bool WriteWav(const std::filesystem::path& path, const Samples& samples) {
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (!file) return false;
    auto u32 = [file](std::uint32_t v) {
        const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        std::fwrite(b, 1, 4, file);
    };
    auto u16 = [file](std::uint16_t v) {
        const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        std::fwrite(b, 1, 2, file);
    };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, file);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, file);
    u32(dataBytes);
    for (float s : samples) {
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        u16(static_cast<std::uint16_t>(v));
    }
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : "assets/Sounds";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    struct Clip {
        const char* name;
        Samples samples;
    };
    // Named as the clips of the game's sound table and its engine sources.
    // Peaks in decibels below full scale: the loops that run under everything sit lowest, the
    // short cues above them, so that the whole mix stays under full scale at the players' gains.
    const Clip clips[] = {
        {"engine_start", AtPeak(HighPassed(EngineStart()), 0.5f)},
        {"engine_loop", AtPeak(Centred(EngineLoop()), 0.5f)},
        {"police_siren", AtPeak(Centred(Siren()), 0.5f)},
        {"crash", AtPeak(HighPassed(Crash()), 0.7f)},
        {"car_impact_items", AtPeak(HighPassed(Impact()), 0.5f)},
        {"coin_collect", AtPeak(HighPassed(Coin()), 0.45f)},
        {"powerup_taken", AtPeak(HighPassed(PowerUp()), 0.5f)},
        {"button_click_1", AtPeak(HighPassed(Click(1800.0f)), 0.4f)},
        {"button_click_2", AtPeak(HighPassed(Click(1200.0f)), 0.4f)},
        {"lane_whoosh", AtPeak(HighPassed(Whoosh()), 0.45f)},
        {"gear_shift", AtPeak(HighPassed(GearShift()), 0.45f)},
        {"fail_sting", AtPeak(HighPassed(FailSting()), 0.6f)},
        {"avatar_bought", AtPeak(HighPassed(CarBought()), 0.55f)},
        {"music_loop", AtPeak(Centred(Music()), 0.5f)},
        {"music_run", AtPeak(Centred(RunMusic()), 0.5f)},
    };
    int failures = 0;
    for (const Clip& clip : clips) {
        const std::filesystem::path path = folder / (std::string(clip.name) + ".wav");
        if (!WriteWav(path, clip.samples)) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", path.string().c_str());
            ++failures;
        } else {
            std::printf("make_sounds: %s (%.2f s)\n", path.string().c_str(),
                        static_cast<double>(clip.samples.size()) / kRate);
        }
    }
    return failures == 0 ? 0 : 1;
}
