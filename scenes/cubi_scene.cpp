#include "scenes/cubi_scene.h"

#include <glm/gtc/quaternion.hpp>

#include "content/orv_load_level.h"
#include "effects/camera_movement.h"
#include "effects/click_to_move_rts.h"
#include "effects/cube_draw.h"
#include "effects/cube_pooler.h"
#include "effects/cube_spawner.h"
#include "effects/cursor_texture.h"
#include "effects/destroy_on_contact.h"
#include "effects/hover_change_material.h"
#include "effects/mouse_click_animation.h"
#include "effects/new_behaviour_script.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/ui/ui_raycaster.h"
#include "scenes/effect_pieces.h"
#include "scenes/portrait.h"
#include "scenes/roll_with_keys.h"
#include "scenes/ui_build.h"
#include "world/build_list.h"

namespace cc {

using namespace build;

namespace {

constexpr float kYard = 18.0f;  // the walled yard's side

Node& wall(Engine& e, Node& parent, const char* name, glm::vec3 at, glm::vec3 size, const Material& m) {
  Node& n = e.createNode(name, &parent);
  n.transform.position = at;
  n.add<MeshRenderer>(meshes::box(size), m);
  n.add<Collider>(Collider::box(size));
  return n;
}

// A trigger box marked as a spawn area, hidden once the scene starts.
Node& spawnArea(Engine& e, const char* name, glm::vec3 at, glm::vec3 size) {
  Node& n = e.createNode(name);
  n.transform.position = at;
  n.add<Collider>(Collider::box(size)).isTrigger = true;
  n.add<CubeDraw>().disableOnStart = true;
  return n;
}

void yard(Engine& e) {
  const Material floor = makeMaterial({0.78f, 0.80f, 0.84f, 1});
  const Material stone = makeMaterial({0.45f, 0.48f, 0.56f, 1});
  Node& ground = e.createNode("Pavimento");
  ground.tag = "Ground";
  ground.add<MeshRenderer>(meshes::plane({60, 60}, 6), floor).castShadows = false;
  ground.add<Collider>(Collider::plane());
  Node& walls = e.createNode("Muri");
  const float h = 2.2f, half = kYard / 2;
  wall(e, walls, "Nord", {0, h / 2, -half}, {kYard + 1, h, 1}, stone);
  wall(e, walls, "Sud", {0, h / 2, half}, {kYard + 1, h, 1}, stone);
  wall(e, walls, "Est", {half, h / 2, 0}, {1, h, kYard - 1}, stone);
  wall(e, walls, "Ovest", {-half, h / 2, 0}, {1, h, kYard - 1}, stone);
}

void fountain(Engine& e) {
  Node& templ = launchedCube(e, "Cubo", 0.45f, makeMaterial({1.0f, 0.76f, 0.18f, 1}));
  templ.add<DestroyOnInteraction>();  // swallowed by the ball
  Node& area = spawnArea(e, "AreaFontana", {-2.5f, 3.5f, 0}, {4, 1, 4});
  auto& spawner = e.createNode("Fontana").add<CubeSpawner>();
  spawner.cubeTemplate = templ;
  spawner.cubeDraw = area;
  spawner.numberOfObjects = 80;
  spawner.upForce = 11;
  spawner.sideForce = 3;
}

void pantry(Engine& e) {
  Node& templ = launchedCube(e, "CuboBlu", 0.4f, makeMaterial({0.25f, 0.52f, 0.95f, 1}));
  templ.tag = "Selectable";  // swallowed by the pad
  Node& area = spawnArea(e, "AreaDispensa", {5.5f, 6, 4.5f}, {4, 1, 3});
  auto& pooler = e.createNode("Dispensa").add<CubePooler>();
  pooler.pools.push_back({"Cube", templ, 150});
  pooler.cubeDraw = area;

  Node& pad = e.createNode("Tank");
  pad.transform.position = {5.5f, 0.15f, 4.5f};
  pad.add<MeshRenderer>(meshes::box({2.6f, 0.3f, 2.6f}), makeMaterial({0.85f, 0.25f, 0.25f, 1}));
  pad.add<Collider>(Collider::box({2.6f, 0.3f, 2.6f}));
  pad.add<DestroyWhenEnter>();
  pad.add<HoverChangeMaterial>().hoverMaterial = makeMaterial({1.0f, 0.55f, 0.45f, 1});
}

void ball(Engine& e) {
  Node& n = e.createNode(kCubiBall);
  n.tag = "OutlineHover";  // the pointer takes aim over it
  n.transform.position = {3, 1.3f, -3};
  n.add<MeshRenderer>(meshes::sphere(1.3f, 28), makeMaterial({0.62f, 0.30f, 0.80f, 1}));
  n.add<Collider>(Collider::sphere(1.3f));
  n.add<RigidBody>().kind = RigidBody::Kind::Kinematic;
  n.add<ClickToMoveRTS>();
  n.add<RollWithKeys>().reach = kYard / 2 - 1.8f;  // the wall's half thickness and the ball's radius
}

void viewAndPointer(Engine& e) {
  Node& rig = e.createNode("Carrello");
  rig.transform.position = {0, 15, 17};
  rig.add<CameraMovement>().keyboardSpeed = 0;  // the keys roll the ball; the view moves by the pointer
  Node& camera = e.createNode("Telecamera", &rig);
  camera.transform.rotation = glm::angleAxis(glm::radians(-42.0f), glm::vec3(1, 0, 0));
  camera.add<Camera>().fieldOfView = 55;

  Node& sun = e.createNode("Sole");
  sun.transform.rotation = glm::quatLookAt(glm::normalize(glm::vec3(-0.4f, -1.0f, -0.5f)), glm::vec3(0, 1, 0));
  sun.add<DirectionalLight>().intensity = 1.05f;

  Node& effects = e.createNode("EffettiPuntatore");
  auto& clicks = effects.add<MouseClickAnimation>();
  clicks.animationLeftMouseButtonArray = {clickFlipbook(e, &effects)};
  clicks.moveRightMouseButton = holdMarker(e, &effects);
  const PointerPictures pictures = pointerPictures();
  auto& cursor = effects.add<CursorTexture>();
  cursor.cursorTexture = pictures.plain;
  cursor.selectTexture = pictures.select;
  cursor.attackTexture = pictures.attack;
  cursor.hotSpot = pictures.hotSpot;
}

void hud(Engine& e) {
  e.createNode("EventSystem").add<EventSystem>();
  Node& canvas = uiNode(e, "CubiCanvas", nullptr, kStretch);
  canvas.add<Canvas>();
  canvas.add<UIRaycaster>();
  canvas.add<NewBehaviourScript>();  // logs what a click meets on the screen
  // The game's violet chip over the yard, as in the world.
  UIScreen& screen = e.service<UIScreen>();
  screen.focusColor = style::kFocus;
  screen.focusWidth = style::kFocusOutline;
  const float m = style::kMargin;
  Node& top = uiNode(e, "Titolo", &canvas, {{0, 1}, {m, -m}, {1000, 220}, {0, 1}});
  card(top, style::kSurface, style::kRadius, false);
  label(e, &top, "Nome", {{0.5f, 1}, {0, -55}, {940, 80}}, "Cubi", style::kTextTitle * 0.66f, kGold).bold = true;
  label(e, &top, "Aiuto", {{0.5f, 0}, {0, 70}, {940, 120}}, "Clic o frecce: la sfera ci va.\nTasto destro: la vista.",
        style::kTextCaption, kPaper);
  Button& back = button(e, &canvas, "ButtonMenu", {{1, 1}, {-m, -m}, {300, 110}, {1, 1}}, "Menu", style::kSurface);
  auto& load = back.node().add<OrvLoadLevel>();
  load.levelName = scenes::kMenuName;
  load.loadDelay = 0.2f;
  back.bindings.push_back(call(back.node(), "LoadLevel"));
  // In a portrait window the chip is narrower, its help on more lines, clear of "Menu".
  portraitCanvas(canvas);
  portrait(top, {{0, 1}, {m, -m}, {760, 330}, {0, 1}});
  portrait(top, "Nome", {{0.5f, 1}, {0, -55}, {700, 80}});
  portrait(top, "Aiuto", {{0.5f, 0}, {0, 115}, {730, 210}});
  portrait(back.node(), {{1, 1}, {-m, -m}, {220, 110}, {1, 1}});
}

}  // namespace

void buildCubiScene(Engine& e) {
  auto& settings = e.service<RenderSettings>();
  settings.fogStart = 60;
  settings.fogEnd = 200;
  yard(e);
  fountain(e);
  pantry(e);
  ball(e);
  viewAndPointer(e);
  hud(e);
}

}  // namespace cc
