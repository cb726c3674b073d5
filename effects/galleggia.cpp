#include "effects/galleggia.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/animation.h"

namespace cc {

void Galleggia::describe(Describe<Galleggia>& d) {
  d.name("Galleggia")
      .field("Altezza", &Galleggia::Altezza)
      .field("Periodo", &Galleggia::Periodo)
      .field("Giro", &Galleggia::Giro)
      .field("Fase", &Galleggia::Fase);
}

void Galleggia::onStart() { rest_ = node().transform.position; }

void Galleggia::onFrame() {
  Transform& t = node().transform;
  if (engine().service<MotionSettings>().reduced) {
    t.position = rest_;
    return;
  }
  const double now = engine().time().now();
  const float phase = float(std::fmod(now / double(Periodo) + double(Fase), 1.0));
  t.position = rest_ + glm::vec3(0, Altezza * std::sin(6.2831853f * phase), 0);
  angle_ = std::fmod(angle_ + Giro * float(engine().time().delta()), 360.0f);
  t.rotation = glm::angleAxis(glm::radians(angle_ + Fase * 90.0f), glm::vec3(0, 1, 0));
}

}  // namespace cc
