#include "platform/ads/ad_overlay.h"

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/ui/ui.h"

namespace cc {

namespace {

constexpr float kDensity = 2;  // canvas units per density-independent pixel

UIRect& stretch(Node& n) {
  auto& r = n.add<UIRect>();
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  r.sizeDelta = {0, 0};
  return r;
}

UIRect& place(Node& n, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  auto& r = n.add<UIRect>();
  r.anchorMin = r.anchorMax = r.pivot = anchor;
  r.anchoredPosition = position;
  r.sizeDelta = size;
  return r;
}

Text& addText(Node& n, std::string text, float size, TextAlign align) {
  auto& t = n.add<Text>();
  t.text = std::move(text);
  t.fontSize = size;
  t.alignment = align;
  t.raycastTarget = false;  // taps go to what lies below the words
  return t;
}

glm::vec2 anchorOf(AdPosition p) {
  switch (p) {
    case AdPosition::Top:
      return {0.5f, 1};
    case AdPosition::Bottom:
      return {0.5f, 0};
    case AdPosition::TopRight:
      return {1, 1};
    case AdPosition::BottomLeft:
      return {0, 0};
    case AdPosition::BottomRight:
      return {1, 0};
    case AdPosition::Center:
      return {0.5f, 0.5f};
    case AdPosition::TopLeft:
    case AdPosition::Custom:
      break;
  }
  return {0, 1};
}

std::string wholeSeconds(double s) { return std::to_string(int(std::ceil(s - 1e-9))); }

// A locked ad counts down to its close button, a video to its end.
std::string countdownText(double s, bool lockClose) {
  return (lockClose ? "Puoi chiudere tra " : "Termina tra ") + wholeSeconds(s) + " s";
}

}  // namespace

AdOverlay& AdOverlay::open(Engine& engine, double seconds, bool lockClose, Callbacks callbacks) {
  Node& root = engine.createNode("AdOverlay");
  root.keepAcrossLoads();  // the SDK's screen stays up whatever the game loads meanwhile
  auto& canvas = root.add<Canvas>();
  canvas.sortOrder = kAdSortOrder;
  canvas.portraitResolution = {1080, 1920};  // its title and corners fit a portrait screen as they are
  stretch(root);

  // The game's scrim over everything, and the ad on a card in the middle, so
  // the player sees at once that this is an ad, whose it is and how to leave it.
  Node& veil = engine.createNode("Velo", &root);
  stretch(veil);
  veil.add<Image>().color = {0.07f, 0.04f, 0.13f, 1};

  // The ad itself: a press on it leaves for the advertiser's page.
  Node& body = engine.createNode("Sfondo", &root);
  place(body, {0.5f, 0.5f}, {0, 0}, {960, 600});
  Image& card = body.add<Image>();
  card.color = {1, 0.973f, 0.925f, 1};  // the game's cream cards with plum ink
  card.cornerRadius = 36;
  Button& bodyButton = body.add<Button>();
  const Color ink{0.165f, 0.118f, 0.227f, 1};
  const Color inkSoft{0.357f, 0.294f, 0.431f, 1};

  addText(place(engine.createNode("Titolo", &root), {0.5f, 0.5f}, {0, 190}, {640, 120}).node(), "Pubblicità", 72,
          TextAlign::MiddleCenter)
      .color = ink;
  addText(place(engine.createNode("Rete", &root), {0.5f, 0.5f}, {0, 40}, {920, 120}).node(),
          std::string(kStandInNetworkName), 40, TextAlign::MiddleCenter)
      .color = inkSoft;
  Text& countdown = addText(place(engine.createNode("Conto", &root), {0.5f, 0.5f}, {0, -150}, {860, 120}).node(),
                            countdownText(seconds, lockClose), 52, TextAlign::MiddleCenter);
  countdown.color = ink;

  Node& closeNode = engine.createNode("Chiudi", &root);
  place(closeNode, {0.5f, 0.5f}, {480 - 80, 300 - 80}, {104, 104});
  Image& closeFace = closeNode.add<Image>();
  closeFace.color = {0.294f, 0.165f, 0.482f, 1};  // the game's raised purple: white cross on it
  closeFace.cornerRadius = 1e6f;
  Button& close = closeNode.add<Button>();
  close.disabledColor = {0.7f, 0.7f, 0.7f, 1};  // locked: darker, and the cross still reads on it
  Node& cross = engine.createNode("Testo", &closeNode);
  stretch(cross);
  Text& crossText = addText(cross, "X", 56, TextAlign::MiddleCenter);
  crossText.color = Color::white();
  crossText.bold = true;

  AdOverlay& o = root.add<AdOverlay>();
  o.callbacks_ = std::move(callbacks);
  o.remaining_ = seconds > 0 ? seconds : 0;
  o.lockClose_ = lockClose;
  o.countdown_ = countdown;
  o.close_ = close;
  close.interactable = !lockClose || o.remaining_ <= 0;
  Ref<AdOverlay> self(o);
  bodyButton.addListener([self] {
    if (self && self->callbacks_.clicked) self->callbacks_.clicked();
  });
  close.addListener([self] {
    if (self && self->callbacks_.closed) self->callbacks_.closed();
  });
  return o;
}

Node& AdOverlay::openBanner(Engine& engine, AdSize size, AdPosition position) {
  Node& root = engine.createNode("AdBanner");
  root.keepAcrossLoads();
  root.add<Canvas>().sortOrder = kAdSortOrder - 1;
  stretch(root);
  Node& strip = engine.createNode("Annuncio", &root);
  glm::vec2 anchor = anchorOf(position);
  if (size.smart) {
    auto& r = place(strip, anchor, {0, 0}, {0, 50 * kDensity});
    r.anchorMin.x = 0;
    r.anchorMax.x = 1;
  } else {
    place(strip, anchor, {0, 0}, {float(size.width) * kDensity, float(size.height) * kDensity});
  }
  strip.add<Image>().color = {0.95f, 0.95f, 0.85f, 1};
  Node& words = engine.createNode("Titolo", &strip);
  stretch(words);
  addText(words, "Pubblicità", 32, TextAlign::MiddleCenter).color = Color::black();
  return root;
}

bool AdOverlay::closeWorks() const { return close_ && close_->interactable; }

void AdOverlay::dismiss() { engine().destroy(node()); }

void AdOverlay::onFrame() {
  if (ended_) return;
  remaining_ -= engine().time().realDelta();
  if (remaining_ > 1e-9) {
    if (countdown_) countdown_->text = countdownText(remaining_, lockClose_);
    return;
  }
  finishCountdown();
}

void AdOverlay::finishCountdown() {
  ended_ = true;
  remaining_ = 0;
  if (countdown_) countdown_->text = "Puoi chiudere l'annuncio";
  if (close_) close_->interactable = true;
  if (callbacks_.ended) callbacks_.ended();
}

}  // namespace cc
