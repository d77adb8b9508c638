#include "desktop/AudioPlayer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "core/Scene.h"
#include "desktop/LogFile.h"
#include "desktop/WavFile.h"
#include "log/Console.h"
#include "services/Services.h"

namespace Desktop {
namespace {

constexpr int kOneShotVoices = 24;
constexpr float kMasterGain = 0.8f;

// A pitch of -1.5 plays at 1.5, 0 becomes 0.01, and NaN or infinity falls back to normal speed.
float AlPitch(float pitch) {
    // OpenAL plays forwards only and needs a positive pitch; a reversed clip plays forwards.
    const float p = std::abs(pitch);
    return std::isfinite(p) ? std::clamp(p, 0.01f, 8.0f) : 1.0f;
}

// A volume that is not finite becomes silence, the harmless choice for a gain, unlike the pitch,
// which falls back to 1.
float AlGain(float volume) {
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 4.0f) : 0.0f;
}

// A source's pan as a place on a half circle in front of the listener (its sources are
// relative to the listener), which OpenAL Soft renders as the stereo balance.
void PlaceAt(ALuint al, float pan) {
    const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    alSource3f(al, AL_POSITION, p, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - p * p)));
}

// "Engine_Loop", "engine-loop" and "EngineLoop" all read as "engineloop".
std::string Normalised(std::string_view name) {
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The WAV file of a clip name in `folder`: the exact name, else the file whose name matches
// ignoring case, spaces, dashes and underscores.
std::string SoundFile(const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path exact = folder / (name + ".wav");
    std::error_code error;
    if (std::filesystem::exists(exact, error)) return exact.string();
    const std::string wanted = Normalised(name);
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".wav" && Normalised(entry.path().stem().string()) == wanted)
            return entry.path().string();
    // With no match the exact path is still returned, so the later read error names the file that
    // was expected.
    return exact.string();
}

}  // namespace

AudioPlayer::AudioPlayer(std::filesystem::path soundsFolder) : soundsFolder_(std::move(soundsFolder)) {}
AudioPlayer::~AudioPlayer() {
    Close();
}

namespace {

constexpr int kRecordingRate = 48000;

void PutU16(std::FILE* file, unsigned value) {
    const unsigned char bytes[2] = {static_cast<unsigned char>(value),
                                    static_cast<unsigned char>(value >> 8)};
    std::fwrite(bytes, 1, 2, file);
}
void PutU32(std::FILE* file, unsigned long value) {
    for (int i = 0; i < 4; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
}

// The header of a WAV file of 32-bit float stereo frames, `frames` of them.
void WriteRecordingHeader(std::FILE* file, long long frames) {
    const unsigned long data = static_cast<unsigned long>(frames) * 8;
    std::fseek(file, 0, SEEK_SET);
    std::fwrite("RIFF", 1, 4, file);
    PutU32(file, 36 + data);
    std::fwrite("WAVEfmt ", 1, 8, file);
    PutU32(file, 16);
    PutU16(file, 3);  // IEEE floats
    PutU16(file, 2);
    PutU32(file, kRecordingRate);
    PutU32(file, kRecordingRate * 8);
    PutU16(file, 8);
    PutU16(file, 32);
    std::fwrite("data", 1, 4, file);
    PutU32(file, data);
}

}  // namespace

// The browser's OpenAL has no loopback mixer: there a recording is refused.
#ifdef ALC_SOFT_loopback
bool AudioPlayer::OpenRecording(const std::filesystem::path& file) {
    const auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    renderSamples_ = alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
    ALCdevice* device = open && renderSamples_ ? open(nullptr) : nullptr;
    if (!device) {
        Warn("the sound cannot be recorded (OpenAL Soft has no loopback mixer); the game runs silent");
        return false;
    }
    recording_ = std::fopen(file.string().c_str(), "wb");
    if (!recording_) {
        alcCloseDevice(device);
        Warn("the sound recording " + file.string() + " cannot be written; the game runs silent");
        return false;
    }
    WriteRecordingHeader(recording_, 0);
    device_ = device;
    return true;
}

void AudioPlayer::Render(double seconds) {
    if (!recording_ || !context_ || !(seconds > 0.0)) return;
    // Rounded on the running total, so frames of a step that is no whole number of samples add
    // up to the right length.
    recordedSeconds_ += seconds;
    const long long due = std::llround(recordedSeconds_ * kRecordingRate) - recordedSamples_;
    if (due <= 0) return;
    renderBlock_.resize(static_cast<std::size_t>(due) * 2);
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderSamples_)(static_cast<ALCdevice*>(device_),
                                                             renderBlock_.data(), static_cast<ALCsizei>(due));
    std::fwrite(renderBlock_.data(), sizeof(float), renderBlock_.size(), recording_);
    recordedSamples_ += due;
}
#else
bool AudioPlayer::OpenRecording(const std::filesystem::path&) {
    Warn("the sound cannot be recorded here; the game runs silent");
    return false;
}

