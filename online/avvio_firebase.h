#pragma once
// Starts the cloud services when its scene starts: the dependency check, then
// the default service instance when the services can run here. Nothing waits
// for the outcome; a failure is logged. Main thread only.

#include "engine/engine.h"

namespace cc {

class AvvioFirebase : public Component {
 public:
  void onStart() override;
  static void describe(Describe<AvvioFirebase>& d);
};

}  // namespace cc
