#include "scenes/portrait.h"

namespace cc::build {

void portraitCanvas(Node& canvas) {
  if (auto* c = canvas.get<Canvas>()) c->portraitResolution = kPortraitReference;
}

PortraitPlace& portrait(Node& n, const Place& p, float scale) {
  auto* place = n.get<PortraitPlace>();
  if (!place) place = &n.add<PortraitPlace>();
  if (p.anchor.x < 0) {
    place->anchorMin = {0, 0};
    place->anchorMax = {1, 1};
    place->sizeDelta = {0, 0};
  } else {
    place->anchorMin = place->anchorMax = p.anchor;
    place->sizeDelta = p.size;
  }
  place->pivot = p.pivot;
  place->anchoredPosition = p.position;
  place->scale = scale;
  if (place->isLive()) place->update();  // made outside a scene's build: it is on already
  return *place;
}

PortraitPlace& portraitColumn(Node& n, float width, float bottom, float top) {
  PortraitPlace& place = portrait(n, {{0.5f, 0.5f}, {0, 0}, {width, 0}});
  place.anchorMin = {0.5f, 0};
  place.anchorMax = {0.5f, 1};
  place.sizeDelta = {width, -(bottom + top)};
  place.anchoredPosition = {0, (bottom - top) / 2};
  if (place.isLive()) place.update();
  return place;
}

void portrait(Node& root, std::string_view path, const Place& p, float scale) {
  if (Node* n = root.find(path)) portrait(*n, p, scale);
}

void ShownIn::onLateFrame() {
  const Canvas* c = Canvas::of(node());
  if (Text* t = node().get<Text>()) t->setEnabled(c && c->portrait() ? portrait : landscape);
}

void ShownIn::describe(Describe<ShownIn>& d) {
  d.name("ShownIn").field("landscape", &ShownIn::landscape).field("portrait", &ShownIn::portrait);
}

}  // namespace cc::build
