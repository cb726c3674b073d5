#include "scenes/ranking_scene.h"

#include <cmath>

#include "online/equipment_list_example.h"
#include "online/firebase_log.h"
#include "online/leader_board_example.h"
#include "online/personal_ranking.h"
#include "platform/cloud/cloud.h"
#include "scenes/portrait.h"
#include "scenes/signin_scene.h"
#include "scenes/ui_build.h"

namespace cc {

using namespace build;

namespace {

constexpr float kRowWidth = 1500, kRowHeight = 84;
const Color kRow = style::kSurface;
const Color kRowSelected = style::kSurfaceHigh;  // the gold texts stay readable on it

// A scroll view under `parent` whose content grows downwards with its children.
Node& scrolledColumn(Engine& e, Node& parent, const char* name, const Place& p, float spacing) {
  Node& scroll = uiNode(e, name, &parent, p);
  panel(scroll, Color{0, 0, 0, 0.25f});
  auto& view = scroll.add<ScrollView>();
  view.horizontal = false;
  Node& content = e.createNode("Content", &scroll);
  auto& r = content.add<UIRect>();
  r.anchorMin = {0, 1};
  r.anchorMax = {1, 1};
  r.pivot = {0.5f, 1};
  r.sizeDelta = {0, 0};
  auto& layout = content.add<LinearLayout>();
  layout.spacing = spacing;
  layout.padding = {0, 0, 10, 10};
  layout.resizeToFit = true;
  view.content = content;
  return content;
}

Node& backButton(Engine& e, Node& canvas) {
  Node& back =
      button(e, &canvas, "Indietro", {{0, 1}, {40, -40}, {300, 110}, {0, 1}}, "Indietro", style::kSurface).node();
  back.add<GoToSceneOnClick>().sceneIndex = kMainMenuScene;
  back.get<Button>()->bindings.push_back(call(back, "Apri"));
  return back;
}

}  // namespace

Picture avatarPicture() {
  constexpr int kSize = 128;
  auto p = std::make_shared<PictureData>();
  p->name = "AvatarSimpatico";
  p->width = p->height = kSize;
  p->rgba.resize(size_t(kSize) * kSize * 4);
  const float r = kSize / 2.0f;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float fx = float(x) + 0.5f - r, fy = float(y) + 0.5f - r;  // y down
      float d = std::hypot(fx, fy);
      uint8_t* px = &p->rgba[(size_t(y) * kSize + size_t(x)) * 4];
      float face = std::clamp(r - 2 - d, 0.0f, 1.0f);
      bool eye = std::hypot(std::fabs(fx) - 20, fy + 14) < 9;
      float mouthR = std::hypot(fx, fy + 4);
      bool mouth = fy > 8 && mouthR > 30 && mouthR < 38;
      bool ink = eye || mouth || (d > r - 6 && d < r - 2);
      px[0] = ink ? 60 : 255;
      px[1] = ink ? 40 : 205;
      px[2] = ink ? 30 : 60;
      px[3] = uint8_t(255 * face);
    }
  return p;
}

