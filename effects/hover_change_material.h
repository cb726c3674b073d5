#pragma once
// HoverChangeMaterial: while the pointer is over its object's collider (seen
// through the main camera), the object's mesh renderer draws `hoverMaterial`;
// when the pointer leaves, it draws the material it had at the start again.
// The renderer is the object's own, or else the first one below it (a block
// whose shape is a child of its volume). Main thread only.

#include "engine/engine.h"
#include "engine/physics/physics_events.h"
#include "engine/render/material.h"

namespace cc {

class MeshRenderer;

class HoverChangeMaterial : public Component, public PointerListener {
 public:
  Material currentMaterial;
  Material hoverMaterial;

  void onStart() override;
  void onPointerOver() override;
  void onPointerExited() override;
  static void describe(Describe<HoverChangeMaterial>& d);

 private:
  MeshRenderer* renderer() const;
  bool started_ = false;
};

}  // namespace cc
