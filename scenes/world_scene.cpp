#include "scenes/world_scene.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <random>

#include "effects/anima_personaggio.h"
#include "effects/galleggia.h"
#include "effects/sc_tps_controller.h"
#include "effects/third_person_camera.h"
#include "engine/physics/capsule_mover.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/gltf_instance.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/state_machine.h"
#include "engine/store/preferences.h"
#include "engine/store/save_store.h"
#include "engine/ui/text_fit.h"
#include "scenes/fade_in.h"
#include "scenes/portrait.h"
#include "scenes/ui_build.h"
#include "scenes/world_effects.h"
#include "scenes/world_land.h"
#include "scenes/world_models.h"
#include "world/block_prompt.h"
#include "world/block_triggers.h"
#include "world/block_world.h"
#include "world/build_list.h"
#include "world/keys.h"
#include "world/level_passage.h"
#include "world/world_keys.h"

namespace cc {

using namespace build;

namespace {

constexpr int kPerRow = 10;
constexpr float kAlong = 7.0f;    // between blocks of a row
constexpr float kAcross = 12.0f;  // between rows
constexpr float kFirstZ = -10.0f;
constexpr float kBlockSize = 1.4f;
constexpr float kTriggerSize = 2.6f;

// What the world is drawn with: the models read from the assets, and meshes
// made in code where a model could not be read.
struct Look {
  const WorldModels& models;
  WorldModels::Part block, hedge, fence;
  std::vector<WorldModels::Part> tree, pine, rock, stone;
  Mesh digits[10];
  Material digitInk;
  Mesh box = meshes::box();
  explicit Look(Engine& e) : models(e.service<WorldModels>()) {
    block = WorldModels::part(models.block, "Cubo");
    if (!block)
      block = {meshes::roundedBox({kBlockSize, kBlockSize, kBlockSize}, 0.2f), makeMaterial(style::kWorldGold)};
    for (int d = 0; d < 10; ++d)
      if (auto p = WorldModels::part(models.block, "Cifra" + std::to_string(d))) {
        digits[d] = p.mesh;
        digitInk = p.material;
      }
    auto many = [](std::vector<WorldModels::Part> parts, Mesh mesh, Color c) {
      if (parts.empty()) parts.push_back({std::move(mesh), makeMaterial(c)});
      return parts;
    };
    tree = many(WorldModels::parts(models.trees, "Albero"), meshes::sphere(1.2f, 14), style::kWorldLeaves);
    pine = many(WorldModels::parts(models.trees, "Pino"), meshes::capsule(0.9f, 4.0f, 10), style::kWorldPine);
    rock = many(WorldModels::parts(models.rocks, "Roccia"), meshes::sphere(0.7f, 8), style::kWorldRock);
    stone = many(WorldModels::parts(models.rocks, "Sasso"), meshes::sphere(0.35f, 8), style::kWorldRock);
    hedge = WorldModels::part(models.hedge, "Siepe");
    if (!hedge) hedge = {meshes::roundedBox({2.0f, 1.1f, 0.9f}, 0.3f), makeMaterial(style::kWorldHedge)};
    fence = WorldModels::part(models.fence, "Staccionata");
    if (!fence) fence = {meshes::box({2.0f, 0.1f, 0.1f}), makeMaterial(style::kWorldWood)};
  }
};

// Every part of a model at one node, static: drawn once into the kept shadow map.
void drawParts(Node& n, const std::vector<WorldModels::Part>& parts, bool shadows = true) {
  Engine& e = n.engine();
  for (size_t i = 0; i < parts.size(); ++i) {
    Node& holder = i == 0 ? n : e.createNode("~" + std::to_string(i + 1), &n);
    auto& r = holder.add<MeshRenderer>();
    r.isStatic = true;
    r.castShadows = shadows;
    r.mesh = parts[i].mesh;
    r.material = parts[i].material;
  }
}

// The meadow: hills away from the path and the path drawn on it; the ground
// the character walks and the pointer clicks on.
// The meadow's picture and mesh are the same every time: made once per engine,
// not again each time the world is built (a journey builds it a hundred times).
struct MeadowMade {
  Picture picture;
  Mesh mesh;
};

void ground(Engine& e) {
  Node& meadow = e.createNode("Prato");
  MeadowMade& made = e.service<MeadowMade>();
  if (!made.picture) made.picture = land::groundPicture();
  if (!made.mesh) made.mesh = land::groundMesh();
  Material grass = makeMaterial(Color::white(), made.picture);
  grass->specular = 0.04f;
  auto& r = meadow.add<MeshRenderer>();
  r.isStatic = true;
  r.castShadows = false;
  r.mesh = made.mesh;
  r.material = grass;
  meadow.add<Collider>(Collider::triangles(r.mesh));
}

glm::vec3 onGround(float x, float z) { return {x, land::height(x, z), z}; }

// Hedges between the rows, open at each bend; fences along the field's sides;
// trees and rocks placed by a seeded draw, off the path and off the hedges.
void scenery(Engine& e, const Look& look) {
  Node& walls = e.createNode("Muri");
  const int rows = keys::lastBlock / kPerRow;
  const float length = kAlong * (kPerRow - 1) + 6.0f;
  std::vector<glm::vec4> hedges;  // x from, x to, z, for keeping trees off them
  for (int row = 0; row + 1 < rows; ++row) {
    const float z = kFirstZ - (float(row) + 0.5f) * kAcross;
    const bool openEast = row % 2 == 0;
    const float x = openEast ? length / 2 - 3.0f - 4.0f : length / 2 - 3.0f + 4.0f;
    const float span = length - 8.0f;
    Node& wall = e.createNode("Muro" + std::to_string(row + 1), &walls);
    wall.transform.position = {x, 0.9f, z};
    wall.add<Collider>(Collider::box({span, 1.8f, 0.9f}));
    const int pieces = int(span / 2.0f);
    for (int k = 0; k < pieces; ++k) {
      const float px = x - span / 2 + 1.0f + 2.0f * float(k);
      Node& piece = e.createNode("Siepe", &wall);
      piece.setWorldPosition(onGround(px, z) - glm::vec3(0, 0.05f, 0));
      drawParts(piece, {look.hedge});
    }
    hedges.push_back({x - span / 2 - 1, x + span / 2 + 1, z, 0});
  }
  const land::Area f = land::field();
  Node& fences = e.createNode("Staccionate");
  for (float side : {f.minX + 4.0f, f.maxX - 4.0f}) {
    Node& line = e.createNode("Staccionata", &fences);
    const float z0 = f.minZ + 4.0f, z1 = f.maxZ - 2.0f;
    line.transform.position = {side, 0.6f, (z0 + z1) / 2};
    line.add<Collider>(Collider::box({0.3f, 1.2f, z1 - z0}));
    for (float z = z0 + 1.0f; z < z1; z += 2.0f) {
      Node& piece = e.createNode("Tratto", &line);
      piece.setWorldPosition(onGround(side, z));
      piece.setWorldRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
      drawParts(piece, {look.fence});
    }
  }

  // Seeded: the same land every time.
  std::mt19937 draw(20270104);
  auto between = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(draw); };
  auto clear = [&](float x, float z, float room) {
    if (land::distanceToPath(x, z) < room + 2.5f) return false;
    for (const glm::vec4& h : hedges)
      if (x > h.x - room && x < h.y + room && std::abs(z - h.z) < room + 1.0f) return false;
    for (float side : {f.minX + 4.0f, f.maxX - 4.0f})
      if (std::abs(x - side) < room + 0.5f && z > f.minZ && z < f.maxZ) return false;
    return true;
  };
  Node& trees = e.createNode("Alberi");
  const land::Area w{f.minX - 70, f.maxX + 70, f.minZ - 70, f.maxZ + 50};
  int placed = 0;
  for (int tries = 0; tries < 2000 && placed < 170; ++tries) {
    const float x = between(w.minX, w.maxX), z = between(w.minZ, w.maxZ);
    const bool inField = f.contains(x, z);
    if (inField && between(0, 1) < 0.55f) continue;  // fewer among the blocks: the way stays open
    if (!clear(x, z, 2.0f)) continue;
    Node& tree = e.createNode("Albero" + std::to_string(++placed), &trees);
    tree.transform.position = onGround(x, z) - glm::vec3(0, 0.1f, 0);
    tree.transform.rotation = glm::angleAxis(between(0, 6.28f), glm::vec3(0, 1, 0));
    const float size = between(0.85f, 1.3f);
    tree.transform.scale = glm::vec3(size);
    const bool nearby =
        glm::length(glm::vec2(std::max({f.minX - x, x - f.maxX, 0.0f}), std::max({f.minZ - z, z - f.maxZ, 0.0f}))) < 25;
    drawParts(tree, between(0, 1) < 0.4f ? look.pine : look.tree, nearby);
    Node& trunk = e.createNode("Tronco", &tree);
    trunk.transform.position = {0, 1.1f, 0};
    trunk.add<Collider>(Collider::capsule(0.25f, 2.2f));
  }
  Node& rocks = e.createNode("Rocce");
  placed = 0;
  for (int tries = 0; tries < 1000 && placed < 70; ++tries) {
    const float x = between(w.minX + 30, w.maxX - 30), z = between(w.minZ + 30, w.maxZ - 20);
    if (!clear(x, z, 1.2f)) continue;
    Node& rock = e.createNode("Roccia" + std::to_string(++placed), &rocks);
    rock.transform.position = onGround(x, z) - glm::vec3(0, 0.15f, 0);
    rock.transform.rotation = glm::angleAxis(between(0, 6.28f), glm::vec3(0, 1, 0));
    rock.transform.scale = glm::vec3(between(0.7f, 1.6f));
    drawParts(rock, placed % 3 == 0 ? look.rock : look.stone, f.contains(x, z));
  }
}

Node& character(Engine& e, const Look& look, const LevelPassage& back) {
  Node& agent = e.createNode(kCharacterName);
  agent.tag = kPlayerTag;
  if (look.models.character) {
    Node& figure = instantiateGltf(e, look.models.character, "Figura", &agent);
    figure.add<AnimaPersonaggio>();
  } else {
    Node& body = e.createNode("Figura", &agent);
    body.transform.position = {0, 0.9f, 0};
    body.add<MeshRenderer>(meshes::capsule(0.45f, 1.8f, 16), makeMaterial(style::kWorldShirt));
  }
  auto& mover = agent.add<CapsuleMover>();
  mover.radius = 0.45f;
  mover.height = 1.8f;
  mover.center = {0, 0.9f, 0};
  auto& walker = agent.add<SC_TPSController>();
  Node& pivot = e.createNode("PuntoDiVista", &agent);
  pivot.transform.position = {0, 1.6f, 0};
  walker.playerCameraParent = pivot;
  if (back.block > 0) {
    // Back from a level: where it stood, facing the way it faced.
    agent.transform.position = back.standing;
    agent.transform.rotation = glm::angleAxis(glm::radians(-back.yaw), glm::vec3(0, 1, 0));
  }

  Node& camera = e.createNode("Telecamera");
  auto& lens = camera.add<Camera>();
  lens.fieldOfView = 50;  // a wider one bends the world at the screen's edges
  lens.clearColor = style::kWorldSkyHorizon;
  auto& follow = camera.add<ThirdPersonCamera>();
  follow.pivot = pivot;
  follow.ignoreTag = kPlayerTag;
  follow.feet = agent;
  return agent;
}

const glm::vec3 kSunTravels = glm::normalize(glm::vec3(-0.5f, -1.0f, -0.35f));

void light(Engine& e) {
  Node& sun = e.createNode("Sole");
  sun.transform.rotation = glm::quatLookAt(kSunTravels, glm::vec3(0, 1, 0));
  auto& l = sun.add<DirectionalLight>();
  l.intensity = 0.85f;
  l.color = {1.0f, 0.97f, 0.9f, 1};
  land::addSky(e, kSunTravels);
}

struct Hud {
  Node* canvas = nullptr;
  Node* prompt = nullptr;
  Node* welcome = nullptr;
};

// The world's HUD in the game's style: violet chips with light text over the
// meadow, the prompt on a cream card with its amber "Gioca".
Hud hud(Engine& e, bool welcome) {
  Hud h;
  e.createNode("EventSystem").add<EventSystem>();
  Node& canvas = uiNode(e, kWorldCanvas, nullptr, kStretch);
  canvas.add<Canvas>();
  canvas.add<FadeIn>();
  UIScreen& screen = e.service<UIScreen>();  // the focus ring in the style
  screen.focusColor = style::kFocus;
  screen.focusWidth = style::kFocusOutline;
  h.canvas = &canvas;

  const float m = style::kMargin, k = textScale(e);
  // Each chip as large as its texts at the player's text size.
  const float captionH = textHeight(style::kTextCaption, k), numberH = textHeight(80, k);
  const float counterW = std::max(400.0f, textWidth("Cubi rimasti", style::kTextCaption, false, k) + 48);
  Node& counter = uiNode(e, "Contatore", &canvas, {{0, 1}, {m, -m}, {counterW, captionH + numberH + 40}, {0, 1}});
  card(counter, style::kSurface, style::kRadius, false);
  label(e, &counter, "Titolo", {{0.5f, 1}, {0, -20}, {counterW - 40, captionH}, {0.5f, 1}}, "Cubi rimasti",
        style::kTextCaption, style::kOnDarkSoft);
  Text& number =
      label(e, &counter, "Numero", {{0.5f, 0}, {0, 20}, {counterW - 40, numberH}, {0.5f, 0}}, "100", 80, kGold);
  number.bold = true;
  number.node().add<CubiConteggio>();

  Node& prompt = uiNode(e, "Richiesta", &canvas, {{0.5f, 0}, {0, 90}, {1200, 220}, {0.5f, 0}});
  card(prompt, style::kCard, style::kRadiusLarge);
  stack(prompt, style::kGap, style::kGapLarge);  // its text and "Gioca", the card as tall as they are
  auto& ask = prompt.add<RichiestaBlocco>();
  Text& asking = label(e, &prompt, "Testo", {{0.5f, 1}, {0, 0}, {1140, 70}}, promptText(1), style::kTextBody, kInk);
  asking.bold = true;
  ask.testo = &asking;
  Button& go = button(e, &prompt, "Gioca", {{0.5f, 1}, {0, 0}, {320, 100}}, "Gioca", kGold);
  go.bindings.push_back(call(prompt, "Gioca"));
  prompt.setActive(false);
  h.prompt = &prompt;

  // Beside the counter, not over it: the top right.
  // Beside the counter: as wide as the screen leaves it, as tall as its lines.
  const float helloW = 1920 - 3 * m - std::max(counterW, 640.0f);  // the key hint under the counter is wider
  Node& hello = uiNode(e, "Benvenuto", &canvas, {{1, 1}, {-m, -m}, {helloW, 150}, {1, 1}});
  card(hello, style::kSurface, style::kRadius, false);
  Text& helloText = label(e, &hello, "Testo", kStretch,
                          "Cammina con WASD o le frecce, gira con il mouse.\nRaggiungi il Blocco 1! Esc torna al menu.",
                          style::kTextCaption, kPaper);
  helloText.node().get<UIRect>()->sizeDelta = {-40, -20};
  helloText.node().get<TextFit>()->box = &hello;
  hello.setActive(welcome);
  h.welcome = &hello;

  // In a portrait window the welcome goes under the counter and its key hint,
  // as wide as the screen, and the prompt's text gets two lines.
  portraitCanvas(canvas);
  const float wide = 1080 - 2 * m;
  portrait(
      hello,
      {{0.5f, 1}, {0, -(m + captionH + numberH + 40 + 2 * style::kGap + 2 * captionH + 40)}, {wide, 150}, {0.5f, 1}});
  portrait(prompt, {{0.5f, 0}, {0, 90}, {wide, 300}, {0.5f, 0}});
  portrait(prompt, "Testo", {{0.5f, 1}, {0, 0}, {wide - 60, 70}});
  return h;
}

// The flow of one block, driven by its state machine:
//   Presente --TriggerEntered--> Richiesta (the prompt shows the block)
//   Richiesta --TriggerExited--> Presente (the prompt goes)
//   Richiesta --Submit (the prompt's button, or Enter)--> Quiz (remember where the
//             character stands, load the block's level)
//   Quiz --QuizWon--> Preso (the block saves itself taken and goes)
//   Quiz --QuizLost--> Presente
void blockFlow(StateMachine& m, Node& block, int n, Node& prompt, Node& journey, SalvataggioBlocco& save) {
  m.addState("Presente").addState("Richiesta", {StateAction::send(prompt, "Mostra", n)});
  m.addState("Quiz").addState("Preso");
  m.addTransition({"Presente", "TriggerEntered", "Richiesta", {}, {}});
  m.addTransition({"Richiesta", "TriggerExited", "Presente", {}, {StateAction::send(prompt, "Nascondi")}});
  m.addTransition({"Richiesta",
                   "Submit",
                   "Quiz",
                   "Submit",
                   {StateAction::send(prompt, "Nascondi"), StateAction::send(journey, "EntraNelLivello", n),
                    StateAction::loadScene(scenes::levelName(n))}});
  m.addTransition({"Quiz", "QuizWon", "Preso", {}, {StateAction::enable(save), StateAction::deactivate(block)}});
  m.addTransition({"Quiz", "QuizLost", "Presente", {}, {}});
  m.initialState = "Presente";
}

// The block's number on its four sides and its top, raised a little from the faces.
void numberFaces(Engine& e, Node& shape, int n, const Look& look) {
  if (!look.digits[0]) return;
  const std::string text = std::to_string(n);
  const float advance = 0.34f, half = kBlockSize / 2 + 0.004f;
  const glm::quat faces[] = {glm::quat(1, 0, 0, 0), glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)),
                             glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)),
                             glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0)),
                             glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0))};
  Node& numbers = e.createNode("Numero", &shape);
  for (const glm::quat& face : faces)
    for (size_t i = 0; i < text.size(); ++i) {
      Node& d = e.createNode(std::string(1, text[i]), &numbers);
      const float x = (float(i) - float(text.size() - 1) / 2) * advance;
      d.transform.rotation = face;
      d.transform.position = face * glm::vec3(x, 0, half);
      d.add<MeshRenderer>(look.digits[text[i] - '0'], look.digitInk).castShadows = false;
    }
}

