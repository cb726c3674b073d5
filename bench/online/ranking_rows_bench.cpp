// The ranking screen's 100 rows made from a completed query: through the
// pooled list (Equipment models, AddItem, the row views' refresh) against the
// same row template copied and filled by hand, same run: both sides paired in
// one benchmark, and each on its own. Each side adds the rows and runs the
// frame that starts them; the reset after it is not timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

#include "engine/testing/test_game.h"
#include "online/culture.h"
#include "online/equipment_list_example.h"
#include "platform/cloud/cloud_tree.h"
#include "platform/cloud/sqlite.h"
#include "scenes/ranking_scene.h"

using namespace cc;

namespace {

// The answer of the ranking query over 100 records, as the cloud gives it.
const Snapshot& hundredBest() {
  static testing::TempDir dir;
  static Snapshot answer = [] {
    sql::Database db(dir.path() / "cloud.sqlite3", 10000);
    CloudTree tree(db);
    sql::Transaction t(db, sql::Transaction::Kind::Write);
    for (int i = 0; i < 100; ++i) {
      std::string id = "p" + std::to_string(i);
      db.prepare("INSERT INTO tree(record, rest, kind, num, txt) VALUES (?1, 'nome', 3, NULL, ?2)")
          .bind(1, id)
          .bind(2, "giocatore " + std::to_string(i))
          .run();
      db.prepare("INSERT INTO tree(record, rest, kind, num, txt) VALUES (?1, 'punteggio', 1, ?2, NULL)")
          .bind(1, id)
          .bind(2, int64_t(1000 + 7 * i))
          .run();
      db.prepare("INSERT INTO tree(record, rest, kind, num, txt) VALUES (?1, 'cubi', 1, ?2, NULL)")
          .bind(1, id)
          .bind(2, int64_t(i % 100))
          .run();
    }
    t.commit();
    return tree.topByChild(CloudPath().child("punteggio"), 100);
  }();
  return answer;
}

struct Screen {
  testing::TestGame game;
  Node* content = nullptr;
  EquipmentListController* list = nullptr;
  EquipmentListItemView* rowTemplate = nullptr;
  Picture avatar = avatarPicture();

  Screen() {
    game.loadScene("bench", [this](Engine& e) {
      Node& canvas = e.createNode("Canvas");
      canvas.add<Canvas>();
      content = &e.createNode("Content", &canvas);
      content->add<UIRect>();
      content->add<LinearLayout>();
      rowTemplate = &rankingRowTemplate(e, *content);
      list = &content->add<EquipmentListController>();
      list->itemViewTemplate = rowTemplate;
      list->maxPoolSize = 0;
    });
    game.frames(1);
  }
};

using Clock = std::chrono::steady_clock;

// One side's work, timed from the completed query to the frame that starts
// the rows; the reset after it is not timed. Returns seconds.
double listOnce(Screen& s) {
  auto t0 = Clock::now();
  auto rows = rankingRows(hundredBest());
  for (size_t i = 0; i < rows.size(); ++i)
    s.list->AddItem(Equipment(rows[i][0], "CUBES: " + rows[i][2], float(i + 1), s.avatar, std::stoi(rows[i][1])));
  s.game.frames(1);
  double took = std::chrono::duration<double>(Clock::now() - t0).count();
  if (s.list->itemViews.size() != 100) throw std::runtime_error("not 100 rows");
  s.list->Clear();
  s.game.frames(1);
  return took;
}

double byHandOnce(Screen& s) {
  Engine& e = s.game.engine();
  std::vector<Node*> made;
  auto t0 = Clock::now();
  auto rows = rankingRows(hundredBest());
  Culture& culture = e.service<Culture>();
  for (size_t i = 0; i < rows.size(); ++i) {
    Node& row = e.copy(s.rowTemplate->node(), s.content);
    auto* v = row.get<EquipmentListItemView>();  // only for its references: the same texts get filled
    v->nameText->text = rows[i][0];
    v->placeText->text = culture.wholeNumber(double(i + 1));
    v->cubesText->text = "CUBES: " + rows[i][2];
    v->pointsText->text = std::to_string(std::stoi(rows[i][1]));
    v->icon->picture = s.avatar;
    row.setActive(true);
    made.push_back(&row);
  }
  s.game.frames(1);
  double took = std::chrono::duration<double>(Clock::now() - t0).count();
  for (Node* n : made) e.destroy(*n);
  s.game.frames(1);
  return took;
}

// Each side on its own: the time per iteration is the timed part only.
void ThroughTheList(benchmark::State& state) {
  Screen s;
  for (auto _ : state) state.SetIterationTime(listOnce(s));
}

void ByHand(benchmark::State& state) {
  Screen s;
  for (auto _ : state) state.SetIterationTime(byHandOnce(s));
}

// Both sides in each iteration, in an order that flips every iteration, so the
// machine's load weighs on both alike: the two times per 100 rows and their ratio.
void ListAgainstByHand(benchmark::State& state) {
  Screen listScreen, handScreen;
  double listSeconds = 0, handSeconds = 0;
  bool listFirst = true;
  for (auto _ : state) {
    double a = 0, b = 0;
    if (listFirst) {
      a = listOnce(listScreen);
      b = byHandOnce(handScreen);
    } else {
      b = byHandOnce(handScreen);
      a = listOnce(listScreen);
    }
    listFirst = !listFirst;
    listSeconds += a;
    handSeconds += b;
    state.SetIterationTime(a + b);
  }
  const double n = double(state.iterations());
  state.counters["list_us"] = listSeconds / n * 1e6;
  state.counters["by_hand_us"] = handSeconds / n * 1e6;
  state.counters["ratio"] = listSeconds / handSeconds;
}

BENCHMARK(ListAgainstByHand)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(ThroughTheList)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(ByHand)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
