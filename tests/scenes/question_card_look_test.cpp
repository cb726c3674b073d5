// The question's card as a player reads it, at every window size and text
// size: the question or its follow-up shows whole inside the card (not cut by
// it, not centred past its edge), clear of "Avanti ▸" (a control, not only
// its label), and the progress line at the top stays off the bonus pill.
// Letters are placed by the lines their text wraps into between words.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ui/text_fit.h"
#include "engine/ui/ui.h"
#include "scenes/quiz_scene.h"
#include "tests/scenes/screen_gallery.h"

namespace cc {
namespace {

using testing::TestGame;

// Where a text's lines are drawn: wrapped between words at its box's width, placed by its alignment.
ScreenRect lines(const DrawCommand& c) {
  const float h = float(estimatedLines(c.text, c.fontSize, c.type.bold, c.rect.width)) * lineHeight(c.fontSize);
  const float w = std::min(c.rect.width, estimatedTextWidth(c.text, c.fontSize, c.type.bold));
  const int a = int(c.align);
  const float x = c.rect.x + (a % 3 == 1 ? (c.rect.width - w) / 2 : a % 3 == 2 ? c.rect.width - w : 0);
  const float y = c.rect.y + (a / 3 == 1 ? (c.rect.height - h) / 2 : a / 3 == 2 ? c.rect.height - h : 0);
  return {x, y, w, h};
}

// A node's box on the screen: canvas units (y up) to pixels (y down).
ScreenRect onScreen(TestGame& g, const Node& n) {
  const float s = g->find(kQuizCanvas)->get<Canvas>()->scaleFactor();
  const Rect r = n.get<UIRect>()->canvasRect();
  return {r.x * s, float(g->service<UIScreen>().size.y) - (r.y + r.height) * s, r.width * s, r.height * s};
}

bool inside(const ScreenRect& a, const ScreenRect& b) {
  const float slack = 1;
  return a.x + slack >= b.x && a.y + slack >= b.y && a.x + a.width <= b.x + b.width + slack &&
         a.y + a.height <= b.y + b.height + slack;
}

bool overlap(const ScreenRect& a, const ScreenRect& b) {
  const float slack = 1;
  return a.x + slack < b.x + b.width && b.x + slack < a.x + a.width && a.y + slack < b.y + b.height &&
         b.y + slack < a.y + a.height;
}

std::string show(const ScreenRect& r) {
  return std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " + std::to_string(int(r.width)) + "x" +
         std::to_string(int(r.height));
}

const DrawCommand* drawnText(const FrameDrawList& f, const std::string& text) {
  for (const DrawCommand& c : f.commands)
    if (c.kind == DrawCommand::Kind::Text && c.text == text) return &c;
  return nullptr;
}

TEST(QuestionCardLook, TheQuestionShowsWholeInItsCardClearOfAvantiAndTheProgressClearOfTheBonus) {
  struct Case {
    const char* screen;
    const char* text;       // written over the card's text; null keeps the screen's own
    bool answered = false;  // the right answer clicked first: its follow-up beside the picture
  };
  const Case cases[] = {
      {"domanda", nullptr},
      {"domanda_immagine", nullptr},  // beside a picture
      {"domanda_immagine", "Il Tricolore fu adottato per la prima volta a Reggio Emilia nel 1797.", true},
      {"domanda_immagine",
       "Quale scienziato bolognese scoprì nel 1661 i vasi capillari, osservando al microscopio il "
       "polmone di una rana?"},
      {"seguito", nullptr},  // "Avanti ▸" under the follow-up
      {"seguito", "Il Tricolore fu adottato per la prima volta a Reggio Emilia nel 1797."},
      {"seguito",
       "Le regioni senza mare sono cinque: Valle d'Aosta, Piemonte, Lombardia, Trentino-Alto Adige e "
       "Umbria."},
      {"livello", nullptr},  // "Gradino 1 di 4 · ✓ 0/3" beside the bonus
  };
  const struct { int width, height; } sizes[] = {{800, 600}, {1280, 720}, {1920, 1080}, {720, 1280}};
  for (const Case& k : cases)
    for (auto size : sizes)
      for (int textSize : {100, 125, 150}) {
        SCOPED_TRACE(std::string(k.screen) + (k.text ? " (long text) " : " ") + std::to_string(size.width) + "x" +
                     std::to_string(size.height) + " text " + std::to_string(textSize) + "%");
        const auto& all = gallery::screens();
        auto s = std::find_if(all.begin(), all.end(), [&](auto& x) { return x.name == k.screen; });
        ASSERT_NE(s, all.end());
        TestGame g;
        gallery::startGame(g, size.width, size.height, textSize);
        ASSERT_TRUE(s->reach(g));
        Node* card = g->find(std::string(kQuizCanvas) + "/QuestionPanel");
        ASSERT_NE(card, nullptr);
        Text* text = card->child("Text")->get<Text>();
        if (k.answered) {
          Node* answers = g->find(std::string(kQuizCanvas) + "/Answers");
          ASSERT_NE(answers, nullptr);
          for (size_t i = 0; i < answers->childCount(); ++i) {
            Node& slot = answers->child(i);
            if (Node* t = slot.child("Text"); t && t->get<Text>()->text == "L'Italia") slot.get<Button>()->click();
          }
          ASSERT_TRUE(g.until([&] { return card->child("ButtonContinue")->activeInHierarchy(); }, 600));
        }
        if (k.text) text->text = k.text;
        g.frames(3);
        const FrameDrawList f = g->service<UIScreen>().buildDrawList(g.engine());
        const DrawCommand* q = drawnText(f, text->text);
        ASSERT_NE(q, nullptr) << "the question's text is not drawn";
        EXPECT_GE(q->fontSize, 16.0f) << "made smaller than a player can read";
        const ScreenRect drawn = lines(*q), room = onScreen(g, *card);
        EXPECT_TRUE(inside(drawn, room)) << '"' << q->text << "\" drawn at " << show(drawn) << ", its card at "
                                         << show(room);
        if (q->clip.width > 0)
          EXPECT_TRUE(inside(drawn, q->clip)) << '"' << q->text << "\" cut by its card at " << show(q->clip);
        Node* next = card->child("ButtonContinue");
        if (next && next->activeInHierarchy())
          EXPECT_FALSE(overlap(drawn, onScreen(g, *next)))
              << '"' << q->text << "\" at " << show(drawn) << " under \"Avanti\" at " << show(onScreen(g, *next));
        Text* progress = g->find(std::string(kQuizCanvas) + "/Progress")->get<Text>();
        Node* bonus = g->find(std::string(kQuizCanvas) + "/BonusObject");
        if (const DrawCommand* p = drawnText(f, progress->text); p && bonus && bonus->activeInHierarchy())
          EXPECT_FALSE(overlap(lines(*p), onScreen(g, *bonus)))
              << '"' << p->text << "\" at " << show(lines(*p)) << " over the bonus at " << show(onScreen(g, *bonus));
      }
}

}  // namespace
}  // namespace cc
