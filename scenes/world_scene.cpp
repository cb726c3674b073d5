#include "scenes/world_scene.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "effects/sc_tps_controller.h"
#include "effects/third_person_camera.h"
#include "effects/world_label.h"
#include "engine/physics/capsule_mover.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/state_machine.h"
#include "engine/store/preferences.h"
#include "engine/store/save_store.h"
#include "scenes/fade_in.h"
#include "scenes/portrait.h"
#include "scenes/ui_build.h"
#include "scenes/world_effects.h"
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

// Ten colours, one for each ten blocks: the way through the journey shows.
const Color kTens[] = {{0.91f, 0.30f, 0.24f, 1}, {0.95f, 0.61f, 0.07f, 1}, {0.96f, 0.82f, 0.25f, 1},
                       {0.55f, 0.76f, 0.29f, 1}, {0.15f, 0.68f, 0.38f, 1}, {0.10f, 0.74f, 0.61f, 1},
                       {0.20f, 0.60f, 0.86f, 1}, {0.36f, 0.42f, 0.80f, 1}, {0.61f, 0.35f, 0.71f, 1},
                       {0.91f, 0.40f, 0.62f, 1}};

struct Look {
  Material grass = makeMaterial({0.42f, 0.68f, 0.33f, 1});
  Material road = makeMaterial({0.86f, 0.78f, 0.60f, 1});
  Material stone = makeMaterial({0.62f, 0.60f, 0.57f, 1});
  Material bark = makeMaterial({0.45f, 0.31f, 0.20f, 1});
  Material leaves = makeMaterial({0.20f, 0.52f, 0.25f, 1});
  Material body = makeMaterial({0.95f, 0.95f, 0.97f, 1});
  Material cap = makeMaterial({0.85f, 0.20f, 0.20f, 1});
  std::vector<Material> tens;
  Mesh block = meshes::roundedBox({kBlockSize, kBlockSize, kBlockSize}, 0.18f);
  Mesh cube = meshes::box();
  Mesh trunk = meshes::capsule(0.25f, 2.2f, 10);
  Mesh crown = meshes::sphere(1.2f, 14);
  Look() {
    for (const Color& c : kTens) tens.push_back(makeMaterial(c));
  }
};

Node& solid(Engine& e, const char* name, Node* parent, const Mesh& mesh, const Material& m, glm::vec3 at,
            glm::vec3 scale) {
  Node& n = e.createNode(name, parent);
  n.transform.position = at;
  n.transform.scale = scale;
  n.add<MeshRenderer>(mesh, m);
  n.add<Collider>(Collider::box({1, 1, 1}));
  return n;
}

void ground(Engine& e, const Look& look) {
  Node& meadow = e.createNode("Prato");
  meadow.add<MeshRenderer>(meshes::plane({260, 260}), look.grass).castShadows = false;
  meadow.add<Collider>(Collider::plane());
  meadow.transform.position = {30, 0, -60};

  // The road: a strip under every row and a bend joining each row to the next.
  Node& road = e.createNode("Strada");
  for (int row = 0; row < keys::lastBlock / kPerRow; ++row) {
    const float z = kFirstZ - float(row) * kAcross;
    Node& strip = e.createNode("Tratto" + std::to_string(row + 1), &road);
    strip.add<MeshRenderer>(look.cube, look.road).castShadows = false;
    strip.transform.position = {kAlong * (kPerRow - 1) / 2, 0.01f, z};
    strip.transform.scale = {kAlong * (kPerRow - 1) + 3.0f, 0.02f, 3.0f};
    const bool eastEnd = row % 2 == 0;
    if (row + 1 < keys::lastBlock / kPerRow) {
      Node& bend = e.createNode("Curva" + std::to_string(row + 1), &road);
      bend.add<MeshRenderer>(look.cube, look.road).castShadows = false;
      bend.transform.position = {eastEnd ? kAlong * (kPerRow - 1) : 0.0f, 0.01f, z - kAcross / 2};
      bend.transform.scale = {3.0f, 0.02f, kAcross};
    }
  }
  // The way from the start to block 1.
  Node& start = e.createNode("Partenza", &road);
  start.add<MeshRenderer>(look.cube, look.road).castShadows = false;
  start.transform.position = {0, 0.01f, kFirstZ / 2 + 1};
  start.transform.scale = {3.0f, 0.02f, -kFirstZ + 2};
}

// Stone walls between the rows, open at each bend, and trees beyond them.
void scenery(Engine& e, const Look& look) {
  Node& walls = e.createNode("Muri");
  const int rows = keys::lastBlock / kPerRow;
  const float length = kAlong * (kPerRow - 1) + 6.0f;
  for (int row = 0; row + 1 < rows; ++row) {
    const float z = kFirstZ - (float(row) + 0.5f) * kAcross;
    const bool openEast = row % 2 == 0;
    const float x = openEast ? length / 2 - 3.0f - 4.0f : length / 2 - 3.0f + 4.0f;
    solid(e, ("Muro" + std::to_string(row + 1)).c_str(), &walls, look.cube, look.stone, {x, 0.9f, z},
          {length - 8.0f, 1.8f, 0.7f});
  }
  Node& trees = e.createNode("Alberi");
  for (int i = 0; i < 26; ++i) {
    const float side = i % 2 == 0 ? -9.0f : kAlong * (kPerRow - 1) + 9.0f;
    const float z = kFirstZ + 4.0f - float(i / 2) * kAcross * 0.9f;
    Node& tree = e.createNode("Albero" + std::to_string(i + 1), &trees);
    tree.transform.position = {side + float((i * 37) % 5) - 2.0f, 0, z};
    Node& trunk = e.createNode("Tronco", &tree);
    trunk.transform.position = {0, 1.1f, 0};
    trunk.add<MeshRenderer>(look.trunk, look.bark);
    trunk.add<Collider>(Collider::capsule(0.25f, 2.2f));
    Node& crown = e.createNode("Chioma", &tree);
    crown.transform.position = {0, 2.9f, 0};
    crown.add<MeshRenderer>(look.crown, look.leaves);
  }
}

