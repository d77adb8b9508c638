#pragma once
// Where the screenshot key (F12) saves its pictures: the user's pictures folder as the XDG user
// directories name it.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace Desktop {

// An environment variable's value; nothing when it is not set.
using Environment = std::function<std::optional<std::string>(const char* name)>;
Environment ProcessEnvironment();

// $XDG_PICTURES_DIR when it is an absolute path; else the XDG_PICTURES_DIR line of the user's
// user-dirs.dirs ($XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs, the file
// xdg-user-dir reads: "$HOME/..." or an absolute path; the home folder itself means none is set);
// else ~/Pictures. Empty when not even a home folder is known.
std::filesystem::path PicturesFolder(const Environment& environment);

// A new file for a screenshot taken at `when` in `folder`: racer-YYYY-MM-DD-HHMMSS.png, with
// -2, -3, ... when that name is taken.
std::filesystem::path ScreenshotFile(const std::filesystem::path& folder,
                                     std::chrono::system_clock::time_point when);

}  // namespace Desktop
