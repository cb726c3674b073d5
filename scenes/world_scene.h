#pragma once
// Builds the block world: one hundred numbered blocks along a winding road
// over a meadow, walls and trees beside it, the character "ECM_Agent" (a body
// tagged "Giocatore" walked by SC_TPSController) with a third-person camera,
// the counter of blocks left, the one prompt of the touched block, and each
// block's state machine: touch -> prompt -> its quiz level -> back. Coming back
// from a level puts the character where it stood and, after a victory, takes
// the block. Main thread only; call it from a scene builder.

#include <glm/glm.hpp>

#include "engine/engine.h"

namespace cc {

// Paths of what the game and its tests look at.
inline constexpr const char* kWorldCanvas = "MondoCanvas";
inline constexpr const char* kBlocksRoot = "Blocchi";
inline constexpr const char* kPromptPath = "MondoCanvas/Richiesta";
inline constexpr const char* kPromptButtonPath = "MondoCanvas/Richiesta/Gioca";
inline constexpr const char* kCounterPath = "MondoCanvas/Contatore/Numero";
inline constexpr const char* kWelcomePath = "MondoCanvas/Benvenuto";
inline constexpr const char* kJourneyObject = "Viaggio";

// Where block n stands on the road (on the ground, y = 0).
glm::vec3 blockPosition(int block);

void buildWorldScene(Engine& e);

}  // namespace cc
