#pragma once
#include <string>

namespace Framework {

// The persisted keys the game reads and writes.
struct PlayerDataTags {
    static inline const std::string AvatarName = "AvatarName";
    static inline const std::string Music = "Music";
    static inline const std::string SFX = "SFX";
    // The settings screen's volumes in percent (absent: 100).
    static inline const std::string MasterVolume = "MasterVolume";
    static inline const std::string MusicVolume = "MusicVolume";
    static inline const std::string EffectsVolume = "EffectsVolume";
    // The settings screen's keys ("KeyUp" "26 82": the two key places of each driving key) and
    // the renderer's quality ("auto", "low", "medium" or "high"); absent: the defaults.
    static inline const std::string KeyUp = "KeyUp";
    static inline const std::string KeyDown = "KeyDown";
    static inline const std::string KeyLeft = "KeyLeft";
    static inline const std::string KeyRight = "KeyRight";
    static inline const std::string Quality = "Quality";
    static inline const std::string ByPassRewardedAd = "ByPassRewardedAd";
    // The stored key is this exact spelling; respelling it would cut off values already saved.
    static inline const std::string PlayerEneteredAName = "PlayerEneteredAName";
    static inline const std::string SessionCount = "SessionCount";
    static inline const std::string PlayerBestScore = "PlayerBestScore";
    static inline const std::string CoinCount = "CoinCount";
    static inline const std::string GamePlayedCount = "GamePlayedCount";
    static inline const std::string GamePlayCountToInterstitial = "GamePlayCountToInterstitial";
    static inline const std::string PlayerName = "PlayerName";
    static inline const std::string CurrentVersion = "CurrentVersion";
};

}  // namespace Framework
