#include "effects/mouse_click_animation.h"

#include "engine/app/display.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"

namespace cc {

void MouseClickAnimation::describe(Describe<MouseClickAnimation>& d) {
  d.name("MouseClickAnimation")
      .field("animationLeftMouseButton", &MouseClickAnimation::animationLeftMouseButton)
      .field("containerLMB", &MouseClickAnimation::containerLMB)
      .field("animationLeftMouseButtonArray", &MouseClickAnimation::animationLeftMouseButtonArray)
      .field("currentLeftMouseButton", &MouseClickAnimation::currentLeftMouseButton)
      .field("moveRightMouseButton", &MouseClickAnimation::moveRightMouseButton)
      .field("containerRMB", &MouseClickAnimation::containerRMB)
      .field("ray", &MouseClickAnimation::ray);
}

void MouseClickAnimation::onStart() {
  if (animationLeftMouseButtonArray.empty())
    engine().log().error("Add Animation for LMB, currently there's none associated");
  if (!moveRightMouseButton) engine().log().error("Add Animation for RMB, currently there's none associated");
  if (Node* marker = moveRightMouseButton.get()) {
    Node& made = engine().copy(*marker);
    made.setWorldPosition({0, 0, 0});
    made.setWorldRotation({1, 0, 0, 0});
    made.setActive(false);
    containerRMB = made;
  }
  engine().service<Display>().setVSyncCount(0);
}

bool MouseClickAnimation::castAtGround() {
  hit.reset();
  Camera* camera = Camera::main(engine());
  if (!camera) return false;
  ray = camera->screenPointToRay(engine().service<Input>().pointerPosition());
  hit = engine().service<Physics>().rayCast(ray);
  return hit && hit->collider && hit->collider->tag() == "Ground";
}

void MouseClickAnimation::onFrame() {
  Input& input = engine().service<Input>();
  const int count = int(animationLeftMouseButtonArray.size());
  if (input.keyUp("space") && count > 0) currentLeftMouseButton = (currentLeftMouseButton + 1) % count;
  animationLeftMouseButton = currentLeftMouseButton >= 0 && currentLeftMouseButton < count
                                 ? animationLeftMouseButtonArray[size_t(currentLeftMouseButton)]
                                 : Ref<Node>();

  if (input.buttonDown("Fire1") || input.buttonDown("Fire2") || input.buttonDown("Fire3")) {
    if (castAtGround()) {
      if (Node* old = containerLMB.get()) engine().destroy(*old);
      containerLMB = nullptr;
      if (Node* chosen = animationLeftMouseButton.get()) {
        Node& effect = engine().copy(*chosen);
        effect.setWorldPosition(hit->point);
        effect.setWorldRotation(node().worldRotation());
        effect.setActive(true);  // templates wait hidden in the scene
        containerLMB = effect;
      }
    }
  }

  Node* marker = containerRMB.get();
  if (input.axis("Fire2") == 0) {
    if (marker) {
      marker->setWorldPosition({0, 0, 0});
      marker->setActive(false);
    }
  } else if (castAtGround() && marker) {
    marker->setWorldPosition(hit->point);
    marker->setActive(true);
  }
}

}  // namespace cc