Node& character(Engine& e, const Look& look, const LevelPassage& back) {
  Node& agent = e.createNode(kCharacterName);
  agent.tag = kPlayerTag;
  Node& body = e.createNode("Corpo", &agent);
  body.transform.position = {0, 1.0f, 0};
  body.add<MeshRenderer>(meshes::capsule(0.45f, 1.8f, 16), look.body);
  Node& cap = e.createNode("Cappello", &agent);  // shows where it faces
  cap.transform.position = {0, 1.7f, -0.32f};
  cap.transform.scale = {0.5f, 0.18f, 0.5f};
  cap.add<MeshRenderer>(look.cube, look.cap);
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
  camera.add<Camera>();
  auto& follow = camera.add<ThirdPersonCamera>();
  follow.pivot = pivot;
  follow.ignoreTag = kPlayerTag;
  return agent;
}

void light(Engine& e) {
  Node& sun = e.createNode("Sole");
  sun.transform.rotation = glm::quatLookAt(glm::normalize(glm::vec3(-0.5f, -1.0f, -0.35f)), glm::vec3(0, 1, 0));
  sun.add<DirectionalLight>().intensity = 1.05f;
}

struct Hud {
  Node* canvas = nullptr;
  Node* prompt = nullptr;
  Node* welcome = nullptr;
  Node* labels = nullptr;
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
  h.labels = &uiNode(e, "Numeri", &canvas, kStretch);

  const float m = style::kMargin;
  Node& counter = uiNode(e, "Contatore", &canvas, {{0, 1}, {m, -m}, {400, 180}, {0, 1}});
  card(counter, style::kSurface, style::kRadius, false);
  label(e, &counter, "Titolo", {{0.5f, 1}, {0, -40}, {360, 56}}, "Cubi rimasti", style::kTextCaption,
        style::kOnDarkSoft);
  Text& number = label(e, &counter, "Numero", {{0.5f, 0}, {0, 58}, {360, 96}}, "100", 80, kGold);
  number.bold = true;
  number.node().add<CubiConteggio>();

  Node& prompt = uiNode(e, "Richiesta", &canvas, {{0.5f, 0}, {0, 90}, {1200, 220}, {0.5f, 0}});
  card(prompt, style::kCard, style::kRadiusLarge);
  auto& ask = prompt.add<RichiestaBlocco>();
  Text& asking = label(e, &prompt, "Testo", {{0.5f, 1}, {0, -55}, {1140, 70}}, promptText(1), style::kTextBody, kInk);
  asking.bold = true;
  ask.testo = &asking;
  Button& go = button(e, &prompt, "Gioca", {{0.5f, 0}, {0, 65}, {320, 100}}, "Gioca", kGold);
  go.bindings.push_back(call(prompt, "Gioca"));
  prompt.setActive(false);
  h.prompt = &prompt;

  // Beside the counter, not over it: the top right.
  Node& hello = uiNode(e, "Benvenuto", &canvas, {{1, 1}, {-m, -m}, {1320, 150}, {1, 1}});
  card(hello, style::kSurface, style::kRadius, false);
  label(e, &hello, "Testo", {{0.5f, 0.5f}, {0, 0}, {1260, 130}},
        "Cammina con WASD o le frecce, gira con il mouse.\nRaggiungi il Blocco 1! Esc torna al menu.",
        style::kTextCaption, kPaper);
  hello.setActive(welcome);
  h.welcome = &hello;

  // In a portrait window the welcome goes under the counter and its key hint,
  // as wide as the screen, and the prompt's text gets two lines.
  portraitCanvas(canvas);
  const float wide = 1080 - 2 * m;
  portrait(hello, {{0.5f, 1}, {0, -400}, {wide, 260}, {0.5f, 1}});
  portrait(hello, "Testo", {{0.5f, 0.5f}, {0, 0}, {wide - 40, 240}});
  portrait(prompt, {{0.5f, 0}, {0, 90}, {wide, 300}, {0.5f, 0}});
  portrait(prompt, "Testo", {{0.5f, 1}, {0, -80}, {wide - 60, 140}});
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

    Node& cube = e.createNode("Cubo", &block);
    cube.transform.position = {0, kBlockSize / 2, 0};
    cube.add<MeshRenderer>(look.block, look.tens[size_t((n - 1) / 10)]);
    cube.add<Collider>(Collider::box({kBlockSize, kBlockSize, kBlockSize}));

    all.add<CaricamentoBlocchi>().Blocco = block;

    Node& tag = uiNode(e, ("Numero" + std::to_string(n)).c_str(), hud.labels, {{0, 0}, {0, 0}, {150, 84}});
    auto& follow = tag.add<WorldLabel>();
    follow.target = block;
    follow.offset = {0, kBlockSize + 0.55f, 0};
    follow.maxDistance = 28;  // the nearer blocks: the rows beyond stay uncluttered
    follow.minScale = 1;      // its number stays readable: it grows as it comes near, never shrinks
    Node& plate = uiNode(e, "Targa", &tag, kStretch);
    card(plate, style::kSurface, style::kRadiusSmall, false);
    label(e, &plate, "Testo", kStretch, std::to_string(n), style::kTextCaption, kPaper).bold = true;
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
  settings.fogStart = 45;
  settings.fogEnd = 140;
  Look look;
  light(e);
  ground(e, look);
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
