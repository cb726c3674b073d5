#pragma once
// Pool: one kind of object a CubePooler prepares: copies of a template,
// `size` of them, handed out under a tag. A plain record set in the scene.

#include <string>

#include "engine/engine.h"

namespace cc {

struct Pool {
  std::string tag;
  Ref<Node> templateObject;  // the scene's "template"; usually kept hidden
  int size = 0;

  // A copied pooler whose template lies inside the copy points at the copied template.
  void remapHandles(const RemapFn& map) { detail::remapRef(templateObject, map); }
};

}  // namespace cc
