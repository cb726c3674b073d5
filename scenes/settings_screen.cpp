#include "scenes/settings_screen.h"

#include "content/impostazioni.h"
#include "engine/ui/key_shortcut.h"
#include "engine/ui/ui.h"
#include "scenes/portrait.h"
#include "scenes/ui_build.h"

namespace cc {

namespace {

using namespace build;

Place at(float x, float y, float w, float h) { return {{0.5f, 0.5f}, {x, y}, {w, h}}; }

// A row: its name on the left, then either "−" value "+" or one button that
// shows the value and changes it.
Ref<Node> row(Engine& e, Node& screen, const char* name, const char* caption, float y, const char* less,
              const char* more) {
  label(e, &screen, (std::string(name) + "Nome").c_str(), at(-440, y, 640, 84), caption, style::kTextBody, kPaper,
        TextAlign::MiddleRight);
  if (!more) {
    Button& b = button(e, &screen, name, at(260, y, 420, 84), "", style::kSurface);
    b.bindings.push_back(call(screen, less));
    return Ref<Node>(b.node().find("Text"));
  }
  button(e, &screen, (std::string(name) + "Meno").c_str(), at(90, y, 84, 84), "−", style::kSurface)
      .bindings.push_back(call(screen, less));
  Text& value = label(e, &screen, name, at(260, y, 200, 84), "", style::kTextBody, kPaper);
  button(e, &screen, (std::string(name) + "Piu").c_str(), at(430, y, 84, 84), "+", style::kSurface)
      .bindings.push_back(call(screen, more));
  return Ref<Node>(&value.node());
}

}  // namespace

Impostazioni& settingsScreen(Engine& e) {
  using namespace build;
  Node& screen = overlay(e, kSettingsCanvas, 40);
  screen.get<Image>()->color = kNight;  // the screen under it would only distract
  label(e, &screen, "Title", {{0.5f, 0.87f}, {0, 0}, {1200, 140}}, "Impostazioni", style::kTextTitle, kGold).bold =
      true;
  auto& s = screen.add<Impostazioni>();
  // Six rows a little under their height apart: the screen holds them and its two buttons.
  s.musicLabel = row(e, screen, "Musica", "Musica", 275, "MusicaMeno", "MusicaPiu");
  s.effectsLabel = row(e, screen, "Effetti", "Effetti sonori", 180, "EffettiMeno", "EffettiPiu");
  s.textLabel = row(e, screen, "Testo", "Dimensione del testo", 85, "CambiaTesto", nullptr);
  s.motionLabel = row(e, screen, "Movimento", "Movimento ridotto", -10, "CambiaMovimento", nullptr);
  s.mouseLabel = row(e, screen, "Mouse", "Sensibilità del mouse", -105, "CambiaMouse", nullptr);
  s.invertLabel = row(e, screen, "InvertiY", "Inverti l'asse Y", -200, "CambiaInvertiY", nullptr);
  button(e, &screen, "ButtonComandi", at(-230, -310, 420, 110), "Comandi", style::kSurface)
      .bindings.push_back(call(screen, "MostraComandi"));
  Button& close = button(e, &screen, "ButtonChiudi", at(230, -310, 420, 110), "Chiudi", kGold);
  close.bindings.push_back(call(screen, "Chiudi"));
  close.node().add<KeyShortcut>().keys = {"escape", "pad b"};
  Node& controls =
      label(e, &screen, "Comandi", {{0.5f, 0.1f}, {0, 0}, {1700, 140}}, kControlsText, style::kTextCaption, kPaper)
          .node();
  controls.setActive(false);
  s.controlsPanel = Ref<Node>(&controls);

  // In a portrait window: the rows further apart, a long name on two lines beside its controls.
  portraitCanvas(screen);
  const char* rows[] = {"Musica", "Effetti", "Testo", "Movimento", "Mouse", "InvertiY"};
  for (int i = 0; i < 6; ++i) {
    const float y = 420 - 150 * float(i);
    const std::string name = rows[i];
    portrait(screen, name + "Nome", at(-260, y, 480, 140));
    if (screen.child(name + "Meno")) {
      portrait(screen, name + "Meno", at(80, y, 100, 100));
      portrait(screen, name, at(250, y, 200, 100));
      portrait(screen, name + "Piu", at(420, y, 100, 100));
    } else {
      portrait(screen, name, at(260, y, 420, 100));
    }
  }
  portrait(screen, "ButtonComandi", at(-230, -460, 420, 110));
  portrait(screen, "ButtonChiudi", at(230, -460, 420, 110));
  portrait(controls, {{0.5f, 0.12f}, {0, 0}, {1000, 360}});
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
