// The look of every screen, read from the draw list the null renderer keeps:
// each text reads against what is drawn under it, none is smaller than 16
// pixels, none overlaps another or leaves the screen, none has a word too wide
// for its box (which would be split inside itself), at the window sizes the
// game supports and at each of the player's text sizes; right and wrong
// answers carry their own marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include "engine/ui/ui.h"
#include "scenes/quiz_scene.h"
#include "scenes/style.h"
#include "tests/scenes/screen_gallery.h"

namespace cc {
namespace {

using testing::TestGame;

constexpr float kTurn = 2 * std::numbers::pi_v<float>;

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{800, 600}, {1280, 720}, {1920, 1080}, {720, 1280}};
constexpr int kTextSizes[] = {100, 125, 150};  // the settings' "Dimensione del testo"

// Screens whose layout does not yet give their texts room at the larger text
// sizes: their overlaps are checked at 100 % only until they do. The list
// only shrinks.
bool laidOutForLargerText(const std::string& screen) {
  for (const char* waiting :
       {"classifica", "classifica_veloce", "cubi", "mondo", "cammina_con_il_clic", "risultati_quiz_libero"})
    if (screen == waiting) return false;
  return true;
}

// Whether a quad covers a screen point: its rounded box, its ring band, its
// radial fill, inside its clip. Shadows and soft edges are left out.
bool covers(const DrawCommand& c, glm::vec2 p) {
  if (c.clip.width > 0 &&
      (p.x < c.clip.x || p.x > c.clip.x + c.clip.width || p.y < c.clip.y || p.y > c.clip.y + c.clip.height))
    return false;
  glm::vec2 centre{c.rect.x + c.rect.width / 2, c.rect.y + c.rect.height / 2};
  glm::vec2 d = p - centre;
  d.y = -d.y;  // y up, angles counter-clockwise
  float ca = std::cos(-c.angle), sa = std::sin(-c.angle);
  glm::vec2 local{d.x * ca - d.y * sa, d.x * sa + d.y * ca};
  glm::vec2 half{c.rect.width / 2, c.rect.height / 2};
  float r = std::min({c.box.radius, half.x, half.y});
  glm::vec2 q = glm::abs(local) - half + r;
  float sdf = glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
  if (sdf > 0) return false;
  if (c.box.ring > 0 && sdf < -c.box.ring) return false;
  if (c.wedgeTo - c.wedgeFrom < kTurn - 1e-4f) {
    float a = std::atan2(local.y, local.x);
    while (a < c.wedgeFrom) a += kTurn;
    while (a > c.wedgeFrom + kTurn) a -= kTurn;
    if (a > c.wedgeTo) return false;
  }
  return true;
}

// The colour of the quads drawn before command `upTo` at a point, over black.
Color under(const FrameDrawList& f, size_t upTo, glm::vec2 p) {
  Color out = Color::black();
  for (size_t i = 0; i < upTo; ++i) {
    const DrawCommand& c = f.commands[i];
    if (c.kind != DrawCommand::Kind::Quad || !covers(c, p)) continue;
    Color k = c.color;
    if (c.box.gradient && c.rect.height > 0) {
      float t = std::clamp((p.y - c.rect.y) / c.rect.height, 0.0f, 1.0f);
      const Color& b = c.box.bottomColor;
      k = {k.r + (b.r - k.r) * t, k.g + (b.g - k.g) * t, k.b + (b.b - k.b) * t, k.a + (b.a - k.a) * t};
    }
    out = style::over(k, out);
  }
  return out;
}

float perChar(const DrawCommand& c) { return c.fontSize * (c.type.bold ? 0.6f : 0.55f); }

// The widest word of a text, estimated from its length: a box narrower than it splits the word.
float widestWord(const DrawCommand& c) {
  float widest = 0;
  size_t letters = 0;
  for (size_t i = 0; i <= c.text.size(); ++i) {
    const unsigned char ch = i < c.text.size() ? c.text[i] : ' ';
    if (ch == ' ' || ch == '\n') {
      widest = std::max(widest, float(letters) * perChar(c));
      letters = 0;
    } else {
      letters += (ch & 0xC0) != 0x80;
    }
  }
  return widest;
}

// Where a text's letters are, estimated from its length: wrapped to its rectangle, placed by its alignment.
ScreenRect ink(const DrawCommand& c) {
  const float perChar = cc::perChar(c);
  float widest = 0, lines = 0;
  size_t from = 0;
  for (;;) {
    size_t to = c.text.find('\n', from);
    std::string line = c.text.substr(from, to == std::string::npos ? std::string::npos : to - from);
    size_t chars = 0;
    for (unsigned char ch : line) chars += (ch & 0xC0) != 0x80;  // letters, not bytes
    float w = float(chars) * perChar;
    float fits = std::max(1.0f, std::ceil(w / std::max(1.0f, c.rect.width)));
    lines += fits;
    widest = std::max(widest, std::min(w, c.rect.width));
    if (to == std::string::npos) break;
    from = to + 1;
  }
  float h = lines * c.fontSize * 1.2f;
  int a = int(c.align);
  float x = c.rect.x + (a % 3 == 1 ? (c.rect.width - widest) / 2 : a % 3 == 2 ? c.rect.width - widest : 0);
  float y = c.rect.y + (a / 3 == 1 ? (c.rect.height - h) / 2 : a / 3 == 2 ? c.rect.height - h : 0);
  return {x, y, widest, h};
}

ScreenRect visible(const ScreenRect& a, const ScreenRect& clip) {
  const float x = std::max(a.x, clip.x), y = std::max(a.y, clip.y);
  const float r = std::min(a.x + a.width, clip.x + clip.width), b = std::min(a.y + a.height, clip.y + clip.height);
  return {x, y, std::max(0.0f, r - x), std::max(0.0f, b - y)};
}

bool overlap(const ScreenRect& a, const ScreenRect& b) {
  const float slack = 1;
  return a.x + slack < b.x + b.width && b.x + slack < a.x + a.width && a.y + slack < b.y + b.height &&
         b.y + slack < a.y + a.height;
}

// Whether an opaque quad drawn after command `i` covers the middle of its letters.
bool hidden(const FrameDrawList& f, size_t i) {
  ScreenRect box = ink(f.commands[i]);
  glm::vec2 centre{box.x + box.width / 2, box.y + box.height / 2};
  for (size_t k = i + 1; k < f.commands.size(); ++k) {
    const DrawCommand& c = f.commands[k];
    if (c.kind == DrawCommand::Kind::Quad && !c.picture && c.color.a >= 0.999f && covers(c, centre)) return true;
  }
  return false;
}

// The texts a player sees: not empty, not under an opaque layer.
std::vector<size_t> textsOf(const FrameDrawList& f) {
  std::vector<size_t> out;
  for (size_t i = 0; i < f.commands.size(); ++i)
    if (f.commands[i].kind == DrawCommand::Kind::Text && !f.commands[i].text.empty() && f.commands[i].color.a > 0.01f &&
        !hidden(f, i))
      out.push_back(i);
  return out;
}

FrameDrawList reach(TestGame& g, const gallery::Screen& s, Size size, int textSize = 100) {
  gallery::startGame(g, size.width, size.height, textSize);
  EXPECT_TRUE(s.reach(g)) << "screen not reached";
  return g->service<UIScreen>().buildDrawList(g.engine());
}

std::string where(const gallery::Screen& s, Size size, int text) {
  return s.name + " " + std::to_string(size.width) + "x" + std::to_string(size.height) + " text " +
         std::to_string(text) + "%";
}

TEST(Look, EveryTextReadsAgainstWhatLiesUnderIt) {
  for (const auto& s : gallery::screens())
    for (Size size : {kSizes[0], kSizes[3]})
      for (int text : kTextSizes) {
        SCOPED_TRACE(where(s, size, text));
        TestGame g;
        FrameDrawList f = reach(g, s, size, text);
        for (size_t i : textsOf(f)) {
          const DrawCommand& t = f.commands[i];
          ScreenRect box = ink(t);
          if (t.clip.width > 0) box = visible(box, t.clip);  // a scrolled text: the part its card shows
          glm::vec2 centre{box.x + box.width / 2, box.y + box.height / 2};
          Color bg = under(f, i, centre);
          float ratio = style::contrast(style::over(t.color, bg), bg);
          EXPECT_GE(ratio, t.fontSize >= 24 ? 3.0f : 4.5f) << '"' << t.text << "\" at " << t.fontSize << " px";
          EXPECT_GE(t.fontSize, 16.0f) << '"' << t.text << '"';
        }
      }
}

TEST(Look, NoTwoTextsOverlapNoneLeavesTheScreenAndNoWordIsSplit) {
  for (const auto& s : gallery::screens())
    for (Size size : kSizes)
      for (int text : kTextSizes) {
        if (text != 100 && !laidOutForLargerText(s.name)) continue;
        SCOPED_TRACE(where(s, size, text));
        TestGame g;
        FrameDrawList f = reach(g, s, size, text);
        std::vector<size_t> texts = textsOf(f);
        for (size_t a = 0; a < texts.size(); ++a) {
          const DrawCommand& t = f.commands[texts[a]];
          ScreenRect box = ink(t);
          EXPECT_LE(widestWord(t), t.rect.width + 0.5f)
              << '"' << t.text << "\" has a word wider than its box (" << t.rect.width << " px)";
          if (t.clip.width > 0) continue;  // scrolled lists clip their rows
          EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.x + box.width <= float(size.width) + 0.5f &&
                      box.y + box.height <= float(size.height) + 0.5f)
              << '"' << t.text << "\" leaves the screen";
          for (size_t b = a + 1; b < texts.size(); ++b) {
            const DrawCommand& u = f.commands[texts[b]];
            if (u.clip.width > 0) continue;
            ScreenRect other = ink(u);
            EXPECT_FALSE(overlap(box, other)) << '"' << t.text << "\" at " << box.x << ',' << box.y << ' ' << box.width
                                              << 'x' << box.height << " and \"" << u.text << "\" at " << other.x << ','
                                              << other.y << ' ' << other.width << 'x' << other.height;
          }
        }
      }
}

