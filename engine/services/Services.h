#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class KeyValueStore;

enum class PlatformKind { Desktop, Android, IPhone };

// A window size asked for by the game, for the front end to apply.
struct ResolutionRequest {
    int width = 0;
    int height = 0;
    bool fullScreen = false;
    bool operator==(const ResolutionRequest&) const = default;
};

struct SharedText {
    std::string subject;
    std::string text;
};

// The platform services of the running program: screen, frame pacing, application identity,
// device identifier, address opener and sharing. Headless: the front end reads the requests
// recorded here and reports back what the window did; without a front end they are only recorded,
// so tests can read them.
// The player's volumes, 0..1, that a front end applies on top of each source's own volume.
struct AudioMix {
    float master = 1.0f;
    float music = 1.0f;
    float effects = 1.0f;
    // How far the game lowers the music for a moment (under the police siren, at a crash): 1 is
    // not at all. Not the player's setting: the game sets it every frame.
    float musicDuck = 1.0f;
};

// The renderer's quality as the player chose it in the settings: the front end's automatic
// choice from its frame times, or a fixed level.
enum class QualityChoice { Automatic, Low, Medium, High };

class Services {
public:
    // Screen: the drawing area in pixels, portrait by default until the front end reports its window.
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    // Called by the front end when the window changes; a size that is not positive is refused.
    void SetScreenSize(int width, int height);
    // Asks for a window size and full-screen state; a size that is not positive is refused. The
    // request waits for the front end (TakeResolutionRequest), which then reports the new size.
    void SetResolution(int width, int height, bool fullScreen);
    const std::optional<ResolutionRequest>& PendingResolution() const { return pendingResolution_; }
    std::optional<ResolutionRequest> TakeResolutionRequest();
    // Whether the window fills the screen; the game may set it, the front end follows it.
    bool fullScreen = false;

    // Frame pacing, applied by the front end: a target of -1 leaves the platform's default rate;
    // a sync count of 0 turns vertical synchronisation off.
    int targetFrameRate = -1;
    int vSyncCount = 1;
    // While set the front end holds every sound (music, engine, effects) where it is, and goes
    // on from there once it clears: the game sets it while an ad covers the screen.
    bool audioPaused = false;

    // The application's identity.
    std::string version = RACER_VERSION;
    std::string buildId = defaultBuildId;
    PlatformKind platform = PlatformKind::Desktop;

    // The device identifier: kept in the data folder (DeviceId) once a folder is set; without one
    // an identifier lasts for this run only. Read once, then remembered.
    void SetDataFolder(std::filesystem::path folder);
    const std::filesystem::path& DataFolderPath() const { return dataFolder_; }
    const std::string& DeviceUniqueIdentifier();
    // Fixes the identifier, for tests.
    void OverrideDeviceId(std::string id) { deviceId_ = std::move(id); }

    // Opens an address with the system's opener. On a desktop: a console line, the address is
    // remembered, and the front end's hook (when set) opens it.
    void OpenUrl(std::string_view address);
    const std::string& LastOpenedUrl() const { return lastOpenedUrl_; }
    std::function<void(const std::string& address)> openUrlHook;

    // Shares a text through the system's share sheet. On a desktop: a console line, the text is
    // remembered, and the front end's clipboard hook (when set) receives the text.
    void ShareText(std::string_view subject, std::string_view text);
    const std::optional<SharedText>& LastShared() const { return lastShared_; }
    std::function<void(const std::string& text)> clipboardHook;

    // The player's volumes; the game sets them, the front end plays with them.
    AudioMix audioMix;
    // The player's choice of the renderer's quality; the game sets it, the front end follows it.
    QualityChoice quality = QualityChoice::Automatic;

    // A short message from the platform for the player to read ("Screenshot saved to ..."); the
    // game shows the latest one for a while. Each message counts, so the same text twice shows
    // twice.
    void Notify(std::string text) {
        notice_ = std::move(text);
        ++noticeCount_;
    }
    const std::string& Notice() const { return notice_; }
    int NoticeCount() const { return noticeCount_; }

    // The player's persistent data of this game (owned by the game, which outlives the scene);
    // null until the game sets it.
    KeyValueStore* playerStore = nullptr;

    // Ends the application: a front end closes its window after the frame (the player data needs
    // no saving step: every write is committed at once).
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

private:
#ifdef RACER_BUILD_ID
    static constexpr const char* defaultBuildId = RACER_BUILD_ID;
#else
    static constexpr const char* defaultBuildId = "dev";
#endif

    int screenWidth_ = 540;
    int screenHeight_ = 960;
    std::optional<ResolutionRequest> pendingResolution_;
    std::filesystem::path dataFolder_;
    std::optional<std::string> deviceId_;
    std::string lastOpenedUrl_;
    std::optional<SharedText> lastShared_;
    bool quitRequested_ = false;
    std::string notice_;
    int noticeCount_ = 0;
};

}  // namespace Engine
