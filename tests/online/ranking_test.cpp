// The ranking screen on the embedded cloud: the hundred best players highest
// first, the player's own place and points in the save store, an answer that
// comes too late, the selection summary in the device's formats, the personal
// displays, and a million records.
#include "engine/store/save_store.h"
#include "online/culture.h"
#include "online/equipment_list_example.h"
#include "online/personal_ranking.h"
#include "online_fixture.h"
#include "scenes/ranking_scene.h"

namespace cc::testing {
namespace {

struct Row {
  std::string place, name, cubes, points;
  bool operator==(const Row&) const = default;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.place << " " << r.name << " " << r.cubes << " " << r.points; }

EquipmentListController& rankingList(TestGame& game) {
  return *game->find(std::string(kRankingCanvas) + "/Elenco/Content")->get<EquipmentListController>();
}

// What the row views show, top to bottom.
std::vector<Row> shownRows(TestGame& game) {
  std::vector<Row> rows;
  for (auto& v : rankingList(game).itemViews)
    rows.push_back({v->placeText->text, v->nameText->text, v->cubesText->text, v->pointsText->text});
  return rows;
}

// Opens the ranking screen and lets its query answer and its wait pass.
void openRanking(TestGame& game) {
  game.loadScene("Classifica", buildRankingScene);
  game.frames(1);  // the screen starts and asks
  settle(game);    // the query's answer
  game.seconds(1.1);
  settleAll(game, 2);  // the own record's read, when the player is out of the ranking
}

std::optional<std::string> stored(TestGame& game, const keys::SaveKey<std::string>& key) {
  SaveRoot root = game->service<SaveStore>().openForWriting(key.root);  // empty when never stored
  if (!root.has(key.key)) return std::nullopt;
  return root.readText(key.key);
}

// Signs in as `name` and gives the own record those points (a client may write its own record).
void signInWithScore(TestGame& game, const std::string& name, int32_t points) {
  CloudUser me = signInAs(game, name + "-id", name);
  Reference record = game->service<CloudService>().root().child(me.userId);
  ASSERT_TRUE(setValue(game, record.child("nome"), name).ok());
  ASSERT_TRUE(setValue(game, record.child("cubi"), int32_t(2)).ok());
  ASSERT_TRUE(setValue(game, record.child("punteggio"), points).ok());
}

TEST(RankingScreen, ListsTheBestHighestFirstAndStoresTheOwnPlace) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> others;  // score, cubes
    std::optional<int> ownScore;              // signed in as "Giada" with these points
    std::vector<Row> firstRows;
    size_t rowCount;
    std::optional<std::string> place, points;
  };
  std::vector<Case> cases = {
      {"10, 30, 20, nobody signed in",
       {{10, 1}, {30, 4}, {20, 0}},
       std::nullopt,
       {{"1", "p1", "CUBES: 4", "30"}, {"2", "p2", "CUBES: 0", "20"}, {"3", "p0", "CUBES: 1", "10"}},
       3,
       "Out Ranking",
       std::nullopt},
      {"the player in third place", {{100, 5}, {90, 5}, {70, 5}}, 80, {{"3", "Giada", "CUBES: 2", "80"}}, 4, "3", "80"},
      {"an empty database", {}, std::nullopt, {}, 0, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame game;
    RecordSeeder seed(game.dataDir());
    for (size_t i = 0; i < c.others.size(); ++i)
      seed.add("p" + std::to_string(i), "p" + std::to_string(i), c.others[i].first, c.others[i].second);
    seed.commit();
    if (c.ownScore) signInWithScore(game, "Giada", *c.ownScore);
    openRanking(game);

    std::vector<Row> rows = shownRows(game);
    EXPECT_EQ(rows.size(), c.rowCount);
    if (c.ownScore)
      EXPECT_EQ(rows.at(2), c.firstRows.front());
    else
      EXPECT_EQ(std::vector<Row>(rows.begin(), rows.begin() + std::min(rows.size(), c.firstRows.size())), c.firstRows);
    EXPECT_EQ(stored(game, keys::posizioneGiocatore), c.place);
    EXPECT_EQ(stored(game, keys::punteggioGiocatore), c.points);
    EXPECT_TRUE(game.logged("QUI " + std::to_string(c.rowCount)));
  }
}

// Another player of the same name, above in the ranking, is not the player:
// the own row is the one of the account's key.
TEST(RankingScreen, TheOwnRowIsTheAccountsNotANamesakes) {
  TestGame game;
  RecordSeeder seed(game.dataDir());
  seed.add("altra", "Giada", 200, 9);
  seed.add("p1", "Bruno", 50, 1);
  seed.commit();
  signInWithScore(game, "Giada", 80);
  openRanking(game);
  ASSERT_EQ(shownRows(game).size(), 3u);
  EXPECT_EQ(stored(game, keys::posizioneGiocatore), "2");
  EXPECT_EQ(stored(game, keys::punteggioGiocatore), "80");
}

TEST(RankingScreen, AMillionRecordsListTheTopHundredAndThePlayerBelowThemIsOutRanking) {
  TestGame game;
  {
    RecordSeeder seed(game.dataDir());
    for (int i = 0; i < 1'000'000; ++i)
      seed.add("p" + std::to_string(i), "giocatore " + std::to_string(i), 10 + i, i % 100);
    seed.commit();
  }
  signInWithScore(game, "Ultimo", 3);  // below every other player
  openRanking(game);

  std::vector<Row> rows = shownRows(game);
  ASSERT_EQ(rows.size(), 100u);
  EXPECT_EQ(rows.front(), (Row{"1", "giocatore 999999", "CUBES: 99", "1000009"}));
  EXPECT_EQ(rows.back(), (Row{"100", "giocatore 999900", "CUBES: 0", "999910"}));
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_GT(std::stoi(rows[i - 1].points), std::stoi(rows[i].points));
  EXPECT_EQ(stored(game, keys::posizioneGiocatore), "Out Ranking");
  EXPECT_EQ(stored(game, keys::punteggioGiocatore), "3");
  // The screen's own panel shows them.
  EXPECT_EQ(game->find(std::string(kRankingCanvas) + "/TuaPosizione/Posizione")->get<Text>()->text, "Out Ranking");
  EXPECT_EQ(game->find(std::string(kRankingCanvas) + "/TuaPosizione/Punti")->get<Text>()->text, "3");
}

TEST(RankingScreen, MoreThanAHundredRecordsListOnlyTheHundredHighest) {
  TestGame game;
  RecordSeeder seed(game.dataDir());
  for (int i = 0; i < 150; ++i) seed.add("p" + std::to_string(i), "p" + std::to_string(i), (i * 37) % 150, 1);
  seed.commit();
  const size_t linesBefore = game.log().lines.size();
  openRanking(game);
  std::vector<Row> rows = shownRows(game);
  ASSERT_EQ(rows.size(), 100u);
  EXPECT_EQ(rows.front().points, "149");
  EXPECT_EQ(rows.back().points, "50");
  EXPECT_EQ(rows.back().place, "100");
  // A visit says what it found in a few lines, not one per row.
  EXPECT_LE(game.log().lines.size() - linesBefore, 10u);
  EXPECT_EQ(game.log().count("LISTA NOMI"), 1u);
}

// A slow answer is waited for, the wait on screen, up to the request's own
// deadline; past it the screen says the ranking failed, and an answer that
// comes later changes nothing; a reload asks again.
TEST(RankingScreen, ASlowAnswerIsWaitedForAndNoneByTheDeadlineSaysSo) {
  TestGame game;
  RecordSeeder seed(game.dataDir());
  seed.add("p0", "Anna", 40, 1);
  seed.add("p1", "Bruno", 50, 1);
  seed.commit();
  auto& slow = dynamic_cast<SlowQueries&>(game->provide<CloudService>(
      std::make_unique<SlowQueries>(game.engine(), CloudService::createDefault(game.engine()))));
  auto status = [&game] {
    Node* n = game->find(std::string(kRankingCanvas) + "/Stato");
    return n && n->activeInHierarchy() ? n->get<Text>()->text : std::string();
  };
  openRanking(game);
  ASSERT_EQ(slow.held(), 1u);
  EXPECT_EQ(status(), kRankingWaiting);
  game.seconds(2);  // three seconds in: slow, still in time
  slow.release();
  game.frames(2);
  EXPECT_EQ(shownRows(game).size(), 2u);
  EXPECT_EQ(stored(game, keys::posizioneGiocatore), "Out Ranking");
  EXPECT_EQ(status(), "");

  game.loadScene("Classifica di nuovo", buildRankingScene);
  game.frames(1);
  settle(game);
  game.seconds(7);  // past the deadline
  EXPECT_EQ(status(), kRankingFailed);
  EXPECT_TRUE(shownRows(game).empty());
  slow.release();  // too late
  game.frames(2);
  EXPECT_TRUE(shownRows(game).empty());
  EXPECT_EQ(status(), kRankingFailed);
}

TEST(RankingScreen, AFailedQueryLogsFailToLoadListsNothingAndStoresNothing) {
  TestGame game;
  RecordSeeder seed(game.dataDir());
  seed.add("p0", "Anna", 40, 1);
  seed.commit();
  game->provide<CloudService>(
      std::make_unique<FailingQueries>(game.engine(), CloudService::createDefault(game.engine())));
  signInWithScore(game, "Giada", 80);
  openRanking(game);
  EXPECT_TRUE(game.logged("Fail To Load"));
  EXPECT_TRUE(shownRows(game).empty());
  EXPECT_FALSE(stored(game, keys::posizioneGiocatore));
  EXPECT_FALSE(stored(game, keys::punteggioGiocatore));
}

TEST(RankingScreen, AScoreThatIsNotAWhole32BitNumberStopsTheListAtItsRow) {
  // Giada is signed in with 10 points, below the bad score: nothing is stored for her.
  for (double bad : {12.5, 5e9}) {
    SCOPED_TRACE(bad);
    TestGame game;
    RecordSeeder seed(game.dataDir());
    seed.add("p0", "Anna", 30, 1);
    seed.addFloatScore("p1", "Bruno", bad, 1);
    seed.commit();
    signInWithScore(game, "Giada", 10);
    openRanking(game);
    const std::vector<Row> expected = bad > 30 ? std::vector<Row>{} : std::vector<Row>{{"1", "Anna", "CUBES: 1", "30"}};
    EXPECT_EQ(shownRows(game), expected);
    EXPECT_TRUE(game.logged("is not a whole number"));
    EXPECT_FALSE(stored(game, keys::posizioneGiocatore));
    EXPECT_FALSE(stored(game, keys::punteggioGiocatore));
  }
}

TEST(RankingScreen, SelectedRowsAreSummedInTheDevicesFormats) {
  TestGame game;
  RecordSeeder seed(game.dataDir());
  for (int i = 0; i < 5; ++i) seed.add("p" + std::to_string(i), "p" + std::to_string(i), 100 - i, 1);
  seed.commit();
  openRanking(game);
  auto& list = rankingList(game);
  ASSERT_EQ(list.itemViews.size(), 5u);
  EventSystem& events = *EventSystem::current(game.engine());
  events.tap(screenCenterOf(list.itemViews[0]->node()));
  events.tap(screenCenterOf(list.itemViews[1]->node()));
  game.frames(1);
  auto& ranking = *game->find("Classifica")->get<EquipmentListExample>();
  EXPECT_EQ(ranking.selectedEquipmentText->text, "(2/3)\np0, p1");
  EXPECT_EQ(ranking.selectedEquipmentValueText->text, "3,00 €");  // places 1 + 2
  EXPECT_EQ(list.itemViews[0]->background->color, list.itemViews[0]->selectedColor);
  EXPECT_NE(list.itemViews[2]->background->color, list.itemViews[2]->selectedColor);
  ranking.SetMaxSelectionSize(1.9f);  // truncated towards zero
  EXPECT_EQ(ranking.maxSelectionSizeText->text, "1");
}

TEST(RankingScreen, NumbersAndSumsFollowTheCulture) {
  struct Case {
    Culture culture;
    double value;
    std::string whole, money;
  };
  for (const Case& c :
       {Case{Culture::italian(), 1234, "1.234", "1.234,00 €"}, Case{Culture::italian(), 12.5, "13", "12,50 €"},
        Case{Culture::italian(), 1234567.891, "1.234.568", "1.234.567,89 €"},
        Case{Culture::english(), 1234.5, "1,235", "$1,234.50"}, Case{Culture::italian(), 0, "0", "0,00 €"}}) {
    EXPECT_EQ(c.culture.wholeNumber(c.value), c.whole);
    EXPECT_EQ(c.culture.currency(c.value, 2), c.money);
  }
}

TEST(RankingScreen, PersonalDisplaysShowWhatTheLastVisitStored) {
  struct Case {
    const char* what;
    std::optional<std::string> place, points;
    std::string posizione, punteggio, classifica;  // "" where the display stops
  };
  std::vector<Case> cases = {
      {"before any visit", std::nullopt, std::nullopt, "", "", ""},
      {"in the ranking", "3", "80", "3", "80", "80"},
      {"out of the ranking", "Out Ranking", "5", "Out Ranking", "5", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame game;
    auto& store = game->service<SaveStore>();
    auto put = [&](const keys::SaveKey<std::string>& key, const std::optional<std::string>& v) {
      if (!v) return;
      SaveRoot root = store.openForWriting(key.root);
      root.writeText(key.key, *v);
      store.commit(root);
    };
    put(keys::posizioneGiocatore, c.place);
    put(keys::punteggioGiocatore, c.points);
    game.loadScene("personali", [](Engine& e) {
      Node& place = e.createNode("Posizione");
      place.add<Text>();
      place.add<PosizionePersonale>();
      Node& points = e.createNode("Punteggio");
      points.add<Text>();
      points.add<PunteggioPersonale>();
      Node& both = e.createNode("Classifica");
      both.add<Text>();
      both.add<ClassificaPersonale>();
    });
    game.frames(1);
    EXPECT_EQ(game->find("Posizione")->get<Text>()->text, c.posizione);
    EXPECT_EQ(game->find("Punteggio")->get<Text>()->text, c.punteggio);
    EXPECT_EQ(game->find("Classifica")->get<Text>()->text, c.classifica);
  }
}

}  // namespace
}  // namespace cc::testing
