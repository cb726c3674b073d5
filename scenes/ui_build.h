#pragma once
// Small helpers the scene builders share: a placement, nodes with rectangles,
// panels, labels, buttons, overlays, the game's colours, the music object.
// Main thread only; for scene builders.

#include <string>

#include "engine/engine.h"
#include "engine/ui/ui.h"

namespace cc::build {

inline constexpr Color kInk{0.10f, 0.10f, 0.14f, 1};
inline constexpr Color kPaper{0.96f, 0.95f, 0.90f, 1};
inline constexpr Color kNight{0.07f, 0.11f, 0.24f, 1};
inline constexpr Color kGold{1.00f, 0.78f, 0.20f, 1};
inline constexpr Color kSlot{0.85f, 0.90f, 1.00f, 1};
inline constexpr Color kDim{0, 0, 0, 0.75f};
inline constexpr Color kPlayerColors[] = {{0.90f, 0.25f, 0.25f, 1}, {0.25f, 0.50f, 0.95f, 1},
                                          {0.25f, 0.75f, 0.35f, 1}, {0.95f, 0.80f, 0.20f, 1},
                                          {0.70f, 0.40f, 0.90f, 1}, {0.95f, 0.55f, 0.20f, 1}};

// Where a node sits in its parent: one anchor point, the pivot's offset from it, a size.
struct Place {
  glm::vec2 anchor{0.5f, 0.5f};
  glm::vec2 position{0, 0};
  glm::vec2 size{100, 100};
  glm::vec2 pivot{0.5f, 0.5f};
};
inline const Place kStretch{{-1, -1}, {0, 0}, {0, 0}};  // anchors (0,0)-(1,1): fills the parent

Node& uiNode(Engine& e, const char* name, Node* parent, const Place& p);
Image& panel(Node& n, Color c, bool catchesPointer = true);
// A text on an existing node (it lets the pointer through).
Text& textOn(Node& n, std::string text, float size, Color c = kInk, TextAlign align = TextAlign::MiddleCenter);
Text& label(Engine& e, Node* parent, const char* name, const Place& p, std::string text, float size, Color c = kInk,
            TextAlign align = TextAlign::MiddleCenter);
// A coloured panel with a caption and a Button.
Button& button(Engine& e, Node* parent, const char* name, const Place& p, std::string caption, Color c);
// A root canvas that dims what lies under it, drawn at `sortOrder`.
Node& overlay(Engine& e, const char* name, int sortOrder);
// A white disc with a soft edge (round wheel slices and the like).
Picture disc();
MethodBinding call(Node& target, const char* method);
// Looping music carried over scene loads: an object tagged "Music" (a newer one
// with the same clip gives way to the one already playing).
Node& musicObject(Engine& e, const SoundClip& clip);

}  // namespace cc::build