EquipmentListItemView& rankingRowTemplate(Engine& e, Node& parent) {
  Node& row = uiNode(e, "Riga", &parent, {{0.5f, 1}, {0, 0}, {kRowWidth, kRowHeight}, {0.5f, 1}});
  Image& background = panel(row, kRow);
  Button& button = row.add<Button>();
  button.targetGraphic = &background;
  button.bindings.push_back(call(row, "Click"));
  Text& place = label(e, &row, "Posto", {{0, 0.5f}, {30, 0}, {130, 70}, {0, 0.5f}}, "", style::kTextCaption, kGold,
                      TextAlign::MiddleLeft);
  Node& avatar = uiNode(e, "Avatar", &row, {{0, 0.5f}, {170, 0}, {70, 70}, {0, 0.5f}});
  Image& icon = avatar.add<Image>();
  icon.raycastTarget = false;
  icon.preserveAspect = true;
  Text& name = label(e, &row, "Nome", {{0, 0.5f}, {270, 0}, {700, 70}, {0, 0.5f}}, "", style::kTextCaption, kPaper,
                     TextAlign::MiddleLeft);
  Text& cubes = label(e, &row, "Cubi", {{1, 0.5f}, {-300, 0}, {300, 70}, {1, 0.5f}}, "", style::kTextCaption,
                      style::kOnDarkSoft, TextAlign::MiddleRight);
  Text& points = label(e, &row, "Punti", {{1, 0.5f}, {-30, 0}, {240, 70}, {1, 0.5f}}, "", style::kTextCaption, kGold,
                       TextAlign::MiddleRight);
  // A portrait row: as wide as the screen, the name in what the narrower columns leave.
  const float wide = 1080 - 2 * style::kMargin;
  portrait(row, {{0.5f, 1}, {0, 0}, {wide, kRowHeight}, {0.5f, 1}});
  portrait(place.node(), {{0, 0.5f}, {20, 0}, {90, 70}, {0, 0.5f}});
  portrait(avatar, {{0, 0.5f}, {110, 0}, {64, 64}, {0, 0.5f}});
  portrait(name.node(), {{0, 0.5f}, {190, 0}, {290, 70}, {0, 0.5f}});
  portrait(cubes.node(), {{1, 0.5f}, {-200, 0}, {290, 70}, {1, 0.5f}});
  portrait(points.node(), {{1, 0.5f}, {-20, 0}, {170, 70}, {1, 0.5f}});
  auto& view = row.add<EquipmentListItemView>();
  view.icon = &icon;
  view.nameText = &name;
  view.cubesText = &cubes;
  view.placeText = &place;
  view.pointsText = &points;
  view.selectedColor = kRowSelected;
  row.setActive(false);
  return view;
}

