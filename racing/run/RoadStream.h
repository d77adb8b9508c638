#pragma once
#include <array>
#include <vector>

#include "core/Math.h"
#include "core/Ref.h"
#include "core/SceneObject.h"

namespace Racing {

class RacingCoreGame;

// The road is streamed: three sectors live at a time (behind, under and ahead of the car), and
// a queue of traffic groups and police barriers ahead of the car, each attached at the end point
// of the one before. The difficulty level, stepping up and down with the score, chooses the
// traffic and barrier templates.
class RoadStream {
public:
    // The run points a new component at itself (again after a copy).
    void SetOwner(RacingCoreGame& run) { run_ = &run; }

    // What the tools read.
    // Traffic groups and police barriers on the road, newest (furthest ahead) first.
    const std::vector<Engine::Ref<Engine::SceneObject>>& Groups() const { return groups_; }
    int DifficultyLevel() const { return difficultyIndex_; }
    bool IsDifficultyIncreasing() const { return isDifficultyIncreasing_; }
    int LastDifficultyChangeScore() const { return lastDifficultyChangeScore_; }
    // The traffic-group templates of the current level.
    const std::vector<Engine::Ref<Engine::SceneObject>>& LevelGroups() const { return levelGroups_; }
    // The sectors on the road, newest first (the third is the oldest, or none).
    const Engine::SceneObject* Sector(int index) const;
    const Engine::SceneObject* SectorEndPoint() const { return lastSectorEndPoint_.Get(); }
    const Engine::SceneObject* TrafficEndPoint() const { return lastTrafficEndPoint_.Get(); }

    // The two start sectors the scene placed (the newer one ahead) and the traffic's first
    // attach point (none: traffic starts at the origin).
    void StartFrom(Engine::SceneObject& older, Engine::SceneObject& newer, Engine::SceneObject* trafficStart);
    // Preparation: the barrier counter ready for a first barrier, the first level, where a
    // restart rebuilds the road.
    void Prepare();
    void SpawnNewSector();
    void SpawnNPCGroup();
    void SpawnFirstVehicles();
    // A traffic group of the given template attached at the point (what SpawnNPCGroup does with
    // the level's own templates).
    Engine::SceneObject& PlaceTrafficGroup(Engine::SceneObject& groupTemplate,
                                           Engine::SceneObject& attachPoint);
    void DespawnVisual(Engine::SceneObject& carVisual);
    void DespawnNPCGroup(Engine::SceneObject& group);
    void DespawnPoliceBarrier(Engine::SceneObject& group);
    // Stops the group and everything placed before it: the traffic between it and the car.
    void SlowDownVehiclesBehind(Engine::SceneObject& group);
    // Car visuals fitted into a group's slots, and back to the pool.
    void ChangeVisuals(Engine::SceneObject& vehicleGroup);
    void RemoveVisuals(Engine::SceneObject& vehicleGroup);
    // One score step was made: the level may change.
    void AdjustDifficulty(int score);
    // The first level, rising, counted from a score of zero.
    void RestartDifficulty();
    // The restart: the start sectors rebuilt, traffic placed again from its first attach point.
    void RespawnFirstSectors();
    void ResetTraffic();

private:
    Engine::SceneObject& PlaceGroupAt(Engine::SceneObject& groupTemplate, const Engine::Vector3& at);
    void SaveSector(Engine::SceneObject& newSector);
    void AddGroupToList(Engine::SceneObject& group);
    void RemoveGroupFromList(const Engine::SceneObject& group);
    void GiveStartTriggerTheRun(Engine::SceneObject& sector);
    void SelectDifficulty(int index);

    RacingCoreGame* run_ = nullptr;
    // Newest sector at index 0.
    std::array<Engine::Ref<Engine::SceneObject>, 3> lastThreeSectors_;
    Engine::Ref<Engine::SceneObject> lastSectorEndPoint_;
    Engine::Vector3 firstSectorStartPosition_{0.0f};
    Engine::Ref<Engine::SceneObject> lastTrafficEndPoint_;
    std::vector<Engine::Ref<Engine::SceneObject>> groups_;
    std::vector<Engine::Ref<Engine::SceneObject>> levelGroups_;
    std::vector<Engine::Ref<Engine::SceneObject>> levelBarriers_;
    int groupsSinceStart_ = 0;
    int groupsSinceLastBarrier_ = 0;
    int difficultyIndex_ = 0;
    bool isDifficultyIncreasing_ = true;
    int lastDifficultyChangeScore_ = 0;
};

}  // namespace Racing
