#include "drawing/RenderQuality.h"

#include <algorithm>
#include <cctype>

namespace Drawing {

QualitySettings SettingsOf(QualityLevel level) {
    using Smoothing = QualitySettings::Smoothing;
    // Low draws the world at two thirds of the window's size with one grain layer and no
    // shadow map; a software rasteriser's time goes on shading pixels, and over half of the
    // pixels less saves more than the plain copy that scales them up costs.
    static constexpr QualitySettings kLevels[] = {
        {0.67f, 0, 0, Smoothing::None, 0.5f, false},
        {0.85f, 1024, 1, Smoothing::PostFilter, 0.75f, true},
        {1.0f, 2048, 12, Smoothing::Multisample, 1.0f, true},
    };
    const int index = std::clamp(static_cast<int>(level), 0, 2);
    return kLevels[index];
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
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (QualityLevel level : {QualityLevel::Low, QualityLevel::Medium, QualityLevel::High})
        if (lower == NameOf(level)) return level;
    return std::nullopt;
}

QualityGovernor::QualityGovernor(std::optional<QualityLevel> fixed, double targetFrameSeconds)
    : level_(fixed.value_or(QualityLevel::Medium)),
      automatic_(!fixed.has_value()),
      budget_(targetFrameSeconds > 0.0 ? targetFrameSeconds : 1.0 / 60.0),
      drawScale_(SettingsOf(level_).renderScale) {}

QualitySettings QualityGovernor::settings() const {
    QualitySettings settings = SettingsOf(level_);
    settings.renderScale = drawScale_;
    return settings;
}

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
    if (level_ == QualityLevel::Low) {
        // At the lowest level the drawing scale holds the frame time, both ways.
        const float lowScale = SettingsOf(QualityLevel::Low).renderScale;
        float scale = drawScale_;
        if (lastMean_ > budget_ * kBudgetShare)
            scale = std::max(kLowestScale, drawScale_ * kScaleStep);
        else if (lastMean_ < budget_ * kScaleUpShare)
            scale = std::min(lowScale, drawScale_ / kScaleStep);
        if (scale != drawScale_) {
            drawScale_ = scale;
            settle_ = kSettleFrames;
        }
        return false;
    }
    QualityLevel next = level_;
    if (lastMean_ > budget_ * kBudgetShare && level_ != QualityLevel::Low) {
        next = static_cast<QualityLevel>(static_cast<int>(level_) - 1);
    } else if (lastMean_ < budget_ * kHeadroomShare && !lowered_ && level_ != QualityLevel::High) {
        next = static_cast<QualityLevel>(static_cast<int>(level_) + 1);
    } else {
        return false;
    }
    if (inRun_ && changedInRun_) {
        // This run has seen its one change; a step down waits for its end.
        stepDownWaits_ = stepDownWaits_ || next < level_;
        return false;
    }
    ChangeLevel(next);
    return true;
}

void QualityGovernor::ChangeLevel(QualityLevel level) {
    level_ = level;
    lowered_ = true;  // one step up at most, then only down
    if (inRun_) changedInRun_ = true;
    drawScale_ = SettingsOf(level_).renderScale;
    settle_ = kSettleFrames;
    counted_ = 0;
    sum_ = 0.0;
}

bool QualityGovernor::SetInRun(bool inRun) {
    if (inRun == inRun_) return false;
    inRun_ = inRun;
    changedInRun_ = false;
    const bool waited = stepDownWaits_;
    stepDownWaits_ = false;
    if (inRun || !waited || !automatic_ || level_ == QualityLevel::Low) return false;
    ChangeLevel(static_cast<QualityLevel>(static_cast<int>(level_) - 1));
    return true;
}

}  // namespace Drawing
