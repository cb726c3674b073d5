#include "app/centocubi/own_questions_scene.h"

#include <algorithm>
#include <system_error>

#include "app/centocubi/own_questions.h"
#include "engine/ui/ui.h"
#include "scenes/menu_scene.h"
#include "scenes/ui_build.h"
#include "world/build_list.h"

namespace cc {

using namespace build;

namespace {

namespace fs = std::filesystem;

// The row of file `i`: its name, "Quiz" and "Viaggio".
constexpr float kRowHeight = 92;
constexpr float kListTop = -390;

void say(Engine& e, const std::string& message, Color c) {
  if (Node* n = e.find(std::string(kOwnQuestionsCanvas) + "/Messaggio"))
    if (auto* t = n->get<Text>()) {
      t->text = message;
      t->color = c;
    }
}

// Reads the file for play; when it cannot be played, says why and gives nothing.
OwnQuestions readForPlay(Engine& e, const fs::path& file) {
  OwnQuestions own = readOwnQuestions(e.service<QuestionFileSettings>(), file);
  logOwnQuestions(e, own);
  if (!own) say(e, "Non si può giocare: " + own.failure, style::kCoral);
  return own;
}

}  // namespace

std::vector<fs::path> questionFilesIn(const std::vector<fs::path>& folders) {
  std::vector<fs::path> files;
  for (const fs::path& folder : folders) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec) || !looksLikeQuestionFile(it->path())) continue;
      const bool seen = std::any_of(files.begin(), files.end(), [&](const fs::path& f) {
        return fs::equivalent(f, it->path(), ec) || f.filename() == it->path().filename();
      });
      if (!seen) files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
  return files;
}

void buildOwnQuestionsScene(Engine& e, const OwnQuestionsSceneOptions& o) {
  e.createNode("EventSystem").add<EventSystem>();
  Node& canvas = screenCanvas(e, kOwnQuestionsCanvas);
  label(e, &canvas, "Titolo", {{0.5f, 1}, {0, -95}, {1400, 120}}, "Le tue domande", style::kTextTitle, kGold).bold =
      true;
  std::string where = "File .xml, .gift o .txt (Aiken) in:";
  for (const fs::path& f : o.folders) where += "\n" + f.string();
  label(e, &canvas, "Cartelle", {{0.5f, 1}, {0, -250}, {1700, 160}}, where, style::kTextCaption, style::kOnDarkSoft);

  // The files, a page of kOwnQuestionsShown at a time.
  const std::vector<fs::path> files = questionFilesIn(o.folders);
  std::vector<Ref<Node>> rows;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string name = "File" + std::to_string(i + 1);
    const float y = kListTop - kRowHeight * float(i % kOwnQuestionsShown);
    Node& row = uiNode(e, name.c_str(), &canvas, {{0.5f, 1}, {0, y}, {1560, kRowHeight - 12}});
    card(row, style::kSurface, 20, false);
    label(e, &row, "Nome", {{0, 0.5f}, {30, 0}, {1020, 76}, {0, 0.5f}}, files[i].filename().string(), style::kTextBody,
          kPaper, TextAlign::MiddleLeft);
    const fs::path file = files[i];
    Button& quiz = button(e, &row, "Quiz", {{1, 0.5f}, {-250, 0}, {220, 70}, {1, 0.5f}}, "Quiz", style::kCard);
    quiz.addListener([&e, file] {
      OwnQuestions own = readForPlay(e, file);
      if (!own) return;
      e.provide(std::make_unique<OwnQuizChoice>()) = {own.questions, file.filename().string()};
      e.scenes().load(scenes::kFreeQuizName);
    });
    if (o.playJourney) {
      Button& journey =
          button(e, &row, "Viaggio", {{1, 0.5f}, {-15, 0}, {220, 70}, {1, 0.5f}}, "Viaggio", style::kAmber);
      auto play = o.playJourney;
      journey.addListener([&e, file, play] {
        if (readForPlay(e, file)) play(e, file);
      });
    }
    row.setActive(i < kOwnQuestionsShown);
    rows.push_back(&row);
  }
  if (files.empty())
    label(e, &canvas, "Vuoto", {{0.5f, 1}, {0, kListTop}, {1300, 90}}, "Nessun file di domande in queste cartelle.",
          style::kTextBody, kPaper);

  const OwnQuestionsNotice* notice = e.findService<OwnQuestionsNotice>();
  label(e, &canvas, "Messaggio", {{0.5f, 0}, {0, 215}, {1700, 130}}, notice ? notice->message : "", style::kTextBody,
        style::kCoral);
  Button& back = button(e, &canvas, "Indietro", {{0.5f, 0}, {0, 85}, {420, 90}}, "Indietro", style::kCard);
  back.addListener([&e] { scenes::goToMenu(e); });
  if (files.size() <= kOwnQuestionsShown) return;
  const size_t pages = (files.size() + kOwnQuestionsShown - 1) / kOwnQuestionsShown;
  Text& count = label(e, &canvas, "Pagina", {{0.5f, 0}, {800, 85}, {200, 90}}, "1 / " + std::to_string(pages),
                      style::kTextBody, kPaper);
  auto page = std::make_shared<size_t>(0);
  Ref<Node> countNode = &count.node();
  const auto turn = [rows, page, pages, countNode](int by) {
    *page = by < 0 ? (*page + pages - 1) % pages : (*page + 1) % pages;
    for (size_t i = 0; i < rows.size(); ++i)
      if (Node* r = rows[i].get()) r->setActive(i / kOwnQuestionsShown == *page);
    if (Node* c = countNode.get()) c->get<Text>()->text = std::to_string(*page + 1) + " / " + std::to_string(pages);
  };
  button(e, &canvas, "Precedenti", {{0.5f, 0}, {-500, 85}, {340, 90}}, "Precedenti", style::kSurface)
      .addListener([turn] { turn(-1); });
  button(e, &canvas, "Successivi", {{0.5f, 0}, {500, 85}, {340, 90}}, "Successivi", style::kSurface)
      .addListener([turn] { turn(1); });
}

}  // namespace cc
