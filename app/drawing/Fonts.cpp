/*
 * Bakes the UI's fonts into ImGui's atlas at fixed sizes and picks one for a wanted size. Load
 * needs a current ImGui context and fills the arrays that Pick searches. Until it has run, Pick
 * gives ImGui's current font.
 */
#include "drawing/Fonts.h"

#include <imgui.h>

#include <filesystem>
#include <string>

#include "log/Console.h"

#ifndef RACER_FONTS_DIR
#define RACER_FONTS_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace Drawing {

void Fonts::Load(float pixelScale) {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    const std::string folder = RACER_FONTS_DIR;
    const std::string regularPath = folder + "/DejaVuSans.ttf";
    const std::string boldPath = folder + "/DejaVuSans-Bold.ttf";
    std::error_code error;
    const bool haveRegular = std::filesystem::exists(regularPath, error);
    const bool haveBold = std::filesystem::exists(boldPath, error);
    if (!haveRegular)
        Engine::Console::Error(
            "desktop: font " + regularPath +
            " is missing (install fonts-dejavu-core); drawing text with the built-in font");

    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 1;
    // ImGui reads this table when the atlas is built, after Load has returned, so it is static; it
    // holds first-last pairs closed by a zero.
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x2190, 0x2199,
                                     0x25A0, 0x25FF, 0x2600, 0x26FF, 0};
    auto load = [&](const std::string& path, bool present, float size) -> ImFont* {
        if (present) return io.Fonts->AddFontFromFileTTF(path.c_str(), size * pixelScale, &config, ranges);
        ImFontConfig fallback;
        fallback.SizePixels = size * pixelScale;
        return io.Fonts->AddFontDefault(&fallback);
    };
    panel_ = load(regularPath, haveRegular, 15.0f);
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        regular_[i] = load(regularPath, haveRegular, kSizes[i]);
        // Bold text falls back to the regular file before the built-in font.
        bold_[i] = load(haveBold ? boldPath : regularPath, haveBold || haveRegular, kSizes[i]);
    }
    io.FontDefault = panel_;
}

ImFont* Fonts::Pick(float pixelSize, bool bold) const {
    const auto& set = bold ? bold_ : regular_;
    // The sizes rise, so the first hit is the smallest that fits. At scale 1, 19 pixels needs 17.1
    // and takes 18, while 21 needs 18.9 and takes 30.
    for (std::size_t i = 0; i < kSizes.size(); ++i)
        if (set[i] && set[i]->FontSize >= pixelSize * 0.9f) return set[i];
    return set.back() ? set.back() : ImGui::GetFont();
}

}  // namespace Drawing
