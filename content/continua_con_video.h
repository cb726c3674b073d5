#pragma once
// ContinuaConVideo: "Continua" after a game over, earned. The button plays a
// rewarded video through the ad facade and gives the life back only once the
// video reports its reward; closed early, failed to load or already spent, it
// says so and the game over stands. Once per run: after the continue is
// spent the button locks. Main thread only.

#include <string>

#include "engine/engine.h"

namespace cc {

// The ad unit of the continue's video (the stand-in network serves any unit).
inline constexpr const char* kContinueVideoUnit = "centocubi-continua";

class ContinuaConVideo : public Component {
 public:
  Ref<Node> controller;    // the object of the quiz's OrvGameController
  Ref<Node> message;       // a Text that tells the player what happens; may be null
  float loadTimeout = 10;  // seconds of real time before a video that does not come is given up

  void Continua();
  bool spent() const { return spent_; }
  bool waiting() const { return state_ != State::Idle; }

  void onDestroy() override;
  static void describe(Describe<ContinuaConVideo>& d);

  // Called by the facade's hooks (through the relay below).
  void videoLoaded();
  void videoFailed();
  void videoRewarded();
  void videoClosed();

 private:
  enum class State { Idle, Loading, Showing };
  void say(const std::string& text);
  void lock();
  State state_ = State::Idle;
  bool rewarded_ = false;
  bool spent_ = false;
  int attempt_ = 0;
};

}  // namespace cc