void AudioPlayer::Render(double) {
    (void)renderSamples_;
    (void)recordedSeconds_;
}
#endif

void AudioPlayer::FinishRecording() {
    if (!recording_) return;
    WriteRecordingHeader(recording_, recordedSamples_);
    std::fclose(recording_);
    recording_ = nullptr;
}

bool AudioPlayer::Open(const std::filesystem::path& recording) {
    if (!recording.empty() && !OpenRecording(recording)) return false;
    ALCdevice* device = recording_ ? static_cast<ALCdevice*>(device_) : alcOpenDevice(nullptr);
    if (!device) {
        Warn("no audio device could be opened; the game runs silent");
        return false;
    }
    // The mix runs at the clips' 48 kHz. Its headroom: the clips are made with peaks well under
    // full scale, the looping sources play at fixed gains under the effects, the listener at a
    // fixed master gain, and OpenAL Soft's output limiter (where the device has it) catches what
    // an unlucky stack of effects would still push over.
    const bool limiter = alcIsExtensionPresent(device, "ALC_SOFT_output_limiter") == ALC_TRUE;
    // A recording mixes stereo floats, the form its file keeps.
    ALCint attributes[] = {ALC_FREQUENCY, 48000, 0, 0, 0, 0, 0, 0, 0};
    int next = 2;
    if (limiter) {
        attributes[next++] = ALC_OUTPUT_LIMITER_SOFT;
        attributes[next++] = ALC_TRUE;
    }
#ifdef ALC_SOFT_loopback
    if (recording_) {
        attributes[next++] = ALC_FORMAT_CHANNELS_SOFT;
        attributes[next++] = ALC_STEREO_SOFT;
        attributes[next++] = ALC_FORMAT_TYPE_SOFT;
        attributes[next++] = ALC_FLOAT_SOFT;
    }
#endif
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        device_ = nullptr;
        FinishRecording();
        Engine::Console::Error("desktop: the audio device refused a context; the game runs silent");
        return false;
    }
    device_ = device;
    context_ = context;
    oneShotVoices_.resize(kOneShotVoices);
    alGenSources(kOneShotVoices, oneShotVoices_.data());
    for (ALuint s : oneShotVoices_) alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    voices_.reserve(64);
    buffers_.reserve(32);
    live_.reserve(64);
    return true;
}

