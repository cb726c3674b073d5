#pragma once
// Boot routing, when its scene starts: the main menu (build index 2) when the
// sign-in service remembers an account, else the sign-in scene (build index 1).
// Main thread only.

#include "engine/engine.h"

namespace cc {

inline constexpr int kSignInScene = 1;
inline constexpr int kMainMenuScene = 2;
inline constexpr int kRankingScene = 5;

class FirebaseLog : public Component {
 public:
  void onStart() override;
  static void describe(Describe<FirebaseLog>& d);
};

}  // namespace cc
