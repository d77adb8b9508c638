/*
 * Describes the clip table as three nested kinds: a clip, an entry that pairs a sound's key with a
 * clip, and the table that lists the entries. They are built from the inside out, because each
 * outer field takes shared ownership of the finished inner kind. The loader checks a document
 * against the result before it reads any value.
 */
#include "sound/SoundClipsFields.h"

#include <memory>

#include "sound/SoundClipsLoader.h"
#include "sound/SoundNames.h"

namespace Framework {

namespace {

using Engine::DataField;
using Engine::DataKind;
using Engine::FieldType;

DataKind Make() {
    DataKind clip;
    clip.id = "SoundClip";
    clip.title = "a clip";
    clip.noun = "clip";
    clip.fields = {
        DataField{.key = "name",
                  .type = FieldType::Text,
                  .meaning = "the clip's file in assets/Sounds, without `.wav`",
                  .notEmpty = true},
        DataField{.key = "length",
                  .type = FieldType::Number,
                  .meaning = "the clip's length",
                  .unit = "s",
                  .bound = Engine::NumberBound{0, 3600, true}},
    };
    DataKind entry;
    entry.id = "SoundClipSource";
    entry.title = "an entry of the clip table";
    entry.noun = "clip-table entry";
    DataField key{
        .key = "key", .type = FieldType::Text, .meaning = "the sound's name; entry k must be the k-th name"};
    // Runs from 0 through FailSting, so it needs the enum values to be contiguous and FailSting to
    // stay last; a name added after it would not be listed here. This gives the accepted names
    // only, while the loader checks that entry k holds the k-th one.
    for (int i = 0; i <= static_cast<int>(SoundNames::FailSting); ++i)
        key.names.emplace_back(SoundNameText(static_cast<SoundNames>(i)));
    // The clip kind is moved into its shared pointer here and must not be used afterwards.
    entry.fields = {key, DataField{.key = "clip",
                                   .type = FieldType::Object,
                                   .meaning = "the clip that sound plays",
                                   .items = std::make_shared<const DataKind>(std::move(clip))}};
    DataKind kind;
    kind.id = "SoundClips";
    kind.title = "Sound clips";
    kind.noun = "clip-table";
    kind.description =
        "The clip of each sound the game plays, in the order of the sound names (`ButtonClick1` first). "
        "The first eight are required; a table without `LaneChange` and `FailSting` plays nothing for them.";
    kind.assets = {"Data/SoundClips"};
    kind.fields = {DataField{.key = "soundClipSources",
                             .type = FieldType::ObjectList,
                             .meaning = "one entry per sound name, in their order",
                             .notEmpty = true,
                             .items = std::make_shared<const DataKind>(std::move(entry))}};
    return kind;
}

}  // namespace

const Engine::DataKind& SoundClipsFields() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const Engine::DataKind fields = Make();
    return fields;
}

}  // namespace Framework