void blocks(Engine& e, const Look& look, const Hud& hud, Node& journey, const LevelPassage& back) {
  Node& all = e.createNode(kBlocksRoot);
  for (int n = 1; n <= keys::lastBlock; ++n) {
    Node& block = e.createNode(keys::blockRoot(n), &all);
    block.transform.position = blockPosition(n);
    block.add<CuboPresenza>();
    auto& save = block.add<SalvataggioBlocco>();
    save.setEnabled(false);
    auto& volume = block.add<Collider>(Collider::box({kTriggerSize, 2.0f, kTriggerSize}, {0, 1.0f, 0}));
    volume.isTrigger = true;
    block.add<TriggerCubo>().enableTargetObject = *hud.prompt;
    if (n == 1) block.add<TriggerPrimoCubo>().enableTargetObject = *hud.welcome;
    block.add<StateMachineTrigger>();
    auto& machine = block.add<StateMachine>();
    blockFlow(machine, block, n, *hud.prompt, journey, save);
    if (back.block == n) {
      machine.initialState = "Quiz";
      machine.startEvents = {back.outcome == LevelPassage::Outcome::Won ? "QuizWon" : "QuizLost"};
    }

    // The collider stays still; the golden cube floats in it with its number on its faces.
    Node& cube = e.createNode("Cubo", &block);
    cube.transform.position = {0, kBlockSize / 2 + 0.15f, 0};
    cube.add<Collider>(Collider::box({kBlockSize, kBlockSize, kBlockSize}));
    Node& shape = e.createNode("Forma", &cube);
    shape.add<MeshRenderer>(look.block.mesh, look.block.material);
    auto& bob = shape.add<Galleggia>();
    bob.Fase = float((n * 37) % 100) / 100.0f;
    numberFaces(e, shape, n, look);

    all.add<CaricamentoBlocchi>().Blocco = block;
  }
}