bool near(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.02f && a.a > 0.99f;
}

// Whether a quad of colour `c` is drawn under text command `i`: the card a mark sits on.
bool onCardOf(const FrameDrawList& f, size_t i, const Color& c) {
  ScreenRect box = ink(f.commands[i]);
  glm::vec2 centre{box.x + box.width / 2, box.y + box.height / 2};
  for (size_t k = 0; k < i; ++k)
    if (f.commands[k].kind == DrawCommand::Kind::Quad && near(f.commands[k].color, c) && covers(f.commands[k], centre))
      return true;
  return false;
}

TEST(Look, RightAndWrongAnswersCarryTheirOwnMarks) {
  struct Case {
    const char* screen;
    int rightMarks;      // ✓ drawn (exactly)
    int wrongMarksFrom;  // ✗ drawn (at least; 0: none at all)
  };
  const Case cases[] = {
      {"domanda", 0, 0},             // nothing judged yet: no marks
      {"risposta_sbagliata", 1, 1},  // the wrong ones tapped, the right one shown after the miss
      {"seguito", 1, 0},             // a right answer alone
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.screen);
    const auto& all = gallery::screens();
    auto s = std::find_if(all.begin(), all.end(), [&](auto& x) { return x.name == k.screen; });
    ASSERT_NE(s, all.end());
    TestGame g;
    FrameDrawList f = reach(g, *s, kSizes[1]);
    int right = 0, wrong = 0;
    for (size_t i = 0; i < f.commands.size(); ++i) {
      const DrawCommand& c = f.commands[i];
      if (c.kind != DrawCommand::Kind::Text || c.color.a < 0.9f) continue;
      if (c.text == "✓") {
        ++right;
        EXPECT_TRUE(onCardOf(f, i, style::kRight)) << "a ✓ off a green card";
      } else if (c.text == "✗") {
        ++wrong;
        EXPECT_TRUE(onCardOf(f, i, style::kWrong)) << "a ✗ off a vermilion card";
      }
    }
    EXPECT_EQ(right, k.rightMarks);
    if (k.wrongMarksFrom == 0)
      EXPECT_EQ(wrong, 0);
    else
      EXPECT_GE(wrong, k.wrongMarksFrom);
  }
}

