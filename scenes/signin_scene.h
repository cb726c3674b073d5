#pragma once
// The scenes of signing in: what the first scene adds to route the player
// (the cloud's start-up and FirebaseLog: the menu when an account is
// remembered, else the sign-in scene), the sign-in scene itself (build index
// 1: the social-network login, the device account, "Gioca senza accedere",
// the status lines), and the menu's account buttons (the quick ranking and
// sign-out) with the line that says who is playing.
// Main thread only; for scene builders and the build list.

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "scenes/ui_build.h"

namespace cc {

inline constexpr const char* kSignInCanvas = "AccessoCanvas";
inline constexpr const char* kQuickRankingScene = "ClassificaVeloce";

// Adds the cloud's start-up and the boot routing to the scene being built.
void addBootRouting(Engine& e);
void buildSignInScene(Engine& e);
// The menu's account buttons under `parent` (the quick ranking, sign-in or sign-out) and the line
// that says who is playing, each at its own place in the parent.
void addAccountButtons(Engine& e, Node& parent, const build::Place& quick, const build::Place& account,
                       const build::Place& status);

// A button's target that opens a scene: by name when one is set, else by build index.
class GoToSceneOnClick : public Component {
 public:
  int sceneIndex = 2;
  std::string sceneName;
  void Apri();
  static void describe(Describe<GoToSceneOnClick>& d);
};

// Says on its text who is playing, and logs it each time that changes
// ("Menu: accesso come Anna", "Menu: gioco senza accesso"). The account
// button's caption follows: "Esci dall'account", or "Accedi" for a guest.
class StatoAccesso : public Component {
 public:
  Ref<Text> accountCaption;
  void onFrame() override;
  static void describe(Describe<StatoAccesso>& d) {
    d.name("StatoAccesso").field("accountCaption", &StatoAccesso::accountCaption);
  }

 private:
  bool known_ = false;
  std::string shown_;
};

}  // namespace cc
