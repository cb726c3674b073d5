#pragma once
// ScoppioDiCubi: the celebration of a block taken. Scoppia(at) makes a
// spawn area the size of a block at `at` and a CubeSpawner inside it that
// launches `Quanti` copies of `Cubi` upwards at once; `Durata` seconds later
// the burst and its cubes go; with less movement wished (MotionSettings) only
// a few go up, gently. Several bursts may run together. Main thread only.
//
//   festa.add<ScoppioDiCubi>().Cubi = cubeTemplate;
//   machine.transitions[i].actions.push_back(StateAction::send(festa, "Scoppia", blockPosition));

#include <glm/glm.hpp>

#include "engine/engine.h"

namespace cc {

class ScoppioDiCubi : public Component {
 public:
  Ref<Node> Cubi;                    // the cube template, kept hidden
  int Quanti = 24;                   // cubes in one burst
  float Durata = 3.5f;               // seconds the cubes stay
  glm::vec3 Area{1.4f, 0.6f, 1.4f};  // size of the box they start in, its floor at `at` + 0.9 up
  float Spinta = 9;                  // upForce of the spawner
  float Lato = 3.5f;                 // sideForce of the spawner

  // Starts a burst at `at` (a block's foot); returns the burst's object.
  Node* Scoppia(glm::vec3 at);
  static void describe(Describe<ScoppioDiCubi>& d);

 private:
  Routine ending(Ref<Node> burst);
};

}  // namespace cc
