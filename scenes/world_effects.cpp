#include "scenes/world_effects.h"

#include <glm/gtc/quaternion.hpp>
#include <map>

#include "effects/anima_personaggio.h"
#include "effects/camera_movement.h"
#include "effects/cattura_puntatore.h"
#include "effects/click_to_move_rts.h"
#include "effects/cursor_texture.h"
#include "effects/hover_change_material.h"
#include "effects/mouse_click_animation.h"
#include "effects/sc_tps_controller.h"
#include "effects/scoppio_di_cubi.h"
#include "effects/vista_mappa.h"
#include "effects/world_label.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/state_machine.h"
#include "engine/ui/text_fit.h"
#include "scenes/effect_pieces.h"
#include "scenes/ui_build.h"
#include "scenes/world_scene.h"
#include "world/block_world.h"
#include "world/keys.h"

namespace cc {

using namespace build;

namespace {

// A block's colour, lighter: how it looks under the pointer.
Material lighter(const Material& m) {
  auto lit = std::make_shared<MaterialData>(*m);
  const Color c = m->baseColor;
  lit->baseColor = {c.r + (1 - c.r) * 0.45f, c.g + (1 - c.g) * 0.45f, c.b + (1 - c.b) * 0.45f, c.a};
  return lit;
}

void pointerEffects(Engine& e, Node& holder) {
  if (Node* ground = e.find(kWorldGround)) ground->tag = "Ground";
  auto& clicks = holder.add<MouseClickAnimation>();
  clicks.animationLeftMouseButtonArray = {clickFlipbook(e, &holder)};
  clicks.moveRightMouseButton = holdMarker(e, &holder);
  const PointerPictures pictures = pointerPictures();
  auto& cursor = holder.add<CursorTexture>();
  cursor.cursorTexture = pictures.plain;
  cursor.selectTexture = pictures.select;
  cursor.attackTexture = pictures.attack;
  cursor.hotSpot = pictures.hotSpot;
}

// Each block lights up under the pointer, takes aim, and bursts when taken.
void blockEffects(Engine& e, Node& holder) {
  auto& burst = holder.add<ScoppioDiCubi>();
  burst.Cubi = launchedCube(e, "Cubetto", 0.32f, makeMaterial({1.0f, 0.80f, 0.22f, 1}), &holder);
  Node* all = e.find(kBlocksRoot);
  if (!all) return;
  std::map<MaterialData*, Material> lit;  // one lighter material per colour
  for (size_t i = 0; i < all->childCount(); ++i) {
    Node& block = all->child(i);
    auto* shape = block.getInChildren<MeshRenderer>(true);
    if (!shape || !shape->material) continue;
    Material& hover = lit[shape->material.get()];
    if (!hover) hover = lighter(shape->material);
    block.add<HoverChangeMaterial>().hoverMaterial = hover;
    block.tag = "OutlineHover";
    Node* figure = e.find(std::string(kCharacterName) + "/Figura");
    if (auto* machine = block.get<StateMachine>())
      for (StateTransition& t : machine->transitions)
        if (t.event == "QuizWon") {
          if (figure && figure->get<AnimaPersonaggio>()) t.actions.push_back(StateAction::send(*figure, "Festeggia"));
          t.actions.push_back(StateAction::send(holder, "Scoppia", block.worldPosition()));
        }
  }
}

constexpr const char* kKeysHint = "M: mappa\nC: cammina con il clic";
constexpr const char* kClickHint = "Cammini con il clic\nC o WASD: i tasti";

// The world's key hint, saying which way of walking is on.
class ModoComandi : public Component {
 public:
  Ref<VistaMappa> vista;
  Ref<Text> testo;
  void onFrame() override {
    VistaMappa* v = vista.get();
    Text* t = testo.get();
    if (!v || !t) return;
    const bool clic = v->clic();
    if (clic == shown_) return;
    shown_ = clic;
    t->text = clic ? kClickHint : kKeysHint;
    t->color = clic ? kInk : kPaper;
    if (auto* chip = node().get<Image>()) chip->color = clic ? style::kAmber : style::kSurface;
  }
  static void describe(Describe<ModoComandi>& d) {
    d.name("ModoComandi").field("vista", &ModoComandi::vista).field("testo", &ModoComandi::testo);
  }

