#pragma once
// Game time: scaled time (stops with time scale 0), real time, the frame's
// delta and the frame count. The clock behind real time is injectable.

#include <chrono>
#include <cstdint>

namespace cc {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double seconds() = 0;  // monotonic real seconds
};

class SystemClock : public Clock {
 public:
  double seconds() override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
};

// A clock that moves only when told: tests step frames with it.
class ManualClock : public Clock {
 public:
  double seconds() override { return now; }
  void advance(double dt) { now += dt; }
  double now = 0;
};

class Time {
 public:
  static constexpr double kPhysicsStep = 0.02;
  static constexpr double kMaxDelta = 1.0 / 3.0;  // a long stall counts as this much game time

  double now() const { return now_; }          // scaled seconds since start
  double realNow() const { return realNow_; }  // real seconds since start
  // The frame's scaled delta; inside a physics step, the physics step scaled.
  double delta() const { return inPhysics_ ? kPhysicsStep : delta_; }
  double realDelta() const { return realDelta_; }
  double scale() const { return scale_; }
  void setScale(double scale) { scale_ = scale < 0 ? 0 : scale; }
  uint64_t frameCount() const { return frame_; }
  uint64_t physicsStepCount() const { return physicsSteps_; }
  bool inPhysicsStep() const { return inPhysics_; }

 private:
  friend class Engine;
  double now_ = 0, realNow_ = 0, delta_ = 0, realDelta_ = 0, scale_ = 1;
  double physicsAccumulator_ = 0;
  uint64_t frame_ = 0, physicsSteps_ = 0;
  bool inPhysics_ = false;
};

}  // namespace cc
