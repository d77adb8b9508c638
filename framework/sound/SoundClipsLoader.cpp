/*
 * Turns a clip-table asset into the SoundClips that the sound module plays from. The document
 * passes the field check first, then the entry count, then each key is compared with the name due
 * at its position. That order matters because playback indexes the table by enum value and does
 * not look at the keys again.
 */
#include "sound/SoundClipsLoader.h"

#include <array>
#include <string>

#include "assets/AssetFolder.h"
#include "assets/AssetReader.h"
#include "assets/DataFields.h"
#include "audio/AudioClip.h"
#include "sound/SoundClipsFields.h"

namespace Framework {

namespace {
// Position k must be the text of SoundNames value k: the loader, the field description and
// playback all rely on the two orders matching.
constexpr std::array<std::string_view, 10> kSoundNames = {
    "ButtonClick1",       "ButtonClick2", "CoinCollect", "Music",      "AvatarBought",
    "CarImpactWithItems", "PowerupTaken", "Crash",       "LaneChange", "FailSting",
};
// A table made before the lane-change and fail-screen cues were added holds only the first
// eight; those two then play nothing.
constexpr std::size_t kRequiredSoundNames = 8;
}  // namespace

std::string_view SoundNameText(SoundNames soundName) {
    // A negative value becomes a huge unsigned index, so the single comparison below covers both
    // ends of the range.
    const auto index = static_cast<std::size_t>(soundName);
    return index < kSoundNames.size() ? kSoundNames[index] : std::string_view("?");
}

std::unique_ptr<SoundClips> LoadSoundClips(const Engine::AssetFolder& assets, std::string_view resourcePath) {
    const Engine::AssetDocument document = assets.Load(resourcePath);
    const Engine::AssetReader root = document.Root();
    Engine::CheckFields(root, SoundClipsFields());
    const Engine::AssetReader list = root.Array("soundClipSources");
    // Accepts 8 to 10 entries. With 9, LaneChange has a clip and FailSting, index 9, is past the
    // end and stays silent. The upper limit also keeps the kSoundNames lookup in the loop within
    // bounds.
    if (list.Size() < static_cast<int>(kRequiredSoundNames) ||
        list.Size() > static_cast<int>(kSoundNames.size()))
        root.Fail("soundClipSources",
                  "must hold one clip per sound name (" + std::to_string(kRequiredSoundNames) + " to " +
                      std::to_string(kSoundNames.size()) + "), found " + std::to_string(list.Size()));
    // Owned from the start, so an entry rejected halfway through frees the partly filled table.
    auto clips = std::make_unique<SoundClips>();
    for (int i = 0; i < list.Size(); ++i) {
        const Engine::AssetReader entry = list.Element(i);
        Sound sound;
        sound.key = entry.String("key");
        // The table is looked up by position, so its order is checked through the keys.
        if (sound.key != kSoundNames[static_cast<std::size_t>(i)])
            entry.Fail("key", "entry " + std::to_string(i) + " must be \"" +
                                  std::string(kSoundNames[static_cast<std::size_t>(i)]) + "\", found \"" +
                                  sound.key + "\"");
        const Engine::AssetReader clip = entry.Object("clip");
        const std::string name = clip.String("name");
        const float length = clip.Float("length");
        sound.value = Engine::AudioClip::Make(name, length);
        clips->soundClipSources.push_back(std::move(sound));
    }
    return clips;
}

}  // namespace Framework