 private:
  bool shown_ = false;
};

// The map's labels: every block's number on a chip over its place, and the
// character's own; shown with the map, a taken block's faded.
void mapLabels(Engine& e, Node& canvas, VistaMappa& map) {
  Node& layer = uiNode(e, "Mappa", &canvas, kStretch);
  Node& places = e.createNode("SegniMappa");
  auto chip = [&](const std::string& name, Node& target, const std::string& text, Color plate, Color ink,
                  glm::vec3 offset) {
    Node& tag = uiNode(e, name.c_str(), &layer, {{0, 0}, {0, 0}, {76, 58}});
    auto& follow = tag.add<WorldLabel>();
    follow.target = target;
    follow.offset = offset;
    follow.maxDistance = 400;
    follow.scaleWithDistance = false;
    follow.hideBehindSolids = false;
    Node& back = uiNode(e, "Targa", &tag, kStretch);
    card(back, plate, style::kRadiusSmall, false);
    label(e, &back, "Testo", kStretch, text, style::kTextCaption, ink).bold = true;
  };
  Node* all = e.find(kBlocksRoot);
  for (int n = 1; n <= keys::lastBlock; ++n) {
    // A place of its own: the block goes inactive when taken, its label stays.
    Node& place = e.createNode("Segno" + std::to_string(n), &places);
    place.transform.position = blockPosition(n);
    chip("Numero" + std::to_string(n), place, std::to_string(n), style::kSurface, kPaper, {0, 2, 0});
    map.Blocchi.emplace_back(all ? all->child(keys::blockRoot(n)) : nullptr);
  }
  // The character's own below it on the map, off the row of numbers.
  if (Node* agent = e.find(kCharacterName)) chip("Tu", *agent, "Tu", kGold, kInk, {0, 0, 3.5f});
  if (Node* welcome = canvas.child("Benvenuto")) map.Nascosti.emplace_back(*welcome);
  layer.setActive(false);
  map.Etichette = layer;
}

void views(Engine& e, Node& holder) {
  Node& rig = e.createNode(kMapCamera);
  auto& free = rig.add<CameraMovement>();
  free.keyboardSpeed = 0.8f;
  Node& lens = e.createNode("Obiettivo", &rig);
  lens.transform.rotation = glm::angleAxis(glm::radians(-70.0f), glm::vec3(1, 0, 0));
  lens.add<Camera>().farClip = 400;
  rig.setActive(false);

  auto& switcher = holder.add<VistaMappa>();
  switcher.Mappa = rig;
  if (Node* own = e.find("Telecamera")) switcher.Telecamera = own->get<Camera>();
  if (auto* walker = e.findComponent<SC_TPSController>()) {
    switcher.Giocatore = walker;
    auto& clicks = walker->node().add<ClickToMoveRTS>();
    clicks.setEnabled(false);
    switcher.Clic = clicks;
  }
  if (Node* canvas = e.find(kWorldCanvas)) mapLabels(e, *canvas, switcher);
  auto& capture = holder.add<CatturaPuntatore>();
  capture.Vista = switcher;
  // The prompt is hidden now, and find() sees only active objects: found from its canvas.
  if (Node* canvas = e.find(kWorldCanvas))
    if (Node* prompt = canvas->find("Richiesta")) capture.Liberi.emplace_back(*prompt);
  if (Node* canvas = e.find(kWorldCanvas)) {
    // Under the counter, on a chip like it: the bottom is the prompt's.
    const float m = style::kMargin;
    const Node* counter = canvas->child("Contatore");
    const float below = counter ? counter->get<UIRect>()->size().y : 180;
    Node& hint = uiNode(e, "Tasti", canvas, {{0, 1}, {m, -m - below - style::kGap}, {640, 130}, {0, 1}});
    card(hint, style::kSurface, style::kRadius, false);
    Text& keys = label(e, &hint, "Testo", kStretch, kKeysHint, style::kTextCaption, kPaper);
    auto& fit = *keys.node().get<TextFit>();  // the chip grows with its two lines
    fit.box = &hint;
    fit.padding = {40, 20};
    // While walking by clicks the chip turns amber and says how to walk and how to stop.
    auto& mode = hint.add<ModoComandi>();
    mode.vista = switcher;
    mode.testo = keys;
  }
}

}  // namespace

void addWorldEffects(Engine& e) {
  Node& holder = e.createNode(kWorldEffects);
  pointerEffects(e, holder);
  blockEffects(e, holder);
  views(e, holder);
}

}  // namespace cc
