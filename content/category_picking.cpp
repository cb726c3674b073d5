#include "content/category_picking.h"

#include "engine/animation/animation.h"
#include "engine/ui/ui.h"

namespace cc::picking {

Component* fetcherOf(const Category& category) {
  // By type name: the fetcher is a component of its own library, reached like a scene would.
  for (auto& c : category.node().components())
    if (c->type().name == "OrvDynamicXML" && !c->node().destroyed()) return c.get();
  return nullptr;
}

void sendQuestions(Category& category, Node* gameController) {
  if (!category.subcategories.empty()) category.UpdateSubcategories();
  if (gameController) gameController->send("SetQuestions", category.questions);
}

Node& copyTemplate(Engine& e, const Node& templ, Node& parent) {
  // A copy keeps every component's values, its UI rectangle (size and place) included.
  Node& copy = e.copy(templ, &parent);
  copy.transform.scale = templ.transform.scale;
  copy.setActive(true);
  return copy;
}

void setChildText(Node& n, std::string_view text) {
  if (Node* label = n.child("Text"))
    if (auto* t = label->get<Text>()) t->text = std::string(text);
}

void setChildIcon(Node& n, const Picture& icon) {
  if (Node* holder = n.child("Icon"))
    if (auto* image = holder->get<Image>()) image->picture = icon;
}

void playAnimation(Node& n) {
  if (auto* animation = n.get<Animation>())
    if (animation->clip) animation->play();
}

}  // namespace cc::picking
