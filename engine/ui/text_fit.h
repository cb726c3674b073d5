#pragma once
// Room for a text at the player's text size (UIScreen::textScale): TextFit
// makes a box as tall as its text's lines, wrapped between words at the box's
// width, and as wide as its longest word, never smaller than the size the box
// was given. The box is the text's own node, or an ancestor that holds it (a
// button around its caption, a card around its only text). A layout that
// stacks such boxes (LinearLayout with resizeToFit) then grows with them.
// The widths come from the game's fonts' letter widths, on the wide side.
// Main thread only.

#include <string_view>

#include "engine/component.h"
#include "engine/ui/ui.h"

namespace cc {

// The width of a one-line text of `px` units, and its height in lines when wrapped between words at `width`.
float estimatedTextWidth(std::string_view text, float px, bool bold);
int estimatedLines(std::string_view text, float px, bool bold, float width);
inline float lineHeight(float px) { return px * 1.2f; }

class TextFit : public Component {
 public:
  Ref<Node> box;            // the node that grows: the text's own when null
  glm::vec2 least{0, 0};    // the smallest size of the box: the size it was last given by others
  glm::vec2 padding{0, 0};  // canvas units kept free beside and over the text, across the box
  bool widen = true;        // a word wider than the box widens it
  bool oneLine = false;     // widens it to the whole text (a caption kept on one line)
  // Above 0: a text with more lines than its box's least height holds gets
  // smaller first, down to this size as drawn (canvas units, at the player's
  // text size); past that the box grows and the text starts at its top, so a
  // scroll reaches every line.
  float shrinkTo = 0;
  void fit();
  void onLateFrame() override { fit(); }
  static void describe(Describe<TextFit>& d);

 private:
  glm::vec2 fitted_{-1, -1};             // the size this last gave the box
  float ownSize_ = 0, shrunkSize_ = -1;  // the text's font size as given, and as this last set it
  TextAlign ownAlign_ = TextAlign::UpperLeft, setAlign_ = TextAlign::UpperLeft;
};

}  // namespace cc
