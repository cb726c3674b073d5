#pragma once
// A question's picture and its text share the question card without
// covering each other: the picture fills a column at the card's left, as
// tall as the card, and while it shows, the texts on the card (the question,
// the time-up line) keep to the room right of it; without a picture they
// take their own width again. A button at the card's right ("Avanti")
// keeps them clear of it the same way. The picture is laid out by its anchors, so a
// close-up that moves its edge offsets still shrinks back to the column.
// Main thread only.

#include <vector>

#include "engine/component.h"
#include "engine/ui/ui.h"

namespace cc {

class QuestionPictureRoom : public Component {
 public:
  std::vector<Ref<Node>> pictures;  // the card's "Image" and "Video", placed alike
  std::vector<Ref<Node>> texts;     // kept right of a picture that shows
  float padding = 24;               // canvas units between the picture and the card's edges
  float gap = 32;                   // between the picture and the texts
  float widest = 0.3f;              // the picture's column at most this share of the card
  float aspect = 1.5f;              // the column no wider than this times its height (a flag's shape)
  float clearRight = 0;             // canvas units at the card's right kept free of the texts (a button there)

  void onLateFrame() override;
  static void describe(Describe<QuestionPictureRoom>& d);

  // The picture's column in the card's local space (origin at the card's pivot).
  Rect column() const;

 private:
  struct Own {  // a text's own left edge and width, as others last placed it
    float x = 0, width = 0;
    float putX = 0, putWidth = 0;  // what this last gave it
    bool put = false;
  };
  std::vector<Own> own_;
};

}  // namespace cc
