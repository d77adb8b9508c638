/*
 * Extends the road and its traffic from pooled templates: each new piece is spawned relative to a
 * stored end point, then its own end point replaces the stored one. Sectors and traffic keep
 * separate end points, so the two chains advance independently. Two counters decide when a barrier
 * may take a traffic group's turn, and the selected difficulty level supplies the templates for
 * both. SetOwner comes first, then StartFrom, then Prepare, which reads the older start sector and
 * loads the first level's templates.
 */
#include "run/RoadStream.h"

#include <algorithm>
#include <cstdint>

#include "actors/NPCVehicle.h"
#include "actors/SectorTriggers.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "log/Console.h"
#include "physics/Rigidbody.h"
#include "playerdata/PlayerDataStore.h"
#include "road/LogText.h"
#include "run/RacingCoreGame.h"

namespace Racing {

using Engine::Console;
using Engine::SceneObject;
using Engine::Vector3;

namespace {

// A sector's end point is the first child of the root's first child.
SceneObject* EndPointOf(const SceneObject& sector) {
    if (sector.ChildCount() == 0) return nullptr;
    const SceneObject* road = sector.GetChild(0);
    return road->ChildCount() > 0 ? road->GetChild(0) : nullptr;
}

// A template drawn uniformly from a list, or null when the list offers none.
SceneObject* PickTemplate(const std::vector<Engine::Ref<SceneObject>>& templates, Engine::Random& random) {
    if (templates.empty()) return nullptr;
    // The size is passed as the upper bound, so this relies on Range excluding it.
    const int index = random.Range(0, static_cast<int>(templates.size()));
    return templates[static_cast<std::size_t>(index)].Get();
}

// A missing object counts as the origin, which is where traffic begins when no attach point was
// given.
Vector3 PositionOf(const Engine::Ref<SceneObject>& object) {
    const SceneObject* o = object.Get();
    return o ? o->transform().position() : Vector3(0.0f);
}

}  // namespace

const SceneObject* RoadStream::Sector(int index) const {
    if (index < 0 || index >= static_cast<int>(lastThreeSectors_.size())) return nullptr;
    return lastThreeSectors_[static_cast<std::size_t>(index)].Get();
}

// Slot 2 is left alone. On a new stream it is empty, so the first SpawnNewSector despawns nothing
// and the second one despawns `older`.
void RoadStream::StartFrom(SceneObject& older, SceneObject& newer, SceneObject* trafficStart) {
    lastThreeSectors_[0] = newer;
    lastThreeSectors_[1] = older;
    SceneObject* end = EndPointOf(newer);
    lastSectorEndPoint_ = end ? end : &newer;
    lastTrafficEndPoint_ = trafficStart;
}

void RoadStream::Prepare() {
    // Starting at the full spacing means only the count since the start holds back the first
    // barrier.
    groupsSinceLastBarrier_ = run_->Cfg().numberOfSpawnedVehiclesNeededToSpawnNextPoliceBarrier;
    SelectDifficulty(0);
    // Kept as a value because this sector goes back to the pool as the road advances, while
    // RespawnFirstSectors still needs the spot.
    if (SceneObject* older = lastThreeSectors_[1].Get())
        firstSectorStartPosition_ = older->transform().position();
}

void RoadStream::SpawnNewSector() {
    Engine::TemplatePool& pool = run_->scene().pool();
    // The oldest sector goes before the new one is spawned, so no more than three are live.
    if (SceneObject* oldest = lastThreeSectors_[2].Get()) pool.Despawn(*oldest);
    SceneObject* sectorTemplate = PickTemplate(run_->parts.sectors, run_->scene().random());
    if (!sectorTemplate) {
        Console::Error("RacingCoreGame: no sector templates; the road ends here");
        // The sector in this slot was just despawned; clearing it keeps the next call from
        // despawning it again.
        lastThreeSectors_[2] = nullptr;
        return;
    }
    // The end point must be read before SaveSector moves it on to the new sector.
    SceneObject& sector =
        pool.Spawn(*sectorTemplate, PositionOf(lastSectorEndPoint_), Engine::IdentityRotation());
    SaveSector(sector);
    GiveStartTriggerTheRun(sector);
}

// Shifts from the back, since the other order would copy the newest sector into every slot. What
// slot 2 held is simply overwritten, so SpawnNewSector despawns it beforehand.
void RoadStream::SaveSector(SceneObject& newSector) {
    lastThreeSectors_[2] = lastThreeSectors_[1];
    lastThreeSectors_[1] = lastThreeSectors_[0];
    lastThreeSectors_[0] = &newSector;
    if (SceneObject* end = EndPointOf(newSector)) {
        lastSectorEndPoint_ = end;
    } else {
        Console::Error("RacingCoreGame: sector \"" + newSector.name() +
                       "\" has no end point; the next sector overlaps it");
        lastSectorEndPoint_ = &newSector;
    }
    newSector.SetParent(run_->parts.spawnedSectors.Get(), true);
}

// Overwrites the slots without despawning what they held. The end point is set twice: first to the
// older sector's, so the newer one attaches there, then to the newer one's for the sector that
// follows.
void RoadStream::RespawnFirstSectors() {
    SceneObject* start = run_->parts.firstSector.Get();
    if (!start) {
        Console::Error("RacingCoreGame: no start sector template; the road is not rebuilt");
        return;
    }
    Engine::TemplatePool& pool = run_->scene().pool();
    SceneObject* parent = run_->parts.spawnedSectors.Get();
    SceneObject& older = pool.Spawn(*start, firstSectorStartPosition_, Engine::IdentityRotation());
    older.SetParent(parent, true);
    lastThreeSectors_[1] = &older;
    lastSectorEndPoint_ = EndPointOf(older) ? EndPointOf(older) : &older;
    SceneObject& newer = pool.Spawn(*start, PositionOf(lastSectorEndPoint_), Engine::IdentityRotation());
    newer.SetParent(parent, true);
    lastThreeSectors_[0] = &newer;
    lastSectorEndPoint_ = EndPointOf(newer) ? EndPointOf(newer) : &newer;
    // With this slot empty, the next SpawnNewSector does not despawn a sector left from the
    // earlier road.
    lastThreeSectors_[2] = nullptr;
}

void RoadStream::GiveStartTriggerTheRun(SceneObject& sector) {
    if (SectorStartTrigger* trigger = sector.GetComponent<SectorStartTrigger>()) trigger->SetCoreGame(*run_);
}

// Each call attaches at the end point left by the one before, so the groups line up in a row.
void RoadStream::SpawnFirstVehicles() {
    for (int i = 0; i < run_->numberOfStartingNPCGroups; ++i) SpawnNPCGroup();
}

void RoadStream::SpawnNPCGroup() {
    const GameConfig& config = run_->Cfg();
    Engine::TemplatePool& pool = run_->scene().pool();
    // With a start count of 10 and a spacing of 5, ten traffic groups come first and the eleventh
    // call may give a barrier. After it, five more traffic groups are needed before the next
    // chance.
    const bool barrierPossible =
        groupsSinceStart_ >= config.numberOfSpawnedVehiclesNeededToStartPoliceBarrier &&
        groupsSinceLastBarrier_ >= config.numberOfSpawnedVehiclesNeededToSpawnNextPoliceBarrier;
    if (barrierPossible && run_->scene().random().Value() <= config.policeBarrierSpawnChance) {
        if (SceneObject* barrierTemplate = PickTemplate(levelBarriers_, run_->scene().random())) {
            const Vector3 end = PositionOf(lastTrafficEndPoint_);
            // Ahead means smaller x, so the distance is subtracted: an end at x = -120 and a
            // distance of 30 put the barrier at -150.
            const Vector3 at(end.x - config.policeBarrierSpawnDistance, end.y, end.z);
            SceneObject& barrier = pool.Spawn(*barrierTemplate, at, Engine::IdentityRotation());
            barrier.SetParent(run_->parts.spawnedPoliceBarriers.Get(), true);
            // Only the spacing restarts; a barrier does not add to the count since the start.
            groupsSinceLastBarrier_ = 0;
            SceneObject* barrierEnd = barrier.FindChild("EndPoint");
            lastTrafficEndPoint_ = barrierEnd ? barrierEnd : &barrier;
            AddGroupToList(barrier);
            return;
        }
        // A level without barrier templates places traffic instead.
    }
    SceneObject* groupTemplate = PickTemplate(levelGroups_, run_->scene().random());
    if (!groupTemplate) {
        Console::Error(
            "RacingCoreGame: the difficulty level has no traffic-group templates; no traffic is placed");
        // The end point and both counters stay as they were, so a later call tries at the same
        // place.
        return;
    }
    PlaceGroupAt(*groupTemplate, PositionOf(lastTrafficEndPoint_));
}

// The given point replaces the stored end point for this group only; afterwards the chain
// continues from the group placed here.
SceneObject& RoadStream::PlaceTrafficGroup(SceneObject& groupTemplate, SceneObject& attachPoint) {
    return PlaceGroupAt(groupTemplate, attachPoint.transform().position());
}

SceneObject& RoadStream::PlaceGroupAt(SceneObject& groupTemplate, const Vector3& at) {
    SceneObject& group = run_->scene().pool().Spawn(groupTemplate, at, Engine::IdentityRotation());
    group.SetParent(run_->parts.spawnedNPCVehicles.Get(), true);
    ChangeVisuals(group);
    // Saturating keeps a long run from overflowing: a counter at its limit still passes the
    // barrier comparisons.
    groupsSinceStart_ = Framework::SaturatingAdd(groupsSinceStart_, 1);
    groupsSinceLastBarrier_ = Framework::SaturatingAdd(groupsSinceLastBarrier_, 1);
    SceneObject* groupEnd = group.FindChild("EndPoint");
    lastTrafficEndPoint_ = groupEnd ? groupEnd : &group;
    AddGroupToList(group);
    return group;
}

// Every child except "EndPoint" is a slot and receives one visual. Slots are not emptied first, so
// a reused group must have been through RemoveVisuals.
void RoadStream::ChangeVisuals(SceneObject& vehicleGroup) {
    Engine::TemplatePool& pool = run_->scene().pool();
    for (int i = 0; i < vehicleGroup.ChildCount(); ++i) {
        SceneObject* slot = vehicleGroup.GetChild(i);
        if (slot->name() == "EndPoint") continue;
        const Vector3 position = slot->transform().position();
        const Engine::Quaternion rotation = slot->transform().localRotation();
        SceneObject* visualTemplate = PickTemplate(run_->parts.vehicleVisuals, run_->scene().random());
        // Ends the whole loop, so the remaining slots stay without a visual.
        if (!visualTemplate) return;
        SceneObject& carVisual = pool.Spawn(*visualTemplate, position, Engine::IdentityRotation());
        carVisual.SetParent(slot, true);
        // Set after the parenting, because a local rotation is relative to the parent.
        carVisual.transform().SetLocalRotation(rotation);
    }
}

void RoadStream::RemoveVisuals(SceneObject& vehicleGroup) {
    for (int i = 0; i < vehicleGroup.ChildCount(); ++i) {
        SceneObject* slot = vehicleGroup.GetChild(i);
        if (slot->name() == "EndPoint" || slot->ChildCount() == 0) continue;
        DespawnVisual(*slot->GetChild(0));
        // The visual has left the slot, so the slot keeps its index; nothing shifts.
    }
}

// Moving the visual out of its slot matters as much as despawning it: otherwise a group reused
// from the pool would still carry it beside its new one.
void RoadStream::DespawnVisual(SceneObject& carVisual) {
    run_->scene().pool().Despawn(carVisual);
    carVisual.SetParent(run_->parts.spawnedVehicleVisuals.Get(), true);
}

// The visuals leave first, so the group returns to the pool with empty slots.
void RoadStream::DespawnNPCGroup(SceneObject& group) {
    RemoveVisuals(group);
    run_->scene().pool().Despawn(group);
    RemoveGroupFromList(group);
}

// SpawnNPCGroup gives barriers no visuals, so there are none to take out here.
void RoadStream::DespawnPoliceBarrier(SceneObject& group) {
    run_->scene().pool().Despawn(group);
    RemoveGroupFromList(group);
}

// Inserting at the front keeps the newest first, an order SlowDownVehiclesBehind depends on.
void RoadStream::AddGroupToList(SceneObject& group) {
    groups_.insert(groups_.begin(), Engine::Ref<SceneObject>(group));
}

void RoadStream::RemoveGroupFromList(const SceneObject& group) {
    const auto found =
        std::find_if(groups_.begin(), groups_.end(),
                     [&](const Engine::Ref<SceneObject>& entry) { return entry.Get() == &group; });
    if (found != groups_.end()) groups_.erase(found);
}

void RoadStream::SlowDownVehiclesBehind(SceneObject& group) {
    const auto found =
        std::find_if(groups_.begin(), groups_.end(),
                     [&](const Engine::Ref<SceneObject>& entry) { return entry.Get() == &group; });
    // From the group to the end of the list are the groups placed earlier. In a list D, C, B, A,
    // naming C stops C, B and A while D drives on. An unlisted group stops nothing.
    for (auto it = found; it != groups_.end(); ++it) {
        SceneObject* entry = it->Get();
        if (!entry || !entry->GetComponent<NPCVehicle>()) continue;
        Console::Debug(Joined("Slowing Down The Group: ", entry->name()));
        if (Engine::Rigidbody* body = entry->GetComponent<Engine::Rigidbody>())
            body->velocity = Vector3(0.0f);
    }
}

// Copies the level's templates. An index outside the list is still stored but leaves both lists
// empty, so SpawnNPCGroup places nothing.
void RoadStream::SelectDifficulty(int index) {
    difficultyIndex_ = index;
    const std::vector<Difficulty>& levels = run_->parts.difficulties;
    if (index < 0 || index >= static_cast<int>(levels.size())) {
        levelGroups_.clear();
        levelBarriers_.clear();
        return;
    }
    const Difficulty& level = levels[static_cast<std::size_t>(index)];
    levelGroups_ = level.vehicleGroup;
    levelBarriers_ = level.policeBarriers;
}

// One level at a time, at the first score step more than the interval after the last decision;
// up to the top, then down to the lower limit and up again.
void RoadStream::AdjustDifficulty(int score) {
    const GameConfig& config = run_->Cfg();
    // Widened to 64 bits so the subtraction cannot overflow. With an interval of 100 and a last
    // decision at 0, a score of 100 changes nothing and 101 does.
    if (static_cast<std::int64_t>(score) - lastDifficultyChangeScore_ <= config.difficultyChangeInterval)
        return;
    const int top = static_cast<int>(run_->parts.difficulties.size()) - 1;
    // Without levels `top` is -1; the inner max keeps the upper bound from falling below the lower
    // one, which std::clamp does not allow.
    const int lowerLimit = std::clamp(config.difficultyFluctuationLowerLimit, 0, std::max(top, 0));
    // With four levels and a lower limit of 1 the level runs 0, 1, 2, 3, 2, 1, 2, 3. The direction
    // flips on arrival at a limit, so no decision is spent standing still there.
    if (isDifficultyIncreasing_) {
        if (difficultyIndex_ < top) {
            SelectDifficulty(difficultyIndex_ + 1);
            if (difficultyIndex_ == top) isDifficultyIncreasing_ = false;
        }
    } else if (difficultyIndex_ > lowerLimit) {
        SelectDifficulty(difficultyIndex_ - 1);
        if (difficultyIndex_ == lowerLimit) isDifficultyIncreasing_ = true;
    }
    // Recorded even if the level stayed the same. The next interval counts from the actual score,
    // not from the threshold it passed.
    lastDifficultyChangeScore_ = score;
}

void RoadStream::RestartDifficulty() {
    // A high score left here would make the difference negative and hold the level until the new
    // score had passed it.
    lastDifficultyChangeScore_ = 0;
    SelectDifficulty(0);
    isDifficultyIncreasing_ = true;
}

void RoadStream::ResetTraffic() {
    // The container of the spawned groups serves as the attach point, so its position is where
    // traffic begins again.
    lastTrafficEndPoint_ = run_->parts.spawnedNPCVehicles;
    RestartDifficulty();
    groupsSinceStart_ = 0;
}

}  // namespace Racing
