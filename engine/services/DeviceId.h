#pragma once
#include <filesystem>
#include <string>

namespace Engine {

// The file that keeps a desktop's device identifier: <folder>/device-id.
std::filesystem::path DeviceIdFile(const std::filesystem::path& folder);

// The device identifier kept in the folder: read back when the file holds one, otherwise a new
// random one written there (created once, the same on every later run). An empty, unreadable or
// garbled file is replaced with an error line; when nothing can be written the new id serves
// this run only, with an error line saying so. Never fails.
std::string DeviceId(const std::filesystem::path& folder);

// A new random identifier: 32 lowercase hexadecimal digits from the system's entropy source
// (never from the game's seeded generator, whose sequence is meant to be replayed).
std::string NewDeviceId();

}  // namespace Engine