double AudioPlayer::ClockSeconds() const {
    auto* device = static_cast<ALCdevice*>(device_);
    if (device && recording_) return static_cast<double>(recordedSamples_) / kRecordingRate;
    if (!device || alcIsExtensionPresent(device, "ALC_SOFT_device_clock") != ALC_TRUE) return -1.0;
    const auto getInteger64 =
        reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
    if (!getInteger64) return -1.0;
    ALCint64SOFT nanoseconds = 0;
    getInteger64(device, ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
    return static_cast<double>(nanoseconds) / 1e9;
}

// Walks down the tree and skips inactive children with all that is below them. Callers check that
// the object they pass is itself active.
void AudioPlayer::Collect(const Engine::SceneObject& object) {
    for (const auto& component : object.Components())
        if (auto* source = dynamic_cast<Engine::AudioSource*>(component.get());
            source && source->IsActiveAndEnabled())
            live_.push_back(source);
    for (const Engine::SceneObject* child : object.Children())
        if (child->activeInHierarchy()) Collect(*child);
}

void AudioPlayer::Sync(Engine::Scene& scene) {
    if (!context_) return;
    // The player's volumes: the master volume on the listener, music and effects per source.
    mix_ = scene.services().audioMix;
    // The player's master volume over a fixed gain that keeps the mix under full scale.
    alListenerf(AL_GAIN,
                kMasterGain * (std::isfinite(mix_.master) ? std::clamp(mix_.master, 0.0f, 1.0f) : 1.0f));
    // These raw pointers hold for this call only, so the list is rebuilt every time.
    live_.clear();
    for (const Engine::SceneObject* root : scene.Roots())
        if (root->activeInHierarchy()) Collect(*root);

    // Runs before the voices are updated: on release it resumes every paused voice, and Update
    // then pauses again those whose source is itself paused.
    if (HoldWhilePaused(scene.services().audioPaused)) return;

    // Marks are cleared first and set again for each live source; a voice still unmarked
    // afterwards has no active source.
    for (Voice& voice : voices_) voice.seen = false;
    for (Engine::AudioSource* source : live_) {
        auto it = std::find_if(voices_.begin(), voices_.end(),
                               [source](const Voice& v) { return v.source.Get() == source; });
        if (it == voices_.end()) {
            Voice voice;
            voice.source = source;
            alGenSources(1, &voice.alSource);
            alSourcei(voice.alSource, AL_SOURCE_RELATIVE, AL_TRUE);
            voices_.push_back(voice);
            it = voices_.end() - 1;
        }
        it->seen = true;
        Update(*it, *source);
    }
    // Sources that went inactive fall silent; destroyed ones give their voice back.
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (!it->seen) Silence(*it);
        if (!it->source) {
            alDeleteSources(1, &it->alSource);
            // Erasing shifts the later voices down, so the loop goes on from the returned iterator
            // instead of stepping past one.
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

// While the game asks for it (an ad covers the screen) every voice holds where it is; one-shots
// played meanwhile are let go, not played late. Voices go on once it clears: the next frame's
// update plays what the model still plays.
bool AudioPlayer::HoldWhilePaused(bool paused) {
    // Voices are touched only when the flag changes, not on each paused frame.
    if (paused != held_) {
        held_ = paused;
        const auto hold = [paused](ALuint al) {
            ALint state = 0;
            alGetSourcei(al, AL_SOURCE_STATE, &state);
            if (paused && state == AL_PLAYING) alSourcePause(al);
            if (!paused && state == AL_PAUSED) alSourcePlay(al);
        };
        for (const Voice& voice : voices_) hold(voice.alSource);
        for (ALuint s : oneShotVoices_) hold(s);
    }
    if (!paused) return false;
    // Moving the count on is what drops the one-shots: Update starts only those numbered from this
    // count upwards.
    for (Voice& voice : voices_)
        if (const Engine::AudioSource* source = voice.source.Get()) voice.oneShots = source->oneShotCount();
    return true;
}

void AudioPlayer::Silence(Voice& voice) {
    ALint state = 0;
    alGetSourcei(voice.alSource, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || state == AL_PAUSED) alSourceStop(voice.alSource);
    // Taking over the play count means that a source coming back is not started again for a play
    // made before or during its absence; it takes a newer play or another clip.
    if (voice.source) voice.playCount = voice.source->playCount();
}

float AudioPlayer::GroupVolume(const Engine::AudioSource& source) const {
    const auto share = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; };
    if (source.group == Engine::AudioGroup::Music) return share(mix_.music) * share(mix_.musicDuck);
    return share(mix_.effects);
}

void AudioPlayer::Update(Voice& voice, Engine::AudioSource& source) {
    const ALuint al = voice.alSource;
    ALint state = 0;
    alGetSourcei(al, AL_SOURCE_STATE, &state);
    const bool wanted = source.isPlaying() || source.isPaused();
    const bool restarted = source.playCount() != voice.playCount || source.clip.get() != voice.clip;
    if (wanted && restarted && source.clip) {
        alSourceStop(al);
        const Buffer& buffer = BufferOf(source.clip);
        alSourcei(al, AL_BUFFER, static_cast<ALint>(buffer.alBuffer));
        if (buffer.alBuffer) {
            // Where the model's clock says the clip is; a looping clip of a different length
            // than stated wraps.
            float offset = std::max(0.0f, source.time());
            if (buffer.seconds > 0.0f)
                offset = source.loop ? std::fmod(offset, buffer.seconds)
                                     : std::min(offset, buffer.seconds * 0.999f);
            alSourcef(al, AL_SEC_OFFSET, offset);
            alSourcePlay(al);
        }
        voice.playCount = source.playCount();
        voice.clip = source.clip.get();
        alGetSourcei(al, AL_SOURCE_STATE, &state);
    }
    if (!wanted && (state == AL_PLAYING || state == AL_PAUSED)) alSourceStop(al);
    if (source.isPaused() && state == AL_PLAYING) alSourcePause(al);
    if (source.isPlaying() && state == AL_PAUSED) alSourcePlay(al);
    if (!wanted) voice.playCount = source.playCount();
    alSourcei(al, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);
    alSourcef(al, AL_PITCH, AlPitch(source.pitch));
    alSourcef(al, AL_GAIN, AlGain(source.volume * GroupVolume(source)));
    PlaceAt(al, source.pan);

    // One-shots not played yet (those older than the model keeps are gone).
    for (long long n = std::max(voice.oneShots, source.oneShotCount() - Engine::AudioSource::kKeptOneShots);
         n < source.oneShotCount(); ++n) {
        const Engine::AudioSource::OneShot* shot = source.GetOneShot(n);
        if (!shot || !shot->clip) continue;
        const ALuint buffer = BufferOf(shot->clip).alBuffer;
        if (!buffer) continue;
        const ALuint s = FreeOneShotVoice();
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcef(s, AL_PITCH, AlPitch(source.pitch));
        alSourcef(s, AL_GAIN, AlGain(source.volume * shot->volumeScale * GroupVolume(source)));
        PlaceAt(s, source.pan);
        alSourcePlay(s);
    }
    voice.oneShots = source.oneShotCount();
}

// Searches round the pool from the voice after the last one handed out, so voices are reused in
// turn. The caller stops the returned voice before giving it a new buffer, as it may still be
// playing.
unsigned int AudioPlayer::FreeOneShotVoice() {
    for (std::size_t i = 0; i < oneShotVoices_.size(); ++i) {
        const std::size_t k = (nextOneShot_ + i) % oneShotVoices_.size();
        ALint state = 0;
        alGetSourcei(oneShotVoices_[k], AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            nextOneShot_ = k + 1;
            return oneShotVoices_[k];
        }
    }
    // All busy: the oldest started gives way.
    const std::size_t k = nextOneShot_ % oneShotVoices_.size();
    nextOneShot_ = k + 1;
    return oneShotVoices_[k];
}

// Looks clips up by identity, not by name. Samples held by the clip win over a file. A clip that
// cannot be loaded is cached too, with buffer 0, so its error is logged once and the file is not
// read again.
const AudioPlayer::Buffer& AudioPlayer::BufferOf(const std::shared_ptr<const Engine::AudioClip>& clip) {
    for (const Buffer& b : buffers_)
        if (b.clip == clip) return b;
    Buffer entry{clip, 0, 0.0f};
    std::vector<std::int16_t> converted;
    const void* data = nullptr;
    std::size_t bytes = 0;
    int channels = clip->channels, rate = clip->sampleRate, bits = 16;
    WavData wav;
    if (!clip->samples.empty() && channels > 0 && rate > 0) {
        data = clip->samples.data();
        bytes = clip->samples.size() * sizeof(std::int16_t);
    } else {
        const std::string path = SoundFile(soundsFolder_, clip->name);
        std::string error;
        if (ReadWav(path, wav, error) && wav.floatSamples) {
            Engine::Console::Error("desktop: sound '" + clip->name + "' plays silent: " + path +
                                   " holds float samples; 8- or 16-bit PCM is played");
        } else if (!error.empty() || wav.bytes.empty()) {
            Engine::Console::Error("desktop: sound '" + clip->name +
                                   "' plays silent: " + (error.empty() ? path + ": no samples" : error));
        } else {
            data = wav.bytes.data();
            bytes = wav.bytes.size();
            channels = wav.channels;
            rate = wav.sampleRate;
            bits = wav.bitsPerSample;
        }
    }
    if (data && bytes > 0 && channels > 0 && rate > 0) {
        const ALenum format = channels == 1 ? (bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                                            : (bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
        alGetError();  // start from a clean error state
        alGenBuffers(1, &entry.alBuffer);
        alBufferData(entry.alBuffer, format, data, static_cast<ALsizei>(bytes), rate);
        // Bytes per frame, then frames per second: 192000 bytes of 16-bit stereo at 48000 Hz are
        // 48000 frames, or 1 s.
        entry.seconds = static_cast<float>(static_cast<double>(bytes) / (channels * (bits / 8)) / rate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &entry.alBuffer);
            entry.alBuffer = 0;
            Engine::Console::Error("desktop: sound '" + clip->name + "' could not be loaded into OpenAL");
        }
    }
    buffers_.push_back(entry);
    return buffers_.back();
}

void AudioPlayer::Close() {
    FinishRecording();
    if (context_) {
        for (Voice& v : voices_) alDeleteSources(1, &v.alSource);
        voices_.clear();
        if (!oneShotVoices_.empty())
            alDeleteSources(static_cast<ALsizei>(oneShotVoices_.size()), oneShotVoices_.data());
        oneShotVoices_.clear();
        for (Buffer& b : buffers_)
            if (b.alBuffer) alDeleteBuffers(1, &b.alBuffer);
        buffers_.clear();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context_));
    }
    if (device_) alcCloseDevice(static_cast<ALCdevice*>(device_));
    context_ = nullptr;
    device_ = nullptr;
}

}  // namespace Desktop
