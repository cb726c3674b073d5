// The state machine scenes place on objects: transitions on named events and
// input buttons, their actions, and copies that keep their own targets.
#include "engine/state_machine.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/testing/test_game.h"

using namespace cc;
using cc::testing::TestGame;

namespace {

class Counter : public Component {
 public:
  int calls = 0;
  int last = 0;
  void Bump(int by) {
    ++calls;
    last = by;
  }
  static void describe(Describe<Counter>& d) { d.name("Counter").method("Bump", &Counter::Bump); }
};

// A door: "Chiusa" --Tocca--> "Richiesta" (shows the prompt) --Submit/Invio--> "Aperta"
// (hides the prompt, enables the counter, sends Bump(3), loads "Dopo"); any state --Reset--> "Chiusa".
StateMachine& door(Engine& e) {
  Node& prompt = e.createNode("Prompt");
  prompt.setActive(false);
  Node& target = e.createNode("Target");
  auto& counter = target.add<Counter>();
  counter.setEnabled(false);
  auto& m = e.createNode("Porta").add<StateMachine>();
  m.initialState = "Chiusa";
  m.addState("Chiusa").addState("Richiesta", {StateAction::activate(prompt)});
  m.addState("Aperta", {StateAction::loadScene("Dopo")});
  m.addTransition({"Chiusa", "Tocca", "Richiesta", {}, {}});
  m.addTransition(
      {"Richiesta",
       "Submit",
       "Aperta",
       "Submit",
       {StateAction::deactivate(prompt), StateAction::enable(counter), StateAction::send(target, "Bump", 3)}});
  m.addTransition({"", "Reset", "Chiusa", {}, {StateAction::disable(counter)}});
  return m;
}

}  // namespace

TEST(StateMachine, EventsTakeTheTransitionsOfTheCurrentStateAndRunTheirActions) {
  TestGame g;
  g->scenes().add("Dopo", [](Engine& e) { e.createNode("Dopo"); });
  g.loadScene("Porta", [](Engine& e) { door(e); });
  auto& m = *g->find("Porta")->get<StateMachine>();
  EXPECT_FALSE(m.Fire("Tocca"));  // not started yet
  g.frames(1);
  EXPECT_EQ(m.state, "Chiusa");
  EXPECT_FALSE(m.Fire("Submit"));  // not a transition of "Chiusa"
  EXPECT_EQ(m.state, "Chiusa");
  EXPECT_TRUE(m.Fire("Tocca"));
  EXPECT_TRUE(g->roots()[0]->activeSelf());                                 // the prompt
  EXPECT_TRUE(g->find("Porta")->send("Fire", std::string("Submit")) == 1);  // by message, as a button does
  EXPECT_EQ(m.state, "Aperta");
  EXPECT_FALSE(g->roots()[0]->activeSelf());
  auto& counter = *g->find("Target")->get<Counter>();
  EXPECT_TRUE(counter.enabled());
  EXPECT_EQ(counter.calls, 1);
  EXPECT_EQ(counter.last, 3);
  EXPECT_TRUE(m.Fire("Reset"));  // from any state
  EXPECT_FALSE(counter.enabled());
  g.frames(1);
  EXPECT_NE(g->find("Dopo"), nullptr);  // "Aperta" loaded the scene by name
}

TEST(StateMachine, AnInputButtonFiresOnlyInItsStateAndStartEventsRunInOrder) {
  TestGame g;
  g.loadScene("Porta", [](Engine& e) { door(e); });
  auto& m = *g->find("Porta")->get<StateMachine>();
  auto& script = g->service<Input>().script();
  script.tapKey("return");  // in "Chiusa": nothing
  g.frames(3);
  EXPECT_EQ(m.state, "Chiusa");
  m.Fire("Tocca");
  script.tapKey("return");
  g.frames(3);
  EXPECT_EQ(m.state, "Aperta");

  // Events fired while a transition runs wait for it: the machine ends where they lead.
  TestGame h;
  h->scenes().add("Dopo", [](Engine&) {});
  h.loadScene("Porta", [](Engine& e) {
    auto& m = door(e);
    m.startEvents = {"Tocca", "Submit", "Reset", "Tocca"};
    for (const char* kept : {"Porta", "Target"}) e.find(kept)->keepAcrossLoads();  // "Aperta" loads "Dopo"
  });
  h.frames(1);
  EXPECT_EQ(h->find("Porta")->get<StateMachine>()->state, "Richiesta");
  EXPECT_EQ(h->find("Target")->get<Counter>()->calls, 1);
}

TEST(StateMachine, ACopyActsOnTheCopiesOfItsTargets) {
  TestGame g;
  g.loadScene("Porte", [](Engine& e) {
    Node& block = e.createNode("Blocco");
    Node& prompt = e.createNode("Prompt", &block);
    prompt.setActive(false);
    auto& m = block.add<StateMachine>();
    m.initialState = "A";
    m.addTransition({"A", "Tocca", "B", {}, {StateAction::activate(prompt)}});
    e.copy(block).setName("Copia");
  });
  g.frames(1);
  g->find("Copia")->get<StateMachine>()->Fire("Tocca");
  EXPECT_TRUE(g->find("Copia")->child("Prompt")->activeSelf());
  EXPECT_FALSE(g->find("Blocco")->child("Prompt")->activeSelf());
}
