#include "effects/anima_personaggio.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/animation.h"
#include "engine/physics/capsule_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace cc {

void AnimaPersonaggio::describe(Describe<AnimaPersonaggio>& d) {
  d.name("AnimaPersonaggio")
      .field("Corpo", &AnimaPersonaggio::Corpo)
      .field("Corsa", &AnimaPersonaggio::Corsa)
      .field("Passo", &AnimaPersonaggio::Passo)
      .field("Sfumatura", &AnimaPersonaggio::Sfumatura)
      .field("Giro", &AnimaPersonaggio::Giro)
      .field("Piede", &AnimaPersonaggio::Piede)
      .method("Festeggia", &AnimaPersonaggio::Festeggia);
}

void AnimaPersonaggio::onStart() {
  if (!Corpo && node().parent()) Corpo = node().parent()->get<CapsuleMover>();
  if (auto* anim = get<Animation>()) anim->calmWhenReduced = false;  // its steps match its walking
  playClip("idle");
}

void AnimaPersonaggio::playClip(const std::string& name) {
  if (clip_ == name) return;
  clip_ = name;
  if (auto* anim = get<Animation>(); anim && anim->hasClip(name)) {
    if (AnimationState* s = anim->state(name))
      s->wrapMode = name == "jump" || name == "land" ? WrapMode::ClampForever : WrapMode::Loop;
    anim->crossFade(name, Sfumatura);
  }
}

void AnimaPersonaggio::Festeggia() {
  clip_.clear();
  playClip("cheer");
  auto* anim = get<Animation>();
  const AnimationState* s = anim ? anim->state("cheer") : nullptr;
  busy_ = s ? s->length() * 2 : 0;  // twice round
}

void AnimaPersonaggio::onLateFrame() {
  CapsuleMover* body = Corpo.get();
  if (!body) return;
  const float dt = float(engine().time().delta());
  const glm::vec3 v = body->velocity();
  const glm::vec3 flat{v.x, 0, v.z};
  const float speed = glm::length(flat);
  const bool grounded = body->grounded();

  busy_ = std::max(0.0f, busy_ - dt);
  if (!grounded && wasGrounded_ && v.y > 1.0f) {
    playClip("jump");
    busy_ = 0;
  } else if (grounded && !wasGrounded_ && clip_ == "jump") {
    playClip("land");
    busy_ = 0.3f;
  } else if (grounded && busy_ <= 0) {
    playClip(speed >= Corsa ? "run" : speed >= Passo ? "walk" : "idle");
  }
  wasGrounded_ = grounded;

  // Turns toward the way it goes, in its body's frame (the body turns with the pointer).
  Node& me = node();
  if (speed >= Passo) {
    const glm::vec3 local = glm::inverse(body->node().worldRotation()) * flat;
    const float want = std::atan2(-local.x, -local.z);
    float diff = want - facing_;
    while (diff > 3.14159265f) diff -= 6.2831853f;
    while (diff < -3.14159265f) diff += 6.2831853f;
    facing_ += diff * std::min(1.0f, Giro * dt);
  } else {
    facing_ -= facing_ * std::min(1.0f, Giro * 0.5f * dt);  // back to facing ahead
  }
  me.transform.rotation = glm::angleAxis(facing_, glm::vec3(0, 1, 0));

  // Feet on the ground below: the capsule's round bottom stands a little off a slope.
  float lift = 0;
  if (grounded) {
    const glm::vec3 from = body->node().worldPosition() + glm::vec3(0, 0.5f, 0);
    RayQuery q;
    q.maxDistance = 0.5f + Piede;
    for (const RayHit& hit : engine().service<Physics>().rayCastAll({from, {0, -1, 0}}, q)) {
      if (hit.collider.get() == body || (hit.collider.get() && hit.collider->isTrigger)) continue;
      lift = std::clamp(0.5f - hit.distance, -Piede, Piede);
      break;
    }
  }
  me.transform.position.y += (lift - me.transform.position.y) * std::min(1.0f, 12.0f * dt);
}

}  // namespace cc
