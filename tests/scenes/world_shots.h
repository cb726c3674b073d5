#pragma once
// Moments of the world worth a picture, past its first view: a walk along the
// path, the burst of a block taken, the map, and the camera close to a hill.
// The gallery tool draws them beside the screens.

#include <vector>

#include "tests/scenes/screen_gallery.h"

namespace cc::gallery {

const std::vector<Screen>& worldShots();

}  // namespace cc::gallery
