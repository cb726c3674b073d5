// The ranking screen's 100 rows made from a completed query: through the
// pooled list (Equipment models, AddItem, the row views' refresh) against the
// same row template copied and filled by hand, same run. Each iteration adds
// the rows and runs the frame that starts them; the reset between iterations
// is not timed.
#include <benchmark/benchmark.h>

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

void ThroughTheList(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    auto rows = rankingRows(hundredBest());
    for (size_t i = 0; i < rows.size(); ++i)
      s.list->AddItem(Equipment(rows[i][0], "CUBES: " + rows[i][2], float(i + 1), s.avatar, std::stoi(rows[i][1])));
    s.game.frames(1);
    state.PauseTiming();
    if (s.list->itemViews.size() != 100) state.SkipWithError("not 100 rows");
    s.list->Clear();
    s.game.frames(1);
    state.ResumeTiming();
  }
}

void ByHand(benchmark::State& state) {
  Screen s;
  Engine& e = s.game.engine();
  std::vector<Node*> made;
  for (auto _ : state) {
    auto rows = rankingRows(hundredBest());
    Culture& culture = e.service<Culture>();
    for (size_t i = 0; i < rows.size(); ++i) {
      Node& row = e.copy(s.rowTemplate->node(), s.content);
      auto* v = row.get<EquipmentListItemView>();  // only for its references: the same texts get filled
      v->nameText->text = rows[i][0];
      v->priceText->text = culture.wholeNumber(double(i + 1));
      v->categoryText->text = "CUBES: " + rows[i][2];
      v->inStockText->text = std::to_string(std::stoi(rows[i][1]));
      v->icon->picture = s.avatar;
      row.setActive(true);
      made.push_back(&row);
    }
    s.game.frames(1);
    state.PauseTiming();
    for (Node* n : made) e.destroy(*n);
    made.clear();
    s.game.frames(1);
    state.ResumeTiming();
  }
}

BENCHMARK(ThroughTheList)->Unit(benchmark::kMicrosecond);
BENCHMARK(ByHand)->Unit(benchmark::kMicrosecond);

}  // namespace
