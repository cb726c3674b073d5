#pragma once
// Galleggia: a slow float for the world's blocks. Its node rises and sinks by
// `Altezza` over `Periodo` seconds about where it was placed and turns slowly
// about its vertical axis; `Fase` (0 to 1) keeps neighbours out of step. With
// less movement wished (MotionSettings) it rests where it was placed. Main
// thread only.

#include <glm/glm.hpp>

#include "engine/engine.h"

namespace cc {

class Galleggia : public Component {
 public:
  float Altezza = 0.12f;  // metres above and below the rest place
  float Periodo = 3.2f;   // seconds for one rise and fall
  float Giro = 12.0f;     // degrees a second about the vertical
  float Fase = 0;

  void onStart() override;
  void onFrame() override;
  static void describe(Describe<Galleggia>& d);

 private:
  glm::vec3 rest_{0.0f};
  float angle_ = 0;
};

}  // namespace cc