void buildRankingScene(Engine& e) {
  e.createNode("EventSystem").add<EventSystem>();
  Node& canvas = screenCanvas(e, kRankingCanvas);
  label(e, &canvas, "Titolo", {{0.5f, 1}, {0, -95}, {1000, 120}}, "Classifica", style::kTextTitle, kGold).bold = true;
  Node& avatar = uiNode(e, "AvatarSimpatico", &canvas, {{1, 1}, {-60, -30}, {130, 130}, {1, 1}});
  Picture face = avatarPicture();
  avatar.add<Image>().picture = face;
  backButton(e, canvas);

  Node& refresh =
      button(e, &canvas, "Aggiorna", {{1, 1}, {-220, -40}, {300, 110}, {1, 1}}, "Aggiorna", style::kSurface).node();

  Node& content = scrolledColumn(e, canvas, "Elenco", {{0.5f, 0.5f}, {0, 25}, {kRowWidth + 40, 690}}, 8);
  auto& rowView = rankingRowTemplate(e, content);
  auto& list = content.add<EquipmentListController>();
  list.itemViewTemplate = &rowView;
  list.maxPoolSize = -1;
  auto& selection = content.add<EquipmentListSelectionManager>();
  selection.maxSelectedItems = 3;
  selection.selectionFullBehaviour = SelectionFullBehavior::DeselectOldest;

  // The player's own place and points, shown once the ranking has stored them.
  Node& own = uiNode(e, "TuaPosizione", &canvas, {{0.5f, 0}, {-380, 40}, {700, 150}, {0.5f, 0}});
  card(own, style::kSurface, style::kRadius, false);
  label(e, &own, "Etichetta", {{0, 0.5f}, {30, 35}, {380, 56}, {0, 0.5f}}, "La tua posizione", style::kTextCaption,
        style::kOnDarkSoft, TextAlign::MiddleLeft);
  textOn(uiNode(e, "Posizione", &own, {{1, 0.5f}, {-30, 35}, {260, 56}, {1, 0.5f}}), "", style::kTextCaption, kGold,
         TextAlign::MiddleRight)
      .node()
      .add<PosizionePersonale>();
  label(e, &own, "EtichettaPunti", {{0, 0.5f}, {30, -35}, {380, 56}, {0, 0.5f}}, "I tuoi punti", style::kTextCaption,
        style::kOnDarkSoft, TextAlign::MiddleLeft);
  textOn(uiNode(e, "Punti", &own, {{1, 0.5f}, {-30, -35}, {260, 56}, {1, 0.5f}}), "", style::kTextCaption, kGold,
         TextAlign::MiddleRight)
      .node()
      .add<PunteggioPersonale>();
  own.setActive(false);

  Node& summary = uiNode(e, "Selezione", &canvas, {{0.5f, 0}, {380, 40}, {700, 150}, {0.5f, 0}});
  Text& chosen = label(e, &summary, "Scelti", {{0, 0.5f}, {20, 0}, {460, 150}, {0, 0.5f}}, "", style::kTextCaption,
                       kPaper, TextAlign::MiddleLeft);
  Text& sum = label(e, &summary, "Somma", {{1, 0.5f}, {-20, 35}, {200, 56}, {1, 0.5f}}, "", style::kTextCaption, kGold,
                    TextAlign::MiddleRight);
  Text& most = label(e, &summary, "Massimo", {{1, 0.5f}, {-20, -35}, {200, 56}, {1, 0.5f}}, "", style::kTextCaption,
                     style::kOnDarkSoft, TextAlign::MiddleRight);

  // Over the list's top: the rows are the last ones received, the online service does not answer.
  Text& notCurrent = label(e, &canvas, "NonAggiornata", {{0.5f, 1}, {0, -150}, {1400, 40}},
                           "Non aggiornata: il servizio online non risponde", 28, kGold);
  notCurrent.node().setActive(false);

  // In a portrait window: the title under the top buttons, a tall list, the two cards one above the other.
  portraitCanvas(canvas);
  const float wide = 1080 - 2 * style::kMargin;
  portrait(canvas, "Titolo", {{0.5f, 1}, {0, -230}, {wide, 120}});
  portrait(notCurrent.node(), {{0.5f, 1}, {0, -315}, {wide, 40}});
  if (Node* column = canvas.child("Elenco")) portraitColumn(*column, wide + 40, 380, 350);  // longer on a taller phone
  portrait(own, {{0.5f, 0}, {0, 40}, {wide, 150}, {0.5f, 0}});
  portrait(summary, {{0.5f, 0}, {0, 210}, {wide, 150}, {0.5f, 0}});

  Node& screen = e.createNode("Classifica");
  auto& ranking = screen.add<EquipmentListExample>();
  ranking.notCurrentText = &notCurrent;
  // Over the list while the answer is awaited, and when none came.
  Text& status = label(e, &canvas, "Stato", {{0.5f, 0.5f}, {0, 60}, {1400, 80}}, kRankingWaiting, style::kTextBody,
                       style::kOnDarkSoft);
  status.node().setActive(false);
  ranking.statusText = &status;
  ranking.AvatarSimpatico = face;
  ranking.list = &list;
  ranking.selectionManager = &selection;
  ranking.selectedEquipmentText = &chosen;
  ranking.selectedEquipmentValueText = &sum;
  ranking.maxSelectionSizeText = &most;
  // Only a signed-in player has a place of their own; a guest's would be an older account's.
  Ref<Node> ownPanel(&own);
  Engine* engine = &e;
  ranking.rankingStored.addListener([ownPanel, engine] {
    Node* n = ownPanel.get();
    if (n && engine->service<CloudService>().currentUser()) n->setActive(true);
  });
  refresh.get<Button>()->bindings.push_back(call(screen, "CaricaScena"));
}

