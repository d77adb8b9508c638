/*
 * Records what the game asks of the platform and what the front end reports, for the other side to
 * pick up. Sizes are checked before anything is stored, so a refused call leaves the earlier state
 * as it was. Addresses and shared texts are remembered and logged before their hooks run.
 */
#include "services/Services.h"

#include <fmt/format.h>

#include "log/Console.h"
#include "services/DeviceId.h"

namespace Engine {

void Services::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Console::Error(
            fmt::format("Screen size {} x {} refused: both sides must be positive", width, height));
        return;
    }
    screenWidth_ = width;
    screenHeight_ = height;
}

void Services::SetResolution(int width, int height, bool wantFullScreen) {
    if (width <= 0 || height <= 0) {
        Console::Error(fmt::format("Resolution {} x {} refused: both sides must be positive", width, height));
        return;
    }
    // A request not yet taken is overwritten, so the front end gets the latest one.
    pendingResolution_ = ResolutionRequest{width, height, wantFullScreen};
    fullScreen = wantFullScreen;
}

std::optional<ResolutionRequest> Services::TakeResolutionRequest() {
    // Copied before the reset, so a request is handed out once.
    std::optional<ResolutionRequest> request = pendingResolution_;
    pendingResolution_.reset();
    return request;
}

void Services::SetDataFolder(std::filesystem::path folder) {
    dataFolder_ = std::move(folder);
    deviceId_.reset();  // read again from the new folder
}

const std::string& Services::DeviceUniqueIdentifier() {
    // An id set by OverrideDeviceId is returned without looking at the folder, but a later
    // SetDataFolder discards it.
    if (!deviceId_) {
        if (dataFolder_.empty()) {
            deviceId_ = NewDeviceId();
            Console::Info("No data folder is set: the device id lasts for this run only");
        } else {
            deviceId_ = DeviceId(dataFolder_);
        }
    }
    return *deviceId_;
}

void Services::OpenUrl(std::string_view address) {
    if (address.empty()) {
        Console::Error("Open URL: the address is empty; nothing opened");
        return;
    }
    lastOpenedUrl_ = std::string(address);
    Console::Info(fmt::format("Open URL: {}", address));
    if (openUrlHook) openUrlHook(lastOpenedUrl_);
}

void Services::ShareText(std::string_view subject, std::string_view text) {
    lastShared_ = SharedText{std::string(subject), std::string(text)};
    Console::Info(fmt::format("Share \"{}\": {}", subject, text));
    // The hook gets the text without the subject.
    if (clipboardHook) clipboardHook(lastShared_->text);
}

}  // namespace Engine
