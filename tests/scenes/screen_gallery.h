#pragma once
// Every screen of the game, reached the way a player reaches it (taps on the
// game's own scenes) or, for the screens at the end of a run, by starting the
// quiz's end routine. The look's tests check each screen's draw list; the
// gallery tool draws each one into a PNG.

#include <functional>
#include <string>
#include <vector>

#include "engine/testing/test_game.h"

namespace cc::gallery {

struct Screen {
  std::string name;
  // From a fresh game at the first scene to the screen; false when it could not be reached.
  std::function<bool(testing::TestGame&)> reach;
};

const std::vector<Screen>& screens();

// A game with the scenes of the build list, at a screen size and the player's
// text size (100, 125 or 150 %), its first scene loaded.
void startGame(testing::TestGame& g, int width, int height, int textSize = 100);

}  // namespace cc::gallery
