// A block's trigger volume: only the player's body (tag "Giocatore") switches
// the block's objects and its state machine; anything else changes nothing
// and logs nothing.
#include "world/block_triggers.h"

#include <gtest/gtest.h>

#include "engine/physics/capsule_mover.h"
#include "engine/physics/collider.h"
#include "engine/state_machine.h"
#include "engine/testing/test_game.h"

using namespace cc;

namespace {

struct Block {
  cc::testing::TestGame game;
  Engine& e = game.engine();
  Node& prompt = e.createNode("Richiesta");
  Node& welcome = e.createNode("Benvenuto");
  Node& block = e.createNode("Blocco1");
  StateMachine* machine = nullptr;

  Block() {
    prompt.setActive(false);
    auto& volume = block.add<Collider>(Collider::box({2, 2, 2}));
    volume.isTrigger = true;
    volume.shapeChanged();  // live already: made outside a scene load
    block.add<TriggerCubo>().enableTargetObject = prompt;
    block.add<TriggerPrimoCubo>().enableTargetObject = welcome;
    block.add<StateMachineTrigger>();
    machine = &block.add<StateMachine>();
    machine->addState("Presente").addState("Richiesta");
    machine->addTransition({"Presente", "TriggerEntered", "Richiesta", {}, {}});
    machine->addTransition({"Richiesta", "TriggerExited", "Presente", {}, {}});
    machine->initialState = "Presente";
    game.frames(2);
  }
  // A walker that comes from far away into the volume, stays a while and walks out.
  void walkThrough(const std::string& tag) {
    Node& body = e.createNode("Corpo");
    body.tag = tag;
    body.transform.position = {-6, -1, 0};
    auto& mover = body.add<CapsuleMover>();
    auto walk = [&](float dx, int frames) {
      for (int i = 0; i < frames; ++i) {
        mover.move({dx / float(frames), 0, 0});
        game.frames(1);
      }
    };
    walk(6, 30);
    inside = machine->state;
    walk(6, 30);
  }
  std::string inside;
};

TEST(BlockTriggers, ThePlayersBodyShowsThePromptHidesTheWelcomeAndLeadsTheStateMachine) {
  Block b;
  b.walkThrough("Giocatore");
  EXPECT_TRUE(b.prompt.activeSelf());
  EXPECT_FALSE(b.welcome.activeSelf());
  EXPECT_EQ(b.inside, "Richiesta");
  EXPECT_EQ(b.machine->state, "Presente");               // left again
  EXPECT_EQ(b.game.log().count("trigger entered"), 2u);  // one line from each trigger
}

TEST(BlockTriggers, AnyOtherBodyChangesNothingAndLogsNothing) {
  for (const char* tag : {"", "Untagged", "giocatore", "Ground"}) {
    Block b;
    b.walkThrough(tag);
    EXPECT_FALSE(b.prompt.activeSelf()) << tag;
    EXPECT_TRUE(b.welcome.activeSelf()) << tag;
    EXPECT_EQ(b.inside, "Presente") << tag;
    EXPECT_FALSE(b.game.logged("trigger entered")) << tag;
  }
}

}  // namespace