// The longest follow-up of the levels, at every window size and text size:
// its text stays inside the question card (which scrolls it) and its box
// holds all of its lines, so scrolling shows every word.
TEST(Look, TheLongestFollowUpOfTheLevelsFitsItsCard) {
  std::string longest;
  for (const auto& f : std::filesystem::directory_iterator(std::string(CENTOCUBI_ASSETS) + "/questions/levels")) {
    std::ifstream in(f.path());
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    for (size_t at = text.find("<Followup>"); at != std::string::npos; at = text.find("<Followup>", at + 1)) {
      const size_t from = at + 10, to = text.find("</Followup>", from);
      if (to != std::string::npos && to - from > longest.size()) longest = text.substr(from, to - from);
    }
  }
  ASSERT_GT(longest.size(), 60u);
  const auto& all = gallery::screens();
  auto s = std::find_if(all.begin(), all.end(), [](auto& x) { return x.name == "seguito"; });
  ASSERT_NE(s, all.end());
  for (Size size : kSizes)
    for (int text : kTextSizes) {
      SCOPED_TRACE(where(*s, size, text));
      TestGame g;
      gallery::startGame(g, size.width, size.height, text);
      ASSERT_TRUE(s->reach(g));
      Node* panel = g->find(std::string(kQuizCanvas) + "/QuestionPanel/Text");
      ASSERT_NE(panel, nullptr);
      panel->get<Text>()->text = longest;
      g.frames(3);
      FrameDrawList f = g->service<UIScreen>().buildDrawList(g.engine());
      auto t = std::find_if(f.commands.begin(), f.commands.end(), [&](auto& c) { return c.text == longest; });
      ASSERT_NE(t, f.commands.end());
      EXPECT_GT(t->clip.width, 0) << "the follow-up is not held by its card";
      EXPECT_LE(ink(*t).height, t->rect.height + 0.5f) << "lines beyond the follow-up's box cannot be scrolled to";
    }
}

}  // namespace
}  // namespace cc
