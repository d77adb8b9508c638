/*
 * Finds the folder for screenshots and then a free file name in it. The folder search goes from an
 * environment variable to the user's config file to a default below home, reading variables
 * through the function it is given. Nothing is created or written here. An empty folder result
 * must be caught before naming a file, since joining it would give a path relative to the working
 * directory.
 */
#include "desktop/ScreenshotFolder.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace Desktop {

Environment ProcessEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        // A variable set to an empty string counts as unset.
        if (!value || !*value) return std::nullopt;
        return std::string(value);
    };
}

namespace {

// The pictures entry of user-dirs.dirs, as its shell syntax writes it: XDG_PICTURES_DIR="...".
std::optional<std::filesystem::path> FromUserDirs(const std::filesystem::path& file,
                                                  const std::filesystem::path& home) {
    // A file that can't be opened yields no lines, so the search ends in nullopt and the caller's
    // default applies.
    std::ifstream in(file);
    std::string line;
    static const std::string kKey = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        // The key must be the first text on the line, so commented-out entries don't match. The
        // first match decides, even when its value is rejected.
        if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) continue;
        std::string value = line.substr(start + kKey.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
        value = value.substr(1, value.size() - 2);
        std::filesystem::path folder;
        if (value.rfind("$HOME", 0) == 0) {
            const std::string rest = value.substr(5);
            // Refuses longer variable names, such as $HOMEDIR.
            if (!rest.empty() && rest.front() != '/') return std::nullopt;
            // relative_path drops the leading slash: joining "/Shots" directly would replace home
            // instead of extending it.
            folder = home / std::filesystem::path(rest).relative_path();
        } else if (!value.empty() && value.front() == '/') {
            folder = value;
        } else {
            return std::nullopt;
        }
        // The home folder itself is how the file says the pictures folder is not set.
        if (folder.lexically_normal() == home.lexically_normal() ||
            folder.lexically_normal() == (home / "").lexically_normal())
            return std::nullopt;
        return folder.lexically_normal();
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path PicturesFolder(const Environment& environment) {
    const auto absolute = [](const std::optional<std::string>& path) {
        return path && !path->empty() && path->front() == '/';
    };
    if (const std::optional<std::string> set = environment("XDG_PICTURES_DIR"); absolute(set))
        return std::filesystem::path(*set).lexically_normal();
    const std::optional<std::string> homeText = environment("HOME");
    if (!absolute(homeText)) return {};
    const std::filesystem::path home(*homeText);
    std::filesystem::path config = home / ".config";
    if (const std::optional<std::string> xdg = environment("XDG_CONFIG_HOME"); absolute(xdg)) config = *xdg;
    if (std::optional<std::filesystem::path> folder = FromUserDirs(config / "user-dirs.dirs", home))
        return *folder;
    return home / "Pictures";
}

std::filesystem::path ScreenshotFile(const std::filesystem::path& folder,
                                     std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    // A four-digit year gives 17 characters plus the terminator.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    std::filesystem::path file = folder / (std::string("racer-") + stamp + ".png");
    // A second shot within the same second gets -2, the next -3; the limit ends the search at
    // -999.
    for (int n = 2; std::filesystem::exists(file) && n < 1000; ++n)
        file = folder / (std::string("racer-") + stamp + "-" + std::to_string(n) + ".png");
    return file;
}

}  // namespace Desktop
