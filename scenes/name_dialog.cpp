#include "scenes/name_dialog.h"

#include "engine/ui/key_shortcut.h"
#include "engine/ui/text_fit.h"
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
  const float k = textScale(e);
  Node& window = uiNode(e, "Finestra", &root, {{0.5f, 0.5f}, {0, 40}, {1100, 620}});
  card(window, style::kCard, style::kRadiusLarge, true);  // the style's dialog card
  stack(window, style::kGap, style::kGapLarge * 1.5f);
  label(e, &window, "Titolo", {{0.5f, 1}, {0, 0}, {1000, 70}}, request.title, style::kTextBody, kNight).bold = true;
  label(e, &window, "Domanda", {{0.5f, 1}, {0, 0}, {1000, 60}}, "Con quale nome vuoi giocare?", style::kTextCaption,
        kInk);

  // The field in the game's style: a white card with the cards' edge, the name in the answers' size.
  const float fieldH = std::max(100.0f, textHeight(style::kTextAnswer, k) + 28);
  Node& fieldNode = uiNode(e, "Nome", &window, {{0.5f, 1}, {0, 0}, {800, fieldH}});
  Image& box = card(fieldNode, Color::white(), style::kRadiusSmall, true);
  box.outlineWidth = 3;
  box.outlineColor = style::kCardEdge;
  box.shadowBlur = 0;
  Text& typed =
      label(e, &fieldNode, "Testo", {{-1, -1}, {0, 0}, {0, 0}}, "", style::kTextAnswer, kInk, TextAlign::MiddleLeft);
  typed.node().get<UIRect>()->sizeDelta = {-56, 0};
  typed.node().get<TextFit>()->setEnabled(false);  // the field holds one line and scrolls it
  Text& placeholder = label(e, &fieldNode, "Segnaposto", {{-1, -1}, {0, 0}, {0, 0}}, "Il tuo nome", style::kTextAnswer,
                            style::kInkSoft, TextAlign::MiddleLeft);
  placeholder.node().get<UIRect>()->sizeDelta = {-56, 0};
  placeholder.node().get<TextFit>()->setEnabled(false);
  auto& field = fieldNode.add<TextField>();
  field.characterLimit = kNameLimit;
  field.textComponent = &typed;
  field.placeholder = &placeholder;
  field.selectedColor = Color{0.96f, 0.97f, 1.0f, 1};

  Text& hint =
      label(e, &window, "Suggerimento", {{0.5f, 1}, {0, 0}, {1000, 56}}, "", style::kTextCaption, style::kWrong);

  const float h = std::max(110.0f, textHeight(style::kTextButton, k) + 24);
  Node& choices = row(e, window, "Pulsanti", h, style::kGapLarge);
  Node& confirm = button(e, &choices, "Accedi", {{0, 1}, {0, 0}, {380, h}}, request.confirm, kGold).node();
  Node& cancel = button(e, &choices, "Annulla", {{0, 1}, {0, 0}, {380, h}}, "Annulla", kSlot).node();
  cancel.add<KeyShortcut>().keys = {"escape", "pad b"};

  portraitCanvas(root);  // in a portrait window: as wide as the screen
  portrait(window, {{0.5f, 0.5f}, {0, 40}, {1000, 620}});
  portrait(window, "Titolo", {{0.5f, 1}, {0, 0}, {900, 70}});
  portrait(window, "Domanda", {{0.5f, 1}, {0, 0}, {900, 60}});
  portrait(window, "Suggerimento", {{0.5f, 1}, {0, 0}, {900, 56}});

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
