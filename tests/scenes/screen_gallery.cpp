#include "tests/scenes/screen_gallery.h"

#include "app/centocubi/game.h"
#include "app/centocubi/journey_player.h"
#include "app/centocubi/own_questions_scene.h"
#include "content/impostazioni.h"
#include "engine/input/input.h"
#include "engine/store/preferences.h"
#include "engine/store/save_store.h"
#include "engine/ui/ui.h"
#include "platform/ads/ad_overlay.h"
#include "platform/cloud/cloud.h"
#include "platform/cloud/cloud_tree.h"
#include "platform/cloud/sqlite.h"
#include "quiz/orv_game_controller.h"
#include "scenes/list_demo.h"
#include "scenes/menu_scene.h"
#include "scenes/name_dialog.h"
#include "scenes/quiz_scene.h"
#include "scenes/ranking_scene.h"
#include "scenes/settings_screen.h"
#include "scenes/signin_scene.h"
#include "scenes/world_scene.h"
#include "world/build_list.h"
#include "world/keys.h"

namespace cc::gallery {

namespace {

bool visible(Engine& e, const std::string& path) {
  Node* n = e.find(path);
  return n && n->activeInHierarchy();
}

OrvGameController* controller(Engine& e) { return e.findComponent<OrvGameController>(); }

// A fresh game asks the player to sign in first.
bool signIn(testing::TestGame& g) {
  g.frames(2);  // the first scene asks the cloud, which opens on its worker, whether an account is remembered
  g->service<CloudService>().waitUntilIdle();
  bool ok = g.until([&] { return visible(g.engine(), std::string(kSignInCanvas) + "/GiocaSenzaAccedere"); }, 600);
  g.seconds(0.5);
  return ok;
}

bool menu(testing::TestGame& g) {
  if (!signIn(g) || !tapPath(g.engine(), std::string(kSignInCanvas) + "/GiocaSenzaAccedere")) return false;
  bool ok = g.until([&] { return visible(g.engine(), std::string(kMenuCanvas) + "/ButtonPlay"); }, 600);
  g.seconds(0.5);  // the fade
  return ok;
}

bool wheel(testing::TestGame& g) {
  if (!menu(g) || !tapPath(g.engine(), kMenuFreeQuiz)) return false;
  bool ok = g.until([&] { return visible(g.engine(), kStartButton); }, 600);
  g.seconds(0.5);
  return ok;
}

bool question(testing::TestGame& g) {
  if (!wheel(g) || !tapPath(g.engine(), kStartButton)) return false;
  bool ok = g.until([&] { return controller(g.engine()) && controller(g.engine())->askingQuestion; }, 600);
  g.seconds(0.6);  // the answers slide in
  return ok;
}

// Taps an open answer slot: a right one or a wrong one.
bool answer(testing::TestGame& g, bool right) {
  OrvGameController* c = controller(g.engine());
  const Question* q = c ? c->questionAt(c->currentQuestion) : nullptr;
  if (!q || !c->askingQuestion) return false;
  for (size_t i = 0; i < q->answers.size() && i < c->answerObjects.size(); ++i) {
    Button* b = c->answerObjects[i] ? c->answerObjects[i]->get<Button>() : nullptr;
    if (q->answers[i].isCorrect == right && b && b->isInteractable())
      return tapPath(g.engine(), answerSlotPath(int(i)));
  }
  return false;
}

bool missed(testing::TestGame& g) {
  if (!question(g)) return false;
  // Every wrong answer in turn, until the question ends (a frame between taps lets each be judged).
  for (int k = 0; k < 8 && controller(g.engine())->askingQuestion; ++k) {
    if (!answer(g, false)) return false;
    g.frames(2);
  }
  g.seconds(0.4);
  return !controller(g.engine())->askingQuestion;
}

bool followup(testing::TestGame& g) {
  if (!question(g)) return false;
  std::string next = std::string(kQuizCanvas) + "/QuestionPanel/ButtonContinue";
  for (int asked = 0; asked < 40; ++asked) {
    if (!answer(g, true)) return false;
    g.seconds(0.6);
    if (visible(g.engine(), next)) return true;
    if (!g.until([&] { return controller(g.engine())->askingQuestion || visible(g.engine(), next); }, 600))
      return false;
    if (visible(g.engine(), next)) return true;
    g.seconds(0.6);
  }
  return false;
}

bool paused(testing::TestGame& g) {
  if (!question(g) || !tapPath(g.engine(), kPauseButton)) return false;
  g.frames(30);
  return visible(g.engine(), kPauseCanvas);
}

// Taps "Avanti ▸" when a follow-up waits for it.
void moveOn(testing::TestGame& g) {
  std::string next = std::string(kQuizCanvas) + "/QuestionPanel/ButtonContinue";
  if (visible(g.engine(), next)) tapPath(g.engine(), next);
}

bool settings(testing::TestGame& g) {
  if (!menu(g) || !tapPath(g.engine(), std::string(kMenuCanvas) + "/ButtonSettings")) return false;
  g.seconds(0.5);
  return visible(g.engine(), kSettingsCanvas);
}

bool confirmExit(testing::TestGame& g) {
  if (!paused(g) || !tapPath(g.engine(), std::string(kPauseCanvas) + "/ButtonMenu")) return false;
  g.seconds(0.5);
  return visible(g.engine(), kConfirmExitCanvas);
}

bool gameOver(testing::TestGame& g) {
  if (!question(g)) return false;
  for (int k = 0; k < 400 && !visible(g.engine(), kGameOverCanvas); ++k) {
    if (controller(g.engine())->askingQuestion)
      answer(g, false);
    else
      moveOn(g);
    g.frames(6);
  }
  g.seconds(1);
  return visible(g.engine(), kGameOverCanvas);
}

// A root object, shown or hidden.
Node* root(Engine& e, std::string_view name) {
  for (auto& n : e.roots())
    if (n->name() == name) return n.get();
  return nullptr;
}

bool victory(testing::TestGame& g) {
  if (!question(g) || !answer(g, true)) return false;
  g.seconds(1);
  OrvGameController* c = controller(g.engine());
  c->victoryCanvas = root(g.engine(), kVictoryCanvas);  // as if the last category were won
  c->isGameOver = false;
  c->startRoutine(c->Victory(0));
  g.seconds(1.2);
  return visible(g.engine(), kVictoryCanvas);
}

bool interstitial(testing::TestGame& g) {
  if (!menu(g)) return false;
  AdOverlay::open(g.engine(), 5, true, {});
  g.seconds(0.5);
  return visible(g.engine(), "AdOverlay");
}

// The menu's "Extra" panel, open.
bool extras(testing::TestGame& g) {
  if (!menu(g) || !tapPath(g.engine(), kMenuExtra)) return false;
  g.seconds(0.5);
  return visible(g.engine(), kExtraEntries);
}

// An entry of the "Extra" panel, tapped.
bool fromExtras(testing::TestGame& g, const char* entry) {
  return extras(g) && tapPath(g.engine(), std::string(kExtraEntries) + "/" + entry);
}

// A question with a picture, as the flag levels ask them: a player's own file of one flag question,
// picked in "Le tue domande" and played as a free quiz.
bool pictureQuestion(testing::TestGame& g) {
  const std::filesystem::path file = "flag_over_question_start.xml";
  std::error_code ec;
  std::filesystem::create_directories(g.engine().dataDir() / "domande", ec);
  std::filesystem::copy_file(std::filesystem::path(CENTOCUBI_GALLERY_FIXTURES) / "pictures" / file,
                             g.engine().dataDir() / "domande" / file, ec);
  if (ec || !fromExtras(g, "ButtonTueDomande")) return false;
  if (!g.until([&] { return visible(g.engine(), std::string(kOwnQuestionsCanvas) + "/File1/Quiz"); }, 600))
    return false;
  for (int i = 1; i <= int(kOwnQuestionsShown); ++i) {
    const std::string row = std::string(kOwnQuestionsCanvas) + "/File" + std::to_string(i);
    Node* name = g.engine().find(row + "/Nome");
    if (name && name->get<Text>() && name->get<Text>()->text == file.string()) {
      if (!tapPath(g.engine(), row + "/Quiz")) return false;
      break;
    }
  }
  if (!g.until([&] { return visible(g.engine(), kStartButton); }, 600)) return false;
  g.seconds(0.5);
  if (!tapPath(g.engine(), kStartButton)) return false;
  bool ok = g.until([&] { return controller(g.engine()) && controller(g.engine())->askingQuestion; }, 600);
  g.seconds(0.6);  // the answers slide in
  return ok;
}

bool listDemo(testing::TestGame& g) {
  if (!fromExtras(g, "ButtonList")) return false;
  bool ok = g.until([&] { return g.engine().findComponent<ListDemoList>() != nullptr; }, 600);
  g.seconds(0.5);
  return ok;
}

bool credits(testing::TestGame& g) {
  if (!menu(g) || !tapPath(g.engine(), std::string(kMenuCanvas) + "/ButtonCredits")) return false;
  g.seconds(0.3);
  return visible(g.engine(), kCreditsCanvas);
}

bool confirmNewJourney(testing::TestGame& g) {
  if (!menu(g) || !tapPath(g.engine(), kMenuNewJourney)) return false;
  g.seconds(0.5);
  return visible(g.engine(), kMenuConfirmNo);
}

// The name dialog of the social login, a name with an accent half typed.
bool nameDialog(testing::TestGame& g) {
  if (!signIn(g) || !tapPath(g.engine(), std::string(kSignInCanvas) + "/AccediSocial")) return false;
  if (!g.until([&] { return visible(g.engine(), kNameDialog); }, 600)) return false;
  g->service<Input>().script().typeText("Nicolò");
  g.seconds(0.5);
  return visible(g.engine(), kNameDialog);
}

// Other players' records in the cloud's file, as other devices wrote them.
void seedPlayers(testing::TestGame& g, int count) {
  sql::Database db(g.dataDir() / "cloud.sqlite3", 10000);
  CloudTree tree(db);  // makes the schema when the game has not yet
  sql::Transaction t(db, sql::Transaction::Kind::Write);
  const char* names[] = {"Giulia", "Marco", "Sofia", "Luca", "Chiara", "Matteo", "Aurora", "Davide"};
  for (int i = 0; i < count; ++i) {
    std::string id = "p" + std::to_string(i);
    auto leaf = [&](const char* rest, int kind, std::optional<int64_t> num, const std::string& txt) {
      auto st = db.prepare("INSERT INTO tree(record, rest, kind, num, txt) VALUES (?1, ?2, ?3, ?4, ?5)");
      st.bind(1, id).bind(2, rest).bind(3, int64_t(kind));
      num ? st.bind(4, *num) : st.bindNull(4);
      txt.empty() ? st.bindNull(5) : st.bind(5, txt);
      st.run();
    };
    leaf("nome", 3, std::nullopt, std::string(names[i % 8]) + " " + std::to_string(i + 1));
    leaf("punteggio", 1, 5000 - 37 * i, "");
    leaf("cubi", 1, (i * 7) % 100, "");
  }
  t.commit();
}

// A screen the menu (or its "Extra" panel) opens, once its rows have come.
bool fromMenu(testing::TestGame& g, const char* button, const char* canvas, bool extra = false) {
  seedPlayers(g, 30);
  if (extra ? !fromExtras(g, button) : !menu(g) || !tapPath(g.engine(), std::string(kMenuCanvas) + "/" + button))
    return false;
  // Steps of a tenth of a second with the cloud's worker caught up between them, so the
  // query answers within the screen's wait, as on a device whose network keeps up.
  for (int i = 0; i < 45; ++i) {
    g->service<CloudService>().waitUntilIdle();
    g.seconds(0.1);
  }
  return visible(g.engine(), canvas);
}

bool ranking(testing::TestGame& g) { return fromMenu(g, "ButtonRanking", kRankingCanvas); }
bool quickRanking(testing::TestGame& g) { return fromMenu(g, "ButtonClassificaVeloce", kQuickRankingCanvas, true); }

// The world of a new journey, its welcome showing.
bool world(testing::TestGame& g) {
  if (!menu(g) || !tapPath(g.engine(), kMenuPlay)) return false;
  bool ok = g.until([&] { return visible(g.engine(), kCounterPath); }, 600);
  g.seconds(0.5);
  return ok;
}

// Walked up the road into block 1: its prompt shows.
bool blockPrompt(testing::TestGame& g) {
  if (!world(g)) return false;
  Input& input = g->service<Input>();
  input.queue().push(InputEvent::keyDown("w"));
  bool ok = g.until([&] { return visible(g.engine(), kPromptPath); }, 900);
  input.queue().push(InputEvent::keyUp("w"));
  g.frames(20);
  return ok && visible(g.engine(), kPromptPath);
}

// Block 1's level, at its first question.
bool level(testing::TestGame& g) {
  if (!blockPrompt(g) || !tapPath(g.engine(), kPromptButtonPath)) return false;
  bool ok = g.until(
      [&] {
        return g.engine().scenes().activeIndex() == scenes::levelIndex(1) && controller(g.engine()) &&
               controller(g.engine())->askingQuestion;
      },
      900);
  g.seconds(0.6);
  return ok;
}

// The cube playground, from the menu's left column.
bool playground(testing::TestGame& g) {
  if (!fromExtras(g, "ButtonCubi")) return false;
  bool ok = g.until([&] { return visible(g.engine(), "CubiCanvas/ButtonMenu"); }, 600);
  g.seconds(1);  // the fountain's cubes in the air
  return ok;
}

// Every block taken: entering the world ends the journey.
bool endOfJourney(testing::TestGame& g) {
  if (!menu(g)) return false;
  seedShortJourney(g.engine(), 0);
  SaveStore& store = g->service<SaveStore>();
  SaveRoot total = store.openForWriting(keys::punteggioSalvato.root);
  total.writeInt(keys::punteggioSalvato.key, 4850);
  store.commit(total);
  if (!tapPath(g.engine(), kMenuPlay)) return false;
  bool ok = g.until([&] { return visible(g.engine(), kEndOfJourneyButton); }, 600);
  g.seconds(1.2);  // the confetti fall
  return ok;
}

// A block's level opened straight from the menu (the world's way in is "livello").
bool levelOf(testing::TestGame& g, int block) {
  if (!menu(g)) return false;
  g->scenes().load(scenes::levelIndex(block));
  bool ok = g.until([&] { return controller(g.engine()) && controller(g.engine())->askingQuestion; }, 900);
  g.seconds(0.6);
  return ok;
}

// A flag of a world level on its question.
bool flagQuestion(testing::TestGame& g) {
  if (!levelOf(g, 2)) return false;
  for (int asked = 0; asked < 30; ++asked) {
    OrvGameController* c = controller(g.engine());
    const Question* q = c ? c->questionAt(c->currentQuestion) : nullptr;
    if (q && q->image && c->askingQuestion) return true;
    if (!answer(g, true)) return false;
    g.seconds(0.6);
    moveOn(g);
    if (!g.until([&] { return controller(g.engine())->askingQuestion && controller(g.engine())->timerRunning; }, 900))
      return false;
    g.seconds(0.6);
  }
  return false;
}

// A question left to its countdown: "Tempo scaduto" and the right answer.
bool timeUp(testing::TestGame& g) {
  if (!levelOf(g, 1)) return false;
  if (!g.until([&] { return !controller(g.engine())->askingQuestion; }, 60 * 60)) return false;
  g.seconds(0.5);  // the heart lost has gone
  return visible(g.engine(), std::string(kQuizCanvas) + "/QuestionPanel/TimeUp");
}

// The free quiz's card after a category won.
bool freeQuizResults(testing::TestGame& g) {
  if (!question(g)) return false;
  for (int k = 0; k < 2000 && !visible(g.engine(), kResultsCanvas); ++k) {
    if (controller(g.engine())->askingQuestion) answer(g, true);
    moveOn(g);
    g.frames(6);
  }
  g.seconds(0.5);
  return visible(g.engine(), kResultsCanvas);
}

// Walking by clicks, the key hint says so.
bool clickToMove(testing::TestGame& g) {
  if (!world(g)) return false;
  g->service<Input>().queue().push(InputEvent::keyDown("c"));
  g.frames(1);
  g->service<Input>().queue().push(InputEvent::keyUp("c"));
  g.seconds(0.3);
  return true;
}

// "Esci" on the menu asks first.
bool exitQuestion(testing::TestGame& g) {
  if (!menu(g) || !tapPath(g.engine(), std::string(kMenuCanvas) + "/ButtonQuit")) return false;
  g.seconds(0.5);
  return visible(g.engine(), kExitCanvas);
}

}  // namespace

void startGame(testing::TestGame& g, int width, int height, int textSize) {
  g->service<UIScreen>().size = {width, height};
  PlayerSettings chosen;
  chosen.textSize = textSize;
  chosen.write(g->service<Preferences>());  // as the settings screen keeps it
  GameOptions o;
  o.assetsDir = CENTOCUBI_ASSETS;
  setupGame(g.engine(), o);
}

const std::vector<Screen>& screens() {
  static const std::vector<Screen> all = {
      {"avvio", [](testing::TestGame& g) { return g.engine().find("AvvioCanvas") != nullptr; }},
      {"accesso", signIn},
      {"nome", nameDialog},
      {"menu", menu},
      {"ruota", wheel},
      {"domanda", question},
      {"domanda_immagine", pictureQuestion},
      {"risposta_sbagliata", missed},
      {"seguito", followup},
      {"pausa", paused},
      {"conferma_uscita", confirmExit},
      {"impostazioni", settings},
      {"fine_partita", gameOver},
      {"vittoria", victory},
      {"pubblicita", interstitial},
      {"extra", extras},
      {"elenco", listDemo},
      {"crediti", credits},
      {"conferma_nuovo_viaggio", confirmNewJourney},
      {"classifica", ranking},
      {"classifica_veloce", quickRanking},
      {"mondo", world},
      {"richiesta_blocco", blockPrompt},
      {"livello", level},
      {"fine_viaggio", endOfJourney},
      {"cubi", playground},
      {"livello_bandiera", flagQuestion},
      {"tempo_scaduto", timeUp},
      {"risultati_quiz_libero", freeQuizResults},
      {"cammina_con_il_clic", clickToMove},
      {"uscita", exitQuestion},
  };
  return all;
}

}  // namespace cc::gallery
