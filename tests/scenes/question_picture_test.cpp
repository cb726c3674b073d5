// A question's picture on the question card: at every window size and text
// size it covers no text, the question's own box included, and it is drawn
// large enough to tell a flag; without a picture the question has its width back.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/ui.h"
#include "quiz/orv_game_controller.h"
#include "scenes/question_picture.h"
#include "scenes/quiz_scene.h"
#include "tests/scenes/screen_gallery.h"

namespace cc {
namespace {

using testing::TestGame;

const gallery::Screen& screen(const char* name) {
  const auto& all = gallery::screens();
  return *std::find_if(all.begin(), all.end(), [&](auto& s) { return s.name == name; });
}

bool overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x + 1 < b.x + b.width && b.x + 1 < a.x + a.width && a.y + 1 < b.y + b.height && b.y + 1 < a.y + a.height;
}

// What a text can cover: its box, inside its clip.
ScreenRect room(const DrawCommand& t) {
  if (t.clip.width <= 0) return t.rect;
  const float x0 = std::max(t.rect.x, t.clip.x), y0 = std::max(t.rect.y, t.clip.y);
  const float x1 = std::min(t.rect.x + t.rect.width, t.clip.x + t.clip.width);
  const float y1 = std::min(t.rect.y + t.rect.height, t.clip.y + t.clip.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

TEST(QuestionPicture, CoversNoTextAndIsLargeEnoughToTellAFlag) {
  struct Size {
    int width, height;
  };
  for (int text : {100, 125, 150})
    for (Size size : {Size{800, 600}, Size{1280, 720}, Size{1920, 1080}, Size{720, 1280}}) {
      SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " text " + std::to_string(text));
      TestGame g;
      gallery::startGame(g, size.width, size.height, text);
      ASSERT_TRUE(screen("domanda_immagine").reach(g));
      OrvGameController* c = g.engine().findComponent<OrvGameController>();
      ASSERT_TRUE(c && c->imageObject && c->imageObject->activeInHierarchy());
      const Picture shown = c->imageObject->get<Image>()->picture;
      ASSERT_TRUE(shown);
      const Question* q = c->questionAt(c->currentQuestion);
      ASSERT_TRUE(q);
      FrameDrawList f = g->service<UIScreen>().buildDrawList(g.engine());
      auto pic = std::find_if(f.commands.begin(), f.commands.end(), [&](const DrawCommand& d) {
        return d.kind == DrawCommand::Kind::Quad && d.picture == shown;
      });
      ASSERT_NE(pic, f.commands.end()) << "the picture is not drawn";
      // A flag of 3 by 2 drawn at least 120 by 80 pixels.
      EXPECT_GE(pic->rect.width, 120.0f);
      EXPECT_GE(pic->rect.height, 80.0f);
      bool questionDrawn = false;
      for (const DrawCommand& t : f.commands) {
        if (t.kind != DrawCommand::Kind::Text || t.text.empty() || t.color.a < 0.01f) continue;
        questionDrawn = questionDrawn || t.text == q->question;
        EXPECT_FALSE(overlap(pic->rect, room(t)))
            << '"' << t.text << "\" at " << t.rect.x << ',' << t.rect.y << ' ' << t.rect.width << 'x' << t.rect.height
            << " under the picture at " << pic->rect.x << ',' << pic->rect.y << ' ' << pic->rect.width << 'x'
            << pic->rect.height;
      }
      EXPECT_TRUE(questionDrawn);
    }
}

// The room beside the picture goes with it: a question without one is as wide as before.
TEST(QuestionPicture, TheQuestionTakesItsWidthBackWithoutAPicture) {
  TestGame g;
  gallery::startGame(g, 1280, 720);
  ASSERT_TRUE(screen("domanda_immagine").reach(g));
  OrvGameController* c = g.engine().findComponent<OrvGameController>();
  ASSERT_TRUE(c && c->questionObject);
  Node* text = c->questionObject->child("Text");
  auto* room = c->questionObject->get<QuestionPictureRoom>();
  ASSERT_TRUE(text && room);
  const Rect beside = text->get<UIRect>()->localRect();
  const Rect column = room->column();
  EXPECT_GE(beside.x, column.x + column.width + room->gap - 0.5f);
  c->imageObject->setActive(false);
  g.frames(2);
  const Rect alone = text->get<UIRect>()->localRect();
  EXPECT_LT(alone.x, column.x + column.width);
  EXPECT_NEAR(alone.x + alone.width, beside.x + beside.width, 0.5f);  // the right edge stays
  c->imageObject->setActive(true);
  g.frames(2);
  EXPECT_EQ(text->get<UIRect>()->localRect(), beside);
}

}  // namespace
}  // namespace cc
