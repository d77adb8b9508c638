// The racing part of the scene: the run controller and everything it drives.
#include "scene/RacingScene.h"

#include "actors/AvatarCollision.h"
#include "actors/CoinGroup.h"
#include "actors/NPCVehicle.h"
#include "actors/PoliceBarrier.h"
#include "actors/PowerUp.h"
#include "actors/PowerUpAura.h"
#include "actors/SectorTriggers.h"
#include "actors/SpeedFeel.h"
#include "animation/Animator.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "core/Scene.h"
#include "hud/CoreGameScreen.h"
#include "hud/RunFeedback.h"
#include "physics/BoxCollider.h"
#include "physics/Rigidbody.h"
#include "render/BodyMotion.h"
#include "render/Camera.h"
#include "render/CameraBlend.h"
#include "render/CameraKick.h"
#include "render/MeshRenderer.h"
#include "render/ParticleEffect.h"
#include "run/RacingCoreGame.h"
#include "run/RunSounds.h"
#include "scene/RacingSceneBuild.h"
#include "ui/Button.h"

namespace Racing {

using Engine::Scene;
using Engine::SceneObject;
using Engine::Vector3;
using namespace Build;
using Racing::RacingCoreGame;

namespace {

constexpr float kCarStartX = 0.0f;
constexpr float kFirstSectorX = 30.0f;    // the car starts 30 units into the older start sector
constexpr float kFirstTrafficX = -45.0f;  // traffic starts this far ahead of the car

// Gives each animator a child object of its own, so that lane change, acceleration and moving keep
// separate states and can overlap, such as a lane change while speeding up.
Engine::Animator& AnimatorObject(Scene& scene, const std::string& name, SceneObject& parent) {
    SceneObject& object = scene.CreateObject(name, &parent);
    return object.AddComponent<Engine::Animator>();
}

// Only prepares the source on a child of its parent; nothing here starts it. Pitch 1 and volume
// 0.6 are starting values shared by both engine sounds.
Engine::AudioSource& EngineSource(Scene& scene, const std::string& name, SceneObject& parent,
                                  const std::string& clip, float length, bool loop) {
    SceneObject& object = scene.CreateObject(name, &parent);
    auto& source = object.AddComponent<Engine::AudioSource>();
    source.clip = Engine::AudioClip::Make(clip, length);
    source.loop = loop;
    source.pitch = 1.0f;
    source.volume = 0.6f;
    return source;
}

// The player's car: body, collider tagged "Player", crash handler, engine sources, animators,
// the visual root and the magnet's trigger volume (off until a magnet runs).
SceneObject& BuildCar(Scene& scene, RacingCoreGame& game) {
    SceneObject& car = scene.CreateObject("PlayerCar");
    car.SetTag("Player");
    car.transform().SetPosition({kCarStartX, 0.0f, kLaneZ[0]});
    auto& body = car.AddComponent<Engine::Rigidbody>();
    body.useGravity = true;
    body.mass = 1.0f;
    // Only movement along x, the driving direction, is left to the physics. With y frozen, gravity
    // can't pull the car down, and a hit can't push it out of its lane or turn it.
    body.constraints = Engine::RigidbodyConstraints::FreezePositionY |
                       Engine::RigidbodyConstraints::FreezePositionZ |
                       Engine::RigidbodyConstraints::FreezeRotation;
    auto& box = car.AddComponent<Engine::BoxCollider>();
    // The centre is at 0.7 + 0.15 = 0.85, so the box reaches from 0.15 to 1.55 above the road and
    // its underside stays clear of the ground.
    box.center = {0.0f, kCarHeight * 0.5f + 0.15f, 0.0f};
    box.size = {kCarLength, kCarHeight, kCarWidth};
    auto& collision = car.AddComponent<Racing::AvatarCollision>();
    collision.coreGame = game;

    SceneObject& visual = scene.CreateObject("Visual", &car);
    SceneObject& magnetTrigger = scene.CreateObject("MagnetTrigger", &car);
    auto& reach = magnetTrigger.AddComponent<Engine::BoxCollider>();
    reach.isTrigger = true;
    // Forward is -x, so the box reaches 12 units ahead of the car and 4 behind it. Its width is
    // 3.5 * 3 + 5 = 15.5, or 7.75 to each side; from lane 0 at z 3.5 it ends at -4.25, just past
    // the centre of the far lane at -3.5.
    reach.center = {-4.0f, 1.0f, 0.0f};
    reach.size = {16.0f, 3.0f, kLaneWidth * kLaneCount + 5.0f};  // every lane, from any lane
    magnetTrigger.SetActive(false);

    auto& laneChange = AnimatorObject(scene, "LaneChangeAnimator", car);
    // Trigger and state share one name here, while the two animators below use different ones: the
    // trigger "Accelerate" leads to the state "Accelerating". The poses further down look for the
    // state names, so a renamed state has to be changed in both places.
    for (const char* trigger : {"MoveToLeft", "MoveToRight", "MoveToLeftDouble", "MoveToRightDouble"})
        laneChange.AddTransition(std::string(Engine::Animator::kAnyState), trigger, trigger);
    auto& acceleration = AnimatorObject(scene, "AccelerationAnimator", car);
    acceleration.AddTransition(std::string(Engine::Animator::kAnyState), "Accelerate", "Accelerating");
    acceleration.AddTransition(std::string(Engine::Animator::kAnyState), "Decelerate", "Decelerating");
    auto& moving = AnimatorObject(scene, "MovingAnimator", car);
    moving.AddTransition(std::string(Engine::Animator::kAnyState), "Move", "Moving");
    moving.AddTransition(std::string(Engine::Animator::kAnyState), "Stop", "Idle");

    // How the body moves on its springs in the picture: a lean into each lane change (further
    // for a double change), a squat when it speeds up, a dip when it slows, a hum while it
    // drives. The lean tilts the roof towards the side the car moves to.
    auto& motion = visual.AddComponent<Engine::BodyMotion>();
    // Left poses use +7 and right poses -7. A double change differs from the single one only in
    // its fifth value, 0.7 against 0.45.
    motion.AddStatePose({laneChange, "MoveToLeft", 7.0f, 0.0f, 0.45f, false});
    motion.AddStatePose({laneChange, "MoveToLeftDouble", 7.0f, 0.0f, 0.7f, false});
    motion.AddStatePose({laneChange, "MoveToRight", -7.0f, 0.0f, 0.45f, false});
    motion.AddStatePose({laneChange, "MoveToRightDouble", -7.0f, 0.0f, 0.7f, false});
    motion.AddStatePose({acceleration, "Accelerating", 0.0f, 3.0f, 0.5f, false});
    motion.AddStatePose({acceleration, "Decelerating", 0.0f, -3.0f, 0.45f, false});
    motion.AddStatePose({moving, "Moving", 0.0f, 0.0f, 0.0f, true});

    // The aura and camera builders read parts.avatar, so this has to be filled before they run.
    game.parts.avatar = car;
    game.parts.avatarRigidbody = body;
    game.parts.avatarCollision = collision;
    game.parts.visual = visual;
    // The same object as parts.visual, so both names lead to one root under the car.
    game.currentAvatarVisualRoot = visual;
    game.parts.laneChangingAnimator = laneChange;
    game.parts.acceleratingAnimator = acceleration;
    game.parts.movingAnimator = moving;
    game.parts.carEngineStartup = EngineSource(scene, "EngineStartup", car, "engine_start", 1.2f, false);
    game.parts.carEngineLoop = EngineSource(scene, "EngineLoop", car, "engine_loop", 2.0f, true);
    return magnetTrigger;
}

// The glow of a running power-up around the car: a ring of light on the road in the power-up's
// colour (the doubler's a little wider, so both read when both run) and a burst of particles
// in that colour when it starts.
void BuildPowerUpAura(Scene& scene, SceneObject& car, Racing::PowerUp& magnet, Racing::PowerUp& doubler) {
    SceneObject& auraObject = scene.CreateObject("PowerUpAura", &car);
    auto& aura = auraObject.AddComponent<Racing::PowerUpAura>();
    struct Look {
        const char* name;
        Racing::PowerUp* powerUp;
        Engine::Vector4 colour;
        float diameter;
    };
    // Rows are matched to aura.rings by index, and the array is sized by kRings. Raising kRings
    // without adding a row would leave a zeroed entry whose null powerUp is dereferenced in the
    // loop.
    const Look looks[Racing::PowerUpAura::kRings] = {
        {"MagnetAura", &magnet, {1.0f, 0.3f, 0.28f, 0.55f}, 5.6f},
        {"DoubleAura", &doubler, {0.72f, 0.42f, 1.0f, 0.5f}, 6.6f},
    };
    for (std::size_t i = 0; i < aura.rings.size(); ++i) {
        const Look& look = looks[i];
        Racing::PowerUpAura::Ring& ring = aura.rings[i];
        ring.powerUp = *look.powerUp;
        // The alpha of the look is kept apart from the material colour as the ring's base value,
        // 0.55 for the magnet and 0.5 for the doubler.
        ring.baseAlpha = look.colour.w;
        // Each ring sits 0.01 higher than the one before, at 0.03 and then 0.04, so that their
        // flat tops don't share a plane when both show. The depth is 0.72 of the diameter, which
        // makes the ring an oval: 5.6 wide gives about 4.03.
        SceneObject& ringObject =
            Shape(scene, look.name, &auraObject, {0.0f, 0.03f + 0.01f * static_cast<float>(i), 0.0f},
                  {look.diameter, 0.02f, look.diameter * 0.72f}, look.colour,
                  static_cast<int>(Engine::MeshShape::Cylinder));
        // Relies on Shape having put a MeshRenderer on the object, as the pointer is dereferenced
        // without a test.
        auto& glow = *ringObject.GetComponent<Engine::MeshRenderer>();
        glow.material = Engine::MeshMaterial::Glow;
        glow.castShadows = false;
        glow.receiveShadows = false;
        ring.ring = ringObject;
        ring.glow = glow;
        SceneObject& burstObject = scene.CreateObject(std::string(look.name) + "Burst", &auraObject);
        burstObject.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
        auto& burst = burstObject.AddComponent<Engine::ParticleEffect>();
        burst.kind = Engine::ParticleKind::Sparks;
        burst.color = {look.colour.x, look.colour.y, look.colour.z, 1.0f};
        // With a rate of 0 the sparks come only from the burst of 40, and since playOnEnable is
        // off, showing the object doesn't fire it; it has to be started explicitly through
        // ring.burst.
        burst.burstCount = 40;
        burst.rate = 0.0f;
        burst.duration = 0.3f;
        burst.lifetime = 0.7f;
        burst.speed = 7.0f;
        burst.size = 0.35f;
        burst.playOnEnable = false;
        ring.burst = burst;
    }
}

// The police car, tagged "Police", waiting behind the car's start lane.
void BuildPolice(Scene& scene, RacingCoreGame& game) {
    SceneObject& police = scene.CreateObject("PoliceCar");
    police.SetTag("Police");
    // The car drives towards -x, so +20 puts the police 20 units behind it in the same lane.
    police.transform().SetPosition({kCarStartX + 20.0f, 0.0f, kLaneZ[0]});
    auto& body = police.AddComponent<Engine::Rigidbody>();
    body.useGravity = false;
    body.mass = 1.0f;
    // Unlike on the player's car, z is left free here, so the physics can also move the police
    // sideways. Height stays fixed by the frozen y, with gravity off.
    body.constraints =
        Engine::RigidbodyConstraints::FreezePositionY | Engine::RigidbodyConstraints::FreezeRotation;
    auto& box = police.AddComponent<Engine::BoxCollider>();
    box.center = {0.0f, kCarHeight * 0.5f + 0.15f, 0.0f};
    box.size = {kCarLength, kCarHeight, kCarWidth};
    police.AddComponent<Racing::PoliceCollision>().coreGame = game;
    PoliceCarModel(scene, police);
    police.AddComponent<Engine::BodyMotion>().pivot = {0.0f, 0.6f, 0.0f};
    game.parts.policeVehicle = police;
}

// Needs parts.avatar from BuildCar, because the speed lines are attached to the car. The blend is
// returned so that the caller can add the heads-up display to its race views once that exists.
Engine::CameraBlend& BuildCamera(Scene& scene, RacingCoreGame& game) {
    SceneObject& rig = scene.CreateObject("CameraRig");
    rig.transform().SetPosition({kCarStartX, 0.0f, kLaneZ[0]});
    SceneObject& cameraObject = scene.CreateObject("MainCamera", &rig);
    cameraObject.SetTag("MainCamera");
    // Local to the rig: 9 units behind the car's start and 4.2 up, with the yaw of -90 turning the
    // view along -x, down the road.
    cameraObject.transform().SetLocalPosition({9.0f, 4.2f, 0.0f});
    cameraObject.transform().SetLocalRotation(Engine::EulerDegrees(14.0f, -90.0f, 0.0f));
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    camera.fieldOfView = 60.0f;
    camera.farClip = 400.0f;
    camera.clearColor = {0.55f, 0.75f, 0.95f, 1.0f};
    camera.fog = true;
    camera.fogColor = {0.7f, 0.8f, 0.92f, 1.0f};
    camera.fogStart = 70.0f;
    // The fog is complete at 160, well before the far clip at 400, so distant road fades out and
    // isn't cut off visibly.
    camera.fogEnd = 160.0f;
    // Away from a run (and its fail window, added with it) the picture shows the road from higher
    // up and further back; it blends down to the chase view when a run starts and back at the
    // menu.
    auto& blend = cameraObject.AddComponent<Engine::CameraBlend>();
    blend.menuPosition = {15.0f, 8.5f, -1.5f};
    blend.menuRotation = Engine::EulerDegrees(22.0f, -95.0f, 0.0f);
    // This list holds only the run at first; BuildRacingScene appends the display later, so
    // assigning the list again after that would lose an entry.
    blend.raceViews = {Engine::Ref<Engine::Component>(game)};
    game.parts.mainCamera = camera;
    // Each shift up is felt: the view widens and pulls back a little, and from the third gear
    // on speed lines rush past the car (lighter than the top step's own).
    auto& kick = cameraObject.AddComponent<Engine::CameraKick>();
    // A child of the car, so the lines travel with it. They start inactive, and SpeedFeel is given
    // the object, not just the effect, so it can switch the whole thing.
    SceneObject& lines = scene.CreateObject("SpeedLines", game.parts.avatar.Get());
    auto& streaks = lines.AddComponent<Engine::ParticleEffect>();
    streaks.kind = Engine::ParticleKind::SpeedLines;
    streaks.looping = true;
    streaks.rate = 36.0f;
    lines.SetActive(false);
    auto& feel = cameraObject.AddComponent<Racing::SpeedFeel>();
    feel.coreGame = game;
    feel.kick = kick;
    feel.speedLines = lines;
    return blend;
}

// Makes one marker per lane in lane order, so the index in the returned list is the lane number:
// "Lane0" stands at z 3.5, "Lane1" at 0 and "Lane2" at -3.5.
std::vector<Engine::Ref<SceneObject>> Markers(Scene& scene, const std::string& name) {
    SceneObject& root = scene.CreateObject(name);
    std::vector<Engine::Ref<SceneObject>> markers;
    for (int i = 0; i < kLaneCount; ++i) {
        SceneObject& marker = scene.CreateObject(name + std::to_string(i), &root);
        marker.transform().SetPosition({0.0f, 0.0f, kLaneZ[i]});
        markers.emplace_back(marker);
    }
    return markers;
}

// Makes an empty object at the top of the scene to collect spawned objects; without a position it
// stands at the origin.
SceneObject& Parent(Scene& scene, const std::string& name, const Vector3& position = Vector3(0.0f)) {
    SceneObject& parent = scene.CreateObject(name);
    parent.transform().SetPosition(position);
    return parent;
}

}  // namespace

namespace {

// The road's actors are handed the run on their templates, so every spawned copy knows it.
void HandRunToRoadTemplates(const RoadTemplates& road, RacingCoreGame& game) {
    // The lists are const, but their references lead to the shared templates, and those are what
    // gets changed. Empty references and objects without the expected component are skipped. A
    // template used by several difficulties is simply given the same run again.
    for (const Racing::Difficulty& level : road.difficulties) {
        for (const Engine::Ref<SceneObject>& group : level.vehicleGroup)
            if (auto* vehicle = group ? group->GetComponent<Racing::NPCVehicle>() : nullptr)
                vehicle->coreGame = game;
        for (const Engine::Ref<SceneObject>& barrier : level.policeBarriers)
            if (auto* police = barrier ? barrier->GetComponent<Racing::PoliceBarrier>() : nullptr)
                police->coreGame = game;
    }
    for (const Engine::Ref<SceneObject>& coins : road.coinGroups)
        if (auto* group = coins ? coins->GetComponent<Racing::CoinGroup>() : nullptr) group->coreGame = game;
    for (const Engine::Ref<SceneObject>& pickup : road.powerUps)
        if (auto* cleaner = pickup ? pickup->GetComponent<Racing::PowerUpCleaner>() : nullptr)
            cleaner->coreGameController = game;
}

}  // namespace

// The order of the steps matters: the car comes before the aura and the camera, which use it; the
// run is handed to the templates before anything is spawned from them; and the display comes
// before the indicators and the pause button that are taken from it.
RacingSceneParts BuildRacingScene(Scene& scene, SceneObject& hudCanvasRoot, TemplateRegistry& templates) {
    SceneObject& controller = scene.CreateObject("RacingCoreGame");
    controller.SetTag("CoreGame");
    auto& game = controller.AddComponent<RacingCoreGame>();
    // The road's actors raise what happens on the road; the run's verbs answer.
    game.ListenToTheRoad();
    SceneObject& powerUps = scene.CreateObject("PowerUps", &controller);
    auto& magnet = powerUps.AddComponent<Racing::Magnet>();
    auto& doubler = powerUps.AddComponent<Racing::Double>();
    game.parts.magnet = magnet;
    game.parts.doubleScore = doubler;
    doubler.coreGame = game;

    // BuildCar returns the trigger volume for the magnet and stores its other pieces in
    // game.parts, among them the avatar that the next line dereferences.
    magnet.magnetTrigger = BuildCar(scene, game);
    BuildPowerUpAura(scene, *game.parts.avatar, magnet, doubler);
    BuildPolice(scene, game);
    Engine::CameraBlend& cameraBlend = BuildCamera(scene, game);
    // The siren and the lane-change whoosh follow the run's state.
    SceneObject& cues = scene.CreateObject("RunSounds", &controller);
    auto& runSounds = cues.AddComponent<Racing::RunSounds>();
    runSounds.coreGame = game;
    auto& siren = cues.AddComponent<Engine::AudioSource>();
    siren.clip = Engine::AudioClip::Make("police_siren", 2.0f);
    siren.loop = true;
    // Siren and rumble both start at volume 0, so they stay silent, even when playing, until their
    // volume is raised.
    siren.volume = 0.0f;
    runSounds.siren = siren;
    // The engine's rumble (the engine's clip an octave down) and the whoosh of passing traffic.
    auto& rumble = scene.CreateObject("EngineRumble", &cues).AddComponent<Engine::AudioSource>();
    rumble.clip = Engine::AudioClip::Make("engine_loop", 2.0f);
    rumble.loop = true;
    rumble.pitch = 0.5f;
    rumble.volume = 0.0f;
    runSounds.rumble = rumble;
    // Passing and shift don't set loop, unlike siren and rumble, and they carry their full volume
    // from the start.
    auto& passing = scene.CreateObject("PassingTraffic", &cues).AddComponent<Engine::AudioSource>();
    passing.clip = Engine::AudioClip::Make("lane_whoosh", 0.35f);
    passing.volume = 0.8f;
    runSounds.passing = passing;
    auto& shift = scene.CreateObject("GearShift", &cues).AddComponent<Engine::AudioSource>();
    shift.clip = Engine::AudioClip::Make("gear_shift", 0.4f);
    shift.volume = 0.7f;
    runSounds.shift = shift;
    game.parts.lanes = Markers(scene, "Lane");
    game.parts.collectibleLanes = Markers(scene, "CollectibleLane");

    SceneObject& ground = scene.CreateObject("Ground");
    auto& groundBox = ground.AddComponent<Engine::BoxCollider>();
    // The top of the box is at -0.55 + 0.5 = -0.05, a little below the road's level of 0. Its
    // length of 300 equals two sectors of 150.
    groundBox.center = {0.0f, -0.55f, 0.0f};
    groundBox.size = {300.0f, 1.0f, 80.0f};
    game.parts.ground = ground;

    RoadTemplates road = BuildRoadTemplates(scene);
    // Has to run before any copy of these templates is spawned, since only the templates are
    // written to and copies made earlier would be left without the run.
    HandRunToRoadTemplates(road, game);
    game.parts.firstSector = road.startSector;
    game.parts.sectors = road.sectors;
    game.parts.vehicleVisuals = road.trafficVisuals;
    game.parts.difficulties = road.difficulties;
    game.parts.coinTemplates = road.coinGroups;
    game.parts.powerUps = road.powerUps;
    game.parts.collisionParticle = road.crashParticle;
    // Done on the template before the two Instantiate calls below, so that both start sectors
    // carry the run. A start sector without this trigger is accepted.
    if (auto* trigger = road.startSector->GetComponent<Racing::SectorStartTrigger>())
        trigger->SetCoreGame(game);

    SceneObject& sectors = Parent(scene, "SpawnedSectors");
    game.parts.spawnedSectors = sectors;
    // The older sector is placed at x 30 and the newer one at 30 - 150 = -120, exactly one sector
    // length further on in the driving direction, so they join without a gap. PlaceStartRoad takes
    // them in that order.
    SceneObject& older = scene.Instantiate(*road.startSector, {kFirstSectorX, 0.0f, 0.0f},
                                           Engine::IdentityRotation(), &sectors);
    SceneObject& newer = scene.Instantiate(*road.startSector, {kFirstSectorX - kSectorLength, 0.0f, 0.0f},
                                           Engine::IdentityRotation(), &sectors);
    // The only one of these parents away from the origin: its x of -45 marks where traffic begins,
    // ahead of the car.
    game.parts.spawnedNPCVehicles = Parent(scene, "SpawnedNPCVehicles", {kFirstTrafficX, 0.0f, 0.0f});
    game.PlaceStartRoad(older, newer);
    game.parts.spawnedCoins = Parent(scene, "SpawnedCoins");
    game.parts.spawnedPowerUps = Parent(scene, "SpawnedPowerUps");
    game.parts.spawnedPoliceBarriers = Parent(scene, "SpawnedPoliceBarriers");
    game.parts.spawnedVehicleVisuals = Parent(scene, "SpawnedVehicleVisuals");

    Racing::CoreGameScreen& hud = BuildHud(scene, hudCanvasRoot);
    // The run keeps the display in two places, here and in parts.hud; a replaced display has to be
    // set in both.
    game.coreGameScreen = &hud;
    game.parts.hud = &hud;
    cameraBlend.raceViews.emplace_back(hud);  // the chase view also while the crashed run waits
    if (auto* feedback = hud.object().GetComponent<Racing::RunFeedback>()) feedback->coreGame = game;
    // The indicators belong to the display, so the power-ups created at the start can only be
    // given them now.
    magnet.cooldownIndicator = hud.magnetIndicator;
    doubler.cooldownIndicator = hud.doubleIndicator;
    // A display without a pause button is accepted and just leaves pausing from there unbound. The
    // cast makes the object's type match the class that the bound method is named from.
    if (Engine::Button* pause = hud.pauseButton.Get())
        pause->onClick.Bind(static_cast<Framework::CoreGame&>(game), &Framework::CoreGame::RequestPause);

    BuildAvatarVisuals(scene, templates);
    // Plain pointers to objects that live in the scene: the caller doesn't own them and must not
    // use them after the scene has removed them.
    return RacingSceneParts{&game, &hud, &cameraBlend, &runSounds};
}

}  // namespace Racing
