/*
 * Fills a scene with a road, four cars, a row of coins, a camera and a canvas of buttons and other
 * elements. Solid things go through Shape, which makes one object with a mesh under a parent;
 * interface elements go through Element, whose object then gets an image from Fill or a child text
 * from Label. These helpers return references to what they made, so the caller sets the remaining
 * fields itself. Travel runs toward negative x, y = 0 is the road surface and z is the sideways
 * direction, a convention that the cars, lanes and camera share.
 */
#include "desktop/DemoScene.h"

#include <algorithm>

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "core/Scene.h"
#include "render/Camera.h"
#include "render/Lamp.h"
#include "render/MeshRenderer.h"
#include "render/ParticleEffect.h"
#include "render/RoadMarkings.h"
#include "render/Spinner.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/LayoutGroup.h"
#include "ui/RectMask.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace Desktop {
namespace {

using Engine::MeshShape;
using Engine::Vector3;
using Engine::Vector4;

// Makes an object with one mesh. The position is relative to the parent, or to the scene when the
// parent is null. The size goes to the renderer and not to the object's transform, so the object
// itself gets no scale here.
Engine::MeshRenderer& Shape(Engine::Scene& scene, Engine::SceneObject* parent, const char* name,
                            MeshShape shape, Vector3 position, Vector3 size, Vector4 colour) {
    Engine::SceneObject& o = scene.CreateObject(name, parent);
    o.transform().SetLocalPosition(position);
    Engine::MeshRenderer& mesh = o.AddComponent<Engine::MeshRenderer>();
    mesh.shape = shape;
    mesh.size = size;
    mesh.color = colour;
    return mesh;
}

// A car as the game builds them: body, cabin, windows, wheels and lamps. It faces -x.
Engine::SceneObject& Car(Engine::Scene& scene, Vector3 at, Vector4 body, bool police = false) {
    Engine::SceneObject& car = scene.CreateObject(police ? "Police" : "Car");
    car.transform().SetLocalPosition(at);
    // Part positions are local to the car, so moving the car's object moves them all. Heights
    // count from the road: a wheel centre at 0.36 with a diameter of 0.72 puts the tyre's lowest
    // point at exactly 0.
    Shape(scene, &car, "Body", MeshShape::Box, {0, 0.62f, 0}, {4.2f, 0.72f, 1.9f}, body);
    Shape(scene, &car, "Cabin", MeshShape::Box, {0.35f, 1.25f, 0}, {2.1f, 0.6f, 1.66f}, body * 0.92f);
    const Vector4 glass{0.16f, 0.22f, 0.3f, 1};
    // The panes stand slightly proud of the cabin, or its faces would hide them. The cabin's front
    // face lies at 0.35 - 1.05 = -0.70, while the windscreen reaches from -0.75 to -0.69. One box
    // serves both side windows: it is 1.7 wide against the cabin's 1.66, so 0.02 shows on each
    // side.
    Shape(scene, &car, "Windscreen", MeshShape::Box, {-0.72f, 1.25f, 0}, {0.06f, 0.5f, 1.5f}, glass);
    Shape(scene, &car, "RearWindow", MeshShape::Box, {1.42f, 1.25f, 0}, {0.06f, 0.5f, 1.5f}, glass);
    Shape(scene, &car, "SideWindows", MeshShape::Box, {0.35f, 1.27f, 0}, {1.7f, 0.42f, 1.7f}, glass);
    for (float x : {-1.35f, 1.35f})
        for (float z : {-0.92f, 0.92f}) {
            Engine::MeshRenderer& wheel = Shape(scene, &car, "Wheel", MeshShape::Wheel, {x, 0.36f, z},
                                                {0.72f, 0.28f, 0.72f}, {0.75f, 0.75f, 0.78f, 1});
            // The wheel's thickness of 0.28 is given along y; the quarter turn about x lays it
            // along z, the direction of the axle.
            wheel.rotation = Engine::EulerDegrees(90, 0, 0);
        }
    // One Lamp component sits on the parent of both rear boxes. The boxes are centred at x = 2.11,
    // where the body ends at 2.1, so they stick out of the back of a car facing negative x.
    Engine::SceneObject& rear = scene.CreateObject("RearLights", &car);
    rear.AddComponent<Engine::Lamp>().color = {0.95f, 0.1f, 0.06f, 1};
    for (float z : {-0.7f, 0.7f})
        Shape(scene, &rear, "Lamp", MeshShape::Box, {2.11f, 0.75f, z}, {0.04f, 0.18f, 0.36f},
              {0.9f, 0.08f, 0.06f, 1});
    if (police) {
        Engine::SceneObject& bar = scene.CreateObject("LightBar", &car);
        bar.transform().SetLocalPosition({0.35f, 1.62f, 0});
        const Vector4 colours[2] = {{1, 0.1f, 0.08f, 1}, {0.12f, 0.35f, 1, 1}};
        // Index 0 is red at z = -0.35 with phase 0, index 1 is blue at z = 0.35 with phase 0.5.
        // The lens takes the same colour as its light, so change both through the table.
        for (int i = 0; i < 2; ++i) {
            Engine::SceneObject& lamp = scene.CreateObject("Lamp", &bar);
            lamp.transform().SetLocalPosition({0, 0, i == 0 ? -0.35f : 0.35f});
            Shape(scene, &lamp, "Lens", MeshShape::Box, {0, 0, 0}, {0.3f, 0.16f, 0.6f}, colours[i]);
            Engine::Lamp& light = lamp.AddComponent<Engine::Lamp>();
            light.color = colours[i];
            light.flashesPerSecond = 2.0f;
            light.phase = i * 0.5f;
            light.halo = 1.4f;
        }
    }
    return car;
}

// A UI element anchored to a point of its parent (fractions), `offset` canvas units from it.
Engine::SceneObject& Element(Engine::SceneObject& parent, const char* name, Engine::Vector2 anchor,
                             Engine::Vector2 offset, Engine::Vector2 size) {
    Engine::SceneObject& o = parent.scene().CreateObject(name, &parent);
    Engine::RectTransform& rect = o.AddComponent<Engine::RectTransform>();
    // With both anchors on one point the element does not stretch with its parent, and sizeDelta
    // is its whole size.
    rect.anchorMin = rect.anchorMax = anchor;
    rect.anchoredPosition = offset;
    rect.sizeDelta = size;
    return o;
}

// The text gets a child object of its own, so the parent stays free to carry an image, and the
// alignment works within the parent's whole rectangle.
Engine::Text& Label(Engine::SceneObject& parent, const std::string& text, float size, Vector4 colour,
                    Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter) {
    Engine::SceneObject& o = parent.scene().CreateObject("Label", &parent);
    o.AddComponent<Engine::RectTransform>().SetAnchors({0, 0}, {1, 1});
    // The anchors already span the parent from corner to corner; a zero sizeDelta adds nothing to
    // that span, so the text area matches the parent exactly.
    o.GetComponent<Engine::RectTransform>()->sizeDelta = {0, 0};
    Engine::Text& label = o.AddComponent<Engine::Text>();
    label.text = text;
    label.fontSize = size;
    label.color = colour;
    label.alignment = alignment;
    return label;
}

Engine::Image& Fill(Engine::SceneObject& o, Vector4 colour, const std::string& sprite = {}) {
    Engine::Image& image = o.AddComponent<Engine::Image>();
    image.color = colour;
    image.sprite = sprite;
    return image;
}

void BuildDemoUi(Engine::Scene& scene) {
    Engine::SceneObject& root = scene.CreateObject("DemoCanvas");
    Engine::Canvas& canvas = root.AddComponent<Engine::Canvas>();
    // Offsets and sizes below are in units of this 540 by 960 canvas, the same numbers as the
    // default window size.
    canvas.referenceResolution = {540, 960};
    canvas.matchWidthOrHeight = 0.5f;

    Engine::SceneObject& top = Element(root, "TopBar", {0.5f, 1.0f}, {0, -60}, {500, 84});
    Fill(top, {0.1f, 0.12f, 0.2f, 0.72f});
    Fill(Element(top, "CoinIcon", {0, 0.5f}, {44, 0}, {48, 48}), {1, 1, 1, 1}, "coin");
    Label(Element(top, "Coins", {0, 0.5f}, {150, 0}, {150, 60}), "1250", 34, {1, 1, 1, 1},
          Engine::TextAnchor::MiddleLeft);
    Label(Element(top, "Score", {1, 0.5f}, {-110, 0}, {200, 60}), "SCORE 4821", 26, {1, 0.85f, 0.3f, 1});

    Engine::SceneObject& fuel = Element(root, "Boost", {0.5f, 1.0f}, {0, -126}, {300, 16});
    Fill(fuel, {0, 0, 0, 0.35f});
    Engine::Image& bar =
        Fill(Element(fuel, "BoostFill", {0.5f, 0.5f}, {0, 0}, {300, 16}), {0.3f, 0.85f, 0.4f, 1});
    // The green bar is as large as its dark track; filling 0.65 of it leaves 35 percent of the
    // track in view.
    bar.fillAmount = 0.65f;

    Engine::SceneObject& play = Element(root, "PlayButton", {0.5f, 0.0f}, {0, 190}, {300, 96});
    Fill(play, {0.98f, 0.55f, 0.12f, 1});
    // The demo's sound: an engine hum that rises a step on every press of PLAY, with a coin chime.
    Engine::AudioSource& engine = scene.CreateObject("EngineSound").AddComponent<Engine::AudioSource>();
    engine.clip = Engine::AudioClip::Make("engine_loop", 2.0f);
    engine.loop = true;
    engine.playOnEnable = true;
    auto coin = Engine::AudioClip::Make("coin_collect", 0.35f);
    Engine::Ref<Engine::AudioSource> engineRef(engine);
    // The listener outlives this function, so it holds the clip and a reference object by value,
    // and it checks the reference because the sound's object may be gone by the time of a press.
    // The pitch stops at 2.5: from 1, for example, six presses reach it and further ones only play
    // the chime.
    play.AddComponent<Engine::Button>().onClick.AddListener([engineRef, coin] {
        if (!engineRef) return;
        engineRef->pitch = std::min(engineRef->pitch + 0.25f, 2.5f);
        engineRef->PlayOneShot(coin);
    });
    Label(play, "PLAY", 44, {1, 1, 1, 1});

    const char* icons[] = {"settings", "leaderboard", "car", "gift", "music", "sound_off"};
    for (int i = 0; i < 6; ++i) {
        // Centres run from -200 to 200 in steps of 80, which leaves 16 units between buttons 64
        // wide. The icon's name also names the button, which is how an input script can click it.
        // The loop's bound of 6 must follow the length of the array.
        Engine::SceneObject& b = Element(root, icons[i], {0.5f, 0.0f}, {-200.0f + 80.0f * i, 80}, {64, 64});
        Fill(b, {0.16f, 0.45f, 0.85f, 1});
        b.AddComponent<Engine::Button>();
        Fill(Element(b, "Icon", {0.5f, 0.5f}, {0, 0}, {40, 40}), {1, 1, 1, 1}, icons[i]);
    }

    Engine::SceneObject& name = Element(root, "NameInput", {0.5f, 0.0f}, {-60, 290}, {300, 56});
    Fill(name, {1, 1, 1, 0.92f});
    Engine::InputField& field = name.AddComponent<Engine::InputField>();
    Engine::Text& typed = Label(name, "", 26, {0.15f, 0.15f, 0.2f, 1}, Engine::TextAnchor::MiddleLeft);
    // The field is given its label before its text, and the text is set without notifying, so
    // building the scene does not count as typing.
    field.textComponent = typed;
    field.SetTextWithoutNotify("Driver");

    Engine::SceneObject& toggle = Element(root, "SfxToggle", {0.5f, 0.0f}, {160, 290}, {110, 56});
    Fill(toggle, {0.2f, 0.7f, 0.35f, 1});
    Engine::Toggle& sfx = toggle.AddComponent<Engine::Toggle>();
    Engine::Image& check =
        Fill(Element(toggle, "Check", {0.5f, 0.5f}, {0, 0}, {36, 36}), {1, 1, 1, 1}, "check");
    sfx.graphic = check;
    sfx.SetIsOnWithoutNotify(true);

    // A scroll view of pickups.
    Engine::SceneObject& view = Element(root, "Shop", {0.5f, 1.0f}, {0, -215}, {500, 110});
    Fill(view, {0, 0, 0, 0.3f});
    view.AddComponent<Engine::RectMask>();
    Engine::ScrollRect& scroll = view.AddComponent<Engine::ScrollRect>();
    scroll.vertical = false;
    Engine::SceneObject& content = Element(view, "Content", {0, 0}, {0, 0}, {0, 110});
    // The content hangs on the view's left edge with its pivot there too, so a row wider than the
    // view extends to the right. Eight cells of 90, seven gaps of 10 and 20 of padding make 810
    // units against a view of 500, which leaves 310 to scroll.
    Engine::RectTransform& contentRect = *content.GetComponent<Engine::RectTransform>();
    contentRect.SetAnchors({0, 0}, {0, 1});
    contentRect.pivot = {0, 0.5f};
    auto& row = content.AddComponent<Engine::HorizontalLayoutGroup>();
    row.spacing = 10;
    row.padding = {10, 10, 10, 10};
    row.fitToChildren = true;
    row.childAlignment = Engine::TextAnchor::MiddleLeft;
    scroll.content = contentRect;
    const char* items[] = {"magnet", "double", "coin", "star", "trophy", "heart", "lock", "police"};
    for (const char* item : items) {
        // The zero offset is just a start: the layout group on the content places the cells.
        Engine::SceneObject& cell = Element(content, item, {0, 1}, {0, 0}, {90, 90});
        Fill(cell, {0.95f, 0.95f, 1, 0.9f});
        cell.AddComponent<Engine::Button>();
        Fill(Element(cell, "Icon", {0.5f, 0.5f}, {0, 0}, {60, 60}), {1, 1, 1, 1}, item);
    }
}

}  // namespace

