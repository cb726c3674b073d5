// A player's own question files: read in every format the game takes, laid
// over the journey's levels, and picked from "Le tue domande" to play.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/centocubi/game.h"
#include "app/centocubi/own_journey.h"
#include "app/centocubi/own_questions.h"
#include "app/centocubi/own_questions_scene.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "platform/cloud/cloud.h"
#include "quiz/orv_game_controller.h"
#include "scenes/menu_scene.h"
#include "scenes/signin_scene.h"
#include "world/level_climb.h"

namespace cc {
namespace {

namespace fs = std::filesystem;

fs::path fixture(const std::string& path) { return fs::path(CENTOCUBI_FIXTURES) / path; }

TEST(OwnQuestions, EveryFormatReadsAndABadFileSaysWhereAndWhy) {
  struct Case {
    fs::path file;
    size_t questions;
    std::string failure;  // a part of it; empty: the file plays
  };
  for (const Case& c : {
           Case{fixture("own/own_quiz_eight_questions.gift"), 8, ""},
           Case{fixture("formats/aiken_paren_options.txt"), 2, ""},
           Case{fixture("formats/gift_named_as_aiken.txt"), 2, ""},  // a GIFT file saved as .txt
           Case{fixture("formats/moodle_cdata.xml"), 2, ""},
           Case{fs::path(CENTOCUBI_ASSETS_DIR) / "questions/cultura_generale.xml", 0, ""},  // the game's own
           Case{fixture("own/own_quiz_unclosed_braces.gift"), 0,
                "own_quiz_unclosed_braces.gift:1: the answers' { has no closing }"},
           Case{fixture("formats/moodle_malformed.xml"), 0, "moodle_malformed.xml:4:"},
           Case{fixture("formats/gift_latin1_not_utf8.gift"), 0, "gift_latin1_not_utf8.gift:1:"},
           Case{fixture("own/nessun_file.gift"), 0, "nessun_file.gift"},
           Case{fixture("own/domande.docx"), 0, "domande.docx: not a question file"},
       }) {
    SCOPED_TRACE(c.file.filename().string());
    const OwnQuestions own = readOwnQuestions(QuestionFileSettings{}, c.file);
    if (!c.failure.empty()) {
      EXPECT_FALSE(own);
      EXPECT_NE(own.failure.find(c.failure), std::string::npos) << own.failure;
      EXPECT_TRUE(own.questions->empty());
      continue;
    }
    EXPECT_TRUE(own) << own.failure;
    if (c.questions > 0) EXPECT_EQ(own.questions->size(), c.questions);
    EXPECT_FALSE(own.questions->empty());
  }
}

TEST(OwnQuestions, AMoodleFilesPictureIsDecodedForTheScreen) {
  const OwnQuestions own = readOwnQuestions(QuestionFileSettings{}, fixture("formats/moodle_older_image_tags.xml"));
  ASSERT_TRUE(own) << own.failure;
  ASSERT_TRUE((*own.questions)[0]->image);
  EXPECT_EQ((*own.questions)[0]->image->width, 1);
  EXPECT_EQ((*own.questions)[0]->image->rgba.size(), 4u);
  EXPECT_EQ((*own.questions)[1]->imageURL, "https://example.org/bandiera.png");
}

// Easiest first over the hundred blocks; every level climbs its steps with the game's bonuses.
TEST(OwnJourney, TheFilesQuestionsClimbOverTheHundredLevels) {
  QuestionArray all;
  for (int i = 0; i < 300; ++i) {
    auto q = std::make_shared<Question>();
    q->question = "D" + std::to_string(i);
    q->bonus = float(300 - i);  // the file's last question is its easiest
    all.push_back(q);
  }
  const size_t per = size_t(climb::kSteps * climb::kQuestionsPerStep);
  for (int block : {1, 2, 50, 100}) {
    SCOPED_TRACE(block);
    const QuestionList level = ownLevelQuestions(all, block);
    ASSERT_EQ(level->size(), per);
    for (size_t i = 0; i < per; ++i)
      EXPECT_EQ((*level)[i]->bonus, climb::stepBonus(block, int(i / size_t(climb::kQuestionsPerStep))));
  }
  EXPECT_EQ((*ownLevelQuestions(all, 1))[0]->question, "D299");
  EXPECT_EQ((*ownLevelQuestions(all, 100))[per - 1]->question, "D0");
  EXPECT_EQ(all[0]->bonus, 300);  // copies: the file's own records keep their bonus

  // With no bonus of their own the file's order stands; a short file repeats to fill a level.
  QuestionArray few(all.begin(), all.begin() + 3);
  for (auto& q : few) q = std::make_shared<Question>(Question{.question = q->question, .bonus = 100});
  const QuestionList level = ownLevelQuestions(few, 7);
  ASSERT_EQ(level->size(), per);
  EXPECT_EQ((*level)[0]->question, "D0");
  EXPECT_EQ((*level)[4]->question, "D1");
}

TEST(OwnJourney, EachFileHasAFolderOfItsOwnInsideTheDataFolder) {
  const fs::path a = ownJourneyFolder("/dati", "/home/anna/domande/storia.gift");
  const fs::path b = ownJourneyFolder("/dati", "/home/anna/altre/storia.gift");
  EXPECT_EQ(a.parent_path(), fs::path("/dati/viaggi"));
  EXPECT_NE(a, b);
  EXPECT_EQ(a.filename().string().rfind("storia-", 0), 0u) << a;
  EXPECT_EQ(ownJourneyFolder("/dati", "/x/../../quiz di prova!.gift").parent_path(), fs::path("/dati/viaggi"));
}

struct Game {
  testing::TestGame g;
  fs::path files = g.dataDir() / "mie_domande";
  fs::path journeyAsked;
  Game() {
    fs::create_directories(files);
    fs::copy_file(fixture("own/own_quiz_eight_questions.gift"), files / "a_classe_terza.gift");
    fs::copy_file(fixture("own/own_quiz_unclosed_braces.gift"), files / "b_rotto.gift");
    GameOptions options;
    options.assetsDir = CENTOCUBI_ASSETS_DIR;
    options.ownFilesFolder = files;
    options.playOwnJourney = [this](Engine&, const fs::path& file) { journeyAsked = file; };
    setupGame(g.engine(), options);
    settle(1.5);
    tap(std::string(kSignInCanvas) + "/GiocaSenzaAccedere");
  }
  void settle(double seconds) {
    for (double t = 0; t < seconds; t += 0.1) {
      g->service<CloudService>().waitUntilIdle();
      g.seconds(0.1);
    }
  }
  void tap(const std::string& path) {
    ASSERT_TRUE(tapPath(g.engine(), path)) << path;
    settle(1.5);
  }
  std::string text(const std::string& path) {
    Node* n = g->find(path);
    return n && n->get<Text>() ? n->get<Text>()->text : "<" + path + " missing>";
  }
};

TEST(LeTueDomande, TheMenuOpensThePickerWhichPlaysAFileOrSaysWhyItCannot) {
  Game game;
  game.tap(std::string(kMenuCanvas) + "/ButtonExtra");
  game.tap(std::string(kExtraCanvas) + "/Finestra/Voci/ButtonTueDomande");
  ASSERT_EQ(game.g->scenes().activeName(), kOwnQuestionsScene);
  const std::string canvas = kOwnQuestionsCanvas;
  EXPECT_EQ(game.text(canvas + "/File1/Nome"), "a_classe_terza.gift");
  EXPECT_EQ(game.text(canvas + "/File2/Nome"), "b_rotto.gift");

  game.tap(canvas + "/File2/Quiz");
  EXPECT_EQ(game.g->scenes().activeName(), kOwnQuestionsScene);
  EXPECT_NE(game.text(canvas + "/Messaggio").find("b_rotto.gift:1: the answers' { has no closing }"), std::string::npos)
      << game.text(canvas + "/Messaggio");
  game.tap(canvas + "/File2/Viaggio");
  EXPECT_TRUE(game.journeyAsked.empty());

  game.tap(canvas + "/File1/Viaggio");
  EXPECT_EQ(game.journeyAsked, game.files / "a_classe_terza.gift");

  game.tap(canvas + "/File1/Quiz");
  ASSERT_EQ(game.g->scenes().activeName(), scenes::kFreeQuizName);
  auto* quiz = game.g->findComponent<OrvGameController>();
  ASSERT_TRUE(quiz);
  EXPECT_FALSE(quiz->addsToOnlineRecord) << "a player's own questions stay off the online ranking";
  std::set<std::string> asked;
  for (const QuestionRef& q : *quiz->questions) asked.insert(q->question);
  EXPECT_TRUE(asked.count("Qual è la capitale d'Italia?") || asked.count("Quanti giorni ha una settimana?") ||
              asked.count("Il Po è il fiume più lungo d'Italia."))
      << *asked.begin();
}

}  // namespace
}  // namespace cc
