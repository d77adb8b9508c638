/*
 * Maps each quality level to its render settings and its name, and lets a governor pick the level
 * from measured frame times. The governor averages busy time over a window of frames, moves one
 * level when the mean leaves the band around the budget, then ignores some frames while the new
 * settings settle.
 */
#include "desktop/RenderQuality.h"

#include <algorithm>
#include <cctype>

namespace Desktop {

QualitySettings SettingsOf(QualityLevel level) {
    QualitySettings s;
    switch (level) {
        case QualityLevel::Low:
            s.renderScale = 1.0f;  // straight into the window: an extra pass costs more than it saves
            s.shadowSize = 0;
            s.shadowTaps = 0;
            s.smoothing = QualitySettings::Smoothing::None;
            s.effects = 0.5f;
            break;
        case QualityLevel::Medium:
            s.renderScale = 0.85f;
            s.shadowSize = 1024;
            s.shadowTaps = 1;
            s.smoothing = QualitySettings::Smoothing::PostFilter;
            s.effects = 0.75f;
            break;
        // renderScale is not set here and keeps the default of QualitySettings.
        case QualityLevel::High:
            s.shadowSize = 2048;
            s.shadowTaps = 4;
            s.smoothing = QualitySettings::Smoothing::Multisample;
            s.effects = 1.0f;
            break;
    }
    return s;
}

std::string_view NameOf(QualityLevel level) {
    switch (level) {
        case QualityLevel::Low:
            return "low";
        case QualityLevel::Medium:
            return "medium";
        case QualityLevel::High:
            return "high";
    }
    return "medium";
}

std::optional<QualityLevel> ParseQuality(std::string_view text) {
    std::string lower(text);
    // The cast to unsigned char matters: std::tolower is undefined for negative values other than
    // EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (QualityLevel level : {QualityLevel::Low, QualityLevel::Medium, QualityLevel::High})
        if (lower == NameOf(level)) return level;
    return std::nullopt;
}

// A fixed level turns the governor off. A target of zero or less becomes 1/60 s, about 16.7 ms.
QualityGovernor::QualityGovernor(std::optional<QualityLevel> fixed, double targetFrameSeconds)
    : level_(fixed.value_or(QualityLevel::Medium)),
      automatic_(!fixed.has_value()),
      budget_(targetFrameSeconds > 0.0 ? targetFrameSeconds : 1.0 / 60.0) {}

// True only when the level has just changed, so the caller knows to apply new settings.
bool QualityGovernor::AddFrame(double busySeconds) {
    if (!automatic_) return false;
    if (settle_ > 0) {
        --settle_;
        return false;
    }
    sum_ += std::max(0.0, busySeconds);
    if (++counted_ < kWindowFrames) return false;
    lastMean_ = sum_ / counted_;
    counted_ = 0;
    sum_ = 0.0;
    if (lastMean_ > budget_ * kBudgetShare && level_ != QualityLevel::Low) {
        // The step by one needs the levels to be consecutive from Low to High; the tests against
        // the end levels keep it in range.
        level_ = static_cast<QualityLevel>(static_cast<int>(level_) - 1);
        lowered_ = true;
    } else if (lastMean_ < budget_ * kHeadroomShare && !lowered_ && level_ != QualityLevel::High) {
        level_ = static_cast<QualityLevel>(static_cast<int>(level_) + 1);
        // Any change sets lowered_, so Medium may rise to High once, then fall to Medium and Low,
        // but not climb again.
        lowered_ = true;  // one step up at most, then only down
    } else {
        return false;
    }
    settle_ = kSettleFrames;
    return true;
}

}  // namespace Desktop