bool freshJourney(Engine& e) {
  if (e.service<Preferences>().getInt(keys::avvio.name) == 0) return true;
  try {
    return e.service<SaveStore>().openForReading(keys::blockRoot(1)).readInt(keys::presenza) == keys::blockPresent;
  } catch (const StoreError&) {
    return true;
  }
}

}  // namespace

glm::vec3 blockPosition(int block) {
  const int row = (block - 1) / kPerRow;
  const int step = (block - 1) % kPerRow;
  const int column = row % 2 == 0 ? step : kPerRow - 1 - step;
  return {float(column) * kAlong, 0.0f, kFirstZ - float(row) * kAcross};
}

void buildWorldScene(Engine& e) {
  const LevelPassage back = e.service<LevelPassage>().takeFinished();
  auto& settings = e.service<RenderSettings>();
  settings.fogStart = 60;
  settings.fogEnd = 240;
  settings.fogColor = style::kWorldSkyHorizon;
  settings.ambient = {0.36f, 0.38f, 0.44f, 1};
  Look look(e);
  light(e);
  ground(e);
  scenery(e, look);
  Node& agent = character(e, look, back);
  if (back.block == 0) e.createNode("Ripristino").add<CaricamentoPlayer>().Giocatore = agent;
  e.createNode("Tasti").add<TastiMondo>();  // the keys walk; Escape goes back to the menu
  Node& journey = e.createNode(kJourneyObject);
  journey.add<PassaggioLivello>();
  Hud h = hud(e, back.block == 0 && freshJourney(e));
  blocks(e, look, h, journey, back);
  // The counter starts last: after a victory it counts the block just taken.
  Node* counter = e.find(kCounterPath);
  Node* canvas = e.find(kWorldCanvas);
  if (counter && canvas) {
    // Moves the whole canvas after the blocks, so its components start after theirs.
    canvas->setSiblingIndex(e.roots().size() - 1);
  }
  addWorldEffects(e);
}

}  // namespace cc