void BuildDemoScene(Engine::Scene& scene) {
    Engine::SceneObject& camera = scene.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetLocalPosition({11.0f, 5.0f, 0.0f});
    // The yaw of -90 looks along negative x, the way the cars drive, from 11 units behind the
    // player. At a pitch of 13 degrees and a height of 5 the line of sight meets the road about
    // 21.7 units ahead, close to the first coin.
    camera.transform().SetLocalRotation(Engine::EulerDegrees(13.0f, -90.0f, 0.0f));
    Engine::Camera& view = camera.AddComponent<Engine::Camera>();
    view.fieldOfView = 62.0f;
    view.clearColor = {0.27f, 0.5f, 0.86f, 1};
    view.fog = true;
    view.fogColor = {0.8f, 0.87f, 0.95f, 1};
    // The road ends at x = -450, about 461 units from the camera. Full fog at 320 hides that end.
    view.fogStart = 40.0f;
    view.fogEnd = 320.0f;

    Shape(scene, nullptr, "Ground", MeshShape::Plane, {-200, -0.05f, 0}, {900, 1, 900},
          {0.36f, 0.55f, 0.3f, 1})
        .castShadows = false;
    for (int i = 0; i < 24; ++i) {
        // Pieces 20 long are centred at 20, 0, -20 and so on to -440, so neighbours meet without a
        // gap. Their tops lie at y = 0, a little above the ground plane at -0.05, which keeps the
        // two surfaces from coinciding.
        const float x = 20.0f - static_cast<float>(i) * 20.0f;
        Engine::MeshRenderer& road = Shape(scene, nullptr, "Road", MeshShape::Box, {x, -0.05f, 0},
                                           {20.0f, 0.1f, 11.6f}, {0.25f, 0.26f, 0.29f, 1});
        road.castShadows = false;
        road.material = Engine::MeshMaterial::Asphalt;
        // One piece carries the markings for the road. The lane centres are the z positions that
        // the cars below use, so both must change together.
        if (i == 0) road.object().AddComponent<Engine::RoadMarkings>().laneCentres = {-3.6f, 0.0f, 3.6f};
        for (float z : {-6.3f, 6.3f})
            Shape(scene, nullptr, "Barrier", MeshShape::Box, {x, 0.45f, z}, {19.6f, 0.5f, 0.3f},
                  {0.86f, 0.86f, 0.88f, 1});
    }
    Engine::SceneObject& player = Car(scene, {0, 0, 0}, {0.85f, 0.12f, 0.1f, 1});
    Car(scene, {-28, 0, -3.6f}, {0.2f, 0.45f, 0.9f, 1});
    Car(scene, {-52, 0, 3.6f}, {0.95f, 0.8f, 0.2f, 1});
    Car(scene, {7.5f, 0, 3.6f}, {0.95f, 0.95f, 0.97f, 1}, true);
    for (int i = 0; i < 6; ++i) {
        Engine::MeshRenderer& coin =
            Shape(scene, nullptr, "Coin", MeshShape::Cylinder, {-10.0f - i * 3.0f, 0.9f, 0},
                  {0.8f, 0.12f, 0.8f}, {1.0f, 0.8f, 0.15f, 1});
        // The quarter turns stand the flat cylinder on its rim.
        coin.rotation = Engine::EulerDegrees(90, 90, 0);
        coin.object().AddComponent<Engine::Spinner>();
    }
    // Speed lines ride on the player's car, in a colour of their own (tests find them by it).
    Engine::SceneObject& lines = scene.CreateObject("TopSpeedParticles", &player);
    lines.transform().SetLocalRotation(Engine::EulerDegrees(0, -90, 0));
    Engine::ParticleEffect& speed = lines.AddComponent<Engine::ParticleEffect>();
    speed.kind = Engine::ParticleKind::SpeedLines;
    speed.color = {0.75f, 1.0f, 1.0f, 1.0f};
    speed.looping = true;
    // At 60 a second and a life of half a second about 30 lines exist at a time, each travelling
    // 40 * 0.5 = 20 units.
    speed.rate = 60;
    speed.lifetime = 0.5f;
    speed.speed = 40;
    speed.size = 0.2f;

    BuildDemoUi(scene);
}

}  // namespace Desktop
