#include "scenes/name_dialog.h"

#include "engine/ui/key_shortcut.h"
#include "platform/cloud/service_platform_account_sdk.h"
#include "platform/identity/local_platform_account_sdk.h"
#include "platform/identity/local_social_network_sdk.h"
#include "scenes/portrait.h"
#include "scenes/ui_build.h"

namespace cc {

using namespace build;

void NameDialog::answer(std::optional<std::string> name) {
  if (!done_) return;
  auto done = std::move(done_);
  done_ = nullptr;
  engine().destroy(node());
  done(std::move(name));
}

void NameDialog::Conferma() {
  TextField* f = field.get();
  std::string name = f ? cleanDisplayName(f->text()) : std::string();
  if (name.empty()) {
    if (Text* h = hint.get()) h->text = "Scrivi il nome con cui vuoi comparire in classifica";
    if (f) f->select();
    return;
  }
  answer(std::move(name));
}

void NameDialog::Annulla() { answer(std::nullopt); }

void NameDialog::onDestroy() {
  // Gone with its scene before an answer: the login was cancelled. Told a frame later, like
  // every answer, and only while the engine runs.
  if (done_) engine().dispatcher().post([done = std::move(done_)] { done(std::nullopt); });
}

void NameDialog::describe(Describe<NameDialog>& d) {
  d.name("NameDialog")
      .field("field", &NameDialog::field)
      .field("hint", &NameDialog::hint)
      .method("Conferma", &NameDialog::Conferma)
      .method("Annulla", &NameDialog::Annulla);
}

NameDialog& showNameDialog(Engine& e, const AccountPromptRequest& request, AccountPromptDone done) {
  if (!EventSystem::current(e)) e.createNode("EventSystem").add<EventSystem>();
  Node& root = overlay(e, kNameDialog, 50);
  Node& window = uiNode(e, "Finestra", &root, {{0.5f, 0.5f}, {0, 40}, {1100, 620}});
  card(window, style::kCard, style::kRadiusLarge, true);  // the style's dialog card
  label(e, &window, "Titolo", {{0.5f, 1}, {0, -70}, {1020, 80}}, request.title, style::kTextBody, kNight).bold = true;
  label(e, &window, "Domanda", {{0.5f, 1}, {0, -160}, {1020, 60}}, "Con quale nome vuoi giocare?", style::kTextCaption,
        kInk);

  Node& fieldNode = uiNode(e, "Nome", &window, {{0.5f, 0.5f}, {0, 0}, {800, 100}});
  panel(fieldNode, Color::white());
  Text& typed = label(e, &fieldNode, "Testo", {{-1, -1}, {0, 0}, {0, 0}}, "", 44, kInk, TextAlign::MiddleLeft);
  typed.node().get<UIRect>()->sizeDelta = {-40, 0};
  Text& placeholder = label(e, &fieldNode, "Segnaposto", {{-1, -1}, {0, 0}, {0, 0}}, "Il tuo nome", 44,
                            Color{0.55f, 0.55f, 0.6f, 1}, TextAlign::MiddleLeft);
  placeholder.node().get<UIRect>()->sizeDelta = {-40, 0};
  auto& field = fieldNode.add<TextField>();
  field.characterLimit = kNameLimit;
  field.textComponent = &typed;
  field.placeholder = &placeholder;
  field.selectedColor = Color{0.93f, 0.96f, 1.0f, 1};

  Text& hint = label(e, &window, "Suggerimento", {{0.5f, 0.5f}, {0, -88}, {1020, 56}}, "", style::kTextCaption,
                     Color{0.7f, 0.15f, 0.15f, 1});

  Node& confirm = button(e, &window, "Accedi", {{0.5f, 0}, {-210, 90}, {380, 110}}, request.confirm, kGold).node();
  Node& cancel = button(e, &window, "Annulla", {{0.5f, 0}, {210, 90}, {380, 110}}, "Annulla", kSlot).node();
  cancel.add<KeyShortcut>().keys = {"escape", "pad b"};

  portraitCanvas(root);  // in a portrait window: as wide as the screen
  portrait(window, {{0.5f, 0.5f}, {0, 40}, {1000, 620}});
  portrait(window, "Titolo", {{0.5f, 1}, {0, -70}, {920, 80}});
  portrait(window, "Domanda", {{0.5f, 1}, {0, -160}, {920, 60}});
  portrait(window, "Suggerimento", {{0.5f, 0.5f}, {0, -88}, {920, 56}});

  auto& dialog = root.add<NameDialog>();
  dialog.field = &field;
  dialog.hint = &hint;
  dialog.setDone(std::move(done));
  confirm.get<Button>()->bindings.push_back(call(root, "Conferma"));
  cancel.get<Button>()->bindings.push_back(call(root, "Annulla"));
  Ref<NameDialog> self(&dialog);
  dialog.submittedConnection(field.onSubmitText.connect([self](const std::string&) {
    if (auto* d = self.get()) d->Conferma();
  }));
  if (EventSystem* es = EventSystem::current(e)) es->setSelected(&fieldNode);
  e.log().info("Accesso: " + request.title);
  return dialog;
}

void useNameDialogForSignIn(Engine& e) {
  AccountPrompt prompt = [&e](const AccountPromptRequest& request, AccountPromptDone done) {
    showNameDialog(e, request, std::move(done));
  };
  if (auto* social = dynamic_cast<LocalSocialNetworkSdk*>(&e.service<SocialNetworkSdk>()))
    social->setAccountPrompt(prompt);
  if (auto* platform = dynamic_cast<LocalPlatformAccountSdk*>(&e.service<PlatformAccountSdk>()))
    platform->setAccountPrompt(prompt);
  else if (auto* online = dynamic_cast<ServicePlatformAccountSdk*>(&e.service<PlatformAccountSdk>()))
    online->setAccountPrompt(prompt);
}

}  // namespace cc
