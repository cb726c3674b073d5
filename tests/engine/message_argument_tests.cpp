#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/testing/test_game.h"

namespace cc {
namespace {

// A method that takes its text by reference, reached by name with a C string.
class Greeter : public Component {
 public:
  std::string heard;
  void Greet(const std::string& who) { heard = "ciao " + who; }
  static void describe(Describe<Greeter>& d) { d.name("Greeter").method("Greet", &Greeter::Greet); }
};

TEST(MessageArgumentTest, ConvertedTextOutlivesTheConversion) {
  testing::TestGame game;
  Greeter* g = nullptr;
  game.loadScene("s", [&](Engine& e) { g = &e.createNode("N").add<Greeter>(); });
  EXPECT_EQ(g->node().send("Greet", std::any("Marco")), 1u);
  EXPECT_EQ(g->heard, "ciao Marco");
}

}  // namespace
}  // namespace cc
