#pragma once
// Materials: how a mesh's surface looks. A base colour, an optional picture
// (from the engine's resources, multiplied by the colour), a soft highlight,
// and a flag for unlit surfaces that ignore the light and shadows. Shared by
// handle: renderers that hold the same Material are drawn together, and a
// change to it shows on all of them. Main thread only.
//
//   Material stone = makeMaterial({0.8f, 0.7f, 0.5f, 1});
//   Material sky = makeMaterial(Color::white(), resources.picture("Images/sky"), true);

#include <memory>
#include <string>

#include "engine/color.h"
#include "engine/media/media.h"

namespace cc {

struct MaterialData {
  std::string name;
  Color baseColor = Color::white();
  Picture picture;          // null: the colour alone
  bool unlit = false;       // drawn in its colour, without light, shadow or highlight
  float specular = 0.25f;   // strength of the highlight, 0 for none
  float shininess = 24.0f;  // the highlight's tightness
  bool fog = true;          // false: drawn clear of the fog (the sky, the sun)
};
using Material = std::shared_ptr<MaterialData>;

inline Material makeMaterial(Color color, Picture picture = {}, bool unlit = false) {
  auto m = std::make_shared<MaterialData>();
  m->baseColor = color;
  m->picture = std::move(picture);
  m->unlit = unlit;
  return m;
}

}  // namespace cc
