#pragma once
// The settings screen ("Impostazioni"), drawn over the menu or the pause and
// hidden until a button opens it. Every control is a button, so the keyboard
// and a controller reach each one; Escape and B close it.

namespace cc {

class Engine;
class Impostazioni;
class Node;

inline constexpr const char* kSettingsCanvas = "Impostazioni";

Impostazioni& settingsScreen(Engine& e);
// A button labelled "Impostazioni" that opens the screen.
void settingsButton(Engine& e, Node& parent, Impostazioni& screen, const char* name, float x, float y, float width);

}  // namespace cc
