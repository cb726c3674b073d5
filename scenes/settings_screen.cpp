#include "scenes/settings_screen.h"

#include <algorithm>

#include "content/impostazioni.h"
#include "engine/ui/key_shortcut.h"
#include "engine/ui/ui.h"
#include "scenes/portrait.h"
#include "scenes/ui_build.h"

namespace cc {

namespace {

using namespace build;

Place at(float x, float y, float w, float h) { return {{0.5f, 0.5f}, {x, y}, {w, h}}; }

constexpr const char* kRows[] = {"Musica", "Effetti", "Testo", "Movimento", "Mouse", "InvertiY"};
constexpr const char* kCaptions[] = {
    "Musica",          "Effetti sonori", "Dimensione del testo", "Movimento ridotto", "Sensibilità del mouse",
    "Inverti l'asse Y"};
constexpr int kRowCount = int(std::size(kRows));
constexpr float kControlsWidth = 440;  // "−" value "+", or the one button

// A row: its name on the left, then either "−" value "+" or one button that
// shows the value and changes it; placed by placeRows.
Ref<Node> row(Engine& e, Node& screen, const char* name, const char* caption, const char* less, const char* more) {
  label(e, &screen, (std::string(name) + "Nome").c_str(), {}, caption, style::kTextBody, kPaper,
        TextAlign::MiddleRight);
  if (!more) {
    Button& b = button(e, &screen, name, {}, "", style::kSurface);
    b.bindings.push_back(call(screen, less));
    return Ref<Node>(b.node().find("Text"));
  }
  button(e, &screen, (std::string(name) + "Meno").c_str(), {}, "−", style::kSurface)
      .bindings.push_back(call(screen, less));
  Text& value = label(e, &screen, name, {}, "", style::kTextBody, kPaper);
  button(e, &screen, (std::string(name) + "Piu").c_str(), {}, "+", style::kSurface)
      .bindings.push_back(call(screen, more));
  return Ref<Node>(&value.node());
}

// Where the rows, the title and the two buttons go, for a screen `width` wide
// and `height` tall, at text scale k: each name as wide as it needs (up to
// what the controls leave), each row as tall as its name's lines; `put` gives
// each node its place (landscape or portrait).
template <class Put>
void placeRows(float width, float height, float k, Put put) {
  const float gap = style::kGap, m = style::kMargin;
  float names = 0;
  for (const char* c : kCaptions) names = std::max(names, textWidth(c, style::kTextBody, false, k) + 8);
  names = std::min(names, width - 2 * m - gap - kControlsWidth);
  const float left = -(names + gap + kControlsWidth) / 2;
  const float titleH = textHeight(style::kTextTitle, k);
  const float buttonH = std::max(110.0f, textHeight(style::kTextButton, k) + 24);
  // Six rows: a little closer than the other gaps, so they and the buttons fit at every text size.
  const float rowGap = gap / 2;
  float rowsH = 0;
  float heights[kRowCount];
  for (int i = 0; i < kRowCount; ++i) {
    heights[i] = std::max(90.0f, textHeight(kCaptions[i], style::kTextBody, false, k, names));
    rowsH += heights[i] + rowGap;
  }
  float y = (titleH + gap + rowsH + (gap - rowGap) + buttonH) / 2;  // from the centre, the whole block centred
  y = std::min(y, height / 2 - m);
  put("Title", at(0, y - titleH / 2, width - 2 * m, titleH));
  y -= titleH + gap;
  for (int i = 0; i < kRowCount; ++i) {
    const float mid = y - heights[i] / 2;
    const std::string name = kRows[i];
    put(name + "Nome", at(left + names / 2, mid, names, heights[i]));
    const float c = left + names + gap;  // where the controls start
    put(name + "Meno", at(c + 45, mid, 90, 90));
    put(name + "Piu", at(c + kControlsWidth - 45, mid, 90, 90));
    put(name, at(c + kControlsWidth / 2, mid, name == "Musica" || name == "Effetti" ? 200 : kControlsWidth, 90));
    y -= heights[i] + rowGap;
  }
  y -= gap - rowGap;
  const float half = std::min(420.0f, (width - 2 * m - gap) / 2);
  put("ButtonComandi", at(-(half + gap) / 2, y - buttonH / 2, half, buttonH));
  put("ButtonChiudi", at((half + gap) / 2, y - buttonH / 2, half, buttonH));
  y -= buttonH + gap;
  put("Comandi", {{0.5f, 0.5f}, {0, y}, {width - 2 * m, 200}, {0.5f, 1}});
}

}  // namespace

Impostazioni& settingsScreen(Engine& e) {
  using namespace build;
  Node& screen = overlay(e, kSettingsCanvas, 40);
  screen.get<Image>()->color = kNight;  // the screen under it would only distract
  label(e, &screen, "Title", {}, "Impostazioni", style::kTextTitle, kGold).bold = true;
  auto& s = screen.add<Impostazioni>();
  s.musicLabel = row(e, screen, "Musica", kCaptions[0], "MusicaMeno", "MusicaPiu");
  s.effectsLabel = row(e, screen, "Effetti", kCaptions[1], "EffettiMeno", "EffettiPiu");
  s.textLabel = row(e, screen, "Testo", kCaptions[2], "CambiaTesto", nullptr);
  s.motionLabel = row(e, screen, "Movimento", kCaptions[3], "CambiaMovimento", nullptr);
  s.mouseLabel = row(e, screen, "Mouse", kCaptions[4], "CambiaMouse", nullptr);
  s.invertLabel = row(e, screen, "InvertiY", kCaptions[5], "CambiaInvertiY", nullptr);
  button(e, &screen, "ButtonComandi", {}, "Comandi", style::kSurface).bindings.push_back(call(screen, "MostraComandi"));
  Button& close = button(e, &screen, "ButtonChiudi", {}, "Chiudi", kGold);
  close.bindings.push_back(call(screen, "Chiudi"));
  close.node().add<KeyShortcut>().keys = {"escape", "pad b"};
  Node& controls = label(e, &screen, "Comandi", {}, kControlsText, style::kTextCaption, kPaper).node();
  controls.setActive(false);
  s.controlsPanel = Ref<Node>(&controls);

  // Laid out for the player's text size, on the landscape canvas and on the portrait one.
  const float k = textScale(e);
  placeRows(1920, 1080, k, [&](const std::string& name, const Place& p) {
    if (Node* n = screen.child(name)) {
      UIRect* r = n->get<UIRect>();
      r->anchorMin = r->anchorMax = p.anchor;
      r->pivot = p.pivot;
      r->anchoredPosition = p.position;
      r->sizeDelta = p.size;
    }
  });
  portraitCanvas(screen);
  placeRows(1080, 1920, k, [&](const std::string& name, const Place& p) { portrait(screen, name, p); });
  screen.setActive(false);
  return s;
}

void settingsButton(Engine& e, Node& parent, Impostazioni& screen, const char* name, float x, float y, float width) {
  using namespace build;
  Ref<Impostazioni> target(&screen);
  Button& b = button(e, &parent, name, at(x, y, width, 110), "Impostazioni", style::kSurface);
  Ref<Node> opener(&b.node());
  b.addListener([target, opener] {
    Impostazioni* s = target.get();
    if (!s) return;
    s->Apri();
    // The keyboard starts on the first row; closing gives it back to the button that opened.
    EventSystem* es = EventSystem::current(s->engine());
    if (Node* first = s->node().find("MusicaMeno"); es && first) es->setSelected(first);
    if (Node* close = s->node().find("ButtonChiudi"))
      if (auto* c = close->get<Button>()) {
        c->removeAllListeners();
        c->addListener([opener] {
          if (EventSystem* events = opener ? EventSystem::current(opener->engine()) : nullptr)
            events->setSelected(opener.get());
        });
      }
  });
}

}  // namespace cc
