#pragma once
// The ranking scene (build index 5): the hundred best players on the pooled
// list (place, avatar, name, quizzes ended, points), the player's own place
// and points once the ranking has stored them, the selection summary, a
// refresh and a back button. And the quick ranking ("Classifica veloce"):
// the two best players on the bound list, reordered by a column.
// Main thread only; for scene builders and the build list.

#include "engine/engine.h"
#include "online/equipment.h"

namespace cc {

inline constexpr const char* kRankingCanvas = "ClassificaCanvas";
inline constexpr const char* kQuickRankingCanvas = "ClassificaVeloceCanvas";

void buildRankingScene(Engine& e);
void buildQuickRankingScene(Engine& e);

// The ranking's row template (hidden) under `parent`: a background with a
// button, and texts for the place, the name, the quizzes and the points
// beside the avatar. The list copies it for each row.
EquipmentListItemView& rankingRowTemplate(Engine& e, Node& parent);
// The picture beside every name: a round, smiling face.
Picture avatarPicture();

}  // namespace cc