void buildQuickRankingScene(Engine& e) {
  e.createNode("EventSystem").add<EventSystem>();
  Node& canvas = screenCanvas(e, kQuickRankingCanvas);
  label(e, &canvas, "Titolo", {{0.5f, 1}, {0, -95}, {1000, 120}}, "Classifica veloce", style::kTextTitle * 0.85f, kGold)
      .bold = true;
  backButton(e, canvas);

  // Column heads, also the buttons that order by that column.
  const char* columns[][2] = {{"name", "Nome"}, {"kills", "Colpi"}, {"rounds", "Turni"}, {"score", "Punti"}};
  const float columnX[] = {-390, 50, 300, 550};
  const float columnW[] = {560, 220, 220, 260};
  Node& screen = e.createNode("ClassificaVeloce");
  auto& board = screen.add<LeaderBoardExample>();
  Text& status = label(e, &canvas, "Stato", {{0.5f, 0.5f}, {0, 100}, {1400, 80}}, kRankingWaiting, style::kTextBody,
                       style::kOnDarkSoft);
  status.node().setActive(false);
  board.statusText = &status;
  for (int i = 0; i < 4; ++i) {
    Node& head = button(e, &canvas, columns[i][1], {{0.5f, 0.5f}, {columnX[i], 300}, {columnW[i], 100}}, columns[i][1],
                        style::kSurface)
                     .node();
    head.get<Button>()->bindings.push_back({Ref<Node>(&screen), "OrderList", std::string(columns[i][0])});
  }

  Node& rows = uiNode(e, "Righe", &canvas, {{0.5f, 0.5f}, {0, 240}, {1400, 400}, {0.5f, 1}});
  auto& layout = rows.add<LinearLayout>();
  layout.spacing = 10;
  Node& row = uiNode(e, "Riga", &canvas, {{0.5f, 1}, {0, 0}, {1400, 90}, {0.5f, 1}});
  Image& background = card(row, style::kSurface, style::kRadiusSmall);
  auto& rowButton = row.add<Button>();
  rowButton.targetGraphic = &background;
  const char* fields[] = {"name", "kills", "rounds", "score"};
  for (int i = 0; i < 4; ++i)
    textOn(uiNode(e, fields[i], &row, {{0.5f, 0.5f}, {columnX[i], 0}, {columnW[i], 70}}), "", style::kTextCaption,
           i == 0 ? kPaper : kGold, i == 0 ? TextAlign::MiddleLeft : TextAlign::MiddleCenter);
  auto& rowTemplate = row.add<ListTemplate>();
  rowTemplate.Button = &rowButton;
  row.setActive(false);

  auto& list = rows.add<ListView>();
  list.Template = &rowTemplate;
  Text& selected =
      label(e, &canvas, "Scelta", {{0.5f, 0}, {0, 220}, {1400, 60}}, "Nothing Selected", style::kTextCaption, kPaper);
  board.List = &list;
  board.SelectedLabel = &selected;

  Node& add = button(e, &canvas, "AggiungiUtente", {{0.5f, 0}, {0, 100}, {860, 110}}, "Aggiungi utente di prova",
                     style::kSurface)
                  .node();
  add.get<Button>()->bindings.push_back(call(screen, "AddNewUserData"));

  // In a portrait window: the title under the back button, the columns narrower.
  portraitCanvas(canvas);
  const float wide = 1080 - 2 * style::kMargin;
  const float portraitX[] = {-270, 30, 220, 400}, portraitW[] = {420, 180, 180, 180};
  portrait(canvas, "Titolo", {{0.5f, 1}, {0, -230}, {wide, 120}});
  for (int i = 0; i < 4; ++i) {
    portrait(canvas, columns[i][1], {{0.5f, 0.5f}, {portraitX[i], 300}, {portraitW[i], 100}});
    portrait(row, fields[i], {{0.5f, 0.5f}, {portraitX[i], 0}, {portraitW[i], 70}});
  }
  portrait(rows, {{0.5f, 0.5f}, {0, 240}, {wide, 400}, {0.5f, 1}});
  portrait(row, {{0.5f, 1}, {0, 0}, {wide, 90}, {0.5f, 1}});
  portrait(selected.node(), {{0.5f, 0}, {0, 220}, {wide, 60}});
}

}  // namespace cc
