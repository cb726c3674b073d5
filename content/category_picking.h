#pragma once
// What the two category pickers share: handing a category's questions and
// name to the quiz controller by its messages, finding a category's
// question-file fetcher, and laying a button template out once per category.
// Internal to the pickers. Main thread only.

#include <string_view>

#include "engine/engine.h"
#include "quiz/category.h"

namespace cc::picking {

// The question-file fetcher a category's object carries; null when none.
Component* fetcherOf(const Category& category);
// "SetQuestions" with the category's list (rebuilt from its subcategories first, when it has any).
void sendQuestions(Category& category, Node* gameController);
// A copy of `templ` under `parent`, with the template's size, position and scale.
Node& copyTemplate(Engine& e, const Node& templ, Node& parent);
// The text of a child "Text" and the picture of a child "Icon", each when present.
void setChildText(Node& n, std::string_view text);
void setChildIcon(Node& n, const Picture& icon);
// Plays the default clip of the node's clip animation, when it has both.
void playAnimation(Node& n);

}  // namespace cc::picking
