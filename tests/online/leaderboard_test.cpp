// The quick ranking on the bound list: the two best records as rows filled by
// name from the model's properties, reordering that reuses the rows, removes
// that destroy them, one event per click on a reused row, and the fixed write
// the cloud refuses.
#include <functional>

#include "online/equipment_list_example.h"
#include "online/leader_board_example.h"
#include "online_fixture.h"
#include "scenes/ranking_scene.h"

namespace cc::testing {
namespace {

struct QuickRanking {
  TestGame game;
  ListView* list = nullptr;
  LeaderBoardExample* board = nullptr;

  explicit QuickRanking(const std::vector<int>& scores)
      : QuickRanking([&scores](RecordSeeder& seed) {
          for (size_t i = 0; i < scores.size(); ++i)
            seed.add("p" + std::to_string(i), "p" + std::to_string(i), scores[i], 1);
        }) {}
  explicit QuickRanking(const std::function<void(RecordSeeder&)>& records) {
    RecordSeeder seed(game.dataDir());
    records(seed);
    seed.commit();
    game.loadScene("Classifica veloce", buildQuickRankingScene);
    game.frames(1);  // the board starts and asks
    settle(game);
    game.seconds(3.1);  // the entry routine's wait
    list = game->find(std::string(kQuickRankingCanvas) + "/Righe")->get<ListView>();
    board = game->find("ClassificaVeloce")->get<LeaderBoardExample>();
  }
  std::vector<std::string> column(const char* name) {
    std::vector<std::string> out;
    for (ListTemplate* row : list->rows()) out.push_back(row->node().find(name)->get<Text>()->text);
    return out;
  }
  std::vector<Node*> rowNodes() {
    std::vector<Node*> out;
    for (ListTemplate* row : list->rows()) out.push_back(&row->node());
    return out;
  }
};

TEST(QuickRanking, TheTwoBestRecordsBecomeRowsFilledByName) {
  QuickRanking q({5, 9, 7});
  EXPECT_EQ(q.board->LunghezzaClassifica, 2);
  EXPECT_EQ(q.column("score"), (std::vector<std::string>{"9", "7"}));
  auto names = q.column("name");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(names[0].starts_with("p1")) << names[0];
  EXPECT_TRUE(names[1].starts_with("p2")) << names[1];
  for (auto& entry : q.board->Collection->items()) {
    auto& e = dynamic_cast<LeaderBoardExample::Entry&>(*entry);
    int tag = std::stoi(e.name.substr(2));
    EXPECT_TRUE(tag >= 1 && tag <= 998 && e.kills >= 1 && e.kills <= 99 && e.rounds >= 1 && e.rounds <= 49) << e.name;
  }
}

TEST(QuickRanking, AScoreThatIsNotAWholeNumberStopsTheRowsAtItsOwn) {
  QuickRanking q([](RecordSeeder& seed) {
    seed.add("p0", "Anna", 9, 1);
    seed.addFloatScore("p1", "Bruno", 7.5, 1);
  });
  EXPECT_EQ(q.board->LunghezzaClassifica, 2);
  EXPECT_EQ(q.column("score"), std::vector<std::string>{"9"});  // the row before it stays
  EXPECT_TRUE(q.game.logged("is not a whole number"));
}

TEST(QuickRanking, AFailedQueryLogsFailToLoadAndShowsNoRows) {
  TestGame game;
  RecordSeeder seed(game.dataDir());
  seed.add("p0", "Anna", 9, 1);
  seed.commit();
  game->provide<CloudService>(
      std::make_unique<FailingQueries>(game.engine(), CloudService::createDefault(game.engine())));
  game.loadScene("Classifica veloce", buildQuickRankingScene);
  game.frames(1);
  settle(game);
  game.seconds(3.1);
  EXPECT_TRUE(game.logged("Fail To Load"));
  EXPECT_EQ(game->find("ClassificaVeloce")->get<LeaderBoardExample>()->LunghezzaClassifica, 0);
  EXPECT_TRUE(game->find(std::string(kQuickRankingCanvas) + "/Righe")->get<ListView>()->rows().empty());
}

// The quick ranking waits for a slow answer, saying so, and fills its rows when it comes.
TEST(QuickRanking, ASlowAnswerIsWaitedForWithTheWaitShown) {
  TestGame game;
  RecordSeeder seed(game.dataDir());
  seed.add("p0", "Anna", 9, 1);
  seed.commit();
  auto& slow = dynamic_cast<SlowQueries&>(game->provide<CloudService>(
      std::make_unique<SlowQueries>(game.engine(), CloudService::createDefault(game.engine()))));
  game.loadScene("Classifica veloce", buildQuickRankingScene);
  game.frames(1);
  settle(game);
  game.seconds(3.1);  // longer than the screen used to wait
  Node* status = game->find(std::string(kQuickRankingCanvas) + "/Stato");
  ASSERT_TRUE(status && status->activeInHierarchy());
  EXPECT_EQ(status->get<Text>()->text, kRankingWaiting);
  slow.release();
  game.frames(2);
  EXPECT_EQ(game->find(std::string(kQuickRankingCanvas) + "/Righe")->get<ListView>()->rows().size(), 1u);
  EXPECT_FALSE(status->activeInHierarchy());
}

TEST(QuickRanking, OrderingReusesThePooledRowsAndSortsHighestFirst) {
  QuickRanking q({5, 9, 7});
  auto before = q.rowNodes();
  ASSERT_EQ(before.size(), 2u);
  q.board->OrderList("rounds");
  q.board->OrderList("score");
  q.game.frames(1);
  auto after = q.rowNodes();
  std::sort(before.begin(), before.end());
  auto sortedAfter = after;
  std::sort(sortedAfter.begin(), sortedAfter.end());
  EXPECT_EQ(sortedAfter, before);  // the same two objects, no new copies
  EXPECT_EQ(q.column("score"), (std::vector<std::string>{"9", "7"}));
  q.board->OrderList("kills");
  auto kills = q.column("kills");
  EXPECT_GE(std::stoi(kills[0]), std::stoi(kills[1]));
  q.board->OrderList("nessuna");  // only shows the same collection again
  EXPECT_EQ(q.column("kills"), kills);
}

// Names compare by base letter, then accent, then case; a malformed byte is no
// letter (not the "ÿ" its value would be in Latin-1) and never reads past the name.
TEST(QuickRanking, NamesCompareByLetterThenAccentThenCase) {
  struct Case {
    std::string a, b;
    int sign;
  };
  for (const Case& c : std::vector<Case>{{"a", "A", -1},
                                         {"A", "\xC3\xA0", -1},  // an accent weighs more than case
                                         {"A", "b", -1},
                                         {"Zoe", "zoe", 1},
                                         {"y", "\xFF", -1},  // a malformed byte sorts after every letter
                                         {"\xC3\xBF", "\xFF", -1},
                                         {"ab\xC3", "ab\xC3", 0}}) {  // cut short at the end
    SCOPED_TRACE(c.a + " / " + c.b);
    const int got = compareNames(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.sign);
  }
}

TEST(QuickRanking, RemovingAnEntryDestroysItsRowAndClearingLeavesTheRows) {
  QuickRanking q({5, 9, 7});
  auto first = q.board->Collection->items().front();
  Node* firstRow = q.rowNodes().front();
  Ref<Node> gone(firstRow);
  q.board->Collection->remove(first);
  q.game.frames(1);
  EXPECT_FALSE(gone.get());
  EXPECT_EQ(q.column("score"), (std::vector<std::string>{"7"}));
  q.board->Collection->clear();
  q.game.frames(1);
  EXPECT_EQ(q.column("score"), (std::vector<std::string>{"7"}));
}

TEST(QuickRanking, AReusedRowRaisesOneEventPerClick) {
  QuickRanking q({5, 9, 7});
  for (int i = 0; i < 4; ++i) q.board->OrderList(i % 2 ? "score" : "rounds");
  q.game.frames(1);
  int raised = 0;
  q.list->ItemSelected.addListener([&](ModelRef) { ++raised; });
  Node* row = q.rowNodes().front();
  auto& model = dynamic_cast<LeaderBoardExample::Entry&>(*row->get<ListTemplate>()->CurrentBinding);
  EventSystem::current(q.game.engine())->tap(screenCenterOf(*row));
  EXPECT_EQ(raised, 1);
  EventSystem::current(q.game.engine())->tap(screenCenterOf(*row));
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(q.board->SelectedLabel->text, "Selected Item: " + model.name + "'s Entry");
  q.board->ListOnItemSelected(nullptr);
  EXPECT_EQ(q.board->SelectedLabel->text, "Nothing Selected");
}

TEST(QuickRanking, ARowObjectNamedLikeNoPropertyKeepsItsTemplateText) {
  TestGame game;
  game.loadScene("righe", [](Engine& e) {
    e.createNode("Canvas").add<Canvas>();
    Node& row = e.createNode("Riga", e.find("Canvas"));
    e.createNode("score", &row).add<Text>();
    e.createNode("Nota", &row).add<Text>().text = "resta";
    row.add<ListTemplate>();
    row.setActive(false);
    Node& listNode = e.createNode("Lista", e.find("Canvas"));
    listNode.add<ListView>().Template = row.get<ListTemplate>();
  });
  auto collection = std::make_shared<ModelCollection>();
  collection->add(std::make_shared<LeaderBoardExample::Entry>("Anna", 1, 2, 42));
  auto& list = *game->find("Canvas/Lista")->get<ListView>();
  list.SetBinding(collection);
  ASSERT_EQ(list.rows().size(), 1u);
  EXPECT_EQ(list.rows()[0]->node().find("score")->get<Text>()->text, "42");
  EXPECT_EQ(list.rows()[0]->node().find("Nota")->get<Text>()->text, "resta");
}

TEST(QuickRanking, TheFixedUserWriteIsRefusedAndLogged) {
  QuickRanking q(std::vector<int>{});
  signInAs(q.game, "hana-7", "Hana");
  q.board->AddNewUserData();
  settleAll(q.game, 2);
  EXPECT_TRUE(q.game.log().contains(LogLevel::Warning, "AddNewUserData: the cloud did not store users/email"));
  EXPECT_FALSE(recordOf(q.game, "users").exists());
}

}  // namespace
}  // namespace cc::testing
