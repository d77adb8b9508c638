// The road is streamed: three sectors live at a time (behind, under and ahead of the car), and
// a queue of traffic groups and police barriers ahead of the car, each attached at the end point
// of the one before.
#include <algorithm>

#include "actors/NPCVehicle.h"
#include "actors/SectorTriggers.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "log/Console.h"
#include "physics/Rigidbody.h"
#include "playerdata/PlayerDataStore.h"
#include "run/LogText.h"
#include "run/RacingCoreGame.h"

namespace Vantorel::RacingPrototype {

using Engine::Console;
using Engine::SceneObject;
using Engine::Vector3;

namespace {

// A sector's end point is the first child of the root's first child.
SceneObject* SectorEndPoint(const SceneObject& sector) {
    // Null stands for a sector without a road child or without a point below it; the callers then
    // use the sector's own root.
    if (sector.ChildCount() == 0) return nullptr;
    const SceneObject* road = sector.GetChild(0);
    return road->ChildCount() > 0 ? road->GetChild(0) : nullptr;
}

// A template drawn uniformly from a list, or null when the list offers none.
SceneObject* PickTemplate(const std::vector<Engine::Ref<SceneObject>>& templates) {
    // The drawn index is used unchecked, so an empty list must be turned away first and Range must
    // stay below its upper bound. The result is also null when the drawn reference no longer has
    // an object.
    if (templates.empty()) return nullptr;
    const int index = Engine::Random::Range(0, static_cast<int>(templates.size()));
    return templates[static_cast<std::size_t>(index)].Get();
}

// A reference without an object yields the world origin, so whatever is attached to it is placed
// there.
Vector3 PositionOf(const Engine::Ref<SceneObject>& object) {
    const SceneObject* o = object.Get();
    return o ? o->transform().position() : Vector3(0.0f);
}

}  // namespace

// Slot 0 holds the newest sector and slot 2 the oldest. With C, B and A in the slots, A goes back
// to the pool and the slots end up as D, C and B.
void RacingCoreGame::SpawnNewSector() {
    Engine::TemplatePool& pool = scene().pool();
    // Must happen before SaveSector, which overwrites slot 2 and with it the reference to this
    // sector.
    if (SceneObject* oldest = lastThreeSectors[2].Get()) pool.Despawn(*oldest);
    SceneObject* sectorTemplate = PickTemplate(sectors);
    if (!sectorTemplate) {
        Console::Error("RacingCoreGame: no sector templates; the road ends here");
        // The sector in this slot has just been despawned; keeping the reference would despawn it
        // again on the next call.
        lastThreeSectors[2] = nullptr;
        return;
    }
    SceneObject& sector =
        pool.Spawn(*sectorTemplate, PositionOf(lastSectorEndPoint), Engine::IdentityRotation());
    SaveSector(sector);
    GiveStartTriggerTheRun(sector);
}

void RacingCoreGame::SaveSector(SceneObject& newSector) {
    // Shifts from the oldest slot upwards; in the other order the newest sector would be copied
    // into all the slots.
    lastThreeSectors[2] = lastThreeSectors[1];
    lastThreeSectors[1] = lastThreeSectors[0];
    lastThreeSectors[0] = &newSector;
    if (SceneObject* end = SectorEndPoint(newSector)) {
        lastSectorEndPoint = end;
    } else {
        Console::Error("RacingCoreGame: sector \"" + newSector.name() +
                       "\" has no end point; the next sector overlaps it");
        lastSectorEndPoint = &newSector;
    }
    newSector.SetParent(spawnedSectors.Get(), true);
}

// Lays two copies of the start sector, the first where the run began and the second at its end
// point. Sectors still held in the slots are not despawned here, and their references are
// overwritten.
void RacingCoreGame::RespawnFirstSectors() {
    SceneObject* start = firstSector.Get();
    if (!start) {
        Console::Error("RacingCoreGame: no start sector template; the road is not rebuilt");
        return;
    }
    Engine::TemplatePool& pool = scene().pool();
    SceneObject& older = pool.Spawn(*start, firstSectorStartPosition, Engine::IdentityRotation());
    older.SetParent(spawnedSectors.Get(), true);
    lastThreeSectors[1] = &older;
    // Has to be known before the second sector is spawned, because that one is placed at this
    // point.
    lastSectorEndPoint = SectorEndPoint(older) ? SectorEndPoint(older) : &older;
    SceneObject& newer = pool.Spawn(*start, PositionOf(lastSectorEndPoint), Engine::IdentityRotation());
    newer.SetParent(spawnedSectors.Get(), true);
    lastThreeSectors[0] = &newer;
    lastSectorEndPoint = SectorEndPoint(newer) ? SectorEndPoint(newer) : &newer;
    // Only two sectors exist now, so the next SpawnNewSector finds nothing to despawn.
    lastThreeSectors[2] = nullptr;
}

void RacingCoreGame::GiveStartTriggerTheRun(SceneObject& sector) {
    if (SectorStartTrigger* trigger = sector.GetComponent<SectorStartTrigger>()) trigger->SetCoreGame(*this);
}

// The groups line up one after another because each call moves lastNPCGroupEndPoint forward.
void RacingCoreGame::SpawnFirstVehicles() {
    for (int i = 0; i < numberOfStartingNPCGroups; ++i) SpawnNPCGroup();
}

// Places one item at the end of the queue, either a barrier or a traffic group, and makes its end
// point the new end of the queue.
void RacingCoreGame::SpawnNPCGroup() {
    const GameConfig& config = Cfg();
    Engine::TemplatePool& pool = scene().pool();
    const Vector3 end = PositionOf(lastNPCGroupEndPoint);
    // Both counters count traffic groups, not barriers. With thresholds of 10 and 5, the first
    // barrier needs ten groups since the start, and each later one needs five more after the
    // barrier before it.
    const bool barrierPossible =
        numberOfSpawnedVehicleGroupsSinceStart >= config.numberOfSpawnedVehiclesNeededToStartPoliceBarrier &&
        numberOfSpawnedVehicleGroupsSinceLastPoliceBarrier >=
            config.numberOfSpawnedVehiclesNeededToSpawnNextPoliceBarrier;
    // The random value is drawn only once a barrier is possible. With a chance of 0.3, a draw of
    // 0.25 places one and a draw of 0.4 does not.
    if (barrierPossible && Engine::Random::Value() <= config.policeBarrierSpawnChance) {
        if (SceneObject* barrierTemplate = PickTemplate(currentPoliceBarriers)) {
            // Forward is -x, so subtracting leaves a gap before the barrier: an end at -200 and a
            // distance of 50 put it at -250.
            const Vector3 at(end.x - config.policeBarrierSpawnDistance, end.y, end.z);
            SceneObject& barrier = pool.Spawn(*barrierTemplate, at, Engine::IdentityRotation());
            barrier.SetParent(spawnedPoliceBarriers.Get(), true);
            numberOfSpawnedVehicleGroupsSinceLastPoliceBarrier = 0;
            SceneObject* barrierEnd = barrier.FindChild("EndPoint");
            // Without an "EndPoint" child the barrier's root serves, and the next group is placed
            // at the barrier's own position.
            lastNPCGroupEndPoint = barrierEnd ? barrierEnd : &barrier;
            AddGroupToList(barrier);
            return;
        }
        // A level without barrier templates places traffic instead.
    }
    SceneObject* groupTemplate = PickTemplate(NPCVehicles);
    if (!groupTemplate) {
        Console::Error(
            "RacingCoreGame: the difficulty level has no traffic-group templates; no traffic is placed");
        // The end point and the counters are untouched, so a later call tries again at the same
        // place.
        return;
    }
    SceneObject& group = pool.Spawn(*groupTemplate, end, Engine::IdentityRotation());
    group.SetParent(spawnedNPCVehicles.Get(), true);
    ChangeVisuals(group);
    // Saturating keeps a very long run from wrapping the counter to a negative value, which would
    // rule out barriers.
    numberOfSpawnedVehicleGroupsSinceStart = Common::SaturatingAdd(numberOfSpawnedVehicleGroupsSinceStart, 1);
    numberOfSpawnedVehicleGroupsSinceLastPoliceBarrier =
        Common::SaturatingAdd(numberOfSpawnedVehicleGroupsSinceLastPoliceBarrier, 1);
    SceneObject* groupEnd = group.FindChild("EndPoint");
    lastNPCGroupEndPoint = groupEnd ? groupEnd : &group;
    AddGroupToList(group);
}

// Each child of the group except "EndPoint" is a slot that receives one randomly drawn car model.
void RacingCoreGame::ChangeVisuals(SceneObject& vehicleGroup) {
    Engine::TemplatePool& pool = scene().pool();
    for (int i = 0; i < vehicleGroup.ChildCount(); ++i) {
        SceneObject* slot = vehicleGroup.GetChild(i);
        if (slot->name() == "EndPoint") continue;
        const Vector3 position = slot->transform().position();
        const Engine::Quaternion rotation = slot->transform().localRotation();
        SceneObject* visualTemplate = PickTemplate(vehicleVisuals);
        // The remaining slots stay empty, which RemoveVisuals allows for.
        if (!visualTemplate) return;
        SceneObject& carVisual = pool.Spawn(*visualTemplate, position, Engine::IdentityRotation());
        carVisual.SetParent(slot, true);
        // Set after SetParent, because a local rotation is relative to the parent.
        carVisual.transform().SetLocalRotation(rotation);
    }
}

// Undoes ChangeVisuals by taking the first child of each slot as its visual; empty slots are
// skipped.
void RacingCoreGame::RemoveVisuals(SceneObject& vehicleGroup) {
    for (int i = 0; i < vehicleGroup.ChildCount(); ++i) {
        SceneObject* slot = vehicleGroup.GetChild(i);
        if (slot->name() == "EndPoint" || slot->ChildCount() == 0) continue;
        DespawnVisual(*slot->GetChild(0));
        // The visual has left the slot, so the slot keeps its index; nothing shifts.
    }
}

// Moving the visual out of its slot leaves the slot free, so a model added later becomes child 0
// again.
void RacingCoreGame::DespawnVisual(SceneObject& carVisual) {
    scene().pool().Despawn(carVisual);
    carVisual.SetParent(spawnedVehicleVisuals.Get(), true);
}

void RacingCoreGame::DespawnNPCGroup(SceneObject& group) {
    // The visuals must leave before the group does; as its children they would otherwise go away
    // with it.
    RemoveVisuals(group);
    scene().pool().Despawn(group);
    RemoveGroupFromList(group);
}

// Barriers get no visuals from SpawnNPCGroup, so there are none to remove.
void RacingCoreGame::DespawnPoliceBarrier(SceneObject& group) {
    scene().pool().Despawn(group);
    RemoveGroupFromList(group);
}

// The newest group goes to the front, which keeps the list ordered from the farthest group to the
// nearest. SlowDownVehiclesBehind depends on this order.
void RacingCoreGame::AddGroupToList(SceneObject& group) {
    spawnedVehicleGroups.insert(spawnedVehicleGroups.begin(), Engine::Ref<SceneObject>(group));
}

void RacingCoreGame::RemoveGroupFromList(const SceneObject& group) {
    const auto found =
        std::find_if(spawnedVehicleGroups.begin(), spawnedVehicleGroups.end(),
                     [&](const Engine::Ref<SceneObject>& entry) { return entry.Get() == &group; });
    if (found != spawnedVehicleGroups.end()) spawnedVehicleGroups.erase(found);
}

// Stops the group and everything placed before it: the traffic between it and the car.
void RacingCoreGame::SlowDownVehiclesBehind(SceneObject& group) {
    // With the list C, B, A and B given, B and A stop while C drives on. A group that is not
    // listed gives the end of the list, and nothing is stopped.
    const auto found =
        std::find_if(spawnedVehicleGroups.begin(), spawnedVehicleGroups.end(),
                     [&](const Engine::Ref<SceneObject>& entry) { return entry.Get() == &group; });
    for (auto it = found; it != spawnedVehicleGroups.end(); ++it) {
        SceneObject* entry = it->Get();
        // Barriers share this list, so entries without an NPCVehicle are passed over, as are
        // references whose object is gone.
        if (!entry || !entry->GetComponent<NPCVehicle>()) continue;
        Console::Info(Joined("Slowing Down The Group: ", entry->name()));
        if (Engine::Rigidbody* body = entry->GetComponent<Engine::Rigidbody>())
            body->velocity = Vector3(0.0f);
    }
}

}  // namespace Vantorel::RacingPrototype
